// The result window: rows read from "status", "result" and "resultrz7700",
// and the window itself on the offscreen platform while exchanges run.
#include "LinkFixture.h"

#include "exchange/link/ResultRows.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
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
        a.RecordCount = 200;
        ScaleTarget b = a;
        b.SC_No = 21;
        b.SC_IP = QStringLiteral("192.168.1.21");
        b.Port = 2021;
        b.RecordCount = 0;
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
    // A record total of 0 counts as 1.
    EXPECT_EQ(rows[0], Row({"21", "192.168.1.21", "25", "1", "3", "300 %", "In progress"}));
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
    EXPECT_EQ(rows[0], Row({"21", "192.168.1.21", "25", "1", "0", "0 %", "No connection"}));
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

TEST_F(ResultRowsTest, ADeleteDoneWithNothingToCountIsWhole)
{
    struct Case {
        const char* name;
        const char* line;
        const char* progress;
    };
    const Case cases[] = {
        {"delete done", "192.168.1.21:25:0:2021:0\r\n", "100 %"},
        {"delete failed", "192.168.1.21:25:-5:2021:0\r\n", "0 %"},
        {"no outcome", "192.168.1.21:25::2021:0\r\n", "0 %"},
        {"records of a scale without a total", "192.168.1.21:25:0:2021:3\r\n", "300 %"},
        {"nothing sent of a total", "192.168.1.20:25:0:2020:0\r\n", "0 %"},
    };
    for (const Case& c : cases) {
        const auto rows = ResultRows::ChkScaleProcessResult(Write(c.line), targets, texts);
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0][5], QString::fromLatin1(c.progress)) << c.name;
    }
}

TEST_F(ResultRowsTest, FtpRowsFromTheirOutcomeFile)
{
    ScaleTargetTable ftp;
    ScaleTarget t;
    t.SC_No = 30;
    t.SC_IP = QStringLiteral("192.168.1.30");
    ftp.rows() = {t};
    const auto rows = ResultRows::ChkFTPProcessResult(Write("192.168.1.30:25::0\r\n"), ftp, texts);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], Row({"30", "192.168.1.30", "25", "1", "0", "", "Done"}));
}

TEST_F(ResultRowsTest, TextsAndColumns)
{
    EXPECT_EQ(ResultRows::Percentage(999, 1000), QStringLiteral("99 %"));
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
    EXPECT_EQ(live.back()[6], QStringLiteral("In progress"));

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
