// The rules of the designer's exchange that need no driver: the bound of a
// driver run and the report of an exchange.
#include "labels/model/DriverResult.h"
#include "labels/model/LabelExchange.h"

#include <gtest/gtest.h>

namespace zd::tagcraft {
namespace {

using State = LabelExchange::State;

TEST(LabelExchangeRules, ARunMayTakeWhatTheDriverItselfAllows)
{
    struct Case {
        const char* name;
        bool read;
        int records;
        int scales;
        qint64 bound;
    };
    // With the driver's 30 s: a write connects and waits once for the
    // sending and once for the answer of every record; a read asks for a
    // record up to five times.
    const Case cases[] = {
        {"one format to one scale", false, 1, 1, 3 * 30000 + 1000 + 100},
        {"three texts to four scales", false, 3, 4, 7 * 30000 + 1000 + 400},
        {"an empty file still connects", false, 0, 1, 30000 + 1000 + 100},
        {"a read", true, 1, 1, 11 * 30000 + 1000 + 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelExchange::RunBoundMs(c.read, c.records, c.scales, 30000), c.bound) << c.name;
    // A scale that does not answer ends with its own outcome first: the
    // driver gives up on it after one wait for its answer (a write) or five
    // (a read), each after its connection.
    EXPECT_GT(LabelExchange::RunBoundMs(false, 1, 2, 600), 2 * 600);
    EXPECT_GT(LabelExchange::RunBoundMs(true, 1, 1, 600), 6 * 600);
}

TEST(LabelExchangeRules, TheReportNamesEveryScaleOfAStepThatNotAllTook)
{
    const auto text = [](const QString& form, const QString& key) { return form + u'.' + key; };
    LabelExchange::Progress p;
    p.sending = true;
    LabelExchange::ScaleState a{QStringLiteral("127.0.0.1"), {}};
    a.steps = {{{State::Done, 0}, {State::Done, 0}, {State::Done, 0}}};
    LabelExchange::ScaleState b{QStringLiteral("127.0.0.2"), {}};
    b.steps = {{{State::Failed, -6}, {State::NotSent, 0}, {State::NotSent, 0}}};
    p.scales = {a, b};
    EXPECT_TRUE(p.anyFailed());
    const QString pad1 = QStringLiteral("127.0.0.1       :");
    const QString pad2 = QStringLiteral("127.0.0.2       :");
    EXPECT_EQ(LabelExchange::OutcomeText(p, text),
              QStringLiteral("frmMain.msgSendFormatToScale\r\n") + pad1 + "frmMain.msgStepDone\r\n" + pad2 +
                  "Global.msgTCPDriver-6\r\n\r\nfrmMain.msgSendTextToScale\r\n" + pad1 + "frmMain.msgStepDone\r\n" +
                  pad2 + "frmMain.msgStepNotSent\r\n\r\nfrmMain.msgSendShopnameToScale\r\n" + pad1 +
                  "frmMain.msgStepDone\r\n" + pad2 + "frmMain.msgStepNotSent\r\n");

    p.scales = {a};
    EXPECT_FALSE(p.anyFailed());
    EXPECT_EQ(LabelExchange::OutcomeText(p, text),
              QStringLiteral("frmMain.msgSendFormatToScalefrmMain.msgAllSuccessful\r\n\r\n"
                             "frmMain.msgSendTextToScalefrmMain.msgAllSuccessful\r\n\r\n"
                             "frmMain.msgSendShopnameToScalefrmMain.msgAllSuccessful\r\n"));

    struct Named {
        LabelExchange::StepState step;
        bool sending;
        const char* text;
    };
    const Named named[] = {
        {{State::NoOutcome, 0}, true, "Global.msgNoDriverResult"},
        {{State::TimedOut, 0}, true, "frmMain.msgUnknownError"},
        {{State::Stopped, 0}, true, "frmMain.msgStepStopped"},
        {{State::NotSent, 0}, false, "frmMain.msgStepNotRead"},
        {{State::Running, 0}, false, "frmMain.msgStepReading"},
        {{State::Running, 0}, true, "frmMain.msgStepSending"},
        {{State::Waiting, 0}, true, "frmMain.msgStepWaiting"},
    };
    for (const Named& n : named)
        EXPECT_EQ(LabelExchange::StateText(n.step, n.sending, text), QString::fromLatin1(n.text)) << n.text;
}

// "status" carries a scale's exit code as a fifth field once the driver is
// done with it.
TEST(LabelExchangeRules, TheStatusNamesTheScalesTheDriverIsDoneWith)
{
    const std::vector<DriverOutcome> done = DriverResult::FinishedInStatus(
        QStringLiteral("127.0.0.1:34:1:2001:0\r\n127.0.0.2:34:1:2002\r\n127.0.0.3:34:0:2003:-6\r\n\r\n"));
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(done[0].code, 0);
    EXPECT_EQ(done[1].address, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(done[1].code, -6);
}

} // namespace
} // namespace zd::tagcraft
