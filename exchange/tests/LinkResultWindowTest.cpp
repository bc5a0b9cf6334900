// The result window: rows read from "status", "result" and "resultrz7700",
// and the window itself on the offscreen platform while exchanges run.
#include "LinkFixture.h"

#include "exchange/link/ResultRows.h"
#include "tests/support/RowTexts.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QWindow>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTableView>
#include <QElapsedTimer>
#include <QTimer>

namespace linktest {
namespace {

using zd::zoltlink::MessageDictionaries;
using zd::zoltlink::ResultRows;
using zd::zoltlink::ScaleTarget;
using zd::zoltlink::ScaleTargetTable;
using zd::zoltlink::ViewRow;

class ResultRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        texts.dicError = MessageDictionaries::parseNumbered(QStringLiteral("1,In progress\r\n0,Done\r\n-5,No connection\r\n"));
        ScaleTarget a;
        a.SC_No = 20;
        a.SC_IP = QStringLiteral("192.168.1.20");
        a.Port = 2020;
        a.RecordTotal = 200;
        ScaleTarget b = a;
        b.SC_No = 21;
        b.SC_IP = QStringLiteral("192.168.1.21");
        b.Port = 2021;
        b.RecordTotal = 0;
        targets.rows() = {a, b};
    }
    QString Write(const char* text)
    {
        const QString path = dir.filePath(QStringLiteral("file"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return path;
    }
    static ViewRow Row(std::initializer_list<const char*> cells)
    {
        ViewRow row;
        int i = 0;
        for (const char* c : cells)
            row[i++] = QString::fromUtf8(c);
        return row;
    }

    QTemporaryDir dir;
    MessageDictionaries texts;
    ScaleTargetTable targets;
};

TEST_F(ResultRowsTest, LiveRowsFromStatus)
{
    const auto rows = ResultRows::ChkScaleProcessStatus(
        Write("192.168.1.21:25:3:2021\r\n192.168.1.20:25:50:2020\r\n192.168.1.20:3F:20:2020\r\n"), targets, texts);
    ASSERT_EQ(rows.size(), 2u);
    // Without a known total the progress is the records counted so far.
    EXPECT_EQ(rows[0], Row({"21", "192.168.1.21", "25", "", "3", "3", "In progress"}));
    // Consecutive lines of one address: records summed, percentage of the first.
    EXPECT_EQ(rows[1], Row({"20", "192.168.1.20", "25", "200", "70", "25 %", "In progress"}));
}

TEST_F(ResultRowsTest, FinalRowsFromResult)
{
    const auto rows = ResultRows::ChkScaleProcessResult(
        Write("192.168.1.21:25:-5:2021:0\r\n192.168.1.20:25:0:2020:200\r\n192.168.1.20:25:-9:2020:1\r\n"), targets,
        texts);
    ASSERT_EQ(rows.size(), 2u);
    // Each row takes its outcome from its own line, not from a position.
    EXPECT_EQ(rows[0], Row({"21", "192.168.1.21", "25", "", "0", "0", "No connection"}));
    EXPECT_EQ(rows[1], Row({"20", "192.168.1.20", "25", "200", "200", "100 %", "Done"}));
    EXPECT_EQ(ResultRows::GetStatusScaleCount(dir.filePath(QStringLiteral("file")), targets), 2);
    EXPECT_TRUE(ResultRows::ChkScaleProcessResult(dir.filePath(QStringLiteral("missing")), targets, texts).empty());
}

// A file that cannot be counted gives no rows and says why; a missing file
// is no failure, only nothing to show yet.
TEST_F(ResultRowsTest, AFileThatCannotBeCountedGivesNoRowsAndItsReason)
{
    struct Case {
        const char* what;
        std::function<QString()> file;
        const char* reason;  // the start of it; "" for none
    };
    const Case cases[] = {
        {"an address the exchange does not have", [&] { return Write("192.168.1.20:25:0:2020:200\r\n"
                                                                     "192.168.1.99:25:0:2099:1\r\n"); },
         "The file names the address 192.168.1.99"},
        {"a file that cannot be read", [&] {
             QDir(dir.path()).mkpath(QStringLiteral("folder"));
             return dir.filePath(QStringLiteral("folder"));
         },
         "The file cannot be read"},
        {"a missing file", [&] { return dir.filePath(QStringLiteral("missing")); }, ""},
    };
    for (const Case& c : cases) {
        const QString path = c.file();
        QString error;
        EXPECT_EQ(ResultRows::GetStatusScaleCount(path, targets, &error), 0) << c.what;
        if (*c.reason != 0)
            EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.reason))) << c.what << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << c.what << ": " << error.toStdString();
        for (auto reader : {&ResultRows::ChkScaleProcessResult, &ResultRows::ChkScaleProcessStatus}) {
            QString readerError;
            EXPECT_TRUE(reader(path, targets, texts, &readerError).empty()) << c.what;
            EXPECT_EQ(readerError, error) << c.what;
        }
    }
    EXPECT_EQ(ResultRows::countErrorSource(QStringLiteral("/x/result")), QStringLiteral("GetStatusScaleCount (/x/result)"));
    EXPECT_EQ(ResultRows::ftpCountErrorSource(QStringLiteral("/x/resultrz7700")),
              QStringLiteral("GetStatusFTPScaleCount (/x/resultrz7700)"));
}

// Progress never passes 100 %: outcome 0 is the whole of a scale's part,
// whatever was counted; a known total gives the share of it; without one the
// records counted so far show.
TEST_F(ResultRowsTest, ProgressNeverExceedsTheWhole)
{
    struct Case {
        const char* name;
        const char* line;
        const char* progress;
    };
    const Case cases[] = {
        {"delete done", "192.168.1.21:25:0:2021:0\r\n", "100 %"},
        {"delete failed", "192.168.1.21:25:-5:2021:0\r\n", "0"},
        {"no outcome", "192.168.1.21:25::2021:0\r\n", "0"},
        {"a read of 400 done", "192.168.1.21:25:0:2021:400\r\n", "100 %"},
        {"a read failed after 37 records", "192.168.1.21:25:-8:2021:37\r\n", "37"},
        {"nothing counted of a total, done", "192.168.1.20:25:0:2020:0\r\n", "100 %"},
        {"half of a total, failed", "192.168.1.20:25:-6:2020:100\r\n", "50 %"},
        {"more counted than the total, failed", "192.168.1.20:25:-6:2020:900\r\n", "100 %"},
        {"999 of 1000 rounds down", nullptr, "99 %"},
    };
    for (const Case& c : cases) {
        if (!c.line) {
            EXPECT_EQ(ResultRows::Progress(999, 1000, std::nullopt), QString::fromLatin1(c.progress)) << c.name;
            continue;
        }
        const auto rows = ResultRows::ChkScaleProcessResult(Write(c.line), targets, texts);
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0][5], QString::fromLatin1(c.progress)) << c.name;
    }
    // While the driver runs: the share of a known total, else the count.
    auto live = ResultRows::ChkScaleProcessStatus(
        Write("192.168.1.20:25:4900:2020\r\n192.168.1.21:25:49:2021\r\n"), targets, texts);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0][5], QStringLiteral("100 %"));
    EXPECT_EQ(live[1][5], QStringLiteral("49"));
    // A scale the driver is done with shows its outcome at once.
    live = ResultRows::ChkScaleProcessStatus(Write("192.168.1.20:25:7:2020\r\n192.168.1.21:25:49:2021:0\r\n"),
                                             targets, texts);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0], Row({"20", "192.168.1.20", "25", "200", "7", "3 %", "In progress"}));
    EXPECT_EQ(live[1], Row({"21", "192.168.1.21", "25", "", "49", "100 %", "Done"}));
    EXPECT_EQ(ResultRows::Progress(std::nullopt, 0, -5), QString());
}

// A run that ended without "result" shows every scale of it with the
// outcome it was given, from where "status" last saw it.
TEST_F(ResultRowsTest, ARunWithoutResultShowsEachScaleWithItsOutcome)
{
    texts.dicError.insert(-16, QStringLiteral("Stopped"));
    targets.rows()[0].ExitCode = -16;
    targets.rows()[1].ExitCode = -16;
    const auto rows = ResultRows::RowsWithoutResult(Write("192.168.1.20:25:50:2020\r\n"), targets,
                                                    QStringLiteral("25"), texts);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Row({"20", "192.168.1.20", "25", "200", "50", "25 %", "Stopped"}));
    EXPECT_EQ(rows[1], Row({"21", "192.168.1.21", "25", "", "0", "0", "Stopped"}));
    targets.rows()[1].InRun = false;
    EXPECT_EQ(ResultRows::RowsWithoutResult(dir.filePath(QStringLiteral("missing")), targets, QStringLiteral("3F"),
                                            texts),
              (std::vector<ViewRow>{Row({"20", "192.168.1.20", "3F", "200", "0", "0 %", "Stopped"})}));
}

// The driver numbers every line of an exchange file and sends up to the
// last one that is not empty.
TEST(ExchangeFileRecords, AreTheLinesTheDriverNumbers)
{
    using zd::zoltlink::ExchangeFiles;
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"\r\n", 0}, {"AA\r\n", 1}, {"AA\r\nBB\r\n", 2}, {"AA\r\n\r\nBB", 3}, {"AA\n\r\n", 1},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(ExchangeFiles::RecordLineCount(QByteArray(bytes)), lines) << bytes;
}

TEST_F(ResultRowsTest, FtpRowsFromTheirOutcomeFile)
{
    ScaleTargetTable ftp;
    ScaleTarget t;
    t.SC_No = 30;
    t.SC_IP = QStringLiteral("192.168.1.30");
    ftp.rows() = {t};
    // The FTP outcome line carries no count: done is the whole of it, a
    // failure shows no progress.
    auto rows = ResultRows::ChkFTPProcessResult(Write("192.168.1.30:25::0\r\n"), ftp, texts);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], Row({"30", "192.168.1.30", "25", "", "0", "100 %", "Done"}));
    rows = ResultRows::ChkFTPProcessResult(Write("192.168.1.30:25::-5\r\n"), ftp, texts);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], Row({"30", "192.168.1.30", "25", "", "0", "", "No connection"}));
}

TEST_F(ResultRowsTest, TextsAndColumns)
{
    QStringList bad;
    const auto dic = MessageDictionaries::parseNumbered(QStringLiteral("0,Done,really\r\nx,Bad\r\n\r\n-1,Failed\r\n"), &bad);
    EXPECT_EQ(dic.value(0), QStringLiteral("Done"));
    EXPECT_EQ(dic.value(-1), QStringLiteral("Failed"));
    EXPECT_EQ(bad, QStringList{QStringLiteral("x,Bad")});
    QString error;
    const auto columns = ResultRows::ParseColumns(QStringLiteral("No.,True\r\nIP,0\r\nFile,1,extra\r\n"), &error);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_TRUE(columns[0].visible);
    EXPECT_FALSE(columns[1].visible);
    EXPECT_TRUE(columns[2].visible);
    EXPECT_TRUE(error.isEmpty());
}

class ResultWindowTest : public LinkTest {
protected:
    // Calls probe every 100 ms while the exchange runs.
    void WhileRunning(const std::function<void()>& exchange, const std::function<void()>& probe)
    {
        QTimer timer;
        timer.setInterval(100);
        QObject::connect(&timer, &QTimer::timeout, probe);
        timer.start();
        exchange();
        timer.stop();
    }
    static QPushButton* CloseButton(QWidget* window)
    {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("cmdClose"));
        EXPECT_NE(button, nullptr);
        return button;
    }
    // Scale n reads every frame and never answers.
    void SilentScale(int n)
    {
        scalesim::Misbehaviour silent;
        silent.answerNothing = true;
        sim.setMisbehaviour(n, silent);
    }
    void SlowScale(int n, int delayMs)
    {
        scalesim::Misbehaviour slow;
        slow.answerDelay = std::chrono::milliseconds(delayMs);
        sim.setMisbehaviour(n, slow);
    }
};

TEST_F(ResultWindowTest, ShowsLiveRowsThenFinalRowsAndRefusesToCloseMeanwhile)
{
    StartScales({80});
    SlowScale(80, 40);
    AddScale(80);
    AddScale(81); // nothing listens there
    QStringList keys;
    for (int plu = 1; plu <= 30; ++plu) {
        AddPlu(plu, 0, PluRecord(plu));
        keys << QString::number(plu);
    }

    std::vector<ViewRow> live;
    bool closedWhileRunning = false;
    bool closeEnabledWhileRunning = false;
    WhileRunning([&] { link.WRFPLU(List({Line(80, keys), Line(81, {"1"})})); },
                 [&] {
                     auto* window = Window();
                     if (!window || LinkContext::current().driver().DriverDone() || !window->isVisible())
                         return;
                     closeEnabledWhileRunning = closeEnabledWhileRunning || CloseButton(window)->isEnabled();
                     window->close();
                     QCoreApplication::processEvents();
                     closedWhileRunning = closedWhileRunning || !Window() || !Window()->isVisible();
                     window->refresh();
                     for (const ViewRow& row : Window()->driverRows()) {
                         if (row[1] == Ip(80))
                             live.push_back(row);
                     }
                 });

    EXPECT_FALSE(closedWhileRunning);
    EXPECT_FALSE(closeEnabledWhileRunning);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back()[0], QStringLiteral("80"));
    EXPECT_EQ(live.back()[3], QStringLiteral("30"));
    // The scale was seen at work; on a busy machine it may also have been
    // seen done while the driver still waited for the other scale.
    EXPECT_EQ(live.front()[6], QStringLiteral("In progress"));
    for (const ViewRow& row : live)
        EXPECT_TRUE(row[6] == u"In progress" || row[6] == u"Done") << row[6].toStdString();

    auto* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->refreshing());
    const auto& rows = window->driverRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ViewRow{"80", Ip(80), "25", "30", "30", "100 %", "Done"}));
    EXPECT_EQ(rows[1], (ViewRow{"81", Ip(81), "25", "1", "0", "0 %", "No connection"}));
    EXPECT_EQ(window->statusTitle(), QStringLiteral("Exchange finished: PLUs"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Exchange with the scales"));

    // The grid shows the same rows under the columns of the language texts.
    auto* grid = window->findChild<QTableView*>(QStringLiteral("wndReportControl"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("IP address"));
    EXPECT_EQ(grid->model()->index(1, 6).data().toString(), QStringLiteral("No connection"));

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window(), nullptr);
}

// A result file the window cannot count is reported once under the
// counting source and its path; the rows shown stay as they were.
TEST_F(ResultWindowTest, ACountingFailureIsReportedOnceAndLeavesTheRows)
{
    StartScales({87});
    AddScale(87);
    AddPlu(1, 0, PluRecord(1));
    link.WRFPLU(List({Line(87, {"1"})}));
    auto* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->driverRows().size(), 1u);
    const ViewRow shown = window->driverRows()[0];

    LinkContext& context = LinkContext::current();
    const QString result = context.LibraryFolder() + QStringLiteral("/result");
    QFile file(result);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("127.0.0.199:25:0:2199:1\r\n");
    file.close();
    const int reports = context.reporter().reportCount();
    window->refresh();
    window->refresh();
    EXPECT_EQ(context.reporter().reportCount(), reports + 1);
    EXPECT_EQ(context.reporter().lastSource(), QStringLiteral("GetStatusScaleCount (") + result + u')');
    EXPECT_TRUE(context.reporter().lastDescription().contains(QStringLiteral("127.0.0.199")));
    ASSERT_EQ(window->driverRows().size(), 1u);
    EXPECT_EQ(window->driverRows()[0], shown);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ResultWindowTest, OpensOverItsOpenerWithEveryColumnInSightAndClosesByItsButton)
{
    StartScales({85});
    AddScale(85);
    AddScale(86); // nothing listens there: the longest outcome texts
    AddPlu(1, 0, PluRecord(1));
    QMainWindow opener;
    opener.move(30, 20);
    opener.resize(760, 560);
    opener.show();
    link.WRFPLU(List({Line(85, {"1"}), Line(86, {"1"})}));
    auto* window = Window();
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    EXPECT_LE((window->frameGeometry().center() - opener.frameGeometry().center()).manhattanLength(), 8);
    for (const char* name : {"wndReportControl", "wndFTPReportControl"}) {
        auto* grid = window->findChild<QTableView*>(QString::fromLatin1(name));
        ASSERT_NE(grid, nullptr);
        EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << name << ": a column lies beyond";
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << name;
        // The outcome column holds its texts whole.
        const int outcome = grid->columnWidth(6);
        grid->resizeColumnToContents(6);
        EXPECT_LE(grid->columnWidth(6), outcome) << name;
    }
    EXPECT_EQ(window->driverRows().at(1)[6], QStringLiteral("No connection"));

    QPushButton* close = CloseButton(window);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    EXPECT_TRUE(close->isEnabled());
    close->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window(), nullptr);
}

// The window belongs to the window that started its exchange, so that a
// click there never hides it behind; it stays a window that does not block
// its owner; when the dialog that started it closes, it stays above the
// window the dialog belonged to instead of going with it.
TEST_F(ResultWindowTest, StaysAboveTheWindowThatStartedItsExchangeWithoutBlockingIt)
{
    StartScales({87});
    AddScale(87);
    AddPlu(1, 0, PluRecord(1));
    const auto activate = [](QWidget* w) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    };
    QMainWindow main;
    main.resize(700, 500);
    main.show();
    QDialog dialog(&main);
    dialog.resize(300, 200);
    dialog.show();
    activate(&dialog);

    link.WRFPLU(Line(87, {"1"}));
    auto* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ownerWindow(), &dialog);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), dialog.windowHandle());

    // The dialog closes while the outcome is still shown.
    dialog.hide();
    QCoreApplication::processEvents();
    ASSERT_EQ(Window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ownerWindow(), &main);
    EXPECT_EQ(window->windowHandle()->transientParent(), main.windowHandle());

    // Kept open, it follows the window that starts the next exchange.
    QMainWindow other;
    other.resize(400, 300);
    other.show();
    activate(&other);
    link.WRFPLU(Line(87, {"1"}));
    ASSERT_EQ(Window(), window);
    EXPECT_EQ(window->ownerWindow(), &other);
    EXPECT_TRUE(window->isVisible());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ResultWindowTest, ClosingTheWindowEndsNoDriverOfAnotherExchange)
{
    StartScales({82});
    AddScale(82);
    QStringList keys;
    for (int plu = 1; plu <= 20; ++plu) {
        AddPlu(plu, 0, PluRecord(plu));
        keys << QString::number(plu);
    }
    link.WRFPLU(Line(82, {"1"}));
    ASSERT_NE(Window(), nullptr);

    // The window of the finished exchange stays open into a hidden one.
    SlowScale(82, 30);
    bool closed = false;
    link.HideStatusForm(true);
    WhileRunning([&] { link.WRFPLU(Line(82, keys)); },
                 [&] {
                     if (Window() && LinkContext::current().driver().isRunning()) {
                         closed = Window()->close();
                     }
                 });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(link.GetShellEndStatus());
    EXPECT_EQ(ExitCode(82), 0);
    EXPECT_EQ(OnScale(82, 0x25).size(), 20u);
}

// The progress column of a whole-table send and of a long read stays within
// 100 % while the driver runs and at the end.
TEST_F(ResultWindowTest, AWholeTableSendAndALongReadNeverShowMoreThanTheWhole)
{
    StartScales({88});
    AddScale(88);
    for (int dept = 1; dept <= 5; ++dept)
        AddDept(dept);
    const QString departments = db.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPT")).toString();
    ASSERT_GE(departments.toInt(), 5);
    link.WRFDEPT(Line(88));
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(Window()->driverRows().size(), 1u);
    EXPECT_EQ(Window()->driverRows()[0], (ViewRow{"88", Ip(88), "20", departments, departments, "100 %", "Done"}));

    // 400 department totals, one every few milliseconds.
    std::vector<std::string> totals;
    for (int n = 1; n <= 400; ++n)
        totals.push_back((QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) + QStringLiteral("000C") +
                          QStringLiteral("00").repeated(6))
                             .toStdString());
    ASSERT_TRUE(sim.preloadHex(88, 0x21, totals));
    SlowScale(88, 3);
    QStringList seen;
    WhileRunning([&] { link.RDFDEPTT(Line(88)); },
                 [&] {
                     if (!Window() || LinkContext::current().driver().DriverDone())
                         return;
                     Window()->refresh();
                     for (const ViewRow& row : Window()->driverRows())
                         seen << row[5];
                 });
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& progress : seen) {
        if (progress.endsWith(QStringLiteral(" %")))
            EXPECT_LE(progress.chopped(2).toInt(), 100) << progress.toStdString();
        else
            EXPECT_LE(progress.toInt(), 400) << progress.toStdString();
    }
    ASSERT_EQ(Window()->driverRows().size(), 1u);
    EXPECT_EQ(Window()->driverRows()[0], (ViewRow{"88", Ip(88), "21", "", "400", "100 %", "Done"}));
}

// A read from a scale that does not answer would hold the window for
// minutes: Stop ends the driver, the scale it had not finished shows as
// stopped and keeps its rows, the one it had read is stored, and the window
// can be closed.
TEST_F(ResultWindowTest, StopEndsTheRunKeepsWhatTheUnfinishedScalesHadAndLetsTheWindowClose)
{
    StartScales({89, 90});
    SilentScale(90);
    AddScale(89);
    AddScale(90);
    ASSERT_TRUE(sim.preloadHex(89, 0x21, {"00000001000C000000000000"}));
    Exec(QStringLiteral("INSERT INTO DEPT_TOTAL (SC_IP, DTotal_No, DTCustomer) VALUES (?, 98, 1), (?, 97, 1)"),
         {Ip(89), Ip(90)});
    // The silent scale would hold its read for five waits of 30 s.
    qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "100");

    QElapsedTimer running;
    bool closeEnabledWhileRunning = false;
    bool stopEnabledWhileRunning = false;
    QElapsedTimer whole;
    whole.start();
    WhileRunning([&] { link.RDFDEPTT(List({Line(89), Line(90)})); },
                 [&] {
                     auto* window = Window();
                     if (!window || !LinkContext::current().driver().isRunning())
                         return;
                     window->refresh();
                     auto* stop = window->findChild<QPushButton*>(QStringLiteral("cmdStop"));
                     ASSERT_NE(stop, nullptr);
                     closeEnabledWhileRunning = closeEnabledWhileRunning || CloseButton(window)->isEnabled();
                     stopEnabledWhileRunning = stopEnabledWhileRunning || stop->isEnabled();
                     if (!running.isValid())
                         running.start();
                     else if (running.elapsed() > 1500 && stop->isEnabled())
                         stop->click();
                 });
    EXPECT_LT(whole.elapsed(), 20000);
    EXPECT_TRUE(stopEnabledWhileRunning);
    EXPECT_FALSE(closeEnabledWhileRunning);
    EXPECT_EQ(LinkContext::current().driver().lastOutcome(), zd::zoltlink::DriverRunner::Outcome::Stopped);
    EXPECT_EQ(ExitCode(89), 0);
    EXPECT_EQ(ExitCode(90), zd::zoltlink::kStoppedExitCode);
    EXPECT_EQ(zd::test::RowTexts(db, QStringLiteral("SELECT SC_IP, DTotal_No FROM DEPT_TOTAL ORDER BY SC_IP, DTotal_No")),
              (std::vector<std::string>{Ip(89).toStdString() + "|1", Ip(90).toStdString() + "|97"}));

    auto* window = Window();
    ASSERT_NE(window, nullptr);
    const auto& rows = window->driverRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][6], QStringLiteral("Done"));
    EXPECT_EQ(rows[1][6], QStringLiteral("Stopped"));
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("cmdStop"))->isEnabled());
    QPushButton* close = CloseButton(window);
    ASSERT_TRUE(close->isEnabled());
    close->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window(), nullptr);
}

// While the driver runs, Stop is all the window offers: the keyboard starts
// there, and goes on to Close once the stopped exchange has ended.
TEST_F(ResultWindowTest, TheKeyboardStartsOnStopAndGoesOnToClose)
{
    StartScales({92});
    SilentScale(92);
    AddScale(92);
    // The silent scale would hold its read for five waits of 30 s.
    qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "100");

    bool stopHadTheKeyboard = false;
    bool stopped = false;
    QElapsedTimer stopEnabled;
    WhileRunning([&] { link.RDFDEPTT(Line(92)); },
                 [&] {
                     auto* window = Window();
                     if (stopped || !window || !LinkContext::current().driver().isRunning())
                         return;
                     window->refresh();
                     auto* stop = window->findChild<QPushButton*>(QStringLiteral("cmdStop"));
                     ASSERT_NE(stop, nullptr);
                     if (!stop->isEnabled())
                         return;
                     if (!stopEnabled.isValid())
                         stopEnabled.start();
                     stopHadTheKeyboard = window->focusWidget() == stop;
                     if (stopHadTheKeyboard) {
                         QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
                         QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
                         QCoreApplication::sendEvent(stop, &press);
                         QCoreApplication::sendEvent(stop, &release);
                         stopped = true;
                     } else if (stopEnabled.elapsed() > 3000) {
                         // Ends the run, so that the failure shows at once.
                         stop->click();
                         stopped = true;
                     }
                 });
    EXPECT_TRUE(stopHadTheKeyboard);
    EXPECT_EQ(ExitCode(92), zd::zoltlink::kStoppedExitCode);
    auto* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(CloseButton(window)->isEnabled());
    EXPECT_EQ(window->focusWidget(), CloseButton(window));
}

// A run without a result window is stopped by the program's own window:
// the scale it had not finished keeps its change marks.
TEST_F(ResultWindowTest, AHiddenRunStopsWhenTheProgramStopsEveryRun)
{
    StartScales({91});
    SilentScale(91);
    AddScale(91);
    AddPlu(1, 0, PluRecord(1));
    qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "100");
    QTimer::singleShot(1000, [] { zd::zoltlink::DriverRunner::StopEveryRun(); });
    QElapsedTimer whole;
    whole.start();
    link.HideStatusForm(true);
    link.WRFPLU(Line(91, {"1"}));
    EXPECT_LT(whole.elapsed(), 10000);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(LinkContext::current().driver().lastOutcome(), zd::zoltlink::DriverRunner::Outcome::Stopped);
    EXPECT_EQ(ExitCode(91), zd::zoltlink::kStoppedExitCode);
    EXPECT_EQ(PrintStatus(1), 1);
}

TEST_F(ResultWindowTest, AWindowKeptOpenFollowsTheNextExchange)
{
    StartScales({83, 84});
    AddScale(83);
    AddScale(84);
    AddPlu(1, 0, PluRecord(1));
    link.WRFPLU(Line(83, {"1"}));
    auto* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->driverRows().size(), 1u);
    EXPECT_EQ(window->driverRows()[0][1], Ip(83));
    EXPECT_FALSE(window->refreshing());

    link.DELFPLU(Line(84));
    EXPECT_EQ(Window(), window);
    ASSERT_EQ(window->driverRows().size(), 1u);
    EXPECT_EQ(window->driverRows()[0][1], Ip(84));
    EXPECT_EQ(window->statusTitle(), QStringLiteral("Exchange finished: PLUs"));

    link.ClosePreStatusForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window(), nullptr);
}

} // namespace
} // namespace linktest
