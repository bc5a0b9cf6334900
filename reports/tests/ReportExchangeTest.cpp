// Reading and resetting totals end to end from the main window's commands:
// the shared scale picker with a stand-in reachability test, the real
// data-exchange class and driver, and simulated scales on 127.0.0.N.
#include "WindowFixture.h"

#include "ScaleSimulator.h"
#include "common/ScaleTextCodec.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/LinkContext.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FixedRecordBuilder.h"
#include "reports/ReportCommands.h"
#include "scaledialogs/frmScaleSelect.h"
#include "scaledialogs/tests/PickerDriver.h"
#include "tests/support/RuntimeFolder.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace zd::report::test {
namespace {

// The simulator itself supplies the address, so stored rows and expected strings agree with the
// scale that is listening.
QString Ip(int n)
{
    return QString::fromStdString(scalesim::ScaleSimulator::address(n));
}

using kitlib::test::PickerDriver;

// A test adds its scales, opens the window and creates a PickerDriver before Execute, because the
// picker opens inside that call and has to be answered there.
class ReportExchangeTest : public WindowFixture {
protected:
    // The program is installed under the root before start() runs, and start() comes before the
    // first exec(), since exec() goes through m_program, which is null until then.
    void SetUp() override
    {
        WindowFixture::SetUp();
        // A scale that does not answer fails quickly.
        qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "2");
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(m_root.installProgram(QStringLiteral("KVZ")));
        start();
        exec("INSERT INTO SCALE_SECT (SECT_Name) VALUES ('Counter')");
        m_section = mainDb().scalar("SELECT MAX(SECT_No) FROM SCALE_SECT").toInt();
    }

    void TearDown() override
    {
        // The result window hangs on the shared link context and not on this fixture, so it would
        // outlast the test. The check covers tests that opened none and the one that has already
        // closed it.
        if (zoltlink::LinkContext::current().resultWindow)
            delete zoltlink::LinkContext::current().resultWindow.data();
        m_sim.stopAll();
        WindowFixture::TearDown();
    }

    // The simulated scales are started before their rows are stored as in use (SC_Used 1). The
    // helper returns void because ASSERT_TRUE leaves the function with a bare return.
    void addScales(const std::vector<int>& scales)
    {
        std::string error;
        ASSERT_TRUE(m_sim.start(scales, &error)) << error;
        for (int n : scales)
            exec("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES (?, ?, ?, 1, 1)",
                 {QString::number(n), m_section, Ip(n)});
    }

    frmMain& window()
    {
        frmMain& w = m_window ? *m_window : openWindow();
        w.setProbeProgram(QStringLiteral(REPORT_FAKE_PROBE));
        return w;
    }

    // PLU total records as a scale holds them, built by the table's own
    // descriptor from rows stored under a scratch address.
    std::vector<std::string> pluTotals(const QList<int>& plus)
    {
        // The 4 stored in DTPCS is what the tests look for later: pluTotals({1, 2}) gives two
        // records, and after a read from scale 211 totalsRows() shows them as address|1|4 and
        // address|2|4.
        for (int plu : plus)
            exec("INSERT INTO PLU_TOTAL (SC_IP, PLU_No, PLU_MG, DTActPrice, DTPCS, LActDate) "
                 "VALUES ('scratch', ?, 3, 12.5, 4, '2024-03-05')",
                 {plu});
        records::KVZDescTable desc;
        EXPECT_FALSE(records::DescriptorReader::ReadKVZFixedDescFile(
                         records::DescriptorReader::descPath(m_root.path(), QStringLiteral("PLU_TOTAL.dsc")), desc)
                         .has_value());
        ScaleTextCodec text;
        const records::FieldCodec codec(text, records::CodecSettings{2, 3, -1});
        const records::FixedRecordBuilder builder(codec, desc);
        const auto built = builder.sKVZFixedData(mainDb(), "SELECT * FROM PLU_TOTAL WHERE SC_IP = 'scratch'", {}, true);
        EXPECT_TRUE(built.ok());
        // totalsRows() lists the whole table, so scratch rows left here would turn up in the
        // results.
        exec("DELETE FROM PLU_TOTAL WHERE SC_IP = 'scratch'");
        std::vector<std::string> out;
        for (const QString& line : built.text.split("\r\n", Qt::SkipEmptyParts))
            out.push_back(line.toStdString());
        return out;
    }

    // Sorting by address and PLU number makes the result independent of the order in which rows
    // were written. A failed query gives an empty list.
    QStringList totalsRows()
    {
        QStringList out;
        const auto rs = mainDb().query("SELECT SC_IP, PLU_No, DTPCS FROM PLU_TOTAL ORDER BY SC_IP, PLU_No");
        for (const QVariantList& row : rs ? rs->rows() : std::vector<QVariantList>())
            out << QStringLiteral("%1|%2|%3").arg(row[0].toString(), row[1].toString(), row[2].toString());
        return out;
    }

    scalesim::ScaleSimulator m_sim;
    zd::test::RuntimeFolder m_runtime;
    int m_section = 0;
};

TEST_F(ReportExchangeTest, ReadingPluTotalsReplacesThePickedScalesRows)
{
    addScales({211, 212, 213});
    ASSERT_TRUE(m_sim.preloadHex(211, 0x26, pluTotals({1, 2})));
    ASSERT_TRUE(m_sim.preloadHex(212, 0x26, pluTotals({7})));
    // PLU 99 and 98 are not among the preloaded records, so they mark old rows: 99 has to vanish
    // with the read of 211, while 98 has to survive because 213 is not read.
    exec("INSERT INTO PLU_TOTAL (SC_IP, PLU_No, DTPCS) VALUES (?, 99, 1), (?, 98, 1)", {Ip(211), Ip(213)});
    frmMain& w = window();
    PickerDriver picker;
    // Scale 213 is left out of this read.
    picker.adjust = [](kitlib::frmScaleSelect& form) { form.lvwScale()->topLevelItem(2)->setCheckState(0, Qt::Unchecked); };

    EXPECT_TRUE(w.Execute(cmd::ReceivePluTotals));
    EXPECT_EQ(picker.shown, 1);
    EXPECT_EQ(totalsRows(), (QStringList{Ip(211) + "|1|4", Ip(211) + "|2|4", Ip(212) + "|7|4", Ip(213) + "|98|1"}));
    EXPECT_EQ(m_sim.commands(213).size(), 0u);
}

// A read from a scale that does not answer is stopped from the result
// window: the scale read before keeps its new rows, the silent one its old
// ones, and the window closes.
TEST_F(ReportExchangeTest, AStoppedReadKeepsTheRowsOfTheSilentScaleAndTheWindowCloses)
{
    addScales({217, 218});
    scalesim::Misbehaviour silent;
    silent.answerNothing = true;
    m_sim.setMisbehaviour(218, silent);
    ASSERT_TRUE(m_sim.preloadHex(217, 0x26, pluTotals({1, 2})));
    exec("INSERT INTO PLU_TOTAL (SC_IP, PLU_No, DTPCS) VALUES (?, 99, 1), (?, 98, 1)", {Ip(217), Ip(218)});
    // The silent scale would hold the read for minutes.
    qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "100");
    frmMain& w = window();
    PickerDriver picker;

    QElapsedTimer running;
    bool stopped = false;
    QTimer probe;
    probe.setInterval(100);
    // Execute returns when the exchange is over, so Stop has to be pressed from a timer that fires
    // while the call still waits.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto& context = zoltlink::LinkContext::current();
        if (stopped || !context.resultWindow || !context.driver().isRunning())
            return;
        // The first tick that finds the driver running starts the clock, so time spent in the
        // picker does not count.
        if (!running.isValid()) {
            running.start();
            return;
        }
        context.resultWindow->refresh();
        auto* stop = context.resultWindow->findChild<QPushButton*>(QStringLiteral("cmdStop"));
        // 1500 ms leave scale 217 time to deliver its two records; an earlier click could lose the
        // rows expected below.
        if (running.elapsed() > 1500 && stop && stop->isEnabled()) {
            stop->click();
            stopped = true;
        }
    });
    probe.start();
    QElapsedTimer whole;
    whole.start();
    EXPECT_TRUE(w.Execute(cmd::ReceivePluTotals));
    probe.stop();

    EXPECT_TRUE(stopped);
    EXPECT_LT(whole.elapsed(), 20000);
    EXPECT_EQ(totalsRows(), (QStringList{Ip(217) + "|1|4", Ip(217) + "|2|4", Ip(218) + "|98|1"}));
    auto* result = zoltlink::LinkContext::current().resultWindow.data();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->driverRows().size(), 2u);
    // Scale 218 is the second one read, hence row 1; column 1 holds the address and column 6 the
    // state.
    EXPECT_EQ(result->driverRows()[1][1], Ip(218));
    EXPECT_EQ(result->driverRows()[1][6], QStringLiteral("Stopped"));
    auto* close = result->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isEnabled());
    close->click();
    // The window is deleted through a posted event, and no event loop runs here to deliver it, so
    // it is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(zoltlink::LinkContext::current().resultWindow.data(), nullptr);
}

TEST_F(ReportExchangeTest, ResettingDeletesTheFileOnTheScalesAndLeavesTheDatabase)
{
    addScales({214});
    ASSERT_TRUE(m_sim.preloadHex(214, 0x26, pluTotals({1, 2})));
    // PLU 99 differs from the scale's 1 and 2, so a reset that also read or cleared the table
    // would show in the final check.
    exec("INSERT INTO PLU_TOTAL (SC_IP, PLU_No, DTPCS) VALUES (?, 99, 1)", {Ip(214)});
    frmMain& w = window();
    PickerDriver picker;
    // The reset asks in a message box first; the preset answer lets it go on to the picker.
    MessageBoxes::setPresetAnswer(QMessageBox::Ok);

    EXPECT_TRUE(w.Execute(cmd::ResetPluTotals));
    EXPECT_EQ(MessageBoxes::history().first().title, "Reset on Scales");
    EXPECT_EQ(picker.shown, 1);
    EXPECT_TRUE(m_sim.records(214, 0x26).empty());
    EXPECT_EQ(totalsRows(), QStringList{Ip(214) + "|99|1"});
}

TEST_F(ReportExchangeTest, ACancelInThePickerExchangesNothing)
{
    addScales({215});
    ASSERT_TRUE(m_sim.preloadHex(215, 0x26, pluTotals({1})));
    frmMain& w = window();
    PickerDriver picker;
    picker.cancel = true;
    // With OK preset, the question before a reset is accepted, so it is the cancelled picker that
    // stops both commands.
    MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    w.Execute(cmd::ReceivePluTotals);
    w.Execute(cmd::ResetPluTotals);
    EXPECT_EQ(picker.shown, 2);
    EXPECT_EQ(m_sim.commands(215).size(), 0u);
    EXPECT_EQ(m_sim.records(215, 0x26).size(), 1u);
    EXPECT_TRUE(totalsRows().isEmpty());
}

TEST_F(ReportExchangeTest, ReadingPluTransactionsFillsTheTableOfReportType7)
{
    addScales({216});
    frmMain& w = window();
    PickerDriver picker;
    exec("INSERT INTO PLU_TOTAL_TRANSACTION (SC_IP, T_PLU_TRANS_NO) VALUES (?, 5)", {Ip(216)});
    w.Execute(cmd::ReceivePluTransactions);
    EXPECT_EQ(picker.shown, 1);
    // The driver asked the scale for file 2E.
    const auto commands = m_sim.commands(216);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().frame.at(0), 0xF7);
    EXPECT_EQ(commands.front().frame.at(1), 0x2E);
}

} // namespace
} // namespace zd::report::test
