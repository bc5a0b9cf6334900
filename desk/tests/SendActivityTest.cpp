// The sending side as the main window holds it: the busy state while an
// exchange runs, the selection grid's records filled from PLU, and what the
// panel's delete leaves behind.
#include "SendFixture.h"

#include "desk/Program.h"
#include "desk/main/CommandIds.h"
#include "desk/send/ExchangeActivity.h"
#include "desk/send/ScaleSending.h"
#include "common/LanguageTexts.h"

#include <QSignalSpy>

#include <vector>

namespace zd::desk {
inline void PrintTo(const ScaleCounts& c, std::ostream* os)
{
    *os << "{took " << c.took << ", failed " << c.failed << ", left out " << c.leftOut << "}";
}
} // namespace zd::desk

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

// The status bar's summary: scales counted once per kind of work by what
// they did, told once the outermost call has ended.
TEST(ExchangeActivitySummary, CountsWhatTheScalesDidPerKindOfWorkOnceTheCallsHaveEnded)
{
    RecordingLink link;
    ExchangeActivity activity(link);
    std::vector<ExchangeSummary> ended;
    QObject::connect(&activity, &ExchangeActivity::exchangeEnded,
                     [&](const ExchangeSummary& summary) { ended.push_back(summary); });
    const QString a = QStringLiteral("192.168.1.25"), b = QStringLiteral("192.168.1.26"),
                  c = QStringLiteral("192.168.1.27"), d = QStringLiteral("192.168.1.28");
    link.outcome = [&](const Call& call) {
        ScaleOutcomes o;
        if (call.method == QLatin1String("WRFRZ7700PLU"))
            o.took = {b};               // the FTP model's scale of the list
        else if (call.method == QLatin1String("WRFPLU"))
            o = {{a}, {c}, {}, {}};      // b is no driver scale
        else if (call.method == QLatin1String("DELFPLU"))
            o.notRun = {d};              // refused: another exchange ran
        else if (call.method == QLatin1String("SyncKVZPLU"))
            o.leftOut = {a};             // up to date: nothing to send it
        return o;
    };
    {
        ExchangeActivity::Span span(activity);
        activity.WRFRZ7700PLU(QStringLiteral("192.168.1.25,2025,5\r\n192.168.1.26,2026,5\r\n192.168.1.27,2027,5\r\n"));
        activity.WRFPLU(QStringLiteral("192.168.1.25,2025,5\r\n192.168.1.26,2026,5\r\n192.168.1.27,2027,5\r\n"));
        activity.DELFPLU(QStringLiteral("192.168.1.28,2028\r\n"));
        EXPECT_TRUE(ended.empty()) << "told only when all calls have ended";
    }
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].sent, (ScaleCounts{2, 1, 0}));
    EXPECT_EQ(ended[0].deleted, (ScaleCounts{0, 1, 0}));
    EXPECT_EQ(ended[0].synchronised, ScaleCounts{});

    activity.SyncKVZPLU(QStringLiteral("192.168.1.25,2025\r\n"), false);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1].synchronised, (ScaleCounts{0, 0, 1}));
    EXPECT_EQ(ended[1].sent, ScaleCounts{});

    // A call that served no scale has nothing to tell.
    link.outcome = [](const Call&) { return ScaleOutcomes{}; };
    activity.WRFPLU(QString());
    EXPECT_EQ(ended.size(), 2u);
}

// A scale of one kind of work failed when any call of it failed there; a
// call that ran no exchange counts its scales as failed unless another call
// of the kind served them.
TEST(ExchangeActivitySummary, AFailureInAnyCallOfAKindCountsAndARefusedCallIsNoSuccess)
{
    struct Case {
        const char* what;
        std::vector<ScaleOutcomes> calls;
        ScaleCounts counts;
    };
    const QString a = QStringLiteral("127.0.0.1"), b = QStringLiteral("127.0.0.2");
    const Case cases[] = {
        {"took in one call, failed in another", {{{a}, {}, {}, {}}, {{}, {a}, {}, {}}}, {0, 1, 0}},
        {"left out by one call, took in another", {{{}, {}, {a}, {}}, {{a}, {}, {}, {}}}, {1, 0, 0}},
        {"a refused call's scale served by the other call", {{{a}, {}, {}, {}}, {{}, {}, {}, {a, b}}}, {1, 1, 0}},
        {"left out only", {{{}, {}, {a, b}, {}}}, {0, 0, 2}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        ScaleTally tally;
        for (const ScaleOutcomes& call : c.calls)
            tally.add(call);
        EXPECT_EQ(tally.counts(), c.counts) << c.what;
    }
}

// The status bar's words, from the main window's rows: a send no scale took
// says so, never that the PLUs were sent to the scales.
TEST_F(SendTest, TheStatusSaysHowManyScalesTookTheWorkAndHowManyDidNot)
{
    const LanguageTexts texts(connections.language(),
                              QStringLiteral("ZOLTDESK.EXE"), QStringLiteral("English"));
    struct Case {
        const char* what;
        ExchangeSummary summary;
        const char* text;
    };
    const Case cases[] = {
        {"one scale that did not answer", {{0, 1, 0}, {}, {}},
         "PLUs sent: 0 scale(s) took them, 1 did not. The result window shows each scale's outcome."},
        {"two took, one did not", {{2, 1, 0}, {}, {}},
         "PLUs sent: 2 scale(s) took them, 1 did not. The result window shows each scale's outcome."},
        {"a delete", {{}, {1, 2, 0}, {}},
         "PLUs deleted on 1 scale(s), not on 2. The result window shows each scale's outcome."},
        {"a synchronisation with a scale up to date", {{}, {}, {1, 0, 1}},
         "Changed PLUs sent: 1 scale(s) took them, 0 did not. 1 scale(s) had nothing to be sent. "
         "The result window shows each scale's outcome."},
        {"nothing served", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.summary.statusText(texts).toStdString(), c.text) << c.what;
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
