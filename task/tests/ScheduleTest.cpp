// When the work cycle does what: the minute step with its retrieve times,
// the interval block, intervals as typed or stored, and the hours run, all
// on dates with times, so that nothing is waited for.
#include "task/core/CycleSchedule.h"

#include <gtest/gtest.h>

namespace {

using zd::zoltbot::CycleSchedule;
using zd::zoltbot::RetrieveTimes;

// Feeds made-up clock readings to CycleSchedule and checks what each one makes due. Started opens
// a run, TakeMinuteStep hands out the window of minutes to serve, and RetrieveTimes::FirstDue
// looks up clock times in that window, while TakeInterval keeps a count of its own. Both Take
// calls change the schedule, so the order of calls within a test is part of what it checks. The
// helper puts the readings in May 2024, so a case gives just the day and the time.
QDateTime At(int d, int h, int m, int s = 0)
{
    return QDateTime(QDate(2024, 5, d), QTime(h, m, s));
}

TEST(CycleSchedule, IntervalsAsTypedOrStored)
{
    // Text becomes whole minutes from 1 to 1440: "2.6" rounds up to 3, "99999" is held to one day,
    // and zero, negative, empty or non-numeric text gives 1.
    struct Case {
        const char* text;
        qint32 minutes;
    } cases[] = {{"5", 5}, {"0", 1}, {"", 1}, {"abc", 1}, {"-3", 1}, {"2.6", 3}, {" 7 ", 7}, {"99999", 1440}};
    for (const Case& c : cases)
        EXPECT_EQ(CycleSchedule::IntervalFromText(QString::fromLatin1(c.text)), c.minutes) << c.text;
}

TEST(CycleSchedule, TheFirstTickRunsBothStepsAndTheSameMinuteNeitherAgain)
{
    CycleSchedule s;
    s.Started(At(2, 10, 30, 5));
    EXPECT_TRUE(s.TakeMinuteStep(At(2, 10, 30, 5)).has_value());
    // The interval is still due in the minute the step has just taken, so taking one does not use
    // up the other.
    EXPECT_TRUE(s.TakeInterval(At(2, 10, 30, 5), 5));
    EXPECT_FALSE(s.TakeMinuteStep(At(2, 10, 30, 59)).has_value());
    EXPECT_FALSE(s.TakeInterval(At(2, 10, 30, 59), 5));
    EXPECT_TRUE(s.TakeMinuteStep(At(2, 10, 31, 0)).has_value());
}

TEST(CycleSchedule, IntervalsCountMinuteBoundariesAcrossMidnight)
{
    // The difference of minute numbers decides, not the seconds elapsed: 10:00:59 to 10:05:00 is 4
    // minutes 1 second, yet five boundaries, so it is due. A clock set back makes the difference
    // negative and is due at once; otherwise the block would wait until the clock had caught up.
    struct Case {
        const char* name;
        QDateTime last;
        QDateTime now;
        qint32 interval;
        bool due;
    } cases[] = {
        {"four of five minutes", At(2, 10, 0, 59), At(2, 10, 4, 0), 5, false},
        {"five boundaries", At(2, 10, 0, 59), At(2, 10, 5, 0), 5, true},
        {"midnight does not fire early", At(2, 23, 58), At(3, 0, 2), 5, false},
        {"midnight counts on", At(2, 23, 58), At(3, 0, 3), 5, true},
        {"a day later at an earlier hour", At(2, 10, 0), At(3, 9, 0), 60, true},
        {"clock set back", At(2, 10, 0), At(2, 9, 0), 60, true},
    };
    for (const Case& c : cases) {
        CycleSchedule s;
        // A fresh schedule has no earlier run, so this call is due and makes c.last the start of
        // the count.
        ASSERT_TRUE(s.TakeInterval(c.last, c.interval));
        EXPECT_EQ(s.TakeInterval(c.now, c.interval), c.due) << c.name;
    }
}

TEST(CycleSchedule, TheMinuteWindowCatchesUpMinutesOfABusyCycleButNotOfAStop)
{
    const QStringList times = {QStringLiteral("10:32")};
    CycleSchedule s;
    s.Started(At(2, 10, 30));
    ASSERT_TRUE(s.TakeMinuteStep(At(2, 10, 30)));
    // A cycle ran from 10:30 to 10:34: 10:32 passed meanwhile.
    const auto window = s.TakeMinuteStep(At(2, 10, 34, 10));
    ASSERT_TRUE(window);
    // FirstDue answers with the position in the list, counted from 1, and 0 for none.
    EXPECT_EQ(RetrieveTimes::FirstDue(times, *window, nullptr), 1);
    // The next tick does not run it a second time.
    const auto next = s.TakeMinuteStep(At(2, 10, 35));
    ASSERT_TRUE(next);
    EXPECT_EQ(RetrieveTimes::FirstDue(times, *next, nullptr), 0);

    // Stopped at 10:35 and started again at 10:40: 10:36 to 10:39 are not caught up.
    s.Started(At(2, 10, 40));
    const auto afterStart = s.TakeMinuteStep(At(2, 10, 40));
    ASSERT_TRUE(afterStart);
    EXPECT_EQ(RetrieveTimes::FirstDue({QStringLiteral("10:38")}, *afterStart, nullptr), 0);
    EXPECT_EQ(RetrieveTimes::FirstDue({QStringLiteral("10:40")}, *afterStart, nullptr), 1);
}

TEST(CycleSchedule, RetrieveTimesMatchTheirClockMinute)
{
    // Windows hold running minute numbers, not times of day: m2359 + 3 is 00:02 on the next day,
    // so 00:01 falls inside. When two times fit, the list order wins: "00:02" stands first and
    // gives 1, although 00:01 is earlier.
    const qint64 m2359 = CycleSchedule::MinuteOf(At(2, 23, 59));
    struct Case {
        const char* name;
        QStringList times;
        CycleSchedule::MinuteWindow window;
        int due;
    } cases[] = {
        {"the current minute", {"08:00"}, {m2359 - 1, m2359}, 0},
        {"the last minute of the day", {"23:59"}, {m2359 - 1, m2359}, 1},
        {"one figure hour", {"9:15", "23:59"}, {m2359 - 1, m2359}, 2},
        {"across midnight", {"00:01"}, {m2359, m2359 + 3}, 1},
        {"first of two in the window", {"00:02", "00:01"}, {m2359, m2359 + 3}, 1},
        {"with seconds", {"23:59:00"}, {m2359 - 1, m2359}, 1},
        {"no time of day", {"25:00", "x"}, {m2359 - 1440, m2359}, 0},
    };
    for (const Case& c : cases) {
        QStringList bad;
        EXPECT_EQ(RetrieveTimes::FirstDue(c.times, c.window, &bad), c.due) << c.name;
    }
    QStringList bad;
    // 08:00 is a readable time that is merely not due, so 25:00 alone is collected as bad.
    RetrieveTimes::FirstDue({QStringLiteral("25:00"), QStringLiteral("08:00")}, {m2359 - 1, m2359}, &bad);
    EXPECT_EQ(bad, QStringList{QStringLiteral("25:00")});
}

TEST(CycleSchedule, TheBusinessDayAndTheHoursRun)
{
    CycleSchedule s;
    EXPECT_FALSE(s.DayChanged(At(2, 10, 0)));   // not started yet
    s.Started(At(2, 23, 50));
    EXPECT_FALSE(s.DayChanged(At(2, 23, 59)));
    EXPECT_TRUE(s.DayChanged(At(3, 0, 0)));
    // The schedule has to be given the new date before later times on that day count as unchanged.
    s.SetBusinessDate(QDate(2024, 5, 3));
    EXPECT_FALSE(s.DayChanged(At(3, 0, 6)));

    // Hours are cut off, not rounded: 23:00 to 01:59 is 2 hours 59 minutes and gives 2.
    EXPECT_EQ(CycleSchedule::HoursRun(At(2, 23, 0), At(3, 1, 59)), 2);
    EXPECT_EQ(CycleSchedule::HoursRun(At(2, 10, 0), At(5, 10, 0)), 72);
    EXPECT_EQ(CycleSchedule::HoursRun(At(2, 10, 0), At(2, 10, 59)), 0);
}

} // namespace
