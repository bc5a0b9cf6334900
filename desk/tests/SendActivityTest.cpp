// The sending side as the main window holds it: the busy state while an
// exchange runs, the selection grid's records filled from PLU, and what the
// panel's delete leaves behind.
#include "SendFixture.h"

#include "desk/Program.h"
#include "desk/main/CommandIds.h"
#include "desk/send/ExchangeActivity.h"
#include "desk/send/ScaleSending.h"

#include <QSignalSpy>

namespace zd::desk::sendtest {
namespace {

class SendActivityTest : public SendTest {
protected:
    void SetUp() override
    {
        SendTest::SetUp();
        ASSERT_TRUE(program.connections.InitDBConnection(true));
        ASSERT_TRUE(program.fieldTable.InitPLUFieldTable(QString(), PluFieldTable::defaultStatusDescPath(), nullptr,
                                                         program.reporter));
        AddMG(10, 1);
        AddPlu(5, 10);
        AddPlu(7, 10);
        AddSection(1);
        LinkDept(1, 1);
        AddScale(QStringLiteral("192.168.1.25"), 1);
        picker.answer = {QStringLiteral("192.168.1.25")};
    }
    void TearDown() override
    {
        program.connections.InitDBConnection(false);
        SendTest::TearDown();
    }

    Program program;
    ScaleSending sending{program, link, picker, questions};
};

// The status bar's summary: scales counted once per kind of work, told once
// the outermost call has ended.
TEST(ExchangeActivitySummary, CountsTheScalesOfEachKindOfWorkOnceTheCallsHaveEnded)
{
    RecordingLink link;
    ExchangeActivity activity(link);
    QSignalSpy ended(&activity, &ExchangeActivity::exchangeEnded);
    {
        ExchangeActivity::Span span(activity);
        activity.WRFPLU(QStringLiteral("192.168.1.25,2025,5,7\r\n192.168.1.26,2026,5\r\n"));
        activity.WRFRZ7700PLU(QStringLiteral("192.168.1.25,2025,9\r\n"));
        activity.DELFPLU(QStringLiteral("192.168.1.27,2027\r\n"));
        EXPECT_EQ(ended.count(), 0) << "told only when all calls have ended";
    }
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0), (QVariantList{2, 1, 0}));

    activity.SyncKVZPLU(QStringLiteral("192.168.1.28,2028\r\n"), false);
    ASSERT_EQ(ended.count(), 2);
    EXPECT_EQ(ended.at(1), (QVariantList{0, 0, 1}));

    // An empty list sent nothing: nothing to tell.
    activity.WRFPLU(QString());
    EXPECT_EQ(ended.count(), 2);
}

TEST_F(SendActivityTest, WhileAnExchangeRunsTheCommandsThatStartAnotherAreRefused)
{
    QSignalSpy busy(&sending, &ScaleSending::busyChanged);
    std::vector<bool> refused;
    std::vector<bool> enabled;
    link.during = [&](const Call&) {
        refused.push_back(!sending.RunCommand(cmd::SendPLUByScale, NodeSelection::store(1)));
        refused.push_back(!sending.SendSelectionByScale());
        refused.push_back(!sending.SendSelectionByDept());
        refused.push_back(!sending.DelSelectionByScale());
        refused.push_back(!sending.UploadPLU(5));
        enabled = {sending.commandEnabled(cmd::SendPLUByDept), sending.commandEnabled(cmd::SendPLUByScale),
                   sending.commandEnabled(cmd::DelAllPLUByScale), sending.commandEnabled(cmd::SyncPLUPCToScale),
                   sending.commandEnabled(cmd::Refresh)};
    };
    EXPECT_TRUE(sending.RunCommand(cmd::SendPLUByScale, NodeSelection::mainGroup(10, 1)));

    // The two calls of the send and nothing from inside them.
    ASSERT_EQ(link.calls.size(), 2u);
    EXPECT_EQ(refused, std::vector<bool>(10, true));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, true}));
    // One busy span for the whole command, not one per call.
    ASSERT_EQ(busy.count(), 2);
    EXPECT_TRUE(busy.at(0).at(0).toBool());
    EXPECT_FALSE(busy.at(1).at(0).toBool());
    EXPECT_FALSE(sending.busy());
    EXPECT_TRUE(sending.commandEnabled(cmd::SendPLUByScale));
    EXPECT_FALSE(sending.RunCommand(cmd::Refresh, NodeSelection::store(1)));
}

TEST_F(SendActivityTest, CollectedPlusCarryTheirFieldValuesAndArePassedOverWhenKnown)
{
    EXPECT_EQ(sending.AddPlus({7, 99, 5, 7}), 2);
    EXPECT_EQ(sending.AddPlus({5}), 0);
    ASSERT_EQ(sending.selection().count(), 2);
    const QStringList first = sending.selection().values(0);
    ASSERT_EQ(first.size(), PluFieldTable::kMainCount);
    EXPECT_EQ(first[0], QStringLiteral("7"));
    EXPECT_EQ(first[1], QStringLiteral("Item 7"));   // PLU_ItemCode
    EXPECT_EQ(first[7], QStringLiteral("10"));
    EXPECT_EQ(sending.selection().entries()[1].pluNo, 5);

    sending.SendSelectionByScale();
    const QString list = QStringLiteral("192.168.1.25,2025,7,5\r\n");
    EXPECT_EQ(link.calls, (std::vector<Call>{C("WRFRZ7700PLU", list), C("WRFPLU", list)}));
}

TEST_F(SendActivityTest, TheDeleteEmptiesTheSelectionOnlyWithTheDatabaseRowsAndAlwaysAsksForARefresh)
{
    QSignalSpy refresh(&sending, &ScaleSending::refreshPLUListRequested);
    sending.AddPlus({5, 7});
    questions.answers = {true, false};
    sending.DelSelectionByScale();
    EXPECT_EQ(sending.selection().count(), 2);
    EXPECT_EQ(refresh.count(), 1);

    questions.answers = {true, true};
    sending.DelSelectionByScale();
    EXPECT_TRUE(sending.selection().isEmpty());
    EXPECT_TRUE(PluNumbers().isEmpty());
    EXPECT_EQ(refresh.count(), 2);

    // An empty selection does nothing at all.
    sending.DelSelectionByScale();
    EXPECT_EQ(refresh.count(), 2);
}

TEST_F(SendActivityTest, DeletingEveryPluInTheDatabaseAsksForARefresh)
{
    QSignalSpy refresh(&sending, &ScaleSending::refreshPLUListRequested);
    questions.answers = {true, false};
    sending.RunCommand(cmd::DelAllPLUByScale, NodeSelection::store(1));
    EXPECT_EQ(refresh.count(), 0);
    questions.answers = {true, true};
    sending.RunCommand(cmd::DelAllPLUByScale, NodeSelection::store(1));
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_TRUE(PluNumbers().isEmpty());
}

} // namespace
} // namespace zd::desk::sendtest
