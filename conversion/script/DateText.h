#pragma once
// Dates as VBScript keeps them: a Double counting days from 12/30/1899, the
// fraction being the time of day (for days before that date the fraction
// still counts forward from midnight). Text in and out follows the en-US
// defaults, whatever the machine's locale.
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace zd::script {

struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 7;   // 1 = Sunday
    int dayOfYear = 364;
    qint64 dayNumber = 0; // whole days from 12/30/1899
};

class DateText {
public:
    // The range VBScript accepts: 1/1/100 to 12/31/9999.
    static bool inRange(double serial);
    static DateParts split(double serial);
    static double compose(qint64 dayNumber, double dayFraction);
    // Day number of a calendar date; false when the date does not exist.
    static bool dayNumber(int year, int month, int day, qint64* out);
    static qint64 dayNumberOf(const QDate& date);
    static QDate dateOf(qint64 dayNumber);

    // Reads a date, a time or both as CDate does with the en-US settings:
    // "1/31/2024", "2024-01-31", "31.01.24" (a first number above 12 is the
    // day), "January 31, 2024", "3:04 PM", "1/31/2024 15:04:05".
    static bool parse(QStringView text, double* out);
    // FormatDateTime's named formats: 0 general, 1 long date, 2 short date,
    // 3 long time, 4 short time (24 hours). CStr uses the general one.
    static QString format(double serial, int namedFormat = 0);

    static QDateTime toDateTime(double serial);
    static double fromDateTime(const QDateTime& when);

    static QString monthName(int month, bool abbreviate);
    static QString weekdayName(int weekday, bool abbreviate); // 1 = Sunday
};

} // namespace zd::script
