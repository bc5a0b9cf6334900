/*
 * Turns one row into typed cells and answers questions about single columns from them. Both read
 * calls first note each cell's kind with its number or its UTF-8 bytes and add up the byte count;
 * decodeTexts then turns texts and blobs into slices of one shared buffer. The getters answer
 * straight from the number where they can, and otherwise go through a QVariant and leave the rule
 * to StoredValue or Qt. Column indexes are not checked, and text views end with the next read.
 */
#include "exchange/records/RowValues.h"

#include "exchange/records/FieldCodec.h"
#include "exchange/records/StoredValue.h"

#include <iterator>

namespace zd::records {

using Kind = db::Statement::Kind;

void RowValues::read(const db::Statement& stmt)
{
    const int count = stmt.columnCount();
    // Cells kept from the row before may hold an old at and size; that does no harm, as these are
    // read for texts and blobs only, which decodeTexts sets anew.
    m_cells.resize(static_cast<size_t>(count));
    qsizetype textBytes = 0;
    for (int i = 0; i < count; ++i) {
        Cell& c = m_cells[static_cast<size_t>(i)];
        const db::Statement::Value v = stmt.value(i);
        c.kind = v.kind;
        c.integer = v.integer;
        c.real = v.real;
        c.utf8 = v.utf8;
        textBytes += v.utf8.size();
    }
    // A UTF-8 text never takes more UTF-16 units than it has bytes.
    decodeTexts(textBytes);
}

void RowValues::decodeTexts(qsizetype utf16Units)
{
    // Sized once to the upper bound, so out stays valid through the loop. The unused tail is never
    // read: "é" has two bytes but takes one unit, and the cell's size says 1.
    m_texts.resize(utf16Units);
    QChar* begin = m_texts.data();
    QChar* out = begin;
    for (Cell& c : m_cells) {
        if (c.kind == Kind::Text || c.kind == Kind::Blob) {
            c.at = out - begin;
            out = m_decoder.appendToBuffer(out, c.utf8);
            c.size = out - begin - c.at;
            c.utf8 = {};
        }
    }
}

void RowValues::read(const QVariantList& values)
{
    m_cells.resize(static_cast<size_t>(values.size()));
    // Owns the converted bytes, which the cells only view, until decodeTexts has copied them out.
    std::vector<QByteArray> texts(values.size());
    qsizetype textBytes = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        Cell& c = m_cells[static_cast<size_t>(i)];
        // Clears what the row before left, so a null value stays Null.
        c = Cell{};
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            c.kind = Kind::Integer;
            c.integer = v.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            c.kind = Kind::Real;
            c.real = v.toDouble();
            break;
        case QMetaType::QByteArray:
            c.kind = Kind::Blob;
            texts[static_cast<size_t>(i)] = v.toByteArray();
            break;
        // Other types, unsigned 64-bit numbers among them, are kept as their text.
        default:
            c.kind = Kind::Text;
            texts[static_cast<size_t>(i)] = v.toString().toUtf8();
            break;
        }
        c.utf8 = texts[static_cast<size_t>(i)];
        textBytes += c.utf8.size();
    }
    decodeTexts(textBytes);
}

bool RowValues::isTrue(int column) const
{
    const Cell& c = cell(column);
    switch (c.kind) {
    case Kind::Integer: return c.integer != 0;
    case Kind::Real: return c.real != 0;
    case Kind::Null: return false;
    default: return StoredValue::isTrue(variant(column));
    }
}

bool RowValues::isMinusOne(int column) const
{
    const Cell& c = cell(column);
    switch (c.kind) {
    case Kind::Integer: return c.integer == -1;
    case Kind::Real: return c.real == -1;
    case Kind::Null: return false;
    default: return StoredValue::isMinusOne(variant(column));
    }
}

bool RowValues::followsMainGroup(int column) const
{
    return cell(column).kind == Kind::Null || isMinusOne(column);
}

double RowValues::number(int column, bool* ok) const
{
    const Cell& c = cell(column);
    *ok = true;
    switch (c.kind) {
    case Kind::Integer: return static_cast<double>(c.integer);
    case Kind::Real: return c.real;
    case Kind::Null: *ok = false; return 0;
    default: return variant(column).toDouble(ok);
    }
}

// Null and a text that is no number give 0.
qint64 RowValues::integer(int column) const
{
    const Cell& c = cell(column);
    return c.kind == Kind::Integer ? c.integer : variant(column).toLongLong();
}

qint16 RowValues::toShort(int column) const
{
    const Cell& c = cell(column);
    // Out of range gives 0 instead of wrapping: 40000 reads as 0, not -25536.
    if (c.kind == Kind::Integer)
        return c.integer < -32768 || c.integer > 32767 ? 0 : static_cast<qint16>(c.integer);
    return StoredValue::toShort(variant(column));
}

QStringView RowValues::text(int column, Text& holder) const
{
    const Cell& c = cell(column);
    switch (c.kind) {
    case Kind::Integer: {
        // The figures of the number, as QString::number writes them.
        char16_t* end = holder.digits + std::size(holder.digits);
        char16_t* p = end;
        const bool negative = c.integer < 0;
        // Negated as unsigned, because the smallest qint64 has no positive counterpart.
        quint64 n = negative ? 0 - static_cast<quint64>(c.integer) : static_cast<quint64>(c.integer);
        // Fills the holder from its end: -305 writes 5, 0, 3 and then the sign. The body runs at
        // least once, so 0 gives "0".
        do {
            *--p = static_cast<char16_t>(u'0' + n % 10);
            n /= 10;
        } while (n > 0);
        if (negative)
            *--p = u'-';
        return QStringView(p, end - p);
    }
    case Kind::Real:
        return FieldCodec::realText(c.real, holder.digits, holder.number);
    case Kind::Text:
        // An empty text is not Null.
        return c.size == 0 ? QStringView(u"") : QStringView(m_texts.constData() + c.at, c.size);
    case Kind::Blob:
        // An empty blob reads as no bytes at all, whose text is Null.
        return c.size == 0 ? QStringView() : QStringView(m_texts.constData() + c.at, c.size);
    case Kind::Null:
        return QStringView();
    }
    return QStringView();
}

// Gives texts and blobs as copies of their slice, so the result outlives the next read.
QVariant RowValues::variant(int column) const
{
    const Cell& c = cell(column);
    switch (c.kind) {
    case Kind::Integer: return QVariant(static_cast<qlonglong>(c.integer));
    case Kind::Real: return QVariant(c.real);
    case Kind::Text: return QVariant(QString(m_texts.constData() + c.at, c.size));
    case Kind::Blob: return QVariant(QString(m_texts.constData() + c.at, c.size).toUtf8());
    case Kind::Null: return QVariant();
    }
    return QVariant();
}

} // namespace zd::records
