/*
 * Implements the date and time built-ins on top of serials, which count days and carry the time as
 * a fraction. Most functions split a serial into DateParts, calculate with whole days, months or
 * seconds, and compose a new serial. Results of date arithmetic pass through dateValue, which
 * refuses those out of range. Interval names, the first weekday and week rules are decoded by
 * shared helpers, so DateAdd, DateDiff and DatePart read them alike.
 */
#include "conversion/script/DateBuiltins.h"

#include "conversion/script/BuiltinArgs.h"
#include "conversion/script/DateText.h"
#include "conversion/script/ScriptError.h"
#include "platform/clock.h"

#include <algorithm>

namespace zd::script {
namespace {

// Rounds towards minus infinity where C++ division rounds towards zero, so the remainder a - q * b
// is never negative for a positive b. With a = -1 and b = 12 plain division gives 0; this gives
// -1, leaving remainder 11.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The last step for computed dates: arithmetic may leave the supported range, and that raises an
// invalid call here.
Value dateValue(double serial)
{
    if (!DateText::inRange(serial))
        invalid();
    return Value::date(serial);
}

// VBScript's clock reads whole seconds.
double nowSerial()
{
    // The clock is read once, so date and time belong to the same moment even around midnight. The
    // integer division by 1000 drops the milliseconds.
    const QDateTime now = Clock::now();
    return DateText::compose(DateText::dayNumberOf(now.date()), (now.time().msecsSinceStartOfDay() / 1000) / 86400.0);
}

Value fnNow(BuiltinHost&, Args)
{
    return Value::date(nowSerial());
}

Value fnDate(BuiltinHost&, Args)
{
    return Value::date(double(DateText::dayNumberOf(Clock::today())));
}

Value fnTime(BuiltinHost&, Args)
{
    return Value::date((Clock::now().time().msecsSinceStartOfDay() / 1000) / 86400.0);
}

Value fnTimer(BuiltinHost&, Args)
{
    // Divides by 1000.0, so unlike Now and Time it keeps the fraction of a second.
    return Value::number(Clock::now().time().msecsSinceStartOfDay() / 1000.0);
}

// One body for Year to Second: the table at the end instantiates it with the DateParts member to
// return. Null gives Null instead of an error.
template <int DateParts::*Field>
Value datePart(BuiltinHost&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    return Value::integer(DateText::split(a[0].toDate()).*Field);
}

// Reads an optional first weekday, 1 for Sunday to 7 for Saturday. Omitted or 0 gives Sunday, so
// callers always get 1 to 7.
int firstDayOfWeek(Args a, size_t i)
{
    const qint32 first = given(a, i) ? a[i].toLong() : 1;
    if (first < 0 || first > 7)
        invalid();
    return first == 0 ? 1 : first;
}

int relativeWeekday(int weekday, int first)
{
    // Adding 7 keeps the left side of % from going negative. With Monday first (2), Sunday (1)
    // gives (1 - 2 + 7) % 7 + 1 = 7.
    return (weekday - first + 7) % 7 + 1;
}

Value fnWeekday(BuiltinHost&, Args a)
{
    const int first = firstDayOfWeek(a, 1);
    if (a[0].isNull())
        return Value::null();
    return Value::integer(relativeWeekday(DateText::split(a[0].toDate()).weekday, first));
}

Value fnDateSerial(BuiltinHost&, Args a)
{
    qint64 year = a[0].toLong();
    const qint64 month = a[1].toLong();
    const qint64 day = a[2].toLong();
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930. DateText's fullYear uses
    // the same pivot, so change both together.
    if (year >= 0 && year <= 99)
        year += year < 30 ? 2000 : 1900;
    // Counting in months from year 0 lets any month number carry into the year: 2024 with month 0
    // is 24287 months, which gives year 2023 and month 12.
    const qint64 months = year * 12 + (month - 1);
    const qint64 y = floorDiv(months, 12);
    const int m = int(months - y * 12) + 1;
    qint64 first = 0;
    if (y < 100 || y > 9999 || !DateText::dayNumber(int(y), m, 1, &first))
        invalid();
    // The day is added to the first of the month rather than validated, so day 0 of March 2024 is
    // 29 February.
    return dateValue(double(first + day - 1));
}

Value fnTimeSerial(BuiltinHost&, Args a)
{
    // Widened before multiplying, since a 32-bit hour count times 3600 can overflow 32 bits.
    // Excess hours carry into days: 25 hours are 90000 seconds, day 1 at 1:00.
    const qint64 total = qint64(a[0].toLong()) * 3600 + qint64(a[1].toLong()) * 60 + a[2].toLong();
    const qint64 day = floorDiv(total, 86400);
    return dateValue(DateText::compose(day, double(total - day * 86400) / 86400.0));
}

double secondsOfDay(const DateParts& p)
{
    return p.hour * 3600 + p.minute * 60 + p.second;
}

// The date `months` later, its day cut to the new month's length.
double addMonths(double serial, qint64 months)
{
    const DateParts p = DateText::split(serial);
    const qint64 total = qint64(p.year) * 12 + (p.month - 1) + months;
    const qint64 y = floorDiv(total, 12);
    const int m = int(total - y * 12) + 1;
    if (y < 100 || y > 9999)
        invalid();
    // 31 January 2024 plus one month becomes 29 February. The year test above must come first, and
    // with this cut the day is valid, so dayNumber's result needs no test.
    const int day = std::min(p.day, QDate(int(y), m, 1).daysInMonth());
    qint64 number = 0;
    DateText::dayNumber(int(y), m, day, &number);
    return DateText::compose(number, secondsOfDay(p) / 86400.0);
}

double addSeconds(double serial, qint64 seconds)
{
    const DateParts p = DateText::split(serial);
    // Works in whole seconds since day 0, so a step across midnight, or back before day 0, is a
    // plain sum. floorDiv then keeps the time of day at or above 0 and compose handles the sign.
    const qint64 total = p.dayNumber * 86400 + qint64(secondsOfDay(p)) + seconds;
    const qint64 day = floorDiv(total, 86400);
    return DateText::compose(day, double(total - day * 86400) / 86400.0);
}

// The interval of DateAdd, DateDiff and DatePart in lower case; none of
// them is longer than "yyyy", so a longer text is no interval.
QString intervalOf(const Value& v)
{
    const QString text = v.toText();
    return text.size() <= 4 ? text.toLower() : QString();
}

Value fnDateAdd(BuiltinHost&, Args a)
{
    const QString interval = intervalOf(a[0]);
    const qint64 n = a[1].toLong();
    // Tested before the interval is matched, so a Null date gives Null even with an unknown
    // interval.
    if (a[2].isNull())
        return Value::null();
    const double d = a[2].toDate();
    double r = 0;
    // Calendar units go through addMonths because their length varies; the others have a fixed
    // number of seconds. "y", "d" and "w" all add days here.
    if (interval == u"yyyy")
        r = addMonths(d, n * 12);
    else if (interval == u"q")
        r = addMonths(d, n * 3);
    else if (interval == u"m")
        r = addMonths(d, n);
    else if (interval == u"y" || interval == u"d" || interval == u"w")
        r = addSeconds(d, n * 86400);
    else if (interval == u"ww")
        r = addSeconds(d, n * 7 * 86400);
    else if (interval == u"h")
        r = addSeconds(d, n * 3600);
    else if (interval == u"n")
        r = addSeconds(d, n * 60);
    else if (interval == u"s")
        r = addSeconds(d, n);
    else
        invalid();
    return dateValue(r);
}

// The day number of the first day of the week that holds p, for weeks beginning on weekday first.
qint64 weekStart(const DateParts& p, int first)
{
    return p.dayNumber - (p.weekday - first + 7) % 7;
}

Value fnDateDiff(BuiltinHost&, Args a)
{
    const QString interval = intervalOf(a[0]);
    const int first = firstDayOfWeek(a, 3);
    if (a[1].isNull() || a[2].isNull())
        return Value::null();
    const DateParts p = DateText::split(a[1].toDate());
    const DateParts q = DateText::split(a[2].toDate());
    const qint64 hours1 = p.dayNumber * 24 + p.hour;
    const qint64 hours2 = q.dayNumber * 24 + q.hour;
    qint64 r = 0;
    // Most intervals count boundaries crossed, not elapsed time: 31 December to 1 January is one
    // year, and 10:59 to 11:00 is one hour. "w" instead counts full spans of seven days, and "ww"
    // counts week starts: from Saturday 6 to Sunday 7 January 2024, with Sunday first, "w" gives 0
    // and "ww" gives 1.
    if (interval == u"yyyy")
        r = q.year - p.year;
    else if (interval == u"q")
        r = (q.year * 4 + (q.month - 1) / 3) - (p.year * 4 + (p.month - 1) / 3);
    else if (interval == u"m")
        r = (q.year * 12 + q.month) - (p.year * 12 + p.month);
    else if (interval == u"y" || interval == u"d")
        r = q.dayNumber - p.dayNumber;
    else if (interval == u"w")
        r = (q.dayNumber - p.dayNumber) / 7;
    else if (interval == u"ww")
        r = (weekStart(q, first) - weekStart(p, first)) / 7;
    else if (interval == u"h")
        r = hours2 - hours1;
    else if (interval == u"n")
        r = (hours2 * 60 + q.minute) - (hours1 * 60 + p.minute);
    else if (interval == u"s")
        r = (hours2 * 3600 + q.minute * 60 + q.second) - (hours1 * 3600 + p.minute * 60 + p.second);
    else
        invalid();
    return Value::whole(r, Type::Long);
}

// The week of the year, by the first day of the week and the rule for the
// first week: 1 the week of January 1, 2 the first with four days, 3 the
// first whole week.
int weekOfYear(const DateParts& p, int first, int rule)
{
    // A date before week 1 of its own year belongs to the last week of the year before, so the
    // loop steps back. 1 January 2023, with Monday first and rule 2, precedes the start on 2
    // January; counted from 3 January 2022 it is 363 days on, so week 363 / 7 + 1 = 52. The stop
    // at year 100 keeps the search within supported dates.
    for (int year = p.year;; --year) {
        qint64 jan1 = 0;
        DateText::dayNumber(year, 1, 1, &jan1);
        const int jan1Weekday = DateText::split(double(jan1)).weekday;
        const int offset = (jan1Weekday - first + 7) % 7;
        qint64 start = jan1 - offset;
        // offset is how many days of January 1's week fall in the old year, so 7 - offset fall in
        // the new one. When the rule rejects that week, week 1 begins seven days later.
        if ((rule == 2 && 7 - offset < 4) || (rule == 3 && offset != 0))
            start += 7;
        if (p.dayNumber >= start || year <= 100)
            return int(floorDiv(p.dayNumber - start, 7)) + 1;
    }
}

Value fnDatePart(BuiltinHost&, Args a)
{
    const QString interval = intervalOf(a[0]);
    const int first = firstDayOfWeek(a, 2);
    // The rule is checked for every interval, although only "ww" uses it; 0 is treated as rule 1.
    const qint32 rule = given(a, 3) ? a[3].toLong() : 1;
    if (rule < 0 || rule > 3)
        invalid();
    if (a[1].isNull())
        return Value::null();
    const DateParts p = DateText::split(a[1].toDate());
    int r = 0;
    if (interval == u"yyyy")
        r = p.year;
    else if (interval == u"q")
        r = (p.month - 1) / 3 + 1;
    else if (interval == u"m")
        r = p.month;
    else if (interval == u"y")
        r = p.dayOfYear;
    else if (interval == u"d")
        r = p.day;
    else if (interval == u"w")
        r = relativeWeekday(p.weekday, first);
    else if (interval == u"ww")
        r = weekOfYear(p, first, rule == 0 ? 1 : rule);
    else if (interval == u"h")
        r = p.hour;
    else if (interval == u"n")
        r = p.minute;
    else if (interval == u"s")
        r = p.second;
    else
        invalid();
    return Value::integer(r);
}

Value fnMonthName(BuiltinHost&, Args a)
{
    const qint32 m = a[0].toLong();
    if (m < 1 || m > 12)
        invalid();
    return Value::string(DateText::monthName(m, given(a, 1) && a[1].toBool()));
}

Value fnWeekdayName(BuiltinHost&, Args a)
{
    const qint32 w = a[0].toLong();
    if (w < 1 || w > 7)
        invalid();
    const int first = firstDayOfWeek(a, 2);
    // w counts from the chosen first day, so it is shifted back to a Sunday-based number: w = 1
    // with Monday first gives (0 + 1) % 7 + 1 = 2, Monday.
    return Value::string(DateText::weekdayName((w - 1 + first - 1) % 7 + 1, given(a, 1) && a[1].toBool()));
}

Value fnDateValue(BuiltinHost&, Args a)
{
    return Value::date(double(DateText::split(a[0].toDate()).dayNumber));
}

Value fnTimeValue(BuiltinHost&, Args a)
{
    return Value::date(secondsOfDay(DateText::split(a[0].toDate())) / 86400.0);
}

Value fnFormatDateTime(BuiltinHost&, Args a)
{
    const qint32 format = given(a, 1) ? a[1].toLong() : 0;
    if (format < 0 || format > 4)
        invalid();
    return Value::string(DateText::format(a[0].toDate(), format));
}

// The functions index their required arguments without a size test and ask given() about the
// optional ones they read, so change a minimum count together with its function.
constexpr BuiltinDef kBuiltins[] = {
    {"Now", 0, 0, fnNow},
    {"Date", 0, 0, fnDate},
    {"Time", 0, 0, fnTime},
    {"Timer", 0, 0, fnTimer},
    {"Year", 1, 1, datePart<&DateParts::year>},
    {"Month", 1, 1, datePart<&DateParts::month>},
    {"Day", 1, 1, datePart<&DateParts::day>},
    {"Hour", 1, 1, datePart<&DateParts::hour>},
    {"Minute", 1, 1, datePart<&DateParts::minute>},
    {"Second", 1, 1, datePart<&DateParts::second>},
    {"Weekday", 1, 2, fnWeekday},
    {"DateSerial", 3, 3, fnDateSerial},
    {"TimeSerial", 3, 3, fnTimeSerial},
    {"DateAdd", 3, 3, fnDateAdd},
    {"DateDiff", 3, 5, fnDateDiff},
    {"DatePart", 2, 4, fnDatePart},
    {"MonthName", 1, 2, fnMonthName},
    {"WeekdayName", 1, 3, fnWeekdayName},
    {"DateValue", 1, 1, fnDateValue},
    {"TimeValue", 1, 1, fnTimeValue},
    {"FormatDateTime", 1, 2, fnFormatDateTime},
};

} // namespace

std::span<const BuiltinDef> dateBuiltins()
{
    return kBuiltins;
}

} // namespace zd::script
