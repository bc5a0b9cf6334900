// The scale and section editors' windows on the offscreen platform.
#include "KitlibFixture.h"

#include "scaledialogs/ScaleFunctions.h"
#include "scaledialogs/clsScaleEdit.h"
#include "scaledialogs/clsSectionEdit.h"
#include "scaledialogs/frmScaleEdit.h"
#include "scaledialogs/frmSectionEdit.h"

#include "common/MessageBoxes.h"
#include "tests/support/FocusChain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace zd::kitlib::test {
namespace {

// Drives the scale and section editors with key presses and clicks, then reads the seeded shop
// database back to see what was saved. Inputs such as m_bAddNew, m_strIP or m_iSectID are set
// before load(), which fills the controls from them. OK or save() writes the record, and m_bCancel
// is false afterwards if that succeeded. Refusals are read from the shared MessageBoxes history,
// so tests that count messages clear it first. The clsScaleEdit and clsSectionEdit wrappers run
// their window modally, so the action on that window is queued on a timer before Show().
class frmScaleEditTest : public KitlibTest {
protected:
    void SetUp() override
    {
        KitlibTest::SetUp();
        seedShop();
    }

    // The members go in before load(), which takes the mode and the preset section from them; set
    // later, the window would keep the wrong title and section. The editor is shown as well,
    // because the tests click and type into it.
    void openAdd(frmScaleEdit& form, const QString& sectNo = QString())
    {
        form.m_bAddNew = true;
        form.m_strSectNo = sectNo;
        form.load();
        form.show();
        // ASSERT_TRUE leaves only this helper. The calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // Clears first, because key clicks insert at the cursor and would add to text from an earlier
    // step. The text then arrives as key events and passes the input handling of the box, as a
    // user's typing does.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(frmScaleEditTest, AddModeStartsEmptyInThePresetSectionAndSaves)
{
    frmScaleEdit form(session());
    // The preset section is passed as text, "2", and comes back from the saved record as the
    // number 2, which is Bakery.
    openAdd(form, QStringLiteral("2"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Add Scale"));
    EXPECT_TRUE(form.txtNo()->text().isEmpty());
    EXPECT_TRUE(form.chkUsed()->isChecked());
    EXPECT_EQ(form.cboScaleSection()->currentText(), QStringLiteral("Bakery"));
    EXPECT_EQ(form.cboScaleModal()->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(form.cboPDMLayout()->currentText(), QStringLiteral("Standard:72"));
    EXPECT_EQ(form.txtNo()->maxLength(), 16);

    type(form.txtNo(), QStringLiteral("21"));
    // The groups are padded with zeros, and the record is looked up below as 192.168.2.21. So 002
    // becomes 2 and 021 becomes 21, read as decimal; as octal it would be 17.
    type(form.txtIP(), QStringLiteral("192.168.002.021"));
    // findText gives -1 for an unknown name, which would clear the choice, so a renamed model
    // fails here instead of saving some other one.
    form.cboScaleModal()->setCurrentIndex(form.cboScaleModal()->findText(QStringLiteral("RZ7700")));
    // Index 1 is the second entry, and it is saved as layout 2: the record holds the layout's own
    // number, not its position in the box.
    form.cboPDMLayout()->setCurrentIndex(1);
    // The apostrophe would end a quoted SQL string early, so this text also checks that the
    // description reaches the table intact.
    QTest::keyClicks(form.txtDesc(), QStringLiteral("Fish's counter"));
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);

    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.m_bCancel);
    // Looking the scale up by the plain address proves the stored spelling too; a padded address
    // in the table would not be found.
    const ScaleRecord saved = GetScaleByIP(session(), QStringLiteral("192.168.2.21"));
    EXPECT_EQ(saved.SC_No, QStringLiteral("21"));
    EXPECT_EQ(saved.SECT_No, 2);
    EXPECT_EQ(saved.SC_MODEL_ID, 6);
    EXPECT_EQ(saved.SC_PDM_Layout, 2);
    EXPECT_EQ(saved.SC_Dest, QStringLiteral("Fish's counter"));
    EXPECT_TRUE(saved.SC_Used);
}

TEST_F(frmScaleEditTest, ARefusedAddressKeepsTheEditorOpenUntilItIsCorrected)
{
    // The first two cases fail on the form of the address. The third is well formed but belongs to
    // a seeded scale, so it reaches the check for duplicates and gets a different message.
    const struct {
        const char* name;
        const char* typed;
        const char* message;
    } refused[] = {
        {"part above 255", "192.168.1.256", "The IP address must"},
        {"not an address", "scale-21", "The IP address must"},
        {"another scale's address", "192.168.1.11", "A scale with this IP address already exists."},
    };
    // One editor serves all the cases, so each refusal must leave it fit for another try.
    frmScaleEdit form(session());
    openAdd(form);
    // The number is valid from the start, which leaves the address as the one reason for a
    // refusal.
    type(form.txtNo(), QStringLiteral("21"));
    for (const auto& c : refused) {
        // Emptied before each try, so that a history of one entry means this click brought up
        // exactly one message.
        MessageBoxes::clearHistory();
        type(form.txtIP(), QString::fromLatin1(c.typed));
        QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible()) << c.name;
        EXPECT_TRUE(form.m_bCancel) << c.name;
        // This has to be an ASSERT: last() on an empty list is not allowed, so the test must stop
        // before the next line.
        ASSERT_EQ(MessageBoxes::history().size(), 1) << c.name;
        EXPECT_TRUE(MessageBoxes::history().last().text.startsWith(QString::fromLatin1(c.message))) << c.name;
    }
    // The shop starts with four scales; three refusals must not have added a row.
    EXPECT_EQ(count(QStringLiteral("SCALE")), 4);

    // The same window now saves without being reopened, and the count goes from 4 to 5.
    type(form.txtIP(), QStringLiteral("192.168.1.21"));
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.m_bCancel);
    EXPECT_EQ(count(QStringLiteral("SCALE")), 5);
}

// The other programs read a scale number as 16-bit: anything else is
// refused in place, with the focus on the number.
TEST_F(frmScaleEditTest, AScaleNumberTheOtherProgramsCannotReadIsRefused)
{
    frmScaleEdit form(session());
    openAdd(form);
    type(form.txtIP(), QStringLiteral("192.168.1.21"));
    // 0 and -3 lie below the range and 32768 is one above the largest signed 16-bit number, 32767.
    // "1.5" and "12a" begin with digits and would pass as 1 and 12 if parsing stopped at the first
    // bad character.
    for (const char* typed : {"abc", "", "0", "-3", "32768", "1.5", "12a"}) {
        MessageBoxes::clearHistory();
        type(form.txtNo(), QString::fromLatin1(typed));
        QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible()) << typed;
        ASSERT_EQ(MessageBoxes::history().size(), 1) << typed;
        EXPECT_EQ(MessageBoxes::history().last().text,
                  QStringLiteral("The scale number must be a whole number from 1 to 32767."))
            << typed;
        EXPECT_EQ(QApplication::focusWidget(), form.txtNo()) << typed;
    }
    EXPECT_EQ(count(QStringLiteral("SCALE")), 4);
    // The upper limit itself belongs to the range: 32767 saves where 32768 was refused.
    type(form.txtNo(), QStringLiteral("32767"));
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.21")).SC_No, QStringLiteral("32767"));
}

TEST_F(frmScaleEditTest, EditModeShowsTheScaleAndSavesChanges)
{
    // Model and layout are set to 2, away from the first entries. Otherwise boxes that were never
    // filled from the record could pass by showing their first line.
    exec(QStringLiteral("update SCALE set SC_MODEL_ID=2, SC_PDM_Layout=2 where SC_IP='192.168.1.13'"));
    frmScaleEdit form(session());
    form.m_bAddNew = false;
    // In edit mode the address is the key by which load() finds the scale, and it stays the key of
    // the old row when another address is typed.
    form.m_strIP = QStringLiteral("192.168.1.13");
    form.load();
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Scale Properties"));
    EXPECT_EQ(form.txtNo()->text(), QStringLiteral("3"));
    EXPECT_EQ(form.txtIP()->text(), QStringLiteral("192.168.1.13"));
    EXPECT_EQ(form.txtDesc()->toPlainText(), QStringLiteral("Scale 3"));
    EXPECT_EQ(form.cboScaleModal()->currentText(), QStringLiteral("RZ210"));
    EXPECT_EQ(form.cboScaleSection()->currentText(), QStringLiteral("Bakery"));
    EXPECT_EQ(form.cboPDMLayout()->currentText(), QStringLiteral("Standard:120"));

    // Index 0 is Deli, section 1, so the scale leaves Bakery in the same save that changes its
    // address.
    form.cboScaleSection()->setCurrentIndex(0);
    form.chkUsed()->setChecked(false);
    type(form.txtIP(), QStringLiteral("192.168.1.33"));
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(form.m_bCancel);
    // Nothing may be left under the old address. The save changes the existing row; a copy under
    // the new address would leave two scales.
    EXPECT_TRUE(GetScaleByIP(session(), QStringLiteral("192.168.1.13")).isEmpty());
    const ScaleRecord moved = GetScaleByIP(session(), QStringLiteral("192.168.1.33"));
    EXPECT_EQ(moved.SECT_No, 1);
    EXPECT_FALSE(moved.SC_Used);
    // The model was not touched in the window, so it must come through the save as 2.
    EXPECT_EQ(moved.SC_MODEL_ID, 2);
    EXPECT_EQ(form.m_strIP, QStringLiteral("192.168.1.13"));   // the class returns it unchanged
}

TEST_F(frmScaleEditTest, AModelWithoutRowShowsAndSavesTheFirstModel)
{
    // No model has the number 42, so the box finds no entry for it and falls back to the first
    // one.
    exec(QStringLiteral("update SCALE set SC_MODEL_ID=42 where SC_IP='192.168.1.12'"));
    frmScaleEdit form(session());
    // m_bAddNew is not set here; the test relies on a new editor being in edit mode.
    form.m_strIP = QStringLiteral("192.168.1.12");
    form.load();
    EXPECT_EQ(form.cboScaleModal()->currentText(), QStringLiteral("Standard"));
    // save() is called directly, so no window has to be shown. The fallback is what gets written:
    // 42 in the table becomes 1, although the user chose nothing.
    form.save();
    EXPECT_FALSE(form.m_bCancel);
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.12")).SC_MODEL_ID, 1);
}

TEST_F(frmScaleEditTest, EnterSavesAlsoInTheDescriptionShiftEnterBreaksTheLineAndEscCancels)
{
    frmScaleEdit form(session());
    openAdd(form);
    type(form.txtNo(), QStringLiteral("30"));
    type(form.txtIP(), QStringLiteral("192.168.1.30"));
    form.txtDesc()->setFocus();
    QTest::keyClicks(form.txtDesc(), QStringLiteral("line one"));
    // With Shift, Return belongs to the text box and starts a new line. The editor must still be
    // open after it, which is checked before plain Return is pressed.
    QTest::keyClick(form.txtDesc(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(form.txtDesc(), QStringLiteral("line two"));
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(form.txtDesc(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.m_bCancel);
    // The line break is stored as a single newline character between the two lines.
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.30")).SC_Dest, QStringLiteral("line one\nline two"));

    frmScaleEdit other(session());
    openAdd(other);
    type(other.txtIP(), QStringLiteral("192.168.1.31"));
    // The key is sent to the address box, not to the window, so it has to get from there to the
    // editor to cancel it.
    QTest::keyClick(other.txtIP(), Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(other.m_bCancel);
    EXPECT_TRUE(GetScaleByIP(session(), QStringLiteral("192.168.1.31")).isEmpty());
}

TEST_F(frmScaleEditTest, TheNumberAddressAndDescriptionSayWhatTheyAreFor)
{
    frmScaleEdit form(session());
    // The window is shown because the boxes get their real widths only from the layout, and the
    // widths are measured below.
    openAdd(form);
    EXPECT_EQ(form.txtNo()->placeholderText(), QStringLiteral("Your number for it; scale lists go by it"));
    EXPECT_EQ(form.txtDesc()->placeholderText(), QStringLiteral("Its name in the configuration tree"));
    EXPECT_EQ(form.txtIP()->placeholderText(), QStringLiteral("Such as 192.168.1.21"));
    // The placeholder disappears once something is typed; the tool tip keeps the same hint within
    // reach.
    EXPECT_EQ(form.txtNo()->toolTip(), form.txtNo()->placeholderText());
    for (QLineEdit* box : {form.txtNo(), form.txtIP()})
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->placeholderText())) << "the hint is cut";
}

// Tab reads the editor top down, and Enter in any box is OK.
TEST_F(frmScaleEditTest, TabFollowsTheFieldsAndEnterInABoxSaves)
{
    frmScaleEdit form(session());
    openAdd(form);
    const QList<QWidget*> order = {form.txtNo(), form.txtIP(), form.cboScaleModal(), form.cboScaleSection(),
                                   form.cboPDMLayout(), form.txtDesc(), form.chkUsed(), form.cmdOK(),
                                   form.cmdCancel()};
    EXPECT_EQ(zd::test::tabStops(&form), order);
    // An empty text means no break in the order. It is converted to std::string so that a failure
    // prints the description readably.
    EXPECT_EQ(zd::test::tabOrderBreak(&form).toStdString(), "");

    type(form.txtNo(), QStringLiteral("32"));
    type(form.txtIP(), QStringLiteral("192.168.1.32"));
    // Return is pressed in the first box, far from the OK button, after both required boxes were
    // filled.
    QTest::keyClick(form.txtNo(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.m_bCancel);
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.32")).SC_No, QStringLiteral("32"));
}

// An empty list is the user's to mend: a message from the language table
// says what to choose (no control names), the editor stays open and
// nothing is written or reported as a failure.
TEST_F(frmScaleEditTest, AnEmptyListIsExplainedAndTheEditorStaysOpen)
{
    struct Case {
        const char* table;
        const char* message;
    };
    // The lists are checked in window order; each case empties one more,
    // the earlier one in that order.
    const Case cases[] = {
        {"PDM_DESC", "Choose the preset key layout. When the list is empty, the database holds no preset key "
                     "layouts."},
        {"SCALE_SECT", "Choose the section of the scale. When the list is empty, add a section first in the "
                       "scale configuration."},
        {"SCALE_MODEL", "Choose the scale model. When the list is empty, the database holds no scale models."},
    };
    // The deletions add up over the loop. In the second round both layouts and sections are empty,
    // and the message must name the section, because it comes earlier in the window.
    for (const Case& c : cases) {
        // The table name is put into the text because SQL placeholders can stand for values but
        // not for table names.
        exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(c.table)));
        // Taken before the click and compared after it: an empty list is explained to the user and
        // must not raise the count of reported failures.
        const int reports = session().reporter().reportCount();
        MessageBoxes::clearHistory();
        frmScaleEdit form(session());
        openAdd(form);
        // The number stays empty on purpose or not, the single message is still about the list, so
        // the lists are checked before the number.
        type(form.txtIP(), QStringLiteral("192.168.1.40"));
        QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible()) << c.table;
        EXPECT_TRUE(form.m_bCancel) << c.table;
        ASSERT_EQ(MessageBoxes::history().size(), 1) << c.table;
        EXPECT_EQ(MessageBoxes::history().last().text.toStdString(), c.message);
        EXPECT_EQ(session().reporter().reportCount(), reports) << c.table;
        EXPECT_TRUE(GetScaleByIP(session(), QStringLiteral("192.168.1.40")).isEmpty()) << c.table;
        // The refused editor is still open, so it is closed before the next round opens its own.
        form.close();
    }
}

// The scale's own address typed in another spelling saves; it is stored plain.
TEST_F(frmScaleEditTest, TheScalesOwnAddressInAnotherSpellingSaves)
{
    frmScaleEdit form(session());
    form.m_bAddNew = false;
    form.m_strIP = QStringLiteral("192.168.1.13");
    form.load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    MessageBoxes::clearHistory();
    // 001 and 013 are read as 1 and 13, and the trailing space is dropped. Read as octal, 013
    // would be 11 and clash with another seeded scale.
    type(form.txtIP(), QStringLiteral("192.168.001.013 "));
    // The changed number is the evidence of the save, since the address ends up as it was.
    type(form.txtNo(), QStringLiteral("33"));
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(form.m_bCancel);
    // No message may appear: the check for duplicates must not count the scale being edited as
    // another scale.
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select SC_No from SCALE where SC_IP='192.168.1.13'")).toString(),
              QStringLiteral("33"));
}

// A prohibition takes two databases. The language table gives the control an ID under its
// "form.control" caption, and the users database pairs a user name with that ID. The clerk's row
// must be in place before the clerk's session and editor are made.
TEST_F(frmScaleEditTest, AForbiddenControlIsDisabledForThatUserOnly)
{
    db::Database language;
    ASSERT_TRUE(language.open(m_root->languageDb()));
    const int id = language.scalar(QStringLiteral("select ID from tbl_LANGUAGE where E_NAME='Kitlib.EXE' and "
                                                  "Caption='frmScaleEdit.cmdOK'")).toInt();
    // toInt() gives 0 when no row was found. Stopping here keeps the test from prohibiting an ID
    // that belongs to no control.
    ASSERT_GT(id, 0);
    db::Database users;
    ASSERT_TRUE(users.open(m_root->usersDb()));
    ASSERT_TRUE(users.exec(QStringLiteral("insert into UserProhibitFun(UserName,ProhibitFunID) values('clerk',?)"), {id}));

    KitSession clerk(QStringLiteral("clerk"));
    frmScaleEdit forClerk(clerk);
    forClerk.m_bAddNew = true;
    forClerk.load();
    EXPECT_FALSE(forClerk.cmdOK()->isEnabled());
    // The ban names one control, so Cancel stays usable and the clerk can still leave the editor.
    EXPECT_TRUE(forClerk.cmdCancel()->isEnabled());

    // The same window under the fixture's session keeps its OK button, which shows that the ban
    // hangs on the user and not on the form.
    frmScaleEdit forAdmin(session());
    forAdmin.m_bAddNew = true;
    forAdmin.load();
    EXPECT_TRUE(forAdmin.cmdOK()->isEnabled());
}

TEST_F(frmScaleEditTest, TheClassEditsThroughItsProperties)
{
    // Queued before Show(), which returns only when the window is closed. The timer fires inside
    // the modal event loop, when the editor is the active modal window.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<frmScaleEdit*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no scale editor";
            return;
        }
        form->txtNo()->setText(QStringLiteral("12"));
        form->cmdOK()->click();
    });
    // The class is given no session, only the address, yet its change is read back below through
    // the fixture's session, so both work on the same shop.
    clsScaleEdit edit;
    edit.m_strIP = QStringLiteral("192.168.1.11");
    edit.Show();
    EXPECT_FALSE(edit.m_bCancel);
    EXPECT_EQ(edit.m_strIP, QStringLiteral("192.168.1.11"));
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.11")).SC_No, QStringLiteral("12"));
}

class frmSectionEditTest : public KitlibTest {
protected:
    void SetUp() override
    {
        KitlibTest::SetUp();
        seedShop();
    }

    // Ticks a department by its exact name, so a test does not depend on the order of the list. A
    // name that is absent or occurs twice fails the size check and leaves the list untouched.
    static void check(frmSectionEdit& form, const QString& dept, bool on)
    {
        const QList<QListWidgetItem*> items = form.lstDept()->findItems(dept, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

};

TEST_F(frmSectionEditTest, AddingWritesTheSectionAndItsDepartments)
{
    frmSectionEdit form(session());
    form.m_bAddNew = true;
    form.load();
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Add Section"));
    ASSERT_EQ(form.lstDept()->count(), 2);
    QTest::keyClicks(form.txtName(), QStringLiteral("Fish"));
    QTest::keyClicks(form.txtDesc(), QStringLiteral("Today's catch"));
    check(form, QStringLiteral("Bread"), true);
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.m_bCancel);
    // The shop has sections 1 and 2, so the new one gets 3, and the editor hands that number back
    // to its caller in m_iSectID.
    EXPECT_EQ(form.m_iSectID, 3);
    EXPECT_EQ(scalar(QStringLiteral("select SECT_Desc from SCALE_SECT where SECT_No=3")).toString(),
              QStringLiteral("Today's catch"));
    // Bread is department 20. The box that was left unticked must not produce a link.
    EXPECT_EQ(deptLinks(3), std::vector<int>{20});
}

TEST_F(frmSectionEditTest, TabFollowsTheFieldsEnterSavesAndEscCancels)
{
    frmSectionEdit form(session());
    form.m_bAddNew = true;
    form.load();
    form.show();
    const QList<QWidget*> order = {form.txtName(), form.txtDesc(), form.lstDept(), form.cmdOK(), form.cmdCancel()};
    EXPECT_EQ(zd::test::tabStops(&form), order);
    EXPECT_EQ(zd::test::tabOrderBreak(&form).toStdString(), "");
    QTest::keyClicks(form.txtName(), QStringLiteral("Fish"));
    QTest::keyClick(form.txtName(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.m_bCancel);
    // Counting by name gives 1 only if Return saved once; a second row for the same key press
    // would give 2.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SCALE_SECT where SECT_Name='Fish'")).toInt(), 1);

    frmSectionEdit other(session());
    other.m_bAddNew = true;
    other.load();
    other.show();
    QTest::keyClicks(other.txtName(), QStringLiteral("Meat"));
    QTest::keyClick(other.txtName(), Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(other.m_bCancel);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SCALE_SECT where SECT_Name='Meat'")).toInt(), 0);
}

TEST_F(frmSectionEditTest, EditingShowsTheSectionAndRewritesChangedLinks)
{
    frmSectionEdit form(session());
    form.m_iSectID = 1;
    form.load();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Section Properties"));
    EXPECT_EQ(form.txtName()->text(), QStringLiteral("Deli"));
    EXPECT_EQ(form.txtDesc()->toPlainText(), QStringLiteral("Cold cuts"));
    // At the start the first department, Meat, is linked and the second, Bread, is not.
    EXPECT_EQ(form.lstDept()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form.lstDept()->item(1)->checkState(), Qt::Unchecked);
    // One tick goes and another comes, so the save has to remove a link as well as add one. If it
    // only added, section 1 would end with two links instead of just 20.
    check(form, QStringLiteral("Meat"), false);
    check(form, QStringLiteral("Bread"), true);
    form.save();
    EXPECT_FALSE(form.m_bCancel);
    EXPECT_EQ(form.m_iSectID, 1);
    EXPECT_EQ(deptLinks(1), std::vector<int>{20});
}

TEST_F(frmSectionEditTest, AFailedSaveKeepsTheEditorOpenAndWritesNothing)
{
    // The trigger makes SQLite refuse any new department link, so the save fails partway through
    // on the database side, not on the user's input.
    exec(QStringLiteral("create trigger refuse_link before insert on DEPT_SECT begin select raise(abort, 'refused'); end"));
    frmSectionEdit form(session());
    form.m_bAddNew = true;
    form.load();
    form.show();
    form.txtName()->setText(QStringLiteral("Fish"));
    // A ticked department is needed: with no link to insert, the trigger would not fire and the
    // save would succeed.
    check(form, QStringLiteral("Meat"), true);
    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.m_bCancel);
    // Still the two seeded sections. A section row written before the link failed must have been
    // rolled back, or there would be three.
    EXPECT_EQ(count(QStringLiteral("SCALE_SECT")), 2);
    QTest::mouseClick(form.cmdCancel(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.m_bCancel);
}

TEST_F(frmSectionEditTest, TheClassAddsThroughItsProperties)
{
    // Must be queued before Show(), which blocks until the editor closes; the lambda then runs in
    // the editor's own event loop.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<frmSectionEdit*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no section editor";
            return;
        }
        form->txtName()->setText(QStringLiteral("Cheese"));
        form->cmdOK()->click();
    });
    clsSectionEdit edit;
    edit.m_bAddNew = true;
    edit.Show();
    EXPECT_FALSE(edit.m_bCancel);
    // The wrapper passes the number of the new section on from the editor: 3, after the seeded 1
    // and 2.
    EXPECT_EQ(edit.m_iSectID, 3);
    EXPECT_EQ(scalar(QStringLiteral("select SECT_Name from SCALE_SECT where SECT_No=3")).toString(), QStringLiteral("Cheese"));
}

} // namespace
} // namespace zd::kitlib::test
