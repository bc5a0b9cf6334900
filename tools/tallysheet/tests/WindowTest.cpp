// The light report program's window driven offscreen: the buttons and their
// order, the question before a delete, the report folder, the layout, and
// one read end to end through the shared scale picker, the data-exchange
// class and the real driver against a simulated scale.
#include "ScaleSimulator.h"
#include "common/MessageBoxes.h"
#include "common/ToolSession.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/LinkContext.h"
#include "exchange/records/DescriptorReader.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "scaledialogs/tests/PickerDriver.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/QtApp.h"
#include "tests/support/RuntimeFolder.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"
#include "tools/tallysheet/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using zd::tally::frmMain;
using zd::tally::ReportButton;

// The window takes ownership of its exchange, so the test cannot read the recorder afterwards. The
// calls therefore go to a list owned by the fixture, which outlives the window made in a test
// body.
struct Recorder : zd::tally::ReportExchange {
    QStringList* calls;
    explicit Recorder(QStringList* c) : calls(c) {}
    void Run(const ReportButton& button, const QString& scaleList) override
    {
        *calls << QString::fromLatin1(button.method) + u':' + scaleList;
    }
};

// Gives each test its own root folder, database and session. Windows are locals of the test bodies
// and hold a reference to the session, so they are gone before TearDown resets it.
class TallyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureAppWithLoggedBoxes();
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
        // The rows written by AddScale all name section 1, so the section is inserted before any
        // scale.
        Exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name) VALUES (1, 'Counter')"));
        session = std::make_unique<zd::ToolSession>(QStringLiteral("Tallysheet"), zd::ErrorReporter::Options{});
    }
    void TearDown() override
    {
        session.reset();
        db.close();
        // The preset answer is static, so a Yes left over from the delete test would confirm the
        // questions of later tests.
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    }

    // A failed ASSERT in here leaves only this helper. The calling test is marked as failed but
    // runs on.
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }
    // A scale in use of the given model.
    void AddScale(int n, int model = 1)
    {
        Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_Dest, SC_MODEL_ID, SC_PDM_Layout) "
                            "VALUES (?, 1, ?, 1, ?, ?, 0)"),
             {QString::number(n), Ip(n), QStringLiteral("Scale %1").arg(n), model});
    }
    static QString Ip(int n) { return QString::fromStdString(scalesim::ScaleSimulator::address(n)); }

    // The probe program is set before a test can click anything, so the picker does not start with
    // another one. The wait for exposure comes last, so that clicks land on a window that is on
    // screen. A function returning a value cannot use ASSERT, hence EXPECT.
    std::unique_ptr<frmMain> Show(std::unique_ptr<zd::tally::ReportExchange> exchange)
    {
        auto w = std::make_unique<frmMain>(*session, std::move(exchange));
        w->load();
        w->picker().setProbeProgram(QStringLiteral(TALLY_FAKE_PROBE));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    std::unique_ptr<frmMain> ShowRecorded() { return Show(std::make_unique<Recorder>(&calls)); }

    zd::test::TempRoot root;
    zd::db::Database db;
    std::unique_ptr<zd::ToolSession> session;
    QStringList calls;
};

TEST_F(TallyTest, AButtonCallsItsMethodForThePickedScalesAndACancelCallsNothing)
{
    AddScale(51);
    AddScale(52);
    auto w = ShowRecorded();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tallysheet "));
    // The driver has to exist before the click: the command, picker included, has run to its end
    // when mouseClick returns, and the checks follow at once.
    zd::kitlib::test::PickerDriver picker;
    QTest::mouseClick(w->button("cmdReadPLUTran"), Qt::LeftButton);
    EXPECT_EQ(picker.accepted, 1);
    ASSERT_FALSE(picker.listed.empty());
    // All scales in use, all offered.
    EXPECT_EQ(picker.listed[0], (QStringList{Ip(51), Ip(52)}));
    EXPECT_EQ(calls, QStringList{QStringLiteral("RDFPLUTran:%1,2051\r\n%2,2052\r\n").arg(Ip(51), Ip(52))});

    picker.cancel = true;
    QTest::mouseClick(w->button("cmdReadStoreTotalRpt"), Qt::LeftButton);
    // The count of 2 includes the first, accepted picker, so the second click did open one; the
    // single call left in the list is the one from the first click.
    EXPECT_EQ(picker.shown, 2);
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(TallyTest, ADeleteAsksFirstAndEnterAloneDoesNotDelete)
{
    AddScale(53);
    auto w = ShowRecorded();
    zd::kitlib::test::PickerDriver picker;
    // The box's default answer.
    QTest::mouseClick(w->button("cmdDelRealTimeTotalRtp"), Qt::LeftButton);
    // No answer is preset yet, so the logged box takes its default button, the one Enter would
    // press. That is No, and neither the picker nor the exchange is reached.
    auto shown = zd::MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("Tallysheet"));
    EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(shown[0].answer, QMessageBox::No);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Delete receipt total reports:"))) << shown[0].text.toStdString();
    EXPECT_EQ(picker.shown, 0);
    EXPECT_TRUE(calls.isEmpty());

    // The preset replaces the default answer, so the same click now goes through the picker and on
    // to the delete.
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->button("cmdDelRealTimeTotalRtp"), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{QStringLiteral("DELFRTTRBUF:%1,2053\r\n").arg(Ip(53))});
}

TEST_F(TallyTest, TheFolderButtonOpensTheRootsCsvFolderMadeWhenMissing)
{
    auto w = ShowRecorded();
    QList<QUrl> opened;
    bool answer = true;
    // Replaces the call to the desktop's file manager. answer is captured by reference, so
    // changing it further down alters what the next click gets back.
    w->openFolder = [&](const QUrl& url) {
        opened << url;
        return answer;
    };
    const QString csv = root.file(QStringLiteral("CSV"));
    // The folder is removed first, so finding it after the click proves that the command made it.
    ASSERT_TRUE(QDir(csv).removeRecursively());
    QTest::mouseClick(w->button("cmdOpenCSVPath"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // Both paths are cleaned, so a doubled or trailing separator makes no difference to the
    // comparison.
    EXPECT_EQ(QDir::cleanPath(opened[0].toLocalFile()), QDir::cleanPath(csv));
    EXPECT_TRUE(QDir(csv).exists());
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    // A desktop that cannot open it is told.
    answer = false;
    QTest::mouseClick(w->button("cmdOpenCSVPath"), Qt::LeftButton);
    const auto shown = zd::MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QDir::toNativeSeparators(csv))) << shown[0].text.toStdString();
}

TEST_F(TallyTest, TwoColumnsOfColouredButtonsNothingCutAndTabFollowsTheEye)
{
    auto w = ShowRecorded();
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
    const QRect screen = w->screen()->availableGeometry();
    // The distance is the sideways and vertical offsets added together, so 2 across and 2 down
    // still pass. This leaves room for rounding when sizes are odd.
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 4);
    for (const ReportButton& b : zd::tally::reportButtons()) {
        SCOPED_TRACE(b.control);
        QPushButton* button = w->button(b.control);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), session->text(QStringLiteral("frmMain"), QString::fromLatin1(b.control)));
        // Guards against a caption that is only the control's name, which the comparison above
        // would accept if the session returned the name as the text.
        EXPECT_NE(button->text(), QString::fromLatin1(b.control));
        // Rows 0 to 2 share one colour for read and delete alike, rows 3 and 4 the other.
        EXPECT_EQ(button->palette().color(QPalette::Button), b.row < 3 ? QColor(128, 255, 255) : QColor(255, 192, 192));
        // Reads on the left, deletes on the right, rows from the top in order.
        QPushButton* read = w->button(zd::tally::reportButtons()[static_cast<size_t>(2 * b.row)].control);
        EXPECT_EQ(button->y(), read->y());
        if (b.deletes()) {
            EXPECT_GT(button->x(), read->x());
        }
    }
    QPushButton* open = w->button("cmdOpenCSVPath");
    EXPECT_EQ(open->text(), QStringLiteral("Open the report folder"));
    EXPECT_EQ(open->x(), w->button("cmdDelStoreTotalRpt")->x());
    EXPECT_GT(open->y(), w->button("cmdDelStoreTotalRpt")->y());
    // The smallest size the layout allows is the likeliest to cut captions. Events are processed
    // after each resize so that the layout has settled before it is measured.
    for (const QSize size : {w->minimumSizeHint(), QSize(1024, 768), QSize(1900, 1150)}) {
        w->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(zd::test::layoutFaults(w.get()), QStringList()) << size.width();
    }
    EXPECT_EQ(zd::test::tabOrderBreak(w.get()).toStdString(), "");
    const QList<QWidget*> stops = zd::test::tabStops(w.get());
    // Ten report buttons and the folder button.
    ASSERT_EQ(stops.size(), 11);
    EXPECT_EQ(stops.first(), w->button("cmdReadRealTimedetailRtp"));
    EXPECT_EQ(stops.last(), open);
}

// The real data-exchange class and driver against the simulated scale
// 127.0.0.61, an RZ210, on a fixed day.
class ReadEndToEnd : public TallyTest {
protected:
    void SetUp() override
    {
        TallyTest::SetUp();
        qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "2");
        ASSERT_TRUE(runtime.isValid());
        // The fixed time becomes part of the CSV file's name, 20240506102030, which lets the test
        // name the file in advance.
        zd::Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)));
        ASSERT_TRUE(root.installProgram(QStringLiteral("KVZ")));
        AddScale(61, 2);
        std::string error;
        ASSERT_TRUE(sim.start({61}, &error)) << error;
    }
    void TearDown() override
    {
        // The result window belongs to the shared link context, not to the tested window, so it
        // would survive into later tests. It is deleted before the simulator stops and the session
        // goes.
        if (auto& window = zd::zoltlink::LinkContext::current().resultWindow)
            delete window.data();
        sim.stopAll();
        zd::Clock::reset();
        TallyTest::TearDown();
    }

    zd::test::RuntimeFolder runtime;
    scalesim::ScaleSimulator sim;
};

TEST_F(ReadEndToEnd, AReadBringsTheReportIntoTheRootsCsvFolder)
{
    // A stock record of zeros as wide as the delivered layout: the key, the
    // whole length, then the fields.
    zd::records::ReportFieldTable fields;
    zd::records::KVZDescIndex index;
    // The returned optional holds a value only on failure, so an empty one means that fields has
    // been filled.
    ASSERT_FALSE(zd::records::DescriptorReader::ReadRZDescFile(
                     root.file(QStringLiteral("desc/RZ/RZ210_STOCK_OPERATION.dsc")), fields, index)
                     .has_value());
    int bytes = 0;
    for (const auto& f : fields)
        bytes += f.ByteLength;
    // The key takes 8 digits and the length 4 hex digits, together 6 bytes, so the zeros fill the
    // other bytes - 6 at two digits each. For a layout of 40 bytes that is 00000007, 0028 and 68
    // zeros, 80 digits in all. Taking the width from the descriptor keeps the record fitting if
    // the layout changes.
    const std::string record = QStringLiteral("%1%2%3")
                                   .arg(7, 8, 10, QLatin1Char('0'))
                                   .arg(bytes, 4, 16, QLatin1Char('0'))
                                   .arg(QString(2 * (bytes - 6), u'0'))
                                   .toUpper()
                                   .toStdString();
    // The record is stored under the same number that the last check reads back.
    ASSERT_TRUE(sim.preloadHex(61, 0xA2, {record}));

    auto w = Show(zd::tally::linkExchange());
    zd::kitlib::test::PickerDriver picker;
    QTest::mouseClick(w->button("cmdReadStockRpt"), Qt::LeftButton);
    EXPECT_EQ(picker.accepted, 1);

    const QString csv = root.file(QStringLiteral("CSV/%1.StockOperatReport.20240506102030.csv").arg(Ip(61)));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QDir(root.file(QStringLiteral("CSV")))
                                                       .entryList(QDir::Files)
                                                       .join(u' ')
                                                       .toStdString();
    // The key 00000007 arrives in the file without its leading zeros, as the first field of the
    // line.
    EXPECT_TRUE(file.readAll().startsWith("7,"));
    // A read leaves the report on the scale.
    EXPECT_EQ(sim.recordsHex(61, 0xA2).size(), 1u);
}

} // namespace
