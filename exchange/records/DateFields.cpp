/*
 * Turns time and date texts into the BCD figures of a record field and back. Encoding first tries
 * a hand-written reader for the usual spellings, which puts the figures straight into the writer's
 * buffer; any other text goes to a Qt-based reader, which yields a value or has the text refused
 * through why. Decoding takes the figures of a field, restores the leading zeros and cuts them
 * into parts. Widths count bytes of two figures each, so the code works with 2 * width figures.
 */
#include "exchange/records/DateFields.h"

#include "exchange/records/DecimalFigures.h"
#include "exchange/records/NumberFields.h"
#include "exchange/records/RecordError.h"

#include <QDateTime>

#include <cstring>
#include <optional>

namespace zd::records {

namespace {

// Tries the clock forms first, then a date with a time, then a bare date, which counts as
// midnight. Nothing or "0" is midnight too, so nullopt is left for text that cannot be read.
std::optional<QTime> timeOf(const QString& value)
{
    const QString t = value.trimmed();
    if (t.isEmpty() || t == u"0")
        return QTime(0, 0);
    for (const char* format : {"H:mm:ss", "H:mm", "HH:mm:ss", "HH:mm"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt.time();
    const QDate date = QDate::fromString(t, Qt::ISODate);
    if (date.isValid())
        return QTime(0, 0);
    return std::nullopt;
}

// The common forms of a time, "H:mm" or "HH:mm" with optional ":ss" (and
// the null time "0" or nothing), read without Qt's parser, which costs more
// than the rest of a record. False for any other text: timeOf decides then.
bool plainTime(QStringView value, int* hours, int* minutes)
{
    const QStringView t = value.trimmed();
    if (t.isEmpty() || t == u"0") {
        *hours = 0;
        *minutes = 0;
        return true;
    }
    // Gives -1 past the end as well as for a character that is no figure, so the tests below need
    // no bounds check of their own.
    const auto digit = [&t](qsizetype i) { return i < t.size() && t[i] >= u'0' && t[i] <= u'9' ? t[i].unicode() - u'0' : -1; };
    qsizetype i = 0;
    int h = digit(i++);
    if (h < 0)
        return false;
    if (digit(i) >= 0)
        h = h * 10 + digit(i++);
    // The index steps past the colon as it is compared, so the digit calls after it look at the
    // minutes: in "9:05" the colon is at 1 and the minutes are at 2 and 3.
    if (i >= t.size() || t[i++] != u':' || digit(i) < 0 || digit(i + 1) < 0)
        return false;
    const int m = digit(i) * 10 + digit(i + 1);
    i += 2;
    if (i < t.size()) {
        if (t[i++] != u':' || digit(i) < 0 || digit(i + 1) < 0 || i + 2 != t.size())
            return false;
        // Seconds are checked but not handed back, as the field carries HHmm.
        if (digit(i) * 10 + digit(i + 1) > 59)
            return false;
    }
    if (h > 23 || m > 59)
        return false;
    *hours = h;
    *minutes = m;
    return true;
}

// An ISO date "yyyy-MM-dd", alone or before a time, read without Qt's
// parser; false for any other text (dateOf decides then) and for a day the
// calendar does not have.
bool plainDate(QStringView value, int* year, int* month, int* day)
{
    const QStringView t = value.trimmed();
    // After ten characters a blank or "T" must follow. The rest is not looked at, so a time behind
    // the date has no say.
    if (t.size() < 10 || (t.size() > 10 && t[10] != u' ' && t[10] != u'T'))
        return false;
    int figures[8];
    int n = 0;
    for (qsizetype i = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            if (t[i] != u'-')
                return false;
            continue;
        }
        if (t[i] < u'0' || t[i] > u'9')
            return false;
        figures[n++] = t[i].unicode() - u'0';
    }
    *year = figures[0] * 1000 + figures[1] * 100 + figures[2] * 10 + figures[3];
    *month = figures[4] * 10 + figures[5];
    *day = figures[6] * 10 + figures[7];
    // The three outputs are set even when the day does not exist, so a caller may use them only
    // after true: "2023-02-29" leaves 2023, 2 and 29 and returns false.
    return QDate(*year, *month, *day).isValid();
}

void writeTwoFigures(char* p, int value)
{
    p[0] = static_cast<char>('0' + value / 10 % 10);
    p[1] = static_cast<char>('0' + value % 10);
}

// Null dates ("0", empty) have no calendar day; they travel as zeros.
std::optional<QDate> dateOf(const QString& value, bool* zero)
{
    // A null date comes back as an invalid QDate inside a filled optional; the caller has to look
    // at zero before it formats the date.
    const QString t = value.trimmed();
    *zero = t.isEmpty() || t == u"0";
    if (*zero)
        return QDate();
    QDate date = QDate::fromString(t.left(10), Qt::ISODate);
    if (date.isValid() && (t.size() == 10 || t[10] == u' ' || t[10] == u'T'))
        return date;
    return std::nullopt;
}

} // namespace

bool DateFields::encodeTime(HexWriter& out, QStringView value, int width, QString* why)
{
    int hours = 0;
    int minutes = 0;
    // A field too narrow for four figures takes the slower path, where appendFigures gets the
    // figures and the width.
    if (2 * width >= 4 && plainTime(value, &hours, &minutes)) {
        // The whole field is claimed at once, so each of its characters must be written: at width
        // 3, "9:05" becomes two zeros and then 0905.
        char* p = out.grow(2 * width);
        std::memset(p, '0', static_cast<size_t>(2 * width - 4));
        p += 2 * width - 4;
        writeTwoFigures(p, hours);
        writeTwoFigures(p + 2, minutes);
        return true;
    }
    const std::optional<QTime> time = timeOf(value.toString());
    if (!time)
        return refuse(why, QStringLiteral("\"%1\" is not a time.").arg(value));
    return NumberFields::appendFigures(out, time->toString(QStringLiteral("HHmm")), 2 * width, value, why);
}

bool DateFields::encodeDate(HexWriter& out, QStringView value, int width, QString* why)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (2 * width >= 6 && plainDate(value, &year, &month, &day)) {
        char* p = out.grow(2 * width);
        std::memset(p, '0', static_cast<size_t>(2 * width - 6));
        p += 2 * width - 6;
        writeTwoFigures(p, day);
        writeTwoFigures(p + 2, month);
        // The century is dropped here; formatDate puts "20" in front when the field is read.
        writeTwoFigures(p + 4, year % 100);
        return true;
    }
    bool zero = false;
    const std::optional<QDate> date = dateOf(value.toString(), &zero);
    if (!date)
        return refuse(why, QStringLiteral("\"%1\" is not a date.").arg(value));
    // A null date is let through at any width, because it is zeros alone and needs no room for a
    // day.
    if (2 * width < 6 && !zero)
        return refuse(why, QStringLiteral("A date needs 3 bytes; the field holds %1.").arg(width));
    out.fill(2 * width - (zero ? 0 : 6), '0');
    if (!zero)
        out.append(date->toString(QStringLiteral("ddMMyy")).toLatin1());
    return true;
}

QString DateFields::decodeTime(const QString& field)
{
    bool negative = false;
    // Stripping and then padding to four brings any field width to HHmm: "000905" becomes "905",
    // then "0905", and reads "09:05". A field without figures reads "00:00".
    QString figures = DecimalFigures::withoutLeadingZeros(DecimalFigures::leadingFigures(field, &negative));
    if (figures.isEmpty())
        figures = QStringLiteral("0");
    if (figures.size() < 4)
        figures = QString(4 - figures.size(), u'0') + figures;
    return figures.left(2) + u':' + figures.right(2);
}

QString DateFields::decodeDate(const QString& field)
{
    bool negative = false;
    QString figures = DecimalFigures::withoutLeadingZeros(DecimalFigures::leadingFigures(field, &negative));
    // A scale writes zeros for "no date": that is no date, not today.
    if (figures.isEmpty() || DecimalFigures::isZeroFigures(figures))
        return QString();
    // The day's leading zero went with the filling zeros: "00050324" is "50324" here, is padded to
    // "050324" and gives "2024-03-05".
    if (figures.size() < 6)
        figures = QString(6 - figures.size(), u'0') + figures;
    return formatDate(figures, QStringLiteral("DDMMYY"));
}

QString DateFields::formatDate(const QString& figures, const QString& form)
{
    // The figures are cut by position without a length check, so the caller must supply six, as
    // decodeDate does by padding.
    const QString f = figures;
    if (form.trimmed().compare(u"YYMMDD", Qt::CaseInsensitive) == 0)
        return QStringLiteral("20") + f.mid(0, 2) + u'-' + f.mid(2, 2) + u'-' + f.mid(4, 2);
    return QStringLiteral("20") + f.mid(4, 2) + u'-' + f.mid(2, 2) + u'-' + f.mid(0, 2);
}

} // namespace zd::records
