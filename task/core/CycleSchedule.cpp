/*
 * Decides on whole wall-clock minute numbers which steps of the work cycle are due. TakeMinuteStep
 * hands out a window that excludes `after` and includes `upTo`, and FirstDue looks for a listed
 * time inside it. Both Take methods record the minute when they grant a step, so a second call in
 * the same minute is refused.
 */
#include "task/core/CycleSchedule.h"

#include "common/TextNumbers.h"

#include <algorithm>

namespace zd::zoltbot {

qint64 CycleSchedule::MinuteOf(const QDateTime& when)
{
    const QTime t = when.time();
    return when.date().toJulianDay() * 1440 + t.hour() * 60 + t.minute();
}

qint32 CycleSchedule::IntervalFromText(const QString& text)
{
    const auto value = TextNumbers::leadingWhole(text, -2147483647LL, 2147483647LL);
    if (!value || *value < 1)
        return 1;
    return static_cast<qint32>(std::min<qint64>(*value, kMaxInterval));
}

qint64 CycleSchedule::HoursRun(const QDateTime& start, const QDateTime& stop)
{
    if (!start.isValid() || !stop.isValid())
        return 0;
    return std::abs(start.secsTo(stop)) / 3600;
}

void CycleSchedule::Started(const QDateTime& now)
{
    m_businessDate = now.date();
    m_startMinute = MinuteOf(now);
}

std::optional<CycleSchedule::MinuteWindow> CycleSchedule::TakeMinuteStep(const QDateTime& now)
{
    const qint64 minute = MinuteOf(now);
    if (m_lastMinuteStep && *m_lastMinuteStep == minute)
        return std::nullopt;
    MinuteWindow window{minute - 1, minute};
    // A minute that passed while a cycle was busy is caught up; a clock set
    // back, a long stop or minutes before the start are not.
    if (m_lastMinuteStep && *m_lastMinuteStep < minute)
        window.after = std::max(*m_lastMinuteStep, minute - 1440);
    // After a start at 08:10, `after` is at least 08:09, so 08:10 itself is still due. The inner
    // min keeps the current minute in the window when the clock now stands before the start.
    if (m_startMinute)
        window.after = std::max(window.after, std::min(*m_startMinute - 1, minute - 1));
    m_lastMinuteStep = minute;
    return window;
}

bool CycleSchedule::TakeInterval(const QDateTime& now, qint32 interval)
{
    const qint64 minute = MinuteOf(now);
    if (m_lastInterval) {
        const qint64 passed = minute - *m_lastInterval;
        // With interval 5 and the last block at minute 100, minute 104 is refused and 105 granted.
        if (passed >= 0 && passed < std::max(interval, 1))
            return false;
    }
    m_lastInterval = minute;
    return true;
}

std::optional<QTime> RetrieveTimes::Parse(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"H:mm", "H:mm:ss"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

int RetrieveTimes::FirstDue(const QStringList& times, const CycleSchedule::MinuteWindow& window, QStringList* bad)
{
    for (qsizetype i = 0; i < times.size(); ++i) {
        const auto time = Parse(times.at(i));
        if (!time) {
            if (bad)
                *bad << times.at(i);
            continue;
        }
        const qint64 ofDay = time->hour() * 60 + time->minute();
        // The latest minute of that clock time at or before the window's end.
        qint64 latest = window.upTo - ((window.upTo % 1440 - ofDay + 1440) % 1440);
        // For a window ending at 00:01, 23:59 gives (1 - 1439 + 1440) % 1440 = 2, so latest is
        // yesterday's 23:59, two minutes back.
        if (latest > window.after)
            return static_cast<int>(i + 1);
    }
    return 0;
}

} // namespace zd::zoltbot
