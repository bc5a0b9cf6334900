/*
 * Converts between date serials, calendar parts, QDateTime and text. A serial's whole part counts
 * days from 30 December 1899 and its fraction, taken without sign, is the time of day; split and
 * compose hold that rule for the rest. Parsing breaks the text into tokens, takes the time out
 * first, then reads the remaining numbers and words as a date. Formatting goes through split, so
 * it shows times rounded to whole seconds.
 */
#include "conversion/script/DateText.h"

#include "platform/clock.h"

#include <cmath>
#include <vector>

namespace zd::script {
namespace {

// The Julian day of day 0. Subtracting it makes 1 January 1900 day 2.
constexpr qint64 kJulianOf18991230 = 2415019;
constexpr double kFirstSerial = -657434.0;      // 1/1/100
constexpr double kLastSerial = 2958465.99999;   // 12/31/9999 23:59:59

const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A piece of the text being parsed. digits is kept beside value because "24" is a short year while
// "0024" is literally year 24. takeTime sets used on what it consumes, and parse then passes over
// it.
struct Token {
    enum Kind { Number, Word, Separator } kind = Number;
    int value = 0;
    int digits = 0;
    QString word;
    QChar separator;
    bool used = false;
};

// A date and a time take a dozen pieces at most ("Wednesday, January 31,
// 2024 3:04:05 PM"): a text of more is no date, whatever its length.
constexpr size_t kMaxTokens = 32;

// Fails on any character that cannot occur in a date. Digits and letters split without a space
// between them, so "3PM" gives a number and a word.
bool tokenize(QStringView text, std::vector<Token>* tokens)
{
    qsizetype i = 0;
    while (i < text.size()) {
        // Checked inside the loop so that a very long text is given up early rather than tokenized
        // to its end.
        if (tokens->size() > kMaxTokens)
            return false;
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            Token t;
            t.kind = Token::Number;
            while (i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
                // Four digits are enough for a year, and the limit keeps value from overflowing.
                if (++t.digits > 4)
                    return false;
                t.value = t.value * 10 + (text[i].unicode() - u'0');
                ++i;
            }
            tokens->push_back(t);
        } else if (c.isLetter()) {
            Token t;
            t.kind = Token::Word;
            while (i < text.size() && text[i].isLetter())
                t.word += text[i++].toLower();
            tokens->push_back(t);
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u':' || c == u',') {
            Token t;
            t.kind = Token::Separator;
            t.separator = c;
            tokens->push_back(t);
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Returns 1 to 12, or 0 for no month. Any prefix of three letters or more will do, since three
// letters already tell the months apart, as with "mar" and "may"; shorter ones could be ambiguous.
int monthOfWord(const QString& word)
{
    if (word.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QString name = QString::fromLatin1(kMonths[m]).toLower();
        if (name.startsWith(word) || (word == u"sept" && m == 8))
            return m + 1;
    }
    return 0;
}

bool isWeekdayWord(const QString& word)
{
    if (word.size() < 3)
        return false;
    for (const char* name : kWeekdays)
        if (QString::fromLatin1(name).toLower().startsWith(word))
            return true;
    return false;
}

bool isSeparator(const Token& t, QChar c)
{
    return t.kind == Token::Separator && t.separator == c;
}

// The time part: h:mm[:ss] with an optional AM/PM, or "3 PM".
bool takeTime(std::vector<Token>& tokens, bool* found, int* seconds)
{
    *found = false;
    // Finds the first number that starts a time. A number with neither a colon and number after it
    // nor an AM/PM word is left for the date. No time at all still returns true, with found false;
    // false means a time was recognised but its values are impossible.
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != Token::Number)
            continue;
        int parts[3] = {tokens[k].value, 0, 0};
        size_t end = k + 1;
        int count = 1;
        while (count < 3 && end + 1 < tokens.size() && isSeparator(tokens[end], u':')
               && tokens[end + 1].kind == Token::Number) {
            parts[count++] = tokens[end + 1].value;
            end += 2;
        }
        const bool meridiem = end < tokens.size() && tokens[end].kind == Token::Word
            && (tokens[end].word == u"am" || tokens[end].word == u"pm" || tokens[end].word == u"a"
                || tokens[end].word == u"p");
        if (count == 1 && !meridiem)
            continue;
        int hour = parts[0];
        if (meridiem) {
            if (hour < 1 || hour > 12)
                return false;
            const bool pm = tokens[end].word.startsWith(u'p');
            // The 12-hour clock starts at 12: 12 AM becomes 0 and 12 PM becomes 12, while 3 PM
            // becomes 15.
            hour = hour % 12 + (pm ? 12 : 0);
            tokens[end].used = true;
        }
        if (hour > 23 || parts[1] > 59 || parts[2] > 59)
            return false;
        for (size_t j = k; j < end; ++j)
            tokens[j].used = true;
        *found = true;
        *seconds = hour * 3600 + parts[1] * 60 + parts[2];
        return true;
    }
    return true;
}

int fullYear(const Token& t)
{
    if (t.digits <= 2)
        return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

// Tells a year from a day or month: a value above 31 can be neither, and three or more digits are
// taken as a year even when the value is small.
bool yearLike(const Token& t)
{
    return t.digits >= 3 || t.value > 31;
}

} // namespace

bool DateText::inRange(double serial)
{
    // Written so that NaN fails the comparisons and is out of range.
    return serial >= kFirstSerial && serial < kLastSerial + 0.00001;
}

DateParts DateText::split(double serial)
{
    // Truncation and the absolute fraction go together: -1.25 is day -1 at 6:00, not day -2 at
    // 18:00.
    qint64 day = qint64(std::trunc(serial));
    const double fraction = std::fabs(serial - double(day));
    qint64 seconds = std::llround(fraction * 86400.0);
    // Rounding can reach a full day: 0.999999 is 86399.9 seconds, which rounds to 86400 and must
    // become midnight of the next day. Later is day + 1 for negative days too.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    const QDate date = dateOf(day);
    DateParts p;
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    p.hour = int(seconds / 3600);
    p.minute = int(seconds / 60 % 60);
    p.second = int(seconds % 60);
    // Qt numbers Monday 1 to Sunday 7; this turns them into Sunday 1 to Saturday 7.
    p.weekday = date.dayOfWeek() % 7 + 1;
    p.dayOfYear = date.dayOfYear();
    p.dayNumber = day;
    return p;
}

double DateText::compose(qint64 dayNumber, double dayFraction)
{
    // Before day 0 the fraction is subtracted, matching split: day -1 at 6:00 is -1.25.
    return dayNumber >= 0 ? double(dayNumber) + dayFraction : double(dayNumber) - dayFraction;
}

// False for a day the calendar lacks, such as 30 February; out is then left untouched.
bool DateText::dayNumber(int year, int month, int day, qint64* out)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    *out = dayNumberOf(date);
    return true;
}

qint64 DateText::dayNumberOf(const QDate& date)
{
    return date.toJulianDay() - kJulianOf18991230;
}

QDate DateText::dateOf(qint64 dayNumber)
{
    return QDate::fromJulianDay(dayNumber + kJulianOf18991230);
}

bool DateText::parse(QStringView text, double* out)
{
    std::vector<Token> tokens;
    if (!tokenize(text, &tokens))
        return false;
    bool hasTime = false;
    int seconds = 0;
    // Must run before the numbers are collected, or hours and minutes would be taken for days and
    // months.
    if (!takeTime(tokens, &hasTime, &seconds))
        return false;

    std::vector<Token> numbers;
    int month = 0;
    for (const Token& t : tokens) {
        // Separators have no further say, so "1-2-2024" and "1/2/2024" read the same.
        if (t.used || t.kind == Token::Separator)
            continue;
        if (t.kind == Token::Number) {
            // Numbers keep their order in the text, which decides below what each one means.
            // Weekday names are accepted but not compared with the date, and a second month name
            // fails.
            numbers.push_back(t);
        } else if (const int m = monthOfWord(t.word); m != 0 && month == 0) {
            month = m;
        } else if (!isWeekdayWord(t.word)) {
            return false;
        }
    }

    qint64 day = 0;
    // A time alone gives a serial on day 0. A weekday name without a time or date is refused.
    if (numbers.empty() && month == 0) {
        if (!hasTime)
            return false;
    } else {
        const int thisYear = Clock::today().year();
        // Parts left out default to this year and the first of the month: "May 5" is in the
        // current year and "May 2024" is 1 May.
        int y = thisYear, m = 0, d = 1;
        if (month != 0) {
            m = month;
            if (numbers.size() == 2) {
                const bool firstIsYear = yearLike(numbers[0]);
                y = fullYear(firstIsYear ? numbers[0] : numbers[1]);
                d = (firstIsYear ? numbers[1] : numbers[0]).value;
            } else if (numbers.size() == 1) {
                if (yearLike(numbers[0]))
                    y = fullYear(numbers[0]);
                else
                    d = numbers[0].value;
            } else {
                return false;
            }
        } else if (numbers.size() == 3) {
            // A leading year means year, month, day. Otherwise month comes first, and the two are
            // swapped only when that cannot work: "31/1/2024" becomes 31 January, while "2/1/2024"
            // stays 1 February.
            if (yearLike(numbers[0])) {
                y = fullYear(numbers[0]);
                m = numbers[1].value;
                d = numbers[2].value;
            } else {
                m = numbers[0].value;
                d = numbers[1].value;
                y = fullYear(numbers[2]);
                if (m > 12 && d <= 12)
                    std::swap(m, d);
            }
        } else if (numbers.size() == 2) {
            // Two numbers are a month with a year, in either order, or else a month and day of
            // this year: "5/2024" is 1 May 2024, "1/5" is 5 January.
            if (yearLike(numbers[1])) {
                m = numbers[0].value;
                y = fullYear(numbers[1]);
            } else if (yearLike(numbers[0])) {
                y = fullYear(numbers[0]);
                m = numbers[1].value;
            } else {
                m = numbers[0].value;
                d = numbers[1].value;
                if (m > 12 && d <= 12)
                    std::swap(m, d);
            }
        } else {
            return false;
        }
        if (y < 100 || y > 9999 || !dayNumber(y, m, d, &day))
            return false;
    }
    *out = compose(day, seconds / 86400.0);
    return true;
}

QString DateText::format(double serial, int namedFormat)
{
    const DateParts p = split(serial);
    const QString shortDate = QStringLiteral("%1/%2/%3").arg(p.month).arg(p.day).arg(p.year, 4, 10, QLatin1Char('0'));
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    const QString longTime = QStringLiteral("%1:%2:%3 %4")
                                 .arg(hour12)
                                 .arg(p.minute, 2, 10, QLatin1Char('0'))
                                 .arg(p.second, 2, 10, QLatin1Char('0'))
                                 .arg(p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    switch (namedFormat) {
    case 1:
        return QStringLiteral("%1, %2 %3, %4")
            .arg(weekdayName(p.weekday, false), monthName(p.month, false))
            .arg(p.day)
            .arg(p.year, 4, 10, QLatin1Char('0'));
    case 2:
        return shortDate;
    case 3:
        return longTime;
    case 4:
        return QStringLiteral("%1:%2").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
    default: {
        const bool hasTime = p.hour != 0 || p.minute != 0 || p.second != 0;
        // Day 0 stands for a time without a date, so only the time is shown, even at midnight. On
        // other days a midnight time is left out.
        if (p.dayNumber == 0)
            return longTime;
        return hasTime ? shortDate + u' ' + longTime : shortDate;
    }
    }
}

QDateTime DateText::toDateTime(double serial)
{
    qint64 day = qint64(std::trunc(serial));
    // The same split as above but to the millisecond, with the same carry when rounding fills the
    // day.
    qint64 ms = std::llround(std::fabs(serial - double(day)) * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++day;
    }
    return QDateTime(dateOf(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double DateText::fromDateTime(const QDateTime& when)
{
    return compose(dayNumberOf(when.date()), when.time().msecsSinceStartOfDay() / 86400000.0);
}

QString DateText::monthName(int month, bool abbreviate)
{
    // Month must be at least 1: the remainder wraps 13 to January but would stay negative for 0.
    const QString name = QString::fromLatin1(kMonths[(month - 1) % 12]);
    return abbreviate ? name.left(3) : name;
}

QString DateText::weekdayName(int weekday, bool abbreviate)
{
    const QString name = QString::fromLatin1(kWeekdays[(weekday - 1) % 7]);
    return abbreviate ? name.left(3) : name;
}

} // namespace zd::script
