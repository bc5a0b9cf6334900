// The PLU list program driven as a user drives it: the four choices, the
// range boxes' names, print and preview, on a real root's databases.
#include "common/BandDataSource.h"
#include "common/MessageBoxes.h"
#include "common/windows/frmReportPreview.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"
#include "tools/itemlister/ItemlisterSession.h"
#include "tools/itemlister/frmMain.h"

#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zd::itemlister::frmMain;
using zd::itemlister::ItemlisterSession;
using zd::pluinfo::PluFilter;
using zd::pluinfo::PluInfoReport;

// Gives each test a temporary root with its own databases, a fixed clock and message boxes that
// are logged instead of shown. SetUp() fills the tables through db, and Open() then starts a
// session and window on them. Changes to departments or main groups must come before Open(),
// because load() reads those lists once; PLUs are read when a list is made.
class ItemlisterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, since no widget can exist without the application object.
        zd::test::ensureApp();
        // A real message box would wait for a click and hang the test. The logged ones are checked
        // through Shown() or the history.
        zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);
        zd::MessageBoxes::clearHistory();
        // Makes the day in the error log's file name predictable.
        zd::Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
        // Departments 1 (groups 3 and 10) and 2 (no groups); group 20 of no department.
        Exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (1, 'Fresh', 1), (2, 'Empty', 1)"));
        // Group 20 names department 9, which has no row in DEPT. Its PLU therefore appears in the
        // full list and under its group, but under no single department.
        Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (3, 1, 'Fruit'), (10, 1, 'Bread'), "
                            "(20, 9, 'Other')"));
        // The numbers run across the groups on purpose: group 3 has 2 and 8, group 10 has 1 and 9,
        // group 20 has 5. Sorting by group and then number gives 2, 8, 1, 9, 5, which differs from
        // plain number order. The commodity has two lines, so that a name line showing more than
        // the first would be noticed.
        for (auto [plu, mg] : {std::pair{1, 10}, {2, 3}, {5, 20}, {8, 3}, {9, 10}})
            Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_Commodity, Stat1_Unit) VALUES (?, ?, ?, 0)"),
                 {plu, mg, QStringLiteral("Item %1\rsecond line").arg(plu)});
    }

    void TearDown() override
    {
        // The window goes before the session, to which it holds a reference.
        window.reset();
        session.reset();
        db.close();
        zd::Clock::reset();
    }

    // A failed ASSERT leaves this helper only; the test that called it runs on with the failure
    // recorded.
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }

    // The test dialogs are set before anything can print, so Print() does not create the real
    // ones. The returned reference holds until the next Open() or TearDown().
    frmMain& Open()
    {
        session = std::make_unique<ItemlisterSession>();
        window = std::make_unique<frmMain>(*session);
        window->dialogs = &dialogs;
        window->load();
        return *window;
    }

    // The PLU numbers the window's current choice lists, in the list's order.
    QList<int> Listed()
    {
        QList<int> out;
        const auto filter = window->currentFilter();
        // -1 stands for "no filter", to tell it apart from a filter that matches no PLU, which
        // gives an empty list.
        if (!filter)
            return {-1};
        // Runs the report's own query with its own parameters, so the tests check what a print
        // would list without reading a PDF. The limit of 100 rows is ample for the five PLUs of
        // SetUp().
        zd::BandSqlSource rows(db, PluInfoReport::select(*filter), PluInfoReport::params(*filter, session->texts()));
        std::vector<QStringList> read;
        EXPECT_TRUE(rows.readRows(0, 100, read)) << rows.lastError().toStdString();
        for (const QStringList& row : read)
            out << row.value(0).toInt();
        return out;
    }

    static std::string Shown()
    {
        return zd::test::ShownBoxes();
    }

    // Members are destroyed in reverse order: window and session go before the dialogs and the
    // database, and the temporary root goes last, when nothing uses its files.
    zd::test::TempRoot root;
    zd::db::Database db;
    zd::test::PdfOutputDialogs dialogs;
    std::unique_ptr<ItemlisterSession> session;
    std::unique_ptr<frmMain> window;
};

// Walks through the four options in one window, checking which inputs are enabled and which PLUs
// are listed.
TEST_F(ItemlisterTest, EachChoiceListsItsPlusByGroupThenNumber)
{
    frmMain& w = Open();
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(w.optPrintAllPLU->isChecked());
    EXPECT_FALSE(w.txtStartPLUNo->isEnabled());
    EXPECT_FALSE(w.cobDeptList->isEnabled());
    EXPECT_EQ(Listed(), (QList<int>{2, 8, 1, 9, 5}));

    w.optPrintPartPLU->setChecked(true);
    EXPECT_TRUE(w.txtStartPLUNo->isEnabled());
    EXPECT_FALSE(w.combMGlist->isEnabled());
    w.txtStartPLUNo->setText(QStringLiteral("2"));
    w.txtEndPLUNo->setText(QStringLiteral("8"));
    // 2 to 8 takes in PLUs 2, 5 and 8. PLU 5 comes last because its group 20 sorts after group 3.
    EXPECT_EQ(Listed(), (QList<int>{2, 8, 5}));
    // An end below the start lists nothing; letters count as 0.
    w.txtStartPLUNo->setText(QStringLiteral("9"));
    w.txtEndPLUNo->setText(QStringLiteral("2"));
    // Listed() asks currentFilter() directly, which lets a reversed range through; the refusal
    // with a message belongs to printing and preview.
    EXPECT_EQ(Listed(), QList<int>{});
    w.txtStartPLUNo->setText(QStringLiteral("abc"));
    w.txtEndPLUNo->setText(QStringLiteral("1"));
    // "abc" is read as 0, so the range is 0 to 1 and finds PLU 1.
    EXPECT_EQ(Listed(), QList<int>{1});

    w.optByDept->setChecked(true);
    EXPECT_TRUE(w.cobDeptList->isEnabled());
    EXPECT_FALSE(w.txtStartPLUNo->isEnabled());
    // The entry for every department, then departments 1 and 2.
    ASSERT_EQ(w.cobDeptList->count(), 3);
    // Every department, in words of the language table.
    EXPECT_EQ(w.cobDeptList->itemText(0), QStringLiteral("All departments"));
    // Includes PLU 5, although its department 9 is not in the list: this entry does not restrict
    // the PLUs at all.
    EXPECT_EQ(Listed(), (QList<int>{2, 8, 1, 9, 5}));
    w.cobDeptList->setCurrentIndex(1);
    EXPECT_EQ(w.cobDeptList->currentText(), QStringLiteral("1: Fresh"));
    // Department 1 owns groups 3 and 10, so PLU 5 of group 20 drops out.
    EXPECT_EQ(Listed(), (QList<int>{2, 8, 1, 9}));
    // A department without main groups lists nothing.
    w.cobDeptList->setCurrentIndex(2);
    EXPECT_EQ(Listed(), QList<int>{});

    w.optByMG->setChecked(true);
    EXPECT_TRUE(w.combMGlist->isEnabled());
    EXPECT_EQ(w.combMGlist->itemText(0), QStringLiteral("3: Fruit"));
    EXPECT_EQ(Listed(), (QList<int>{2, 8}));
    // The groups stand in the order 3, 10, 20, which makes index 2 group 20.
    w.combMGlist->setCurrentIndex(2);
    EXPECT_EQ(Listed(), QList<int>{5});
}

TEST_F(ItemlisterTest, EnterInARangeBoxNamesThePluAndMovesOn)
{
    frmMain& w = Open();
    w.show();
    // Without an active window, QApplication::focusWidget() gives null and the focus checks below
    // would fail.
    QApplication::setActiveWindow(&w);
    // Enables the range boxes, which take no typing while disabled.
    w.optPrintPartPLU->setChecked(true);
    QTest::keyClicks(w.txtStartPLUNo, QStringLiteral("8"));
    QTest::keyClick(w.txtStartPLUNo, Qt::Key_Return);
    // Shows the first line of the two-line commodity, after the words of the language table.
    EXPECT_EQ(w.lblStartPLUName->text(), QStringLiteral("Name : Item 8"));
    EXPECT_EQ(QApplication::focusWidget(), w.txtEndPLUNo);
    QTest::keyClicks(w.txtEndPLUNo, QStringLiteral("77"));
    QTest::keyClick(w.txtEndPLUNo, Qt::Key_Return);
    EXPECT_EQ(w.lblEndPLUName->text(), QStringLiteral("No such PLU"));
    // The focus rests on the default button, but Enter has not pressed it: a preview would have
    // opened here and blocked the test.
    EXPECT_EQ(QApplication::focusWidget(), w.cmdPrintView);
    // Typing again takes the name away until the next Enter.
    QTest::keyClicks(w.txtStartPLUNo, QStringLiteral("1"));
    EXPECT_EQ(w.lblStartPLUName->text(), QString());
}

// A range the wrong way round, or a box without a PLU number, is refused
// out loud with the focus on the box, before anything is printed.
TEST_F(ItemlisterTest, ARangeThatCannotBeListedIsRefusedWithTheFocusOnItsBox)
{
    frmMain& w = Open();
    w.show();
    QApplication::setActiveWindow(&w);
    w.optPrintPartPLU->setChecked(true);
    struct Case {
        const char* what;
        const char* start;
        const char* end;
        const char* message;
        bool endBox;
    };
    // A reversed range sends the focus to the first box. Letters and an empty box both count as 0,
    // which is below the lowest number 1, and send it to the box that holds them.
    const Case cases[] = {
        {"the wrong way round", "50", "10",
         "The first PLU number of the range is greater than the last: nothing would be listed.", false},
        {"letters in the first box", "abc", "10", "Each box of the range takes a PLU number from 1 to 999999.", false},
        {"an empty last box", "1", "", "Each box of the range takes a PLU number from 1 to 999999.", true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the size of 1 below counts this case's message alone.
        zd::MessageBoxes::clearHistory();
        w.txtStartPLUNo->setText(QString::fromLatin1(c.start));
        w.txtEndPLUNo->setText(QString::fromLatin1(c.end));
        // Clicks the button instead of calling Print(), so its connection is tested as well.
        QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
        EXPECT_EQ(dialogs.printerQuestions, 0) << c.what;
        const auto shown = zd::MessageBoxes::history();
        ASSERT_EQ(shown.size(), 1) << c.what << Shown();
        EXPECT_EQ(shown[0].text, QString::fromLatin1(c.message)) << c.what;
        EXPECT_EQ(QApplication::focusWidget(), c.endBox ? w.txtEndPLUNo : w.txtStartPLUNo) << c.what;
    }
    // Mended, it prints.
    w.txtStartPLUNo->setText(QStringLiteral("10"));
    // No PLU lies between 10 and 50. A valid range that happens to be empty still gets as far as
    // the print dialog.
    w.txtEndPLUNo->setText(QStringLiteral("50"));
    QTemporaryDir dir;
    dialogs.printFile = dir.filePath(QStringLiteral("range.pdf"));
    QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs.printerQuestions, 1);
}

TEST_F(ItemlisterTest, PrintWritesEveryPageAndPreviewOpensOverTheWindow)
{
    // 160 more PLUs, 100 to 259, are enough to fill more than one page.
    for (int plu = 100; plu < 260; ++plu)
        Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_Commodity) VALUES (?, 3, 'Filler')"), {plu});
    frmMain& w = Open();
    QTemporaryDir dir;
    dialogs.printFile = dir.filePath(QStringLiteral("list.pdf"));
    w.Print();
    EXPECT_EQ(dialogs.printerQuestions, 1);
    EXPECT_GE(zd::test::pdfPageCount(dialogs.printFile), 2);

    // A cancelled print dialog prints nothing.
    dialogs.answer = false;
    dialogs.printFile = dir.filePath(QStringLiteral("cancelled.pdf"));
    w.Print();
    EXPECT_FALSE(QFile::exists(dialogs.printFile));

    bool shown = false;
    // Must be set up before the click, because the preview's exec() does not return until the
    // preview closes.
    zd::test::whenModal<zd::frmReportPreview>([&](zd::frmReportPreview* preview) {
        shown = true;
        EXPECT_EQ(preview->parentWidget(), &w);
        EXPECT_TRUE(preview->windowTitle().contains(QStringLiteral("PLU Information Printer")))
            << preview->windowTitle().toStdString();
        // Closes the preview; without this the click below would not return.
        preview->reject();
    });
    QTest::mouseClick(w.cmdPrintView, Qt::LeftButton);
    // Proves that the handler ran: had no preview opened, the checks inside it would have been
    // skipped unnoticed.
    EXPECT_TRUE(shown);
    EXPECT_EQ(Shown(), "");
}

TEST_F(ItemlisterTest, ByMainGroupWithNoGroupAtAllSaysSoAndListsNothing)
{
    // Done before Open(), so the main-group list is filled with nothing. No group can then be
    // current, and the filter is refused before any print dialog.
    Exec(QStringLiteral("DELETE FROM MG"));
    frmMain& w = Open();
    w.optByMG->setChecked(true);
    w.Print();
    EXPECT_EQ(dialogs.printerQuestions, 0);
    EXPECT_NE(Shown().find("There is no main group to print."), std::string::npos) << Shown();
}

TEST_F(ItemlisterTest, ErrorsGoToTheDatedErrorLogInTheProgramFolder)
{
    // A main database that cannot be opened.
    db.close();
    ASSERT_TRUE(QFile::remove(root.mainDb()));
    // A folder under the database's name cannot be opened as a database file.
    QDir().mkpath(root.mainDb());
    // The window is still built and loaded; the failure shows in the log and in the messages only.
    Open();
    const QString log = root.binDir() + QStringLiteral("/PrintPLUInfo_Error2026-03-01.log");
    EXPECT_TRUE(QFile::exists(log)) << Shown();
    EXPECT_NE(Shown().find("OpenDBConn"), std::string::npos) << Shown();
}

TEST_F(ItemlisterTest, RightToLeftSettingsTurnTheRangeBoxesAround)
{
    // Both settings are written before Open(), because load() applies them to the window.
    ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("SetLanguageCodepage"),
                                     QStringLiteral("1")));
    ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Setting"),
                                     QStringLiteral("LangeCodepageToConvert"), QStringLiteral("2")));
    frmMain& w = Open();
    EXPECT_EQ(w.txtStartPLUNo->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w.txtEndPLUNo->layoutDirection(), Qt::RightToLeft);
}

// The names of the two range boxes' PLUs start at one edge, one under the
// other, also while the caption between the end box and its name is empty.
TEST_F(ItemlisterTest, TheRangeNamesLineUp)
{
    frmMain& w = Open();
    w.show();
    // Lets the layout place the labels before their positions are compared.
    QApplication::processEvents();
    // Makes sure that the case under test is really there; with a caption, the end name would
    // start further along.
    ASSERT_TRUE(w.lblEndPLU->text().isEmpty());
    EXPECT_EQ(w.lblEndPLUName->mapTo(&w, QPoint()).x(), w.lblStartPLUName->mapTo(&w, QPoint()).x());
}

// The frame's small caption font stays on the frame: the lists inside it
// read in the size of the options beside them.
TEST_F(ItemlisterTest, TheListsReadInTheSizeOfTheOptions)
{
    frmMain& w = Open();
    const int size = w.optByDept->font().pointSize();
    // Guards the test itself: if the frame's font were as large as the options' font, the equal
    // sizes below would prove nothing.
    ASSERT_GT(size, w.fraSelectRange->font().pointSize());
    EXPECT_EQ(w.cobDeptList->font().pointSize(), size);
    EXPECT_EQ(w.combMGlist->font().pointSize(), size);
    EXPECT_EQ(w.cobDeptList->font().family(), w.optByDept->font().family());
}

} // namespace

#include "tests/support/LayoutCheck.h"
#include "tests/support/SecondStart.h"

#include <QApplication>

namespace {

// Checks the layout at the size that load() gives the window and at one far larger, where badly
// set stretches would show.
TEST_F(ItemlisterTest, NothingIsCutAtItsOwnSizeOrALargeOne)
{
    frmMain& w = Open();
    w.show();
    // The window's own size is taken once, before the first resize() changes it.
    for (QSize size : {w.size(), QSize(1900, 1150)}) {
        w.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(zd::test::layoutFaults(&w), QStringList()) << size.width();
    }
}

// Needs no fixture, as no database is involved. The built program is started while the lock that
// main() tries to take is held.
TEST(SingleInstance, ASecondStartEndsAtOnce)
{
    EXPECT_EQ(zd::test::SecondStartWhileHeldFaults(QString::fromLatin1(ItemlisterSession::kInstanceLock), QStringLiteral(ITEMLISTER_PROGRAM)), QString());
}

} // namespace
