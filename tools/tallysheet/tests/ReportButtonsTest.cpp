// The report buttons without a window: which method each calls, the scale
// list it is given, a cancelled picker, and the question before a delete.
#include "common/MessageBoxes.h"
#include "common/ToolSession.h"
#include "exchange/link/KVZTCP.h"
#include "scaledialogs/ScalePicker.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"
#include "tools/tallysheet/ReportButtons.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using zd::tally::ReportButton;
using zd::tally::ReportCommands;
using zd::zoltlink::KVZTCP;

// Stands in for the scale dialog by handing back whatever the test put in answer; left empty, it
// acts as a cancelled picker. Its expectations run inside each call, so every test that gets as
// far as picking also checks that department -1 and multiple selection were asked for.
struct ScriptedPicker : zd::kitlib::ScalePicker {
    QStringList answer;
    int shown = 0;
    QStringList PickScales(std::optional<int> deptId, bool multiSelect) override
    {
        ++shown;
        EXPECT_EQ(deptId, std::optional<int>(-1));
        EXPECT_TRUE(multiSelect);
        return answer;
    }
};

// Notes each call as "method:list" instead of contacting a scale, so a single string comparison
// covers both the method's name and the exact list text, line ends included.
struct Recorder : zd::tally::ReportExchange {
    QStringList calls;
    void Run(const ReportButton& button, const QString& scaleList) override
    {
        calls << QString::fromLatin1(button.method) + u':' + scaleList;
    }
};

class ReportButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);
        // The box history is static and shared by the tests in this process, so it is emptied
        // here; otherwise a box from an earlier test would upset the checks on its size.
        zd::MessageBoxes::clearHistory();
        ASSERT_TRUE(root.ok());
        QStringList problems;
        ASSERT_TRUE(session.openTexts(&problems)) << problems.join(u'\n').toStdString();
    }

    zd::test::TempRoot root;
    zd::ToolSession session{QStringLiteral("Tallysheet"), {}};
    ScriptedPicker picker;
    Recorder exchange;
    int asked = 0;
    bool confirm = true;
    // Declared last because members are built in order and the commands need the session, picker
    // and recorder. The question reads confirm through this at call time, so a test may change the
    // answer after construction.
    ReportCommands commands{session, picker, exchange, [this](const ReportButton&) {
                                ++asked;
                                return confirm;
                            }};
};

TEST_F(ReportButtonsTest, EachButtonCallsItsMethodWithThePickedScales)
{
    // Each row has either read or remove set and the other null. The pointers are compared as well
    // as the names because Recorder logs only the name, and would not notice a button whose name
    // and actual call differ.
    struct Row {
        const char* control;
        const char* method;
        QString (KVZTCP::*read)(const QString&, bool);
        QString (KVZTCP::*remove)(const QString&);
        int row;
        int column;
    } rows[] = {
        {"cmdReadRealTimedetailRtp", "RDFRTRBUF", &KVZTCP::RDFRTRBUF, nullptr, 0, 0},
        {"cmdDelRealTimedetailRtp", "DELFRTRBUF", nullptr, &KVZTCP::DELFRTRBUF, 0, 1},
        {"cmdReadRealTimeTotalRtp", "RDFRTTRBUF", &KVZTCP::RDFRTTRBUF, nullptr, 1, 0},
        {"cmdDelRealTimeTotalRtp", "DELFRTTRBUF", nullptr, &KVZTCP::DELFRTTRBUF, 1, 1},
        {"cmdReadPLUTran", "RDFPLUTran", &KVZTCP::RDFPLUTran, nullptr, 2, 0},
        {"cmdDelPLUTran", "DELFPLUTRAN", nullptr, &KVZTCP::DELFPLUTRAN, 2, 1},
        {"cmdReadStockRpt", "RDFSTOCK", &KVZTCP::RDFSTOCK, nullptr, 3, 0},
        {"cmdDelStockRpt", "DELFSTOCK", nullptr, &KVZTCP::DELFSTOCK, 3, 1},
        {"cmdReadStoreTotalRpt", "RDFSTORET", &KVZTCP::RDFSTORET, nullptr, 4, 0},
        {"cmdDelStoreTotalRpt", "DELFSTORET", nullptr, &KVZTCP::DELFSTORET, 4, 1},
    };
    // Equal sizes mean that a button added without a row here fails the test instead of going
    // unchecked.
    ASSERT_EQ(zd::tally::reportButtons().size(), std::size(rows));
    picker.answer = {QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.17")};
    int deletes = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        const ReportButton* b = zd::tally::findReportButton(QString::fromLatin1(row.control));
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->method, row.method);
        EXPECT_TRUE(b->read == row.read);
        EXPECT_TRUE(b->remove == row.remove);
        EXPECT_EQ(b->row, row.row);
        EXPECT_EQ(b->deletes() ? 1 : 0, row.column);
        exchange.calls.clear();
        EXPECT_EQ(commands.Run(*b), ReportCommands::Outcome::Done);
        // Every line, the last one too, ends with CR LF; nothing follows the port.
        EXPECT_EQ(exchange.calls,
                  QStringList{QString::fromLatin1(row.method) + QStringLiteral(":10.0.0.5,2005\r\n10.0.0.17,2017\r\n")});
        // column is 0 for a read and 1 for a delete, so the sum is the number of deletes run so
        // far. After the first four rows it is 2, and a question asked by a read would put asked
        // ahead of it.
        deletes += row.column;
        // Only a delete asks first.
        EXPECT_EQ(asked, deletes);
    }
}

TEST_F(ReportButtonsTest, ACancelledPickerCallsNothing)
{
    // The answer is still empty and confirm still true, so the deletes get past their question and
    // reach the picker too: five reads and five deletes make the 10 showings.
    for (const ReportButton& b : zd::tally::reportButtons()) {
        EXPECT_EQ(commands.Run(b), ReportCommands::Outcome::Cancelled) << b.control;
    }
    EXPECT_EQ(picker.shown, 10);
    EXPECT_TRUE(exchange.calls.isEmpty());
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
}

TEST_F(ReportButtonsTest, ADeleteNotConfirmedPicksNothingAndCallsNothing)
{
    // An address is ready in the picker, so a command that went on despite the refusal would show
    // up as a call. The picker count of 0 shows that the question comes before the picking.
    confirm = false;
    picker.answer = {QStringLiteral("10.0.0.5")};
    EXPECT_EQ(commands.Run(*zd::tally::findReportButton(QStringLiteral("cmdDelStockRpt"))),
              ReportCommands::Outcome::Cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(picker.shown, 0);
    EXPECT_TRUE(exchange.calls.isEmpty());
}

TEST_F(ReportButtonsTest, OnlyDottedAddressesReachTheListAndNoneIsAFailureTold)
{
    const ReportButton& read = *zd::tally::findReportButton(QStringLiteral("cmdReadStockRpt"));
    // The second entry has text after the address and the third has a part above 255. Both are
    // dropped without stopping the run, and the two good ones keep their order.
    picker.answer = {QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.5 -x"), QStringLiteral("10.0.0.300"),
                     QStringLiteral("10.0.0.9")};
    EXPECT_EQ(commands.Run(read), ReportCommands::Outcome::Done);
    EXPECT_EQ(exchange.calls, QStringList{QStringLiteral("RDFSTOCK:10.0.0.5,2005\r\n10.0.0.9,2009\r\n")});

    exchange.calls.clear();
    // With nothing usable left the command fails before the exchange is called. The message joins
    // the refused entries with a comma and a space, so the empty second entry leaves
    // "scale.example, " with nothing behind it.
    picker.answer = {QStringLiteral("scale.example"), QString()};
    EXPECT_EQ(commands.Run(read), ReportCommands::Outcome::Failed);
    EXPECT_TRUE(exchange.calls.isEmpty());
    const auto shown = zd::MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("Tallysheet"));
    EXPECT_EQ(shown[0].text, QStringLiteral("None of the chosen scales has a valid IP address: scale.example, "));
}

} // namespace
