#include "conversion/morph/PluRowWriter.h"

#include "common/SqlHelpers.h"
#include "exchange/records/FieldCodec.h"

#include <algorithm>
#include <cmath>

namespace zd::morph {
namespace {

// Whether binding the value as execute() binds it would store just what the
// column holds; false when in doubt, so that the column is written.
bool storesTheSameAs(const QVariant& value, const db::Statement::Value& stored)
{
    using Stored = db::Statement::Kind;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return stored.kind == Stored::Null;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return stored.kind == Stored::Integer && stored.integer == value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        return stored.kind == Stored::Real && stored.real == number && std::signbit(stored.real) == std::signbit(number);
    }
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        return stored.kind == Stored::Text && QStringView(text).isValidUtf16() && text.toUtf8() == stored.utf8;
    }
    default:
        return false;
    }
}

} // namespace

PluRowWriter::PluRowWriter(db::Database& db) : m_db(db) {}

bool PluRowWriter::prepare(const FieldLayout& layout, QString* error)
{
    std::optional<PluColumns> columns = PluColumns::of(m_db, layout, error);
    if (!columns)
        return false;
    m_columns = std::move(*columns);
    QStringList insertColumns;
    m_sets.clear();
    for (const PluColumn& c : m_columns.columns) {
        insertColumns << SqlHelpers::quoteName(c.name);
        if (!c.key)
            m_sets << SqlHelpers::quoteName(c.name);
    }
    insertColumns << QStringLiteral("KVZBinData") << QStringLiteral("Print_Status") << QStringLiteral("PLU_IngreFonts")
                  << QStringLiteral("PLU_Ingredient") << QStringLiteral("PLU_SPMFonts") << QStringLiteral("PLU_SPMessage");
    if (m_columns.ingredient)
        m_sets << QStringLiteral("PLU_IngreFonts") << QStringLiteral("PLU_Ingredient");
    if (m_columns.specialMessage)
        m_sets << QStringLiteral("PLU_SPMFonts") << QStringLiteral("PLU_SPMessage");
    m_updates.clear();
    QStringList marks;
    for (qsizetype i = 0; i < insertColumns.size(); ++i)
        marks << QStringLiteral("?");

    // The stored values in the order the update binds them, to see whether
    // a line changes anything at all.
    const QStringList stored = QStringList{QStringLiteral("PLU_UPrice"), QStringLiteral("KVZBinData")} + m_sets;
    m_select = m_db.prepare(QStringLiteral("SELECT %1 FROM PLU WHERE PLU_No = ?").arg(stored.join(u',')));
    m_insert = m_db.prepare(QStringLiteral("INSERT INTO PLU (%1) VALUES (%2)").arg(insertColumns.join(u','), marks.join(u',')));
    m_update = m_db.prepare(updateSql(std::vector<bool>(static_cast<size_t>(m_sets.size()), true)));
    if (!m_select.isValid() || !m_insert.isValid() || !m_update.isValid()) {
        *error = m_db.lastError();
        return false;
    }
    return true;
}

std::optional<QVariantList> PluRowWriter::values(const CheckedRow& checked, bool update, const QVariant& storedPrice,
                                                 QString* why) const
{
    const PluRow& row = checked.row;
    const std::vector<PluColumn>& columns = m_columns.columns;
    QVariantList out;
    out.reserve(static_cast<qsizetype>(columns.size()) + 7);
    for (size_t i = 0; i < columns.size(); ++i) {
        const PluColumn& c = columns[i];
        if (c.key) {
            if (!update)
                out << QVariant(static_cast<qint64>(row.pluNo));
            continue;
        }
        const CheckedValue& v = checked.values[i];
        // A missing or zero price never replaces a stored one.
        if (update && v.zeroPrice) {
            out << storedPrice;
            continue;
        }
        if (!v.refusal.isEmpty()) {
            *why = v.refusal;
            return std::nullopt;
        }
        out << v.value;
    }
    if (!checked.textRefusal.isEmpty()) {
        *why = checked.textRefusal;
        return std::nullopt;
    }
    if (!update) {
        // A new row takes its price from the line or from nowhere at all.
        if (!m_columns.price) {
            *why = QStringLiteral("PLU_UPrice: the layout gives no price (its item is not used), and a PLU new to "
                                  "the table needs its price");
            return std::nullopt;
        }
        out << QString() << 1;
        out << (m_columns.ingredient ? row.texts.ingreFonts : QString()) << (m_columns.ingredient ? row.texts.ingreText : QString());
        out << (m_columns.specialMessage ? row.texts.spmFonts : QString())
            << (m_columns.specialMessage ? row.texts.spmText : QString());
        return out;
    }
    if (m_columns.ingredient)
        out << row.texts.ingreFonts << row.texts.ingreText;
    if (m_columns.specialMessage)
        out << row.texts.spmFonts << row.texts.spmText;
    out << QVariant(static_cast<qint64>(row.pluNo));
    return out;
}

QString PluRowWriter::updateSql(const std::vector<bool>& written) const
{
    // The record is emptied whatever else changes: the rebuild after the
    // import finds the rows to build by it.
    QStringList sets;
    for (qsizetype i = 0; i < m_sets.size(); ++i) {
        if (written[static_cast<size_t>(i)])
            sets << m_sets[i] + QStringLiteral(" = ?");
    }
    sets << QStringLiteral("KVZBinData = ''");
    return QStringLiteral("UPDATE PLU SET %1 WHERE PLU_No = ?").arg(sets.join(QStringLiteral(", ")));
}

db::Statement* PluRowWriter::updateOf(const std::vector<bool>& written)
{
    if (std::all_of(written.begin(), written.end(), [](bool w) { return w; }))
        return &m_update;
    auto it = m_updates.find(written);
    if (it == m_updates.end()) {
        // A file whose lines each change other columns would prepare a
        // statement for every set of them; past a few, the whole row is
        // written.
        constexpr size_t kMostStatements = 64;
        if (m_updates.size() >= kMostStatements)
            return nullptr;
        db::Statement st = m_db.prepare(updateSql(written));
        if (!st.isValid())
            return nullptr;
        it = m_updates.emplace(written, std::move(st)).first;
    }
    return &it->second;
}

bool PluRowWriter::execute(db::Statement& st, const QVariantList& params)
{
    // Texts go to SQLite as the UTF-8 it stores them in, in place of the
    // UTF-16 it would translate on every line; a text that is no valid
    // UTF-16 keeps the general road, which stores it as it always did.
    st.reset();
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<size_t>(params.size()));
    bool ok = true;
    for (qsizetype i = 0; i < params.size() && ok; ++i) {
        const QVariant& value = params[i];
        const int index = static_cast<int>(i) + 1;
        const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
        if (value.typeId() == QMetaType::QString && QStringView(text).isValidUtf16()) {
            texts.push_back(text.toUtf8());
            ok = st.bindUtf8(index, texts.back(), db::Statement::Copy::No);
        } else {
            ok = st.bindValue(index, value);
        }
    }
    ok = ok && st.run();
    // The texts bound in place end with this call: no binding outlives them
    // (the database keeps the error of a failed run).
    st.reset();
    return ok;
}

PluRowWriter::Outcome PluRowWriter::WritePLUTextFields(const FieldLayout& layout, const PluRow& row, QString* why)
{
    return write(PluRowCheck(m_columns, nullptr).check(layout, row), why);
}

PluRowWriter::Outcome PluRowWriter::write(const CheckedRow& checked, QString* why)
{
    const PluRow& row = checked.row;
    if (row.pluNo < 1 || row.pluNo > kHighestPlu) {
        *why = QStringLiteral("the PLU number %1 is not from 1 to %2").arg(row.pluNo).arg(kHighestPlu);
        return Outcome::NotWritten;
    }
    if (!m_select.bind({static_cast<qint64>(row.pluNo)})) {
        *why = m_db.lastError();
        return Outcome::Failed;
    }
    const bool exists = m_select.step();
    if (m_select.failed()) {
        m_select.reset();
        *why = m_db.lastError();
        return Outcome::Failed;
    }
    // The stored row stays on the statement until the line is compared
    // with it.
    const QVariant storedPrice = exists ? m_select.column(0) : QVariant();
    // A record never built (Null) is built when the row is written.
    const bool built = exists && !m_select.isNull(1);
    const int storedCount = exists ? m_select.columnCount() - 2 : 0;
    const std::optional<QVariantList> params = values(checked, exists, storedPrice, why);
    if (!params) {
        m_select.reset();
        return Outcome::Refused;
    }
    // A line that changes nothing leaves the row, and its record, as they
    // are: an update file read again must not mark every PLU for a rebuild.
    // Of the rest only the columns whose stored value the line changes are
    // written: a daily update changes a price or two, and every other column
    // written would cost its binding and the upkeep of its indexes. The
    // stored bytes are compared before anything reads them as other text.
    const bool comparable = exists && params->size() == storedCount + 1 && storedCount == m_sets.size();
    std::vector<bool> written(static_cast<size_t>(comparable ? storedCount : 0), true);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = !storesTheSameAs((*params)[static_cast<qsizetype>(i)], m_select.value(static_cast<int>(i) + 2));
    // A column that holds the value reads as its text too.
    bool same = comparable && built;
    for (size_t i = 0; i < written.size() && same; ++i) {
        same = !written[i] || records::FieldCodec::textOf(m_select.column(static_cast<int>(i) + 2)) ==
                                  records::FieldCodec::textOf((*params)[static_cast<qsizetype>(i)]);
    }
    m_select.reset();
    if (same)
        return Outcome::Unchanged;
    if (!exists) {
        if (!execute(m_insert, *params)) {
            *why = m_db.lastError();
            return Outcome::Failed;
        }
        return Outcome::Inserted;
    }
    db::Statement* update = comparable ? updateOf(written) : nullptr;
    bool ok = false;
    if (update && update != &m_update) {
        QVariantList changed;
        for (size_t i = 0; i < written.size(); ++i) {
            if (written[i])
                changed << (*params)[static_cast<qsizetype>(i)];
        }
        changed << params->last();
        ok = execute(*update, changed);
    } else {
        ok = execute(m_update, *params);
    }
    if (!ok) {
        *why = m_db.lastError();
        return Outcome::Failed;
    }
    return Outcome::Updated;
}

} // namespace zd::morph
