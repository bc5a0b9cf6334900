// The batch price tool's window driven as a user drives it: query, edit,
// Update, cancel, Clear all, and the rights of the user who logged in.
#include "RepricerFixture.h"

#include "common/NumberBox.h"
#include "common/PluPageModel.h"
#include "common/BandedReport.h"
#include "common/windows/frmReportPreview.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/PrintQString.h"
#include "controls/Glosspush.h"
#include "tools/repricer/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <sqlite3.h>

namespace repricertest {
namespace {

using zd::repricer::frmMain;

// Drives the window through its boxes, buttons and commands, then checks the PLU rows, the marks,
// the grid and the message boxes shown. A test adds its rows first, calls Open(), loads a PLU with
// Query(), edits with Type() and saves with Update(). Open() swaps the window's two exchange
// functions for recorders, so an upload ends up in calls. Message boxes are answered by a preset
// and kept in a history, both shared state, so tests set the answer before the action and clear
// the history before counting boxes.
class WindowTest : public RepricerTest {
protected:
    void SetUp() override
    {
        // Group 1 in department 1 is there for every test of this class, so a test can add PLUs to
        // it at once.
        RepricerTest::SetUp();
        AddMG(1, 1);
    }

    std::unique_ptr<frmMain> Open()
    {
        auto window = std::make_unique<frmMain>(*program);
        // Both recorders write to the same list, each with its method's name in front, which keeps
        // the order of the two sends visible. The list belongs to the fixture and outlives the
        // window that writes to it.
        window->exchange.WRFRZ7700PLU = [this](const QString& list) { calls << QStringLiteral("WRFRZ7700PLU:") + list; };
        window->exchange.WRFPLU = [this](const QString& list) { calls << QStringLiteral("WRFPLU:") + list; };
        window->load();
        return window;
    }

    static void Query(frmMain& w, int plu)
    {
        // Setting the number does not load anything by itself; the query that follows fills the
        // editor.
        w.txtQueryByPLUNo->setValue(plu);
        w.QueryPLUForEditor();
    }

    static void Type(zd::NumberBox* box, const QString& text)
    {
        box->setFocus();
        // Selecting the old value first makes the typed keys replace it instead of being added to
        // it.
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    QStringList calls;
};

TEST_F(WindowTest, AThreeLineNameShowsItsFirstLineAndASaveKeepsAllThree)
{
    const QString text = QStringLiteral("Line one\rLine two\rLine three");
    AddPlu(1001, 1, text);
    auto w = Open();
    Query(*w, 1001);
    // The box holds only the first of the three lines, which a bare CR separates in the database.
    // A save that wrote the box's text back would lose the other two.
    EXPECT_EQ(w->txtPLUName->text(), QStringLiteral("Line one"));
    EXPECT_EQ(w->txtPrice->value(), std::optional<double>(1.5));
    EXPECT_EQ(w->txtUsedByDate->value(), std::optional<double>(5));

    // Nothing was edited, yet Update still rebuilds the record and marks the PLU.
    w->Update();

    EXPECT_EQ(Column(1001, "PLU_Commodity").toString(), text);
    EXPECT_EQ(Column(1001, "Print_Status").toInt(), 3);
    EXPECT_EQ(Column(1001, "PLU_UPDate").toString(), QStringLiteral("2026-03-01"));
    EXPECT_EQ(Column(1001, "PLU_UPTime").toString(), QStringLiteral("10:20:30"));
    // The scale record was rebuilt with the save: it starts with the PLU's key.
    EXPECT_TRUE(Column(1001, "KVZBinData").toString().startsWith(QStringLiteral("00001001")))
        << Column(1001, "KVZBinData").toString().toStdString();
    EXPECT_EQ(w->gridRows(), 1);
    EXPECT_TRUE(w->cmdCancelUpload->isEnabled());
    EXPECT_EQ(Shown(), "");
}

TEST_F(WindowTest, APriceTypedWithACommaIsStoredWithItsDecimals)
{
    AddPlu(1001, 1);
    auto w = Open();
    Query(*w, 1001);
    Type(w->txtPrice, QStringLiteral("12,5"));
    Type(w->txtUsedByDate, QStringLiteral("7"));
    w->Update();
    // The comma is taken as the decimal sign: 12,5 is stored as 12.5, neither cut to 12 nor read
    // as 125.
    EXPECT_DOUBLE_EQ(Column(1001, "PLU_UPrice").toDouble(), 12.5);
    EXPECT_EQ(Column(1001, "PLU_UBDate").toInt(), 7);
}

TEST_F(WindowTest, AnUpdateOfAMarkedPluLeavesItMarkedAndListedOnce)
{
    AddPlu(1001, 1, QString(), 3);
    AddPlu(1002, 1, QString(), 3);
    auto w = Open();
    ASSERT_EQ(w->gridRows(), 2);
    Query(*w, 1001);
    Type(w->txtPrice, QStringLiteral("2.25"));
    w->Update();
    // The PLU was in the list before the save, so a second mark must not add a second row.
    EXPECT_EQ(w->gridRows(), 2);
    EXPECT_EQ(Marked(), (QList<int>{1001, 1002}));
    EXPECT_DOUBLE_EQ(Column(1001, "PLU_UPrice").toDouble(), 2.25);
}

// The list shows the marked PLUs alone, and reads them alone: a pass over
// every PLU row would leave the whole table in the connection's cache, which
// the tool then holds for as long as it runs.
TEST_F(WindowTest, TheMarkedListReadsTheMarkedRowsAloneOnAFullTable)
{
    {
        // One transaction around the 5000 inserts spares a commit for each row.
        zd::db::Transaction tx(db);
        // The text has 12 characters, repeated 300 times: 3600 for each row, or about 18 million
        // for 5000 rows. A pass over the whole table would therefore go far over the 2 MB limit
        // checked below.
        const QString name = QStringLiteral("A long name ").repeated(300);
        for (int plu = 1; plu <= 5000; ++plu)
            AddPlu(plu, 1, name, plu % 1000 == 0 ? 3 : 0);
        ASSERT_TRUE(tx.commit());
    }
    auto w = Open();
    // The marked PLUs are 1000, 2000, 3000, 4000 and 5000.
    EXPECT_EQ(w->gridRows(), 5);
    int used = 0;
    int highest = 0;
    // The program's own main connection is measured, since the rows read for the window would stay
    // in its cache.
    ASSERT_EQ(sqlite3_db_status(program->connections.main().handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0),
              SQLITE_OK);
    // The table holds about 18 MB; the marked rows and their index a few pages.
    EXPECT_LT(used, 2 * 1024 * 1024) << used;
}

TEST_F(WindowTest, ACommodityTextWithAnApostropheIsSavedAndReadBack)
{
    AddPlu(1001, 1);
    auto w = Open();
    QString given;
    // This function takes the place of the text editor: it gets the current text and returns the
    // edited one. The name's lines are separated by CR, and a CR LF divides the name from the
    // fonts, here "3,4".
    w->editText = [&](const QString& input) {
        given = input;
        return QStringLiteral("Baker's best\rO'Neill's\r\n3,4");
    };
    Query(*w, 1001);
    w->EditCommodity();
    EXPECT_TRUE(given.startsWith(QStringLiteral("Item 1001"))) << given.toStdString();
    EXPECT_EQ(w->txtPLUName->text(), QStringLiteral("Baker's best"));
    w->Update();
    // The apostrophes must come back unchanged, which they would not if the text were pasted into
    // a quoted SQL string. The part after CR LF goes to its own column and does not show up in the
    // name.
    EXPECT_EQ(Column(1001, "PLU_Commodity").toString(), QStringLiteral("Baker's best\rO'Neill's"));
    EXPECT_EQ(Column(1001, "PLU_CommFonts").toString(), QStringLiteral("3,4"));
    Query(*w, 1001);
    EXPECT_EQ(w->txtPLUName->text(), QStringLiteral("Baker's best"));
}

TEST_F(WindowTest, ASaveActsOnlyOnThePluThatWasQueried)
{
    AddPlu(1001, 1);
    AddPlu(1002, 1);
    auto w = Open();
    Query(*w, 1001);
    Type(w->txtPrice, QStringLiteral("9"));
    // Another number typed into the box without a query.
    w->txtQueryByPLUNo->setValue(1002);
    // The box says 1002 while the editor holds 1001. Update saves to neither, so the typed 9
    // cannot land on the wrong PLU, and the user is told to query first.
    w->Update();
    EXPECT_DOUBLE_EQ(Column(1001, "PLU_UPrice").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Column(1002, "PLU_UPrice").toDouble(), 1.5);
    EXPECT_TRUE(Marked().isEmpty());
    EXPECT_NE(Shown().find("Query this PLU number first"), std::string::npos) << Shown();
}

// A price, days or name typed and not saved are put to the user before the
// close or another query drops them: Cancel keeps the window and every typed
// value, No drops them, Yes (the default) saves and marks the PLU first.
TEST_F(WindowTest, TypedValuesAreNotDroppedByTheCloseOrAnotherQueryWithoutAQuestion)
{
    AddPlu(1001, 1);
    AddPlu(1002, 1);
    const QString question = QStringLiteral("The changes to PLU %1 are not saved yet. Save them?");
    // One way to answer the question: a label for failure messages, the answer given, whether the
    // window stays open, and the price in the database afterwards.
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        bool stays;
        double stored;
    };
    // The order matters, because the row is not reset between the cases. The first two leave the
    // price at 1.5 and the PLU unmarked; the one that saves 4.25 comes last. NoButton stands for
    // taking the box's default answer.
    const Case closes[] = {
        {"Cancel", QMessageBox::Cancel, true, 1.5},
        {"No", QMessageBox::No, false, 1.5},
        {"Yes by default", QMessageBox::NoButton, false, 4.25},
    };
    for (const Case& c : closes) {
        auto w = Open();
        w->show();
        Query(*w, 1001);
        Type(w->txtPrice, QStringLiteral("4.25"));
        // Cleared just before the click, so that the count below covers the boxes of this close
        // alone.
        zd::MessageBoxes::clearHistory();
        zd::MessageBoxes::setPresetAnswer(c.answer);
        QTest::mouseClick(w->cmdExit, Qt::LeftButton);
        // The preset would also answer later boxes, so it is taken back right after the click.
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << c.what << Shown();
        EXPECT_EQ(zd::MessageBoxes::history()[0].text, question.arg(1001)) << c.what;
        EXPECT_EQ(zd::MessageBoxes::history()[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(w->isVisible(), c.stays) << c.what;
        EXPECT_DOUBLE_EQ(Column(1001, "PLU_UPrice").toDouble(), c.stored) << c.what;
        // The mark goes with the save: where the price is still 1.5, the PLU must not be marked
        // either.
        EXPECT_EQ(Marked().isEmpty(), c.stored == 1.5) << c.what;
        if (c.stays)
            EXPECT_EQ(w->txtPrice->value(), std::optional<double>(4.25)) << c.what;
    }
    // The last case left a price of 4.25 and a mark, so the row is put back before the second half
    // starts from it.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PLU SET PLU_UPrice = 1.5, Print_Status = 0")));

    auto w = Open();
    w->show();
    // Nothing typed: the close asks nothing.
    Query(*w, 1001);
    zd::MessageBoxes::clearHistory();
    // The query itself fills the boxes, and that must not count as an edit.
    EXPECT_FALSE(w->hasUnsavedEdits());

    // Another query: Cancel stays with the PLU edited, its number back in the box.
    Type(w->txtUsedByDate, QStringLiteral("9"));
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    // Query() writes 1002 into the number box before the question comes up, so Cancel has to put
    // 1001 back as well as keep the typed 9.
    Query(*w, 1002);
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
    EXPECT_EQ(w->state().loadedPlu(), std::optional<qint32>(1001));
    EXPECT_EQ(w->txtQueryByPLUNo->value(), std::optional<double>(1001));
    EXPECT_EQ(w->txtUsedByDate->value(), std::optional<double>(9));
    // Yes: the PLU edited is saved and marked, then the other one shows.
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    Query(*w, 1002);
    EXPECT_EQ(Column(1001, "PLU_UBDate").toInt(), 9);
    // The 9 belongs to PLU 1001 alone; 1002 keeps its own 5 and shows it after the load.
    EXPECT_EQ(Column(1002, "PLU_UBDate").toInt(), 5);
    EXPECT_EQ(Marked(), QList<int>{1001});
    EXPECT_EQ(w->state().loadedPlu(), std::optional<qint32>(1002));
    EXPECT_EQ(w->txtUsedByDate->value(), std::optional<double>(5));

    // A name edited in the text editor counts as typed; a save refused (a
    // price with more decimals than the scales take) keeps the window.
    w->editText = [](const QString&) { return QStringLiteral("New name\r\n1"); };
    w->EditCommodity();
    EXPECT_TRUE(w->hasUnsavedEdits());
    Type(w->txtPrice, QStringLiteral("1.234"));
    zd::MessageBoxes::clearHistory();
    // The preset answer is still Yes, so the close tries to save, and 1.234 is refused. That makes
    // two boxes: the question first, then the reason for the refusal.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(zd::MessageBoxes::history().size(), 2) << Shown();
    EXPECT_TRUE(zd::MessageBoxes::history()[1].text.startsWith(QStringLiteral("The price 1.234 has more decimals")));
    // The name was valid, but it is not written either: a refused save stores no part of the
    // edits.
    EXPECT_EQ(Column(1002, "PLU_Commodity").toString(), QStringLiteral("Item 1002"));
    zd::MessageBoxes::setPresetAnswer(QMessageBox::No);
    // With No the edits are dropped, and even the price that could not be saved no longer holds
    // the window open.
    EXPECT_TRUE(w->close());
    zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    EXPECT_EQ(Column(1002, "PLU_Commodity").toString(), QStringLiteral("Item 1002"));
}

TEST_F(WindowTest, AnUnknownPluClearsTheEditorAndSavesNothing)
{
    AddPlu(1001, 1);
    auto w = Open();
    Query(*w, 1001);
    Query(*w, 5555);
    EXPECT_EQ(w->txtPLUName->text(), QString());
    EXPECT_EQ(w->txtPrice->value(), std::optional<double>(0));
    EXPECT_FALSE(w->state().loadedPlu().has_value());
    // With no PLU loaded there is nothing to save to. The row count below shows that Update does
    // not insert a PLU under the unknown number.
    w->Update();
    EXPECT_TRUE(Marked().isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU")).toInt(), 1);
    EXPECT_NE(Shown().find("There is no PLU with this number."), std::string::npos) << Shown();
}

// A save whose scale lines cannot be built fails once, and the user sees it
// once: one box saying what could not be built and that nothing was saved.
TEST_F(WindowTest, ASaveWhoseScaleLinesCannotBeBuiltShowsOneBoxAndSavesNothing)
{
    // A name the scales' code page cannot write.
    AddPlu(1001, 1, QString::fromUtf8("\u82f9\u679c"));
    // Such a name can be stored and shown; the trouble only starts when the save builds the scale
    // lines from it.
    auto w = Open();
    Query(*w, 1001);
    Type(w->txtPrice, QStringLiteral("9.99"));
    zd::MessageBoxes::clearHistory();
    w->Update();
    const auto shown = zd::MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1) << Shown();
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("could not be built"))) << Shown();
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("nothing was saved"))) << Shown();
    // The price is valid in itself, but it must not be stored without its scale lines, so the old
    // 1.5 stays and no mark is set.
    EXPECT_DOUBLE_EQ(Column(1001, "PLU_UPrice").toDouble(), 1.5);
    EXPECT_TRUE(Marked().isEmpty());
}

TEST_F(WindowTest, CancelSavesTheEditorAndTakesTheMarkOffWhenTheUserSaysYes)
{
    AddPlu(1001, 1, QString(), 3);
    auto w = Open();
    Query(*w, 1001);
    Type(w->txtPrice, QStringLiteral("4"));

    zd::MessageBoxes::setPresetAnswer(QMessageBox::No);
    // No leaves both the mark and the stored price alone. The typed 4 stays in the editor, and the
    // second call below saves it.
    w->CancelUpload();
    EXPECT_EQ(Marked(), QList<int>{1001});
    EXPECT_DOUBLE_EQ(Column(1001, "PLU_UPrice").toDouble(), 1.5);

    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    w->CancelUpload();
    EXPECT_TRUE(Marked().isEmpty());
    // Yes does both: the editor's price is stored, and the PLU ends up without the mark that a
    // plain Update would have left on it.
    EXPECT_DOUBLE_EQ(Column(1001, "PLU_UPrice").toDouble(), 4);
    EXPECT_EQ(w->gridRows(), 0);
}

TEST_F(WindowTest, ClearAllTakesEveryMarkOffBeyondTheFirstPage)
{
    for (int plu : {1, 2, 3, 4, 5})
        AddPlu(plu, 1, QString(), 3);
    AddPlu(6, 1);
    // Set before the window opens, so its grid loads only two of the five marked PLUs.
    program->pageSize = 2;
    auto w = Open();
    EXPECT_EQ(w->gridRows(), 2);
    const QString before = Column(1, "PLU_UPrice").toString();

    zd::MessageBoxes::setPresetAnswer(QMessageBox::No);
    w->ClearAll();
    EXPECT_EQ(Marked().size(), 5);

    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    w->ClearAll();
    // Three of the marked PLUs were never loaded into the grid, so the command has to work on the
    // table and not on the rows shown.
    EXPECT_TRUE(Marked().isEmpty());
    EXPECT_EQ(w->gridRows(), 0);
    // Unlike the cancel of a single PLU, clearing all marks must leave the stored values
    // untouched.
    EXPECT_EQ(Column(1, "PLU_UPrice").toString(), before);
}

TEST_F(WindowTest, UploadSendsTheScaleListToBothModelsInTurn)
{
    AddSection(1);
    LinkDept(1, 1);
    AddScale(QStringLiteral("192.168.1.23"), 1);
    AddPlu(1001, 1, QString(), 3);
    AddPlu(1002, 1, QString(), 3);
    auto w = Open();
    w->Upload();
    const QString list = QStringLiteral("192.168.1.23,2023,1001,1002\r\n");
    // Both calls get the same text, WRFRZ7700PLU first and WRFPLU second.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("WRFRZ7700PLU:") + list, QStringLiteral("WRFPLU:") + list}));
    EXPECT_TRUE(LogText().contains(QStringLiteral("g_dllKVZ.WRFPLU ") + list)) << LogText().toStdString();
    // The grid is not refilled by an upload.
    EXPECT_EQ(w->gridRows(), 2);
}

TEST_F(WindowTest, AForbiddenCommandIsOffForTheUser)
{
    zd::db::Database language;
    zd::db::Database users;
    ASSERT_TRUE(language.open(root.languageDb()));
    ASSERT_TRUE(users.open(root.usersDb()));
    // A command is known by the ID of its caption's row in the language table. The user's
    // prohibition refers to that ID, so it is looked up here instead of being written as a number.
    const QVariant id = language.scalar(
        QStringLiteral("SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = 'REPRICER.EXE' AND Caption = 'frmMain.cmdUpload'"));
    ASSERT_TRUE(id.isValid());
    ASSERT_TRUE(users.exec(QStringLiteral("INSERT INTO UserProhibitFun (UserName, ProhibitFunID) VALUES (?, ?)"),
                           {QStringLiteral("clerk"), id}));
    const QVariant cancel = language.scalar(QStringLiteral(
        "SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = 'REPRICER.EXE' AND Caption = 'frmMain.cmdCancelUpload'"));
    ASSERT_TRUE(users.exec(QStringLiteral("INSERT INTO UserProhibitFun (UserName, ProhibitFunID) VALUES (?, ?)"),
                           {QStringLiteral("clerk"), cancel}));
    program->setUser(QStringLiteral("clerk"));
    // A marked PLU would turn the cancel button on for a user who may use it.
    AddPlu(1001, 1, QString(), 3);
    auto w = Open();
    ASSERT_EQ(w->gridRows(), 1);
    EXPECT_FALSE(w->cmdUpload->isEnabled());
    EXPECT_FALSE(w->cmdCancelUpload->isEnabled());
    // A command without a prohibition row stays on, so the two rows above turn off only what they
    // name.
    EXPECT_TRUE(w->cmdUpdate->isEnabled());
    // A forbidden button is turned off but keeps its caption.
    EXPECT_EQ(w->cmdUpload->caption(), QStringLiteral("Uplo&ad"));
}

TEST_F(WindowTest, PrintPreviewsTheMarkedPlusByGroupAndNumber)
{
    AddMG(2, 1);
    AddPlu(30, 2, QString(), 3);
    AddPlu(20, 1, QString(), 3);
    AddPlu(10, 1);
    auto w = Open();
    bool shown = false;
    // Set up before the click, because the preview is modal and the click does not return until it
    // closes. The handler rejects it so that the test can go on.
    zd::test::whenModal<zd::frmReportPreview>([&](zd::frmReportPreview* preview) {
        shown = true;
        EXPECT_EQ(preview->parentWidget(), w.get());
        preview->reject();
    });
    QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    // Without this check the test would also pass if no preview had opened, since the expectation
    // in the handler would never run.
    EXPECT_TRUE(shown);
    EXPECT_EQ(Shown(), "");
}

} // namespace
} // namespace repricertest

#include "tests/support/LayoutCheck.h"
#include "tests/support/SecondStart.h"

namespace repricertest {
namespace {

TEST_F(WindowTest, NothingIsCutAtTheSmallestScreenOrALargeOne)
{
    AddPlu(1001, 1, QStringLiteral("A name of some length\rsecond line"), 3);
    auto w = Open();
    w->show();
    for (QSize size : {QSize(1024, 768), QSize(1900, 1150)}) {
        w->resize(size);
        // The new size reaches the child widgets through events, so these are handled before the
        // layout is measured.
        QApplication::processEvents();
        EXPECT_EQ(zd::test::layoutFaults(w.get()), QStringList()) << size.width();
    }
}

TEST_F(WindowTest, TheBoxesAreNamedInWordsWithOneAltKeyEach)
{
    auto w = Open();
    w->show();
    QApplication::processEvents();
    QStringList captions;
    // Only a label with a buddy names an input box and passes its Alt key on to it; other labels
    // are left out.
    for (QLabel* label : w->findChildren<QLabel*>())
        if (label->buddy())
            captions << label->text();
    // Sorted so that the comparison does not depend on the order in which the labels were created.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Na&me:", "PLU &No.:", "Unit &price:", "Use-by &days:"}));
    // The buttons have theirs too, none of them a label's.
    for (Glosspush* b : w->findChildren<Glosspush*>())
        EXPECT_FALSE(zd::test::mnemonicOf(b->caption()).isNull()) << b->objectName().toStdString();
    EXPECT_EQ(zd::test::mnemonicClashes(w.get()), QStringList());
}

TEST(SingleInstance, ASecondStartEndsAtOnce)
{
    // Needs no database, hence a plain TEST. The helper returns a text of faults, and an empty one
    // means that the second start ended as expected.
    EXPECT_EQ(zd::test::SecondStartWhileHeldFaults(QString::fromLatin1(zd::repricer::RepricerProgram::kInstanceLock), QStringLiteral(REPRICER_PROGRAM)), QString());
}

} // namespace
} // namespace repricertest
