/*
 * Formats PLU values as CSV fields and joins descriptor-driven text lines from them. formatField
 * does the typed formatting, and ConvRZ7700FieldCode reaches it with a type given by name. A text
 * line takes two steps: compileTextLine turns the descriptor rows into a plan once, then
 * runTextLine fills that plan for each PLU; BuildTextLine does both in one call. No state is kept
 * between calls. A refusal is an empty optional with the reason written to *why, which is not
 * tested for null.
 */
#include "exchange/records/Rz7700Lines.h"

#include "common/TextNumbers.h"
#include "exchange/records/FieldCodec.h"
#include "platform/clock.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace zd::records {

namespace {

// Entry k names line k + 1; ordinalOf runs over exactly these seven, so its loop bound must change
// with the table.
const char* const kOrdinals[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th"};

// The figures of a whole-number text, its sign left out.
qsizetype figuresOf(const QString& number)
{
    // The length checks use this, so a sign takes up no room: "-123" fits a length of 3.
    return number.startsWith(u'-') ? number.size() - 1 : number.size();
}

struct TextNames {
    const char* flag;
    const char* marker;
    const char* fileNumber;
    const char* lineSuffix;
};

TextNames namesOf(Rz7700Lines::TextKind kind)
{
    // Each descriptor has its own spellings for the same four roles, so one compile routine can
    // serve both.
    if (kind == Rz7700Lines::TextKind::Ingredient)
        return {"Flag_for_Ingr_descripti", "INGR_TXT", "Ingredients_file_number", "_line_of_Ingr_descri"};
    return {"Flag_for_SPM_descripti", "SPM_TXT", "SpecialMessage_file_number", "_line_of_SPM_descri"};
}

} // namespace

QString Rz7700Lines::quoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        // Doubling keeps an inner quote from ending the field: 5" pan becomes "5"" pan".
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

QString Rz7700Lines::csvText(QStringView text)
{
    // One special character is enough to quote the whole text. Blanks at either end do not cause
    // quoting.
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return quoted(text);
    }
    return text.toString();
}

QList<QStringView> Rz7700Lines::textLineViews(QStringView text)
{
    // The views point into the caller's text, which must outlive the list. "a", CR, LF, "b", CR,
    // CR, "c" gives four lines: "a", "b", an empty one and "c". An empty text gives one empty
    // line, not an empty list.
    QList<QStringView> lines = text.split(u'\r');
    // The first piece follows no CR, so an LF at the very start of the text stays in it, as does
    // an LF further inside a line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(u'\n'))
            lines[i] = lines[i].sliced(1);
    }
    return lines;
}

QStringList Rz7700Lines::textLines(const QString& text)
{
    // The lines are copied, so this list may outlive the text.
    QStringList lines;
    for (QStringView line : textLineViews(text))
        lines << line.toString();
    return lines;
}

int Rz7700Lines::fontCount(QStringView fonts)
{
    // Commas are counted, not filled entries: "1,2,3" gives 3, and "1," gives 2.
    return fonts.isEmpty() ? 0 : static_cast<int>(fonts.count(u',')) + 1;
}

int Rz7700Lines::ordinalOf(const QString& name, const QString& prefix, const QString& suffix)
{
    for (int k = 0; k < 7; ++k) {
        if (name.compare(prefix + QLatin1String(kOrdinals[k]) + suffix, Qt::CaseInsensitive) == 0)
            return k + 1;
    }
    return 0;
}

Rz7700Lines::FieldType Rz7700Lines::typeOf(const QString& type)
{
    if (FieldCodec::sameCode(type, "NUM"))
        return FieldType::Num;
    if (FieldCodec::sameCode(type, "ASCII"))
        return FieldType::Ascii;
    if (FieldCodec::sameCode(type, "DATE"))
        return FieldType::Date;
    // An unknown type name is not refused; its values pass through as plain CSV text.
    return FieldType::Other;
}

std::optional<QString> Rz7700Lines::ConvRZ7700FieldCode(const QString& value, int length, const QString& type,
                                                        QString* why)
{
    return formatField(value, length, typeOf(type), why);
}

namespace {

// A whole number as the leading-number rule writes it: sign kept, zeros in
// front dropped. nullopt for any other text, which takes the general rule.
std::optional<QString> plainWhole(const QString& v)
{
    // This path works on the characters alone, so a long whole number keeps figures that a double
    // would round away.
    const qsizetype start = v.startsWith(u'-') ? 1 : 0;
    if (v.size() == start)
        return std::nullopt;
    qsizetype first = start;
    for (qsizetype i = start; i < v.size(); ++i) {
        if (v[i] < u'0' || v[i] > u'9')
            return std::nullopt;
    }
    // The last figure is kept even when it is a zero: "-007" becomes "-7" and "000" becomes "0".
    // "-00" becomes "-0", which formatField then turns into "0".
    while (first + 1 < v.size() && v[first] == u'0')
        ++first;
    if (first == start)
        return v;
    return (start ? QStringLiteral("-") : QString()) + v.mid(first);
}

} // namespace

std::optional<QString> Rz7700Lines::formatField(const QString& value, int length, FieldType type, QString* why)
{
    // This comes before any look at the value, so with length 0 even a bad date is not refused and
    // an ASCII field gets no quotes.
    if (length == 0)
        return QString();
    if (length < 0) {
        *why = QStringLiteral("the length %1 is below 0").arg(length);
        return std::nullopt;
    }
    // The words are replaced before the type is looked at, so "True" in an ASCII field comes out
    // as "1" between quotes.
    QString v = value;
    if (FieldCodec::sameCode(v, "True"))
        v = QStringLiteral("1");
    else if (FieldCodec::sameCode(v, "False"))
        v = QStringLiteral("0");

    switch (type) {
    case FieldType::Num: {
        if (v.isEmpty())
            return QString();
        std::optional<QString> text = plainWhole(v);
        if (!text) {
            // The test is made on the value before its separators go, so "0.00" ends here as "0".
            if (TextNumbers::leadingNumber(v) == 0)
                return QStringLiteral("0");
            // Removing the point does not scale the number: "12.5" gives 125 and "12.50" gives
            // 1250.
            QString figures = v;
            figures.remove(u',').remove(u'.');
            const double number = TextNumbers::leadingNumber(figures);
            // So many figures that the double overflows would otherwise be written as "inf".
            if (!std::isfinite(number)) {
                *why = QStringLiteral("the number %1 has more than %2 figures").arg(v).arg(length);
                return std::nullopt;
            }
            // The 'f' format keeps large numbers free of an exponent, and the shortest precision
            // adds no figures beyond those needed to read the same double back.
            text = QString::number(number, 'f', QLocale::FloatingPointShortest);
        }
        if (*text == u"-0")
            text = QStringLiteral("0");
        if (figuresOf(*text) > length) {
            *why = QStringLiteral("the number %1 has more than %2 figures").arg(v).arg(length);
            return std::nullopt;
        }
        return text;
    }
    // From here on the length no longer limits the value; only NUM is measured against it.
    case FieldType::Ascii:
        return quoted(v);
    case FieldType::Date: {
        // The day is that of the formatting. A fixed field formatted by compileTextLine keeps that
        // day in each line built from the plan.
        if (v.isEmpty())
            return Clock::today().toString(QStringLiteral("yyyyMMdd"));
        // Dates are stored as ISO text; a date and time keeps its date.
        QDate date = QDate::fromString(v.left(10), Qt::ISODate);
        // The second attempt reads the whole text, for a date and time whose first ten characters
        // are no date by themselves.
        if (!date.isValid())
            date = QDateTime::fromString(v, Qt::ISODate).date();
        if (!date.isValid()) {
            *why = QStringLiteral("\"%1\" is no date").arg(v);
            return std::nullopt;
        }
        return date.toString(QStringLiteral("yyyyMMdd"));
    }
    case FieldType::Other:
        break;
    }
    return csvText(v);
}

std::optional<QString> Rz7700Lines::priceInHundredths(const QString& value, int length, QString* why)
{
    const QString t = value.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    QString whole;
    QString fraction;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // A second point falls through to the break, so "1.2.3" is refused below, as are "1,50"
        // and "1e3".
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            (point ? fraction : whole) += c;
        } else {
            break;
        }
    }
    // One side of the point is enough: ".5" and "5." pass, while "." and an empty text do not.
    if (i != t.size() || (whole.isEmpty() && fraction.isEmpty())) {
        *why = QStringLiteral("the price \"%1\" is no number").arg(value);
        return std::nullopt;
    }
    // Zeros in front must not count against the limit of 15 figures below.
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // With 15 figures the hundredths stay below 10 to the power 17 or just reach it, well within
    // 64 bits.
    if (whole.size() > 15) {
        *why = QStringLiteral("the price %1 is too large").arg(value);
        return std::nullopt;
    }
    // Padding makes ".5" 50 hundredths and a missing fraction 00.
    const QString cents = (fraction + QStringLiteral("00")).left(2);
    qint64 hundredths = whole.toLongLong() * 100 + cents.toLongLong();
    // Half to even on the decimal figures themselves: 0.125 is 12.5
    // hundredths exactly and goes to 12, whatever its binary form.
    const QString rest = fraction.mid(2);
    if (!rest.isEmpty()) {
        const QChar first = rest[0];
        bool beyondHalf = first > u'5';
        // Only an exact half looks at the parity: 2.345 stays 234, 2.355 goes from 235 to 236, and
        // 2.34501 is past the half and gives 235.
        if (first == u'5') {
            bool anyAfter = false;
            for (qsizetype k = 1; k < rest.size(); ++k)
                anyAfter = anyAfter || rest[k] != u'0';
            beyondHalf = anyAfter || hundredths % 2 != 0;
        }
        if (beyondHalf)
            ++hundredths;
    }
    // Rounding was done on the amount without its sign, so -2.355 gives -236. An amount that
    // rounds to zero loses its minus.
    const QString text = QString::number(negative && hundredths != 0 ? -hundredths : hundredths);
    // A length of 0 or below means no limit here, unlike in formatField.
    if (length > 0 && figuresOf(text) > length) {
        *why = QStringLiteral("the price %1 has more than %2 figures in hundredths").arg(value).arg(length);
        return std::nullopt;
    }
    return text;
}

std::optional<QString> Rz7700Lines::commodityField(int k, int fonts, const QStringList& lines, QString* why)
{
    QList<QStringView> views;
    for (const QString& line : lines)
        views << line;
    return commodityField(k, fonts, views, why);
}

std::optional<QString> Rz7700Lines::commodityField(int k, int fonts, const QList<QStringView>& lines, QString* why)
{
    // The font list decides first, so text lines beyond it are ignored. The result holds a comma
    // of its own: with the one the caller adds, the line gets a 0 and an empty text.
    if (fonts < k)
        return QStringLiteral("0,");
    if (lines.size() < k) {
        *why = QStringLiteral("the commodity fonts name line %1, the commodity text has %2 line(s)")
                   .arg(k)
                   .arg(lines.size());
        return std::nullopt;
    }
    // The fifth line carries the prefix of the fourth, as the model reads it.
    const int prefix = k < 5 ? k : 4;
    return QString::number(prefix) + u',' + csvText(lines[k - 1]);
}

std::optional<Rz7700Lines::TextLinePlan> Rz7700Lines::compileTextLine(TextKind kind, const RZ7700DescTable& desc,
                                                                    QString* why)
{
    const TextNames names = namesOf(kind);
    TextLinePlan plan;
    for (const RZ7700DescRow& r : desc) {
        // A flag row gives no field at all, not even its comma.
        if (FieldCodec::sameCode(r.FieldName, names.flag))
            continue;
        TextLinePlan::Field field;
        if (!FieldCodec::sameCode(r.DataType, names.marker)) {
            if (FieldCodec::sameCode(r.FieldName, names.fileNumber)) {
                field.part = TextLinePlan::Part::FileNumber;
            } else if (FieldCodec::sameCode(r.FieldName, "Grouping_number")) {
                field.part = TextLinePlan::Part::Grouping;
            } else {
                // Fixed values are formatted now, so a bad one stops the build before any PLU is
                // handled.
                const std::optional<QString> f = ConvRZ7700FieldCode(r.FixedValue, r.Length, r.DataType, why);
                if (!f) {
                    *why = QStringLiteral("field %1: %2").arg(r.FieldName, *why);
                    return std::nullopt;
                }
                field.part = TextLinePlan::Part::Fixed;
                field.fixed = *f;
            }
        } else {
            // "3rd_line_of_Ingr_descri" gives 3. A marked row with another name becomes Zero and
            // still fills its place in the line.
            field.line = ordinalOf(r.FieldName, QString(), QLatin1String(names.lineSuffix));
            field.part = field.line == 0 ? TextLinePlan::Part::Zero : TextLinePlan::Part::Line;
        }
        plan.fields.push_back(field);
    }
    return plan;
}

QString Rz7700Lines::runTextLine(const TextLinePlan& plan, qint32 pluNo, qint16 mainGroup, QStringView fonts,
                                 QStringView text)
{
    const int fontEntries = fontCount(fonts);
    // Without fonts there is no line at all, rather than a row of commas.
    if (fontEntries == 0)
        return QString();
    const QList<QStringView> lines = textLineViews(text);
    QString line;
    line.reserve(128);
    for (const TextLinePlan::Field& f : plan.fields) {
        switch (f.part) {
        case TextLinePlan::Part::FileNumber:
            line += QString::number(pluNo);
            break;
        case TextLinePlan::Part::Grouping:
            line += QString::number(mainGroup);
            break;
        case TextLinePlan::Part::Fixed:
            line += f.fixed;
            break;
        case TextLinePlan::Part::Zero:
            line += QStringLiteral("0,");
            break;
        case TextLinePlan::Part::Line:
            if (fontEntries < f.line)
                line += QStringLiteral("0,");
            else if (lines.size() < f.line)
                line += f.line == 1 ? QStringLiteral("2, ") : QStringLiteral("0,");
            else if (lines[f.line - 1].isEmpty())
                line += QStringLiteral("2, ");
            else
                line += QStringLiteral("2,") + csvText(lines[f.line - 1]);
            break;
        }
        line += u',';
    }
    return line;
}

std::optional<QString> Rz7700Lines::BuildTextLine(TextKind kind, const RZ7700DescTable& desc, qint32 pluNo,
                                                  qint16 mainGroup, const QString& fonts, const QString& text,
                                                  QString* why)
{
    // The descriptor is compiled anew on each call; for many PLUs, compile once and call
    // runTextLine.
    const std::optional<TextLinePlan> plan = compileTextLine(kind, desc, why);
    if (!plan)
        return std::nullopt;
    return runTextLine(*plan, pluNo, mainGroup, fonts, text);
}

} // namespace zd::records
