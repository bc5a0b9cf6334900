// The editor's windows driven as a user drives them, offscreen: paging,
// filter, row buttons, the line editor and Save, the import window, the
// layout at a small and a large size, and a second start.
#include "TongueFixture.h"

#include "common/SavedLine.h"
#include "tests/support/FocusChain.h"
#include "tests/support/SecondStart.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModalDriver.h"
#include "tools/zolttongue/frmImport.h"
#include "tools/zolttongue/frmMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace tonguetest;
using zd::tongue::frmImport;
using zd::tongue::frmMain;

// Drives frmMain and frmImport with real clicks and keys and compares what they show with what the
// test's own connection reads from the table. The fixture fills the table to 120 rows at 50 a
// page, so the unfiltered list has pages of 50, 50 and 20. Show() loads the window and waits until
// it is active, since the focus and key checks depend on that. Message boxes are only logged: a
// test presets the user's answer before the action and reads the history after it.
class Window : public TongueTest {
protected:
    // 120 rows: the editor's own captions and test rows up to that count.
    void SetUp() override
    {
        TongueTest::SetUp();
        // The editor's own rows stay, because its windows take their captions from them.
        Exec(QStringLiteral("DELETE FROM tbl_LANGUAGE WHERE E_NAME <> 'ZOLTTONGUE.EXE'"));
        const int own = Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE")).toInt();
        // Leaves room for at least one test row; with 120 captions or more the loop below would
        // add none.
        ASSERT_LT(own, 120);
        zd::db::Transaction tx(db);
        // Counting from the number of captions brings the table to exactly 120 rows. Each English
        // text has two lines and its translation one, so the second line of a test row starts out
        // untranslated.
        for (int i = own; i < 120; ++i)
            Exec(QStringLiteral("INSERT INTO tbl_LANGUAGE (E_NAME, Caption, English, Other) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("TEST.EXE"), QStringLiteral("frmTest.key%1").arg(i),
                  QStringLiteral("Line one %1\r\nLine two").arg(i), QStringLiteral("Ligne un %1").arg(i)});
        // Other connections, the session's among them, see the rows once they are committed.
        ASSERT_TRUE(tx.commit());
        SetPageSize(QStringLiteral("50"));
    }

    std::unique_ptr<frmMain> Show()
    {
        auto w = std::make_unique<frmMain>(*session);
        w->load();
        w->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    template <class T>
    static T* Get(QWidget* w, const char* name)
    {
        // Searches by object name and type together, so a name borne by another kind of widget is
        // reported as not found.
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Lets the event loop run until the condition holds; false after 5 s.
    static bool WaitFor(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(5000);
        // The condition is looked at before the deadline, so one that already holds succeeds
        // without running the event loop.
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            // The short time limit brings the loop back to the condition and the deadline even
            // when events keep coming.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    static void Click(QWidget* w, const char* name) { QTest::mouseClick(Get<QPushButton>(w, name), Qt::LeftButton); }
    static QString PageBox(QWidget* w, const char* name) { return Get<QLineEdit>(w, name)->text(); }

    // Clicks the row's first cell as a user does.
    static void ClickRow(frmMain& w, int row)
    {
        QTableWidget* list = w.pageList();
        // visualItemRect answers in the viewport's coordinates, so the click goes to the viewport
        // and not to the table, whose origin includes the headers. The row has to be scrolled into
        // view; the tests click rows 0 to 4.
        const QRect cell = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(Window, PagesTurnWithinTheirBoundsAndTheLastHoldsTwenty)
{
    auto w = Show();
    // Opening the window on a sound database must not raise a single box.
    EXPECT_EQ(zd::MessageBoxes::history().size(), 0) << Shown();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Zolt Language V")));
    EXPECT_EQ(PageBox(w.get(), "txtPageNo"), QStringLiteral("1"));
    EXPECT_EQ(PageBox(w.get(), "txtPageCount"), QStringLiteral("3"));
    EXPECT_EQ(w->pageList()->rowCount(), 50);
    // On the first page Previous stays where it is, and Next does the same on the last page below;
    // pages do not go round as the row buttons do.
    Click(w.get(), "cmdPrevious");
    EXPECT_EQ(PageBox(w.get(), "txtPageNo"), QStringLiteral("1"));
    Click(w.get(), "cmdLastPage");
    EXPECT_EQ(PageBox(w.get(), "txtPageNo"), QStringLiteral("3"));
    EXPECT_EQ(w->pageList()->rowCount(), 20);
    Click(w.get(), "cmdNext");
    EXPECT_EQ(PageBox(w.get(), "txtPageNo"), QStringLiteral("3"));
    Click(w.get(), "cmdPrevious");
    EXPECT_EQ(PageBox(w.get(), "txtPageNo"), QStringLiteral("2"));
    // Rows deleted elsewhere: the last page is the new last page.
    Exec(QStringLiteral("DELETE FROM tbl_LANGUAGE WHERE ID IN (SELECT ID FROM tbl_LANGUAGE ORDER BY ID DESC LIMIT 30)"));
    // The window still shows page 2 of 3 at this point. The click counts anew: 90 rows are left,
    // which is two pages with 40 rows on the second.
    Click(w.get(), "cmdLastPage");
    EXPECT_EQ(PageBox(w.get(), "txtPageNo"), QStringLiteral("2"));
    EXPECT_EQ(PageBox(w.get(), "txtPageCount"), QStringLiteral("2"));
    EXPECT_EQ(w->pageList()->rowCount(), 40);
    Click(w.get(), "cmdFirstPage");
    // The smallest ID is asked for and not assumed to be 1, as the fixture deletes rows before it
    // adds its own.
    EXPECT_EQ(w->idOfRow(0), Scalar(QStringLiteral("SELECT MIN(ID) FROM tbl_LANGUAGE")).toLongLong());
    // Every second row is shaded.
    EXPECT_EQ(w->pageList()->item(1, 0)->background().color(), QColor(128, 255, 255));
    EXPECT_EQ(w->pageList()->item(0, 0)->background().style(), Qt::NoBrush);
}

TEST_F(Window, AFilterChosenInTheListHoldsForLaterPagesUntilAllIsChosen)
{
    auto w = Show();
    QComboBox* filter = w->filterBox();
    ASSERT_EQ(filter->itemText(0), QStringLiteral("-1 : ALL"));
    // The number before a name depends on the other programs in the table, so the entry is
    // searched by its end. A result of -1 would mean not found and 0 would be the entry for all.
    const int test = filter->findText(QStringLiteral("TEST.EXE"), Qt::MatchEndsWith);
    ASSERT_GT(test, 0);
    // Setting the index from code does not emit the combo box's activated signal as a user's
    // choice does, so Reset is clicked to apply the filter.
    filter->setCurrentIndex(test);
    Click(w.get(), "cmdReset");
    const int testRows = Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE E_NAME = 'TEST.EXE'")).toInt();
    // Adding 49 before the division rounds up: 50 rows make one page and 51 make two.
    EXPECT_EQ(PageBox(w.get(), "txtPageCount"), QString::number((testRows + 49) / 50));
    Click(w.get(), "cmdLastPage");
    for (int r = 0; r < w->pageList()->rowCount(); ++r)
        EXPECT_EQ(w->pageList()->item(r, 1)->text(), QStringLiteral("TEST.EXE"));
    // Subtracting 1 before the division keeps a full last page right: 100 rows give 100 - 50 * 1 =
    // 50, where a plain remainder would give 0.
    EXPECT_EQ(w->pageList()->rowCount(), testRows - 50 * ((testRows - 1) / 50));

    // A name typed into the box counts as well; Enter applies it.
    filter->setEditText(QStringLiteral("ZOLTTONGUE.EXE"));
    QTest::keyClick(filter->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(PageBox(w.get(), "txtPageNo"), QStringLiteral("1"));
    EXPECT_EQ(w->pageList()->item(0, 1)->text(), QStringLiteral("ZOLTTONGUE.EXE"));

    filter->setCurrentIndex(0);
    Click(w.get(), "cmdReset");
    EXPECT_EQ(PageBox(w.get(), "txtPageCount"), QStringLiteral("3"));
}

// A typed program name that no text has would empty the list without a
// word: it is refused out loud and the list stays; an entry picked from the
// list, -1 : ALL too, applies at once.
TEST_F(Window, AProgramWithoutTextsIsRefusedAndAPickedEntryAppliesAtOnce)
{
    auto w = Show();
    QComboBox* filter = w->filterBox();
    const int test = filter->findText(QStringLiteral("TEST.EXE"), Qt::MatchEndsWith);
    ASSERT_GT(test, 0);
    const qint64 top = w->idOfRow(0);
    // Enter in the box and the Reset button must refuse the name in the same way, so the whole
    // check runs once for each.
    for (const bool byButton : {false, true}) {
        zd::MessageBoxes::clearHistory();
        filter->setFocus();
        // Selected text is replaced by the typing, so the box holds just "abc" in the second round
        // as well.
        filter->lineEdit()->selectAll();
        QTest::keyClicks(filter->lineEdit(), QStringLiteral("abc"));
        if (byButton)
            Click(w.get(), "cmdReset");
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const auto shown = zd::MessageBoxes::history();
        // Exactly one box: an Enter handled by both the box and the window would show the warning
        // twice.
        ASSERT_EQ(shown.size(), 1) << byButton << Shown();
        EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("No text belongs to a program named \"abc\"")));
        EXPECT_EQ(w->pageList()->rowCount(), 50);
        EXPECT_EQ(w->idOfRow(0), top);
        EXPECT_EQ(PageBox(w.get(), "txtPageCount"), QStringLiteral("3"));
        EXPECT_EQ(filter->currentText(), QStringLiteral("abc"));
        // The line edit of an editable combo box hands its focus to the box, so the focus widget
        // is the box itself. With the refused name selected, the next typing replaces it.
        EXPECT_EQ(QApplication::focusWidget(), filter);
        EXPECT_EQ(filter->lineEdit()->selectedText(), QStringLiteral("abc"));
    }
    // Picked from the list: applied at once, no Reset needed.
    const auto pick = [&](int index) {
        zd::MessageBoxes::clearHistory();
        filter->showPopup();
        QAbstractItemView* view = filter->view();
        // The current entry is set in the popup and confirmed with Return, which the combo box
        // takes as a user's choice; setCurrentIndex on the box would not count as one.
        view->setCurrentIndex(filter->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
    };
    pick(test);
    const int testRows = Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE E_NAME = 'TEST.EXE'")).toInt();
    EXPECT_EQ(PageBox(w.get(), "txtPageCount"), QString::number((testRows + 49) / 50));
    EXPECT_EQ(w->pageList()->item(0, 1)->text(), QStringLiteral("TEST.EXE"));
    pick(0);
    EXPECT_EQ(filter->currentText(), QStringLiteral("-1 : ALL"));
    EXPECT_EQ(PageBox(w.get(), "txtPageCount"), QStringLiteral("3"));
    EXPECT_EQ(w->idOfRow(0), top);
}

TEST_F(Window, AChosenRowFillsTheLineEditorWhoseTranslationsAloneAreEditable)
{
    auto w = Show();
    // Test rows are added after the captions, so they are met at the end of the list. The row
    // count of 2 below confirms that a two-line text was hit.
    Click(w.get(), "cmdLastPage");
    QPushButton* save = Get<QPushButton>(w.get(), "cmdSave");
    // No row is loaded yet, so there is nothing Save could write into.
    EXPECT_FALSE(save->isEnabled());
    ClickRow(*w, 3);
    const qint64 id = w->idOfRow(3);
    EXPECT_EQ(w->editorRows().loadedId(), id);
    QTableWidget* editor = w->lineEditor();
    ASSERT_EQ(editor->rowCount(), 2);
    EXPECT_EQ(editor->item(1, 0)->text(), QStringLiteral("Line two"));
    EXPECT_EQ(editor->item(0, 0)->foreground().color(), QColor(255, 0, 0));
    // Column 0 holds the English lines, which can be read but not changed here; column 1 holds the
    // translations.
    EXPECT_FALSE(editor->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(editor->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(editor->item(1, 1)->text(), QString());
    EXPECT_TRUE(save->isEnabled());

    // Typed into the second line and saved while the cell is still open.
    editor->setFocus();
    editor->setCurrentCell(1, 1);
    editor->editItem(editor->item(1, 1));
    // The open cell has an input widget of its own that takes the focus, and the keys must go
    // there and not to the table.
    QWidget* cell = QApplication::focusWidget();
    ASSERT_NE(cell, nullptr);
    QTest::keyClicks(cell, QStringLiteral("Ligne deux"));
    // Alt+S reaches Save while the typed text is still in the cell's input widget and not yet in
    // the item. The save has to take it over first, or the new line would be missing from the
    // table.
    QTest::keyClick(cell, Qt::Key_S, Qt::AltModifier);
    // A button's letter clicks it the way a click does: a moment later.
    EXPECT_TRUE(WaitFor([&] { return !w->lineEditor()->item(1, 1)->text().isEmpty(); }));
    QString other = Scalar(QStringLiteral("SELECT Other FROM tbl_LANGUAGE WHERE ID = ?"), {id}).toString();
    EXPECT_TRUE(other.endsWith(QStringLiteral("\r\nLigne deux"))) << other.toStdString();
    // The page shows the saved row still chosen.
    EXPECT_EQ(PageBox(w.get(), "txtPageNo"), QStringLiteral("3"));
    EXPECT_TRUE(w->pageList()->item(3, 0)->isSelected());
    // A cell of the page list shows the text on one line, with a pilcrow between blanks for each
    // line break. replace() changes the string itself, so this check comes after those on the
    // stored text.
    EXPECT_EQ(w->pageList()->item(3, 4)->text(), other.replace(QStringLiteral("\r\n"), QStringLiteral(" \u00b6 ")));
}

// A translation typed and not saved is put to the user before another row
// replaces it: Cancel stays with the row and every typed line, No drops the
// lines, Yes saves them first. The row being edited chosen again keeps them.
TEST_F(Window, ATypedTranslationIsNotDroppedByAnotherRowWithoutAQuestion)
{
    auto w = Show();
    QTableWidget* list = w->pageList();
    QTableWidget* editor = w->lineEditor();
    // Types into the first line as a user does, the cell still open.
    const auto type = [&](const QString& text) {
        editor->setFocus();
        editor->setCurrentCell(0, 1);
        editor->editItem(editor->item(0, 1));
        QWidget* cell = QApplication::focusWidget();
        ASSERT_NE(cell, nullptr);
        QTest::keyClicks(cell, text);
    };
    ClickRow(*w, 0);
    const qint64 first = w->idOfRow(0);
    // The text before any typing. It serves twice: to tell that the cell still holds the typed
    // addition, and later that No left the table alone.
    const QString stored = Scalar(QStringLiteral("SELECT Other FROM tbl_LANGUAGE WHERE ID = ?"), {first}).toString();
    type(QStringLiteral(" typed"));

    struct Step {
        const char* what;
        QMessageBox::StandardButton answer;
        std::function<void()> leave;
    };
    // Three ways to leave the row: the mouse, a row button and the keyboard. Each is answered with
    // Cancel, so the typed line is still there for the next one.
    const Step stays[] = {
        {"a click on another row", QMessageBox::Cancel, [&] { ClickRow(*w, 3); }},
        {"a row button", QMessageBox::Cancel, [&] { Click(w.get(), "cmdToLast"); }},
        {"the arrow key", QMessageBox::Cancel, [&] { QTest::keyClick(list, Qt::Key_Down); }},
    };
    for (const Step& step : stays) {
        zd::MessageBoxes::clearHistory();
        zd::MessageBoxes::setPresetAnswer(step.answer);
        step.leave();
        // Lets work that was put off until the next turn of the event loop finish before the
        // checks.
        QCoreApplication::processEvents();
        const auto shown = zd::MessageBoxes::history();
        // One move, one question: the user must not be asked again when the selection is put back.
        ASSERT_EQ(shown.size(), 1) << step.what << Shown();
        EXPECT_EQ(shown[0].text, QStringLiteral("The translation of text %1 is not saved yet. Save it?").arg(first));
        EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(w->editorRows().loadedId(), first) << step.what;
        EXPECT_EQ(editor->item(0, 1)->text(), stored + QStringLiteral(" typed")) << step.what;
        // After Cancel the list must mark the row being edited again, and that row alone;
        // otherwise list and line editor would show different texts.
        EXPECT_TRUE(list->item(0, 0)->isSelected()) << step.what;
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1) << step.what;
    }
    // The same row again: nothing to ask, nothing lost.
    zd::MessageBoxes::clearHistory();
    ClickRow(*w, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
    EXPECT_EQ(editor->item(0, 1)->text(), stored + QStringLiteral(" typed"));

    // No: the next row loads and the typed line is gone, the table unchanged.
    zd::MessageBoxes::setPresetAnswer(QMessageBox::No);
    ClickRow(*w, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->editorRows().loadedId(), w->idOfRow(1));
    // Read from the table and not from the window, which by now shows another text.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Other FROM tbl_LANGUAGE WHERE ID = ?"), {first}).toString(), stored);

    // Yes (the default): saved, then the chosen row loads and stays chosen.
    const qint64 second = w->idOfRow(1);
    type(QStringLiteral("deux"));
    // NoButton takes the preset away, so the box answers with its default button.
    zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    ClickRow(*w, 4);
    QCoreApplication::processEvents();
    // Two things happen in order here: row 1 is saved, then row 4 is loaded. The save must not
    // cost the user the row just clicked, so both the loaded ID and the selection are checked.
    EXPECT_EQ(w->editorRows().loadedId(), w->idOfRow(4));
    EXPECT_TRUE(list->item(4, 0)->isSelected());
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Other FROM tbl_LANGUAGE WHERE ID = ?"), {second})
                    .toString()
                    .endsWith(QStringLiteral("deux")));
    // Lines saved and unchanged since: the close asks nothing.
    zd::MessageBoxes::clearHistory();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
}

// Closing the window with a typed translation asks first; Cancel keeps the
// window and the line, Yes saves it.
TEST_F(Window, ATypedTranslationIsNotDroppedByTheCloseWithoutAQuestion)
{
    auto w = Show();
    Click(w.get(), "cmdLastPage");
    ClickRow(*w, 2);
    const qint64 id = w->idOfRow(2);
    ASSERT_EQ(w->lineEditor()->rowCount(), 2);
    // Set directly in the item, without an open cell; a changed line counts as unsaved however it
    // got there.
    w->lineEditor()->item(1, 1)->setText(QStringLiteral("Ligne deux"));
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    // close() returns false when the window turns the close down.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lineEditor()->item(1, 1)->text(), QStringLiteral("Ligne deux"));
    // The history was cleared when the test was set up, so a count of one also shows that turning
    // the page and choosing the row asked nothing.
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
    EXPECT_EQ(zd::MessageBoxes::history()[0].text,
              QStringLiteral("The translation of text %1 is not saved yet. Save it?").arg(id));
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    EXPECT_TRUE(w->close());
    // The window is closed but the test's own connection is still open, so it can read what the
    // close has written.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Other FROM tbl_LANGUAGE WHERE ID = ?"), {id})
                    .toString()
                    .endsWith(QStringLiteral("\r\nLigne deux")));
}

TEST_F(Window, SaveWritesTheLoadedRowAfterThePageHasChanged)
{
    auto w = Show();
    ClickRow(*w, 0);
    const qint64 id = w->idOfRow(0);
    Click(w.get(), "cmdNext");
    // Turning the page clears the selection, while the line editor keeps the row loaded from page
    // 1. From here on, Save must go by the loaded ID and not by the selection.
    EXPECT_TRUE(w->pageList()->selectedItems().isEmpty());
    w->lineEditor()->item(0, 1)->setText(QStringLiteral("saved where loaded"));
    EXPECT_EQ(w->savedLine()->text(), QString());
    Click(w.get(), "cmdSave");
    // A count of one shows that the text went into a single row; the check by ID further down
    // shows that it is the right one. LIKE leaves room for the lines that follow the first.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE Other LIKE 'saved where loaded%'")).toInt(),
              1);
    // The window's foot names the text saved.
    EXPECT_TRUE(w->savedLine()->text().endsWith(QStringLiteral("The translation of text %1 was saved.").arg(id)))
        << w->savedLine()->text().toStdString();
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Other FROM tbl_LANGUAGE WHERE ID = ?"), {id})
                    .toString()
                    .startsWith(QStringLiteral("saved where loaded")));
    // The saved row is on page 1, yet the list stays on the page the user has turned to.
    EXPECT_EQ(PageBox(w.get(), "txtPageNo"), QStringLiteral("2"));
}

TEST_F(Window, RowButtonsSelectLoadAndGoRound)
{
    auto w = Show();
    // The last page has 20 rows, 0 to 19, so the ends are quick to reach.
    Click(w.get(), "cmdLastPage");
    QTableWidget* list = w->pageList();
    Click(w.get(), "cmdToLast");
    EXPECT_TRUE(list->item(19, 0)->isSelected());
    EXPECT_EQ(w->editorRows().loadedId(), w->idOfRow(19));
    // With the focus in the list the arrow keys carry on from the row just chosen.
    EXPECT_TRUE(list->hasFocus());
    // From row 19 the step goes round to row 0 of the same page; it does not turn the page.
    Click(w.get(), "cmdToNext");
    EXPECT_TRUE(list->item(0, 0)->isSelected());
    EXPECT_EQ(w->editorRows().loadedId(), w->idOfRow(0));
    Click(w.get(), "cmdToNext");
    EXPECT_EQ(w->editorRows().loadedId(), w->idOfRow(1));
    // This button steps backwards, whatever its name suggests: from row 1 to row 0, and with the
    // second click round to row 19.
    Click(w.get(), "cmdToForward");
    Click(w.get(), "cmdToForward");
    EXPECT_TRUE(list->item(19, 0)->isSelected());
    Click(w.get(), "cmdToFirst");
    // As many selected cells as there are columns means one whole row and no leftover from the row
    // before.
    EXPECT_EQ(list->selectedItems().size(), list->columnCount());
    EXPECT_EQ(w->editorRows().loadedId(), w->idOfRow(0));
}

TEST_F(Window, TheImportButtonOpensTheImportWindowCentredOverTheEditor)
{
    auto w = Show();
    bool seen = false;
    // Set up before the click, because the click does not return until the modal window is closed.
    // The checks run inside that window's event loop.
    zd::test::whenModal<frmImport>([&](frmImport* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Import Local Translations"));
        EXPECT_EQ(d->targetBox()->text(), root.languageDb());
        // The horizontal and vertical distances are added up, and 4 pixels are allowed for
        // rounding and window frames.
        EXPECT_LE((d->frameGeometry().center() - w->frameGeometry().center()).manhattanLength(), 4);
        EXPECT_EQ(zd::test::layoutFaults(d), QStringList());
        EXPECT_EQ(zd::test::tabOrderBreak(d).toStdString(), "");
        // Enter runs the import; Esc closes the window.
        QTest::keyClick(d->sourceBox(), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        // Closes the window, which ends its event loop and lets the click below return.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    Click(w.get(), "cmdImportOtherLang");
    // Without this the test would pass even if the import window had never opened.
    EXPECT_TRUE(seen);
}

TEST_F(Window, AnImportRunsFromTheWindowAndCannotBeClosedOrStartedTwiceMeanwhile)
{
    // This test does without the main window, so it opens the session itself.
    Open();
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("old.mdb"));
    {
        // The source is a copy of the language database in which just the TEST.EXE rows get
        // another translation. The inner block closes this connection before the import opens the
        // file.
        zd::db::Database old;
        ASSERT_TRUE(old.open(source, true));
        ASSERT_TRUE(old.copyFrom(db));
        ASSERT_TRUE(old.exec(QStringLiteral("UPDATE tbl_LANGUAGE SET Other = 'vieux ' || ID WHERE E_NAME = 'TEST.EXE'")));
    }
    frmImport d(*session);
    d.show();
    d.sourceBox()->setText(source);
    int checked = 0;
    // While the rows are written the window stays up and refuses a second run.
    QTimer probe;
    // An interval of 0 fires whenever the event loop has nothing else to do, so the probe gets its
    // turn each time the running import lets events through.
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The timer may also fire before the import has begun or after it has ended, when the
        // window may rightly be closed.
        if (!d.running())
            return;
        ++checked;
        EXPECT_FALSE(Get<QPushButton>(&d, "cmdInputToTG")->isEnabled());
        d.reject();
        EXPECT_TRUE(d.isVisible());
        // A second run from inside the first must return at once with NotRun and leave the first
        // one to finish.
        EXPECT_EQ(d.Input().outcome, zd::tongue::ImportResult::Outcome::NotRun);
    });
    probe.start();
    const auto result = d.Input();
    probe.stop();
    // Shows that the probe did get in during the run; otherwise none of the checks inside it would
    // have been made.
    EXPECT_GT(checked, 0);
    const int test = Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE E_NAME = 'TEST.EXE'")).toInt();
    // The source holds the caption rows too, but their translations are the same on both sides,
    // and the count covers the changed rows alone.
    EXPECT_EQ(result.written, test);
    EXPECT_EQ(d.statusLine()->text(), QStringLiteral("%1 rows updated.").arg(test));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE Other LIKE 'vieux %'")).toInt(), test);
    EXPECT_TRUE(Get<QPushButton>(&d, "cmdExit")->isEnabled());
}

TEST_F(Window, BrowseTakesTheChosenFileAndACancelKeepsTheName)
{
    frmImport d(*session);
    d.sourceBox()->setText(QStringLiteral("/old/one.mdb"));
    QString offered;
    // Stands in for the file dialog, which would wait for a user. An empty name means that the
    // dialog was cancelled.
    d.chooseFile = [&](QWidget*, const QString& current) {
        offered = current;
        return QString();
    };
    QTest::mouseClick(Get<QPushButton>(&d, "cmdBrowseOriginalDB"), Qt::LeftButton);
    EXPECT_EQ(offered, QStringLiteral("/old/one.mdb"));
    EXPECT_EQ(d.sourceBox()->text(), QStringLiteral("/old/one.mdb"));
    d.chooseFile = [](QWidget*, const QString&) { return QStringLiteral("/old/two.mdb"); };
    QTest::mouseClick(Get<QPushButton>(&d, "cmdBrowseOriginalDB"), Qt::LeftButton);
    EXPECT_EQ(d.sourceBox()->text(), QStringLiteral("/old/two.mdb"));
}

TEST_F(Window, NothingIsCutAtSmallAndLargeScreensAndTabFollowsTheEye)
{
    auto w = Show();
    // Loads a text, so the line editor has content when the layout is checked.
    ClickRow(*w, 0);
    const QRect screen = w->screen()->availableGeometry();
    // On a narrow screen the window may still be 1000 wide; on a wider one it must fit the screen.
    EXPECT_LE(w->frameGeometry().width(), std::max(1000, screen.width()));
    for (const QSize size : {QSize(1000, 700), QSize(1900, 1150)}) {
        w->resize(size);
        // The layout follows a resize through events, so they are handled before the widgets are
        // measured.
        QApplication::processEvents();
        EXPECT_EQ(zd::test::layoutFaults(w.get()), QStringList()) << size.width();
    }
    EXPECT_EQ(zd::test::tabOrderBreak(w.get()).toStdString(), "");
    const QList<QWidget*> stops = zd::test::tabStops(w.get());
    // first() and last() below need at least one stop.
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_EQ(stops.first(), w->filterBox());
    EXPECT_EQ(stops.last()->objectName(), QStringLiteral("cmdImportOtherLang"));
    EXPECT_TRUE(stops.contains(w->lineEditor()));
    // Every caption comes from the language table.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        EXPECT_FALSE(b->text().isEmpty() || b->text().startsWith(QStringLiteral("cmd"))) << b->objectName().toStdString();
    // The heading must be the caption for the user and not the field name ID.
    EXPECT_EQ(w->pageList()->horizontalHeaderItem(0)->text(), QStringLiteral("No."));
}

TEST(SingleInstance, ASecondStartEndsAtOnce)
{
    // Holds the program's instance lock under the name the session class gives it and starts the
    // real program meanwhile. The helper returns the faults it found as text, so an empty string
    // means that the second start ended as it should.
    EXPECT_EQ(zd::test::SecondStartWhileHeldFaults(QString::fromLatin1(zd::tongue::ZolttongueSession::kInstanceLock), QStringLiteral(ZOLTTONGUE_PROGRAM)), QString());
}

} // namespace
