/*
 * Converts label documents to and from the hexadecimal text of the label format data. Writing goes
 * from ExportFormatData through EncodeFormatRecord, which puts a header before one fixed-length
 * record per slot, to EncodeFieldRecord; a single value that does not fit refuses the whole
 * record. Reading is more lenient: ReadFormatFile cuts the text into records, ImportFormatData
 * fills a document from one such record, and faults are collected while the readable rest is kept.
 * The text does not name its slots, so writer and reader must use the same field list in the same
 * order.
 */
#include "labels/model/FormatData.h"

#include "common/ErrorReporter.h"
#include "common/TextBlanks.h"
#include "common/TextNumbers.h"
#include "labels/model/DotMath.h"
#include "labels/model/FieldList.h"
#include "labels/model/FieldRecord.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/HexFields.h"
#include "labels/model/LabelDocument.h"
#include "labels/model/TextFiles.h"

#include <cmath>

namespace zd::tagcraft {
namespace {

constexpr qint64 kInt16Min = -32768;
constexpr qint64 kInt16Max = 32767;

// Collects the fields of one record; the first value that does not fit
// names itself and spoils the record.
class Writer {
public:
    explicit Writer(QString* error) : m_error(error) {}

    void text(const QString& t) { m_out += t; }
    void hex(qint64 value, int width, qint64 low, qint64 high, const QString& what)
    {
        put(HexField(value, width, low, high), value, what, low, high);
    }
    // A signed 16-bit value in four digits, negative ones as two's complement.
    void dots(qint64 value, const QString& what) { hex(value, 4, kInt16Min, kInt16Max, what); }
    void decimal(qint64 value, int width, const QString& what)
    {
        // These bounds only word the message; DecimalField decides by itself what fits. The
        // callers use widths 2 and 8, hence 99 and 99999999.
        const qint64 high = width == 2 ? 99 : 99999999;
        put(DecimalField(value, width), value, what, 0, high);
    }
    void fontCode(const FontRows& fonts, const QString& name)
    {
        // A code of 300 comes back as "12C"; a third digit would push every later position along,
        // so the record is refused.
        const QString code = FontCodeOfName(fonts, name);
        if (code.size() == 2)
            text(code);
        else
            fail(QStringLiteral("the font %1 has the code %2, which does not fit its field (00 to FF)").arg(name, code));
    }
    void fail(const QString& message)
    {
        // Only the first failure sets the message. Text may still be appended after it, but result
        // then gives nothing, so callers need no check after each field.
        if (m_ok && m_error)
            *m_error = message;
        m_ok = false;
    }
    std::optional<QString> result() const { return m_ok ? std::optional<QString>(m_out) : std::nullopt; }

private:
    void put(const std::optional<QString>& field, qint64 value, const QString& what, qint64 low, qint64 high)
    {
        if (field)
            text(*field);
        else
            fail(QStringLiteral("the %1 %2 does not fit its field (%3 to %4)").arg(what).arg(value).arg(low).arg(high));
    }

    QString m_out;
    QString* m_error;
    bool m_ok = true;
};

// The whole number that begins a logo-size entry ("2 - Large" gives 2).
std::optional<qint64> LogoNumber(const QString& logoSize)
{
    const double n = TextNumbers::leadingNumber(logoSize);
    if (n != std::floor(n))
        return std::nullopt;
    return static_cast<qint64>(n);
}

} // namespace

std::optional<QString> FormatData::EncodeFieldRecord(const FieldRecord& r, int type, float k, const FontRows& fonts,
                                                     QString* error)
{
    const int length = FormatDataLength(type);
    if (length == 0) {
        if (error)
            *error = QStringLiteral("the field type %1 is unknown").arg(type);
        return std::nullopt;
    }
    // An unplaced slot still takes its full length in zeros, so the slots after it keep their
    // positions; DecodeFormatRecord reads all zeros as not placed.
    if (!r.bUsed)
        return QString(length, u'0');

    Writer w(error);
    w.dots(MMToDot(r.sngX, k), QStringLiteral("x in dots"));
    w.dots(MMToDot(r.sngY, k), QStringLiteral("y in dots"));
    // This ends the twelve characters that every type shares. Three turns with status 7 make 49152
    // + 112 = 49264, written C070, which is why the word is bounded by 0 to FFFF and not by the
    // signed range.
    w.hex(r.lAttribute, 4, 0, 0xFFFF, QStringLiteral("attribute word"));
    const int height = MMToDot(r.sngHeight, k);
    const int width = MMToDot(r.sngWidth, k);
    switch (type) {
    case B1:
        w.dots(height, QStringLiteral("height in dots"));
        w.dots(width, QStringLiteral("width in dots"));
        w.text(QStringLiteral("0000"));
        break;
    case B2: {
        w.dots(height, QStringLiteral("height in dots"));
        w.dots(width, QStringLiteral("width in dots"));
        const std::optional<qint64> logo = LogoNumber(r.strLogoSize);
        if (logo)
            w.decimal(*logo, 2, QStringLiteral("logo number"));
        else
            w.fail(QStringLiteral("the logo size \"%1\" does not begin with a whole number").arg(r.strLogoSize));
        w.text(QStringLiteral("00"));
        break;
    }
    case B3:
        // A line travels by its two corners, each sum taken in millimetres.
        w.dots(MMToDot(r.sngX + r.sngWidth, k), QStringLiteral("corner x in dots"));
        w.dots(MMToDot(r.sngY + r.sngHeight, k), QStringLiteral("corner y in dots"));
        w.dots(MMToDot(static_cast<float>(r.dblThickness), k), QStringLiteral("thickness in dots"));
        break;
    case B4:
        w.dots(height, QStringLiteral("height in dots"));
        w.dots(width, QStringLiteral("width in dots"));
        w.text(QStringLiteral("00"));
        w.decimal(r.iImageNumber, 2, QStringLiteral("image number"));
        break;
    case B5:
        w.dots(height, QStringLiteral("height in dots"));
        w.dots(width, QStringLiteral("width in dots"));
        w.text(QStringLiteral("00"));
        w.hex(r.iNumOfFigures, 2, 0, 255, QStringLiteral("number of figures"));
        break;
    case N1:
        // No size: the font and the figures give it.
        w.fontCode(fonts, r.strFont[0]);
        w.decimal(r.iNumOfFigures, 2, QStringLiteral("number of figures"));
        break;
    default: // C1 to C4, TEXT, SHOPNAME
        w.dots(height, QStringLiteral("height in dots"));
        w.dots(width, QStringLiteral("width in dots"));
        w.fontCode(fonts, r.strFont[0]);
        // Fills up to the fixed length after 12 shared, 8 size and 2 font characters: 6 zeros for
        // C1, 30 for C3, 14 for C4 and 2 for the others.
        w.text(QString(length - 22, u'0'));
        break;
    }
    return w.result();
}

// Fills a fresh record and hands it over only at the end, so WrongLength leaves the caller's
// record untouched and an all-zero text changes only bUsed. Bad characters do not stop the
// decoding: they are noted with their 1-based positions, and the value that was read is used.
FormatData::Decoded FormatData::DecodeFormatRecord(const QString& text, FieldRecord& record, int type, float k,
                                                   const FontRows& fonts, const QStringList& logoSizes,
                                                   std::vector<BadCharacters>* problems)
{
    const int length = FormatDataLength(type);
    if (length == 0 || text.size() != length)
        return Decoded::WrongLength;
    if (text.count(u'0') == text.size()) {
        record.bUsed = false;
        return Decoded::NotPlaced;
    }

    // 1-based positions as the format counts them.
    auto part = [&](int from, int count) { return text.mid(from - 1, count); };
    auto note = [&](const FieldValue& v, int from, int count) {
        if (!v.clean && problems)
            problems->push_back(BadCharacters{from, from + count - 1, part(from, count)});
        return v.value;
    };
    auto hexAt = [&](int from, int count) { return note(ReadHex(part(from, count)), from, count); };
    auto signedAt = [&](int from) { return note(ReadSignedHex(part(from, 4)), from, 4); };
    auto decimalAt = [&](int from, int count) { return note(ReadDecimal(part(from, count)), from, count); };
    auto mm = [&](qint64 dots) { return DotToMM(static_cast<float>(dots), k); };

    FieldRecord r;
    r.sngX = mm(signedAt(1));
    r.sngY = mm(signedAt(5));
    r.lAttribute = static_cast<qint32>(hexAt(9, 4));
    if (type == B3) {
        const float cornerX = mm(signedAt(13));
        const float cornerY = mm(signedAt(17));
        // Undoes the corner form: a corner at 40 mm and an anchor at 10 mm give a width of 30 mm.
        // fabs keeps the size positive when the corner lies left of or below the anchor.
        r.sngWidth = std::fabs(cornerX - r.sngX);
        r.sngHeight = std::fabs(r.sngY - cornerY);
        r.dblThickness = mm(signedAt(21));
    } else if (type != N1) {
        r.sngHeight = mm(signedAt(13));
        r.sngWidth = mm(signedAt(17));
    }
    switch (type) {
    case B1:
        r.iReserved = static_cast<int>(hexAt(21, 4));
        break;
    case B2: {
        // Logo numbers are written in decimal; the entry that begins with
        // the number is the logo size.
        const qint64 logo = decimalAt(21, 2);
        // The first entry with the number wins; when none has it, the logo size stays empty. The
        // blank test keeps an empty entry from matching by its number alone.
        for (const QString& entry : logoSizes) {
            const double n = TextNumbers::leadingNumber(entry);
            if (n == static_cast<double>(logo) && !entry.trimmed().isEmpty()) {
                r.strLogoSize = entry;
                break;
            }
        }
        break;
    }
    case B4:
        r.iImageNumber = static_cast<int>(decimalAt(23, 2));
        break;
    case B5:
        r.iReserved = static_cast<int>(hexAt(21, 2));
        r.iNumOfFigures = static_cast<int>(hexAt(23, 2));
        break;
    case N1: {
        r.strFont[0] = FontNameOfCode(fonts, static_cast<int>(hexAt(13, 2)));
        r.iNumOfFigures = static_cast<int>(decimalAt(15, 2));
        // Figures of 0 count as 10, and this has to be settled before the width is taken: a font
        // weight of 16 dots then gives 160 dots.
        if (r.iNumOfFigures == 0)
            r.iNumOfFigures = 10;
        if (const FontEntry* f = FontRowOfName(fonts, r.strFont[0])) {
            r.sngHeight = DotToMM(static_cast<float>(f->height), k);
            r.sngWidth = DotToMM(static_cast<float>(f->weight) * static_cast<float>(r.iNumOfFigures), k);
        }
        break;
    }
    case B3:
        break;
    default: // C1 to C4, TEXT, SHOPNAME
        r.strFont[0] = FontNameOfCode(fonts, static_cast<int>(hexAt(21, 2)));
        break;
    }
    r.bUsed = true;
    // A width of exactly 0 becomes 10 mm and a height of exactly 0 becomes 5 mm. They are tested
    // separately, so a 0 in one leaves the other as read.
    if (r.sngWidth == 0)
        r.sngWidth = 10;
    if (r.sngHeight == 0)
        r.sngHeight = 5;
    record = r;
    return Decoded::Placed;
}

// Encodes the slots first because the header states their total length. The document's context
// must hold a font list and a field list; error may be null.
std::optional<QString> FormatData::EncodeFormatRecord(const LabelDocument& doc, QString* error)
{
    const LabelContext& ctx = doc.context();
    const float k = doc.GetMMPerKDot();
    QString fields;
    for (int i = 0; i < doc.FieldCount(); ++i) {
        QString why;
        const std::optional<QString> f = EncodeFieldRecord(doc.Field(i), doc.TypeOf(i), k, *ctx.fonts, &why);
        if (!f) {
            if (error)
                *error = QStringLiteral("Slot %1 (%2): %3.").arg(i).arg(ctx.fields->at(i).name, why);
            return std::nullopt;
        }
        fields += *f;
    }
    QString why;
    Writer w(&why);
    // Tested on its own because eight decimal digits would take far more than 99. It comes before
    // the other header values, so its message is the one kept.
    if (doc.FormatNo() < 1 || doc.FormatNo() > 99)
        w.fail(QStringLiteral("the format number %1 lies outside 1 to 99").arg(doc.FormatNo()));
    w.decimal(doc.FormatNo(), 8, QStringLiteral("format number"));
    // The length counts bytes of two characters each, header included. Two B1 slots and a
    // 24-character header give 48 / 2 + 24 / 2 = 36, written 0024.
    w.hex(fields.size() / 2 + kHeaderLength / 2, 4, 0, 0xFFFF, QStringLiteral("record length"));
    w.dots(doc.MMToDot(static_cast<float>(doc.HoriRulerWidth())), QStringLiteral("label width in dots"));
    w.dots(doc.MMToDot(static_cast<float>(doc.VertRulerHeight())), QStringLiteral("label height in dots"));
    w.text(QStringLiteral("0002"));
    w.text(fields);
    const std::optional<QString> record = w.result();
    if (!record && error)
        *error = QStringLiteral("Label: %1.").arg(why);
    return record;
}

bool FormatData::ExportFormatData(const LabelDocument& doc, const QString& file)
{
    ErrorReporter* reporter = doc.context().reporter;
    const QString source = QStringLiteral("ExportFormatData (") + file + u')';
    QString error;
    // Encoding comes before the file is touched, so a document that does not fit leaves an
    // existing file as it was.
    const std::optional<QString> record = EncodeFormatRecord(doc, &error);
    if (!record) {
        if (reporter)
            reporter->report(source, error);
        return false;
    }
    return WriteTextFile(file, *record, reporter, source);
}

namespace {

// The text with %1 .. %9 put in one pass: a value that itself holds "%2"
// (characters of a broken record) stays as it is.
QString Filled(const QString& text, const QStringList& args)
{
    // A marker without an argument stays in the text. Only one digit is read, so "%12" is the
    // first argument followed by a 2.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const qsizetype n = text[i + 1].unicode() - u'1';
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

// text supplies the sentence for a key. args fill the one that says what is wrong; the record
// number and, if known, the format number fill the one that says where, which is put first.
QString FormatFault::describe(const std::function<QString(const QString& key)>& text) const
{
    const QString what = Filled(text(key), args);
    const QString where =
        formatNo.isEmpty()
            ? Filled(text(QStringLiteral("msgFormatFaultAt")), {QString::number(record)})
            : Filled(text(QStringLiteral("msgFormatFaultAtFormat")), {QString::number(record), formatNo});
    return where + u' ' + what;
}

namespace {

FormatFault Fault(const QString& formatNo, const char* key, QStringList args)
{
    return FormatFault{0, formatNo, QString::fromLatin1(key), std::move(args)};
}

} // namespace

// Faults do not undo what was read: the document keeps whatever could be decoded. The format
// number is set even when the length check then refuses the rest.
std::vector<FormatFault> FormatData::ImportFormatData(LabelDocument& doc, const QString& record)
{
    std::vector<FormatFault> faults;
    const LabelContext& ctx = doc.context();

    const FieldValue formatNo = ReadDecimal(record.left(8));
    doc.SetFormatNo(static_cast<int>(formatNo.value));
    const QString number = QString::number(formatNo.value);
    const FieldValue byteCount = ReadHex(record.mid(8, 4));
    const qint64 expected = 2 * byteCount.value;
    // The stated length has to match exactly, or the slot positions could not be relied on: 0024
    // means 36 bytes and so 72 characters.
    if (!byteCount.clean || expected != record.size()) {
        faults.push_back(Fault(number, "msgFormatFaultLength",
                               {record.mid(8, 4), QString::number(expected), QString::number(record.size())}));
    } else {
        const float k = doc.GetMMPerKDot();
        const FieldValue width = ReadSignedHex(record.mid(12, 4));
        const FieldValue height = ReadSignedHex(record.mid(16, 4));
        if (!width.clean || !height.clean)
            faults.push_back(Fault(number, "msgFormatFaultLabelSize", {record.mid(12, 8)}));
        doc.SetLabelSize(RoundHalfEven(DotToMM(static_cast<float>(width.value), k)),
                         RoundHalfEven(DotToMM(static_cast<float>(height.value), k)));

        qsizetype p = kHeaderLength;
        int slot = 0;
        for (; slot < doc.FieldCount() && p < expected; ++slot) {
            const int type = doc.TypeOf(slot);
            const int length = FormatDataLength(type);
            // Starts from the slot's present record, so a cut or unplaced one keeps its other
            // values when it is set back.
            FieldRecord r = doc.Field(slot);
            std::vector<BadCharacters> bad;
            const Decoded d = DecodeFormatRecord(record.mid(p, length), r, type, k, *ctx.fonts, ctx.logoSizes, &bad);
            const QString name = ctx.fields->at(slot).name;
            if (d == Decoded::WrongLength)
                faults.push_back(Fault(number, "msgFormatFaultFieldCut", {name}));
            for (const BadCharacters& b : bad)
                faults.push_back(Fault(number, "msgFormatFaultFieldValue",
                                       {name, QString::number(b.from), QString::number(b.to), b.text}));
            doc.SetField(slot, r);
            doc.AdjustLabel(slot);
            // Moves on by the full length even after a cut record; p then lies past expected, so
            // the loop ends and no surplus is reported.
            p += length;
        }
        // A record of another field list: what does not match is named.
        if (slot < doc.FieldCount())
            faults.push_back(Fault(number, "msgFormatFaultFieldsMissing",
                                   {QString::number(slot), QString::number(doc.FieldCount())}));
        else if (p < expected)
            faults.push_back(Fault(number, "msgFormatFaultExtra", {QString::number(expected - p)}));
        doc.AdjustAllLabels();
        doc.SelectField(-1);
        // Comes after the setters above, so that a document just read ends up unmodified.
        doc.SetModifiedFlag(false);
    }
    return faults;
}

// Walks the text by the length each record states, since nothing else marks where one ends.
// Records found before a fault are kept, and stop holds the fault; the walk cannot resume after
// it, because the next start is unknown.
FormatData::Records FormatData::SplitFormatRecords(const QString& data)
{
    Records out;
    qsizetype p = 0;
    while (p < data.size()) {
        const qsizetype left = data.size() - p;
        const int record = static_cast<int>(out.records.size()) + 1;
        const FieldValue formatNo = ReadDecimal(data.mid(p, 8));
        const QString number = formatNo.clean && left >= 8 ? QString::number(formatNo.value) : QString();
        if (left < kLeastRecord) {
            out.stop = Fault(QString(), "msgFormatFaultTrailing", {data.mid(p)});
            out.stop->record = record;
            break;
        }
        const FieldValue bytes = ReadHex(data.mid(p + 8, 4));
        const qint64 length = 2 * bytes.value;
        // A length of 0 would never move on; one below the header cannot
        // hold the record's own sizes.
        if (!bytes.clean || length < kHeaderLength) {
            out.stop = Fault(number, "msgFormatFaultShortLength", {data.mid(p + 8, 4)});
            out.stop->record = record;
            break;
        }
        // A record cut short is still a record: its reader takes the format
        // number and refuses the fields. Nothing can follow it.
        out.records << data.mid(p, length);
        p += length;
    }
    return out;
}

FormatData::Records FormatData::ReadFormatFile(const QString& path, ErrorReporter* reporter)
{
    const QString data = TextBlanks::trim(ReadJoinedLines(path, reporter));
    // Blank content and a lone "E2" count as having no records and raise no fault; without this
    // test E2 would be reported as a broken record.
    if (data.isEmpty() || data == QLatin1String("E2"))
        return {};
    return SplitFormatRecords(data);
}

} // namespace zd::tagcraft
