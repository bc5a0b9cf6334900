// What the window takes of the status box: every line once and in order,
// a clear before the lines after it, lines the box dropped past its limit
// passed over, the last popup offered, and texts of its own that share no
// memory with the log's, so that the window's thread never frees what the
// cycle's thread made.
#include "task/core/TaskLog.h"

#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

using zd::zoltbot::TaskLog;

QStringList Texts(const QStringList& stamped)
{
    QStringList out;
    for (const QString& line : stamped)
        out << line.section(QStringLiteral("]  "), 1);
    return out;
}

TEST(TaskLogTest, TheWindowTakesEachLineOnceInOrderInCopiesOfItsOwn)
{
    QTemporaryDir dir;
    TaskLog log(dir.path());
    log.Show_Log(QStringLiteral("before the window"));
    TaskLog::StatusRead read;
    ASSERT_TRUE(log.TakeStatus(read).has_value());

    const struct {
        const char* name;
        std::function<void()> report;
        bool cleared;
        QStringList lines;
        std::optional<QString> popup;
    } steps[] = {
        {"nothing new", [] {}, false, {}, std::nullopt},
        {"two lines", [&] { log.Show_Log(QStringLiteral("one")); log.Report(QStringLiteral("two")); }, false,
         {QStringLiteral("one"), QStringLiteral("two")}, std::nullopt},
        {"a popup", [&] { log.OfferPopup(QStringLiteral("done")); }, false, {}, QStringLiteral("done")},
        {"the same popup again is offered again",
         [&] { log.OfferPopup(QStringLiteral("done")); log.Show_Log(QStringLiteral("three")); }, false,
         {QStringLiteral("three")}, QStringLiteral("done")},
        {"a clear with a line after it",
         [&] { log.Show_Log(QStringLiteral("lost")); log.ClearStatus(); log.Report(QStringLiteral("new day")); }, true,
         {QStringLiteral("new day")}, std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.report();
        const auto news = log.TakeStatus(read);
        ASSERT_TRUE(news.has_value());
        EXPECT_EQ(news->cleared, step.cleared);
        EXPECT_EQ(Texts(news->lines), step.lines);
        EXPECT_EQ(news->popup, step.popup);
        const QStringList kept = log.statusLines();
        for (const QString& line : news->lines) {
            for (const QString& own : kept)
                EXPECT_FALSE(line.isSharedWith(own));
        }
    }
}

TEST(TaskLogTest, LinesTheBoxDroppedPastItsLimitArePassedOver)
{
    QTemporaryDir dir;
    TaskLog log(dir.path());
    TaskLog::StatusRead read;
    log.Show_Log(QStringLiteral("first"));
    ASSERT_EQ(log.TakeStatus(read)->lines.size(), 1);
    for (int i = 0; i < TaskLog::kMaxStatusLines + 5; ++i)
        log.Show_Log(QStringLiteral("line %1").arg(i));
    const auto news = log.TakeStatus(read);
    ASSERT_TRUE(news.has_value());
    EXPECT_FALSE(news->cleared);
    ASSERT_EQ(news->lines.size(), TaskLog::kMaxStatusLines);
    EXPECT_EQ(Texts({news->lines.first()}), QStringList{QStringLiteral("line 5")});
    EXPECT_EQ(Texts({news->lines.last()}), QStringList{QStringLiteral("line %1").arg(TaskLog::kMaxStatusLines + 4)});
    log.Show_Log(QStringLiteral("after"));
    EXPECT_EQ(Texts(log.TakeStatus(read)->lines), QStringList{QStringLiteral("after")});
}

} // namespace
