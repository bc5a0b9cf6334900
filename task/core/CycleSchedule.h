#pragma once
// When the work cycle does what. Every test works on dates with times, so
// that a tick after midnight is never taken for a tick long after the one
// before it, and a minute that passed while a cycle was busy is still seen
// at the next tick. Minutes are counted as minute boundaries of the wall
// clock crossed.
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <optional>

namespace zd::zoltbot {

// The schedule row of REAL_TIME_TASK as the task holds it.
struct ScheduleRow {
    qint32 id = 0;             // 0 while no row was read
    QTime fullDataTime;
    QTime startTime;
    QTime endTime;
    qint32 interval = 1;       // minutes between two interval blocks, at least 1
    bool autoRun = false;

    bool operator==(const ScheduleRow&) const = default;
};

class CycleSchedule {
public:
    static constexpr qint32 kMaxInterval = 1440;

    // The number of the wall-clock minute of a date and time.
    static qint64 MinuteOf(const QDateTime& when);
    // An interval as typed or stored: 0, an empty text or one that is no
    // number is 1 minute; more than a day is a day.
    static qint32 IntervalFromText(const QString& text);
    // Whole hours from the start to the stop.
    static qint64 HoursRun(const QDateTime& start, const QDateTime& stop);

    // The Start action: the business day is today, and retrieve times from
    // before the start are not caught up.
    void Started(const QDateTime& now);
    bool DayChanged(const QDateTime& now) const { return m_businessDate.isValid() && now.date() != m_businessDate; }
    void SetBusinessDate(const QDate& day) { m_businessDate = day; }
    const QDate& businessDate() const { return m_businessDate; }

    // The minutes after `after` up to `upTo` (minute numbers) whose retrieve
    // times are due now.
    struct MinuteWindow {
        qint64 after = 0;
        qint64 upTo = 0;
    };
    // Due once per wall-clock minute: the window since the last minute step
    // (at most a day), or the current minute alone at the first step.
    std::optional<MinuteWindow> TakeMinuteStep(const QDateTime& now);
    // Due when `interval` minutes have passed since the last interval block,
    // at the first tick after load, and when the clock was set back.
    bool TakeInterval(const QDateTime& now, qint32 interval);

private:
    QDate m_businessDate;
    std::optional<qint64> m_lastMinuteStep;
    std::optional<qint64> m_lastInterval;
    std::optional<qint64> m_startMinute;
};

// The retrieve times of the transaction upload: "HH:mm" texts in list order.
class RetrieveTimes {
public:
    // "08:05", "8:05" or "08:05:00"; nullopt for anything else.
    static std::optional<QTime> Parse(const QString& text);
    static QString Format(const QTime& time) { return time.toString(QStringLiteral("HH:mm")); }
    // The position (from 1) of the first time whose clock minute lies in the
    // window; 0 when none does. Texts that are no time go to *bad.
    static int FirstDue(const QStringList& times, const CycleSchedule::MinuteWindow& window, QStringList* bad);
};

} // namespace zd::zoltbot
