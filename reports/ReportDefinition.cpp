#include "reports/ReportDefinition.h"

namespace zd::report {

namespace {
QDate storedDay(const QString& text, const QDate& today)
{
    // Stored dates are ISO text, with or without a time after the day.
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day.isValid() ? day : today;
}
} // namespace

QDate ReportDefinition::firstDay(const QDate& today) const
{
    return blnUseCurrentDate ? today : storedDay(StartDate, today);
}

QDate ReportDefinition::lastDay(const QDate& today) const
{
    return blnUseCurrentDate ? today : storedDay(EndDate, today);
}

} // namespace zd::report
