// The store tree: its rows and default rows, the nodes it builds, renaming
// in place, moving a main group by drag and drop, the pop-ups, and the
// commands that add, delete and edit departments and main groups or start a
// PLU, each changing the tree only after the database took the change.
#include "desk/tests/MainWindowFixture.h"

#include "desk/main/CommandIds.h"
#include "common/PluPageModel.h"
#include "common/NumberBox.h"
#include "desk/plu/PluEditor.h"
#include "desk/plu/PluWorkspace.h"
#include "desk/store/StoreRepository.h"
#include "desk/store/StoreTreeView.h"
#include "desk/store/frmDeptProperty.h"
#include "desk/store/frmMainGroupProperty.h"
#include "desk/store/frmStoreProperty.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zd;
using namespace zd::desk;
using zd::desk::mwtest::MainWindowFixture;
using zd::desk::mwtest::whenModal;

namespace {

// Adds a small seeded store to the window fixture and reaches tree nodes by key. A key is the kind
// plus the row's number, as in "Dept2" or "MG3"; the store's node is "Root".
class StoreTreeTest : public MainWindowFixture {
protected:
    // Store 1 with departments 1 and 2; main groups 1 and 2 in department 1,
    // 3 in department 2; PLUs 10 and 11 in main group 1, 20 in main group 2.
    void seed()
    {
        ASSERT_TRUE(mainDb().exec("INSERT INTO STORE (ST_No, ST_Name) VALUES (1, 'Main Street')"));
        // Department 2 has a NULL name on purpose: its node must show an empty text.
        ASSERT_TRUE(mainDb().exec("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (1, 'Fruit', 1), (2, NULL, 1)"));
        ASSERT_TRUE(mainDb().exec("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (1, 1, 'Apples'), (2, 1, 'Pears'), "
                                  "(3, 2, 'Cheese')"));
        ASSERT_TRUE(mainDb().exec("INSERT INTO PLU (PLU_No, PLU_MG) VALUES (10, 1), (11, 1), (20, 2)"));
    }
    // The order matters. The database is there once the program has started, and the rows must be
    // in it before the window opens and builds its tree; rows added later need a refresh to show.
    MainWindow& openSeeded(const QString& user = QStringLiteral("admin"))
    {
        startProgram(user);
        seed();
        return openWindow(user);
    }
    // Reads a single number, which need not be a count. The fallback of -1 marks a missing value,
    // so a NULL column is told apart from 0.
    int count(const QString& sql, const QVariantList& params = {})
    {
        return mainDb().scalar(sql, params, -1).toInt();
    }
    StoreTreeView* tree() { return m_window->storeTree(); }
    // Gives nullptr when no node has the key; the delete tests rely on this to show that a node is
    // gone.
    QTreeWidgetItem* node(const char* key) { return tree()->findByKey(key); }
    // Updates the command states right after the selection, so that a following Execute() meets
    // the states that belong to this node.
    void select(const char* key)
    {
        tree()->selectNode(node(key));
        m_window->UpdateCommandStates();
    }
};

TEST_F(StoreTreeTest, DefaultRowsComeOnlyIntoAnEmptyStoreTable)
{
    startProgram();
    StoreRepository repo(program().connections);
    const StoreRepository::DefaultNames names{"S", "D", "M"};
    // One store row is enough to hold the defaults back, even though the department and main group
    // tables are empty.
    ASSERT_TRUE(mainDb().exec("INSERT INTO STORE (ST_No, ST_Name) VALUES (4, 'Kept')"));
    EXPECT_TRUE(repo.ensureDefaultRows(names));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPT"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG"), 0);

    ASSERT_TRUE(mainDb().exec("DELETE FROM STORE"));
    EXPECT_TRUE(repo.ensureDefaultRows(names));
    EXPECT_EQ(count("SELECT COUNT(*) FROM STORE WHERE ST_No = 1 AND ST_Name = 'S'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPT WHERE DP_No = 1 AND ST_No = 1 AND DP_Name = 'D'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE MG_No = 1 AND DP_No = 1 AND MG_Name = 'M'"), 1);
    // The store carries barcode defaults that the record builder finds, and
    // the department and main group follow it.
    EXPECT_EQ(mainDb().scalar("SELECT Bar_Type || '_' || BarFormat || '_' || LabFormat FROM STORE").toString(),
              "EAN_0_1");
    // The join must find one row in the barcode list for the store's type and format, and that row
    // must be marked as used. Defaults without such a match would leave the store with a format
    // that cannot be looked up.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BARCODE_LIST b JOIN STORE s ON b.BAR_Code = s.BarFormat "
                    "AND b.BAR_Type = s.Bar_Type WHERE b.IsUsed <> 0"), 1);
    // -1 is the fallback of count(): the columns are NULL, so these rows have no format of their
    // own.
    EXPECT_EQ(count("SELECT BarFormat FROM DEPT"), -1);
    EXPECT_EQ(count("SELECT BarFormat FROM MG"), -1);
}

TEST_F(StoreTreeTest, TheDefaultRowsGoInTogetherOrNotAtAll)
{
    startProgram();
    // Takes number 1, which the default main group needs too, so that insert fails. The store
    // table is still empty, so the defaults are attempted, and the store and department rows must
    // not stay behind.
    ASSERT_TRUE(mainDb().exec("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (1, 5, 'In the way')"));
    StoreRepository repo(program().connections);
    EXPECT_FALSE(repo.ensureDefaultRows({"S", "D", "M"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM STORE"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPT"), 0);
}

TEST_F(StoreTreeTest, NodesCarryKeysImagesTagsAndNames)
{
    openSeeded();
    // The image tells the kind (1 store, 2 department, 3 main group) and the tag is the row's
    // number in its table. The store has no parent to check.
    struct Want {
        const char* key;
        const char* parent;
        int image;
        int tag;
        const char* text;
    };
    for (const Want& w : std::vector<Want>{{"Root", nullptr, 1, 1, "Main Street"},
                                           {"Dept1", "Root", 2, 1, "Fruit"},
                                           {"Dept2", "Root", 2, 2, ""},
                                           {"MG1", "Dept1", 3, 1, "Apples"},
                                           {"MG2", "Dept1", 3, 2, "Pears"},
                                           {"MG3", "Dept2", 3, 3, "Cheese"}}) {
        QTreeWidgetItem* item = node(w.key);
        ASSERT_NE(item, nullptr) << w.key;
        EXPECT_EQ(StoreTreeView::imageOf(item), w.image) << w.key;
        EXPECT_EQ(StoreTreeView::tagOf(item), w.tag) << w.key;
        EXPECT_EQ(item->text(0), w.text) << w.key;
        if (w.parent)
            EXPECT_EQ(item->parent(), node(w.parent)) << w.key;
        // Images below 3 are the store and the departments, the kinds that can have children; they
        // must start expanded.
        if (w.image < 3)
            EXPECT_TRUE(item->isExpanded()) << w.key;
    }
    EXPECT_TRUE(StoreTreeView::IsStoreNode(node("Root")));
    EXPECT_TRUE(StoreTreeView::IsDeptNode(node("Dept2")));
    EXPECT_TRUE(StoreTreeView::IsMainGroupNode(node("MG3")));
    EXPECT_FALSE(StoreTreeView::IsMainGroupNode(node("Dept1")));
}

TEST_F(StoreTreeTest, EditingALabelRenamesTheRowAndCancellingKeepsIt)
{
    openSeeded();
    QTreeWidgetItem* fruit = node("Dept1");
    tree()->selectNode(fruit);
    tree()->editItem(fruit, 0);
    // Qt creates the in-place editor as a child of the viewport, so it can be found there once
    // editItem() has run.
    auto* editor = tree()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Fruit & Veg's");
    QTest::keyClick(editor, Qt::Key_Return);
    // The item delegate commits after Return through a queued call, so the new name reaches the
    // database only when events are processed.
    QApplication::processEvents();
    EXPECT_EQ(mainDb().scalar("SELECT DP_Name FROM DEPT WHERE DP_No = 1").toString(), "Fruit & Veg's");
    EXPECT_EQ(fruit->text(0), "Fruit & Veg's");

    tree()->editItem(fruit, 0);
    editor = tree()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Gone");
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    // Escape closes the editor without a commit, so row and node both keep the name from the first
    // edit.
    EXPECT_EQ(mainDb().scalar("SELECT DP_Name FROM DEPT WHERE DP_No = 1").toString(), "Fruit & Veg's");
    EXPECT_EQ(fruit->text(0), "Fruit & Veg's");
}

struct RenameCase {
    const char* key;
    const char* sql;
};

TEST_F(StoreTreeTest, RenamingReachesTheTableOfTheNodesKindAsTyped)
{
    openSeeded();
    for (const RenameCase& c : std::vector<RenameCase>{{"Root", "SELECT ST_Name FROM STORE WHERE ST_No = 1"},
                                                      {"Dept2", "SELECT DP_Name FROM DEPT WHERE DP_No = 2"},
                                                      {"MG3", "SELECT MG_Name FROM MG WHERE MG_No = 3"}}) {
        // Outer spaces must be kept and the quote must survive the SQL. The empty name may be
        // stored as NULL or as an empty text: both read back as strings that compare equal to
        // QString().
        for (const QString& text : {QStringLiteral("  O'Neil  "), QString()}) {
            EXPECT_TRUE(tree()->applyRename(node(c.key), text)) << c.key;
            EXPECT_EQ(mainDb().scalar(c.sql).toString(), text) << c.key;
            EXPECT_EQ(node(c.key)->text(0), text);
        }
    }
}

TEST_F(StoreTreeTest, RenamingAndMovingNeedTheRightOfThePropertiesCommand)
{
    startProgram("clerk");
    // The listed commands are the ones taken from the clerk: department and main group changes are
    // refused below, while renaming the store, whose command is not listed, succeeds.
    addUser("clerk", {"mnuID_MENU_EDIT_DEPT_PROPERTY", "mnuID_MENU_EDIT_MG_PROPERTY"});
    program().setUser("clerk", "test");
    seed();
    openWindow("clerk");
    EXPECT_FALSE(tree()->applyRename(node("Dept1"), "Nope"));
    EXPECT_EQ(node("Dept1")->text(0), "Fruit");
    EXPECT_EQ(mainDb().scalar("SELECT DP_Name FROM DEPT WHERE DP_No = 1").toString(), "Fruit");
    EXPECT_TRUE(tree()->applyRename(node("Root"), "Allowed"));

    tree()->selectNode(node("MG1"));
    // The drag may begin without the right; it is the drop that must leave the main group and its
    // row where they are.
    ASSERT_TRUE(tree()->beginDrag(node("MG1")));
    tree()->dragOver(node("Dept2"));
    tree()->drop();
    tree()->endDrag();
    EXPECT_EQ(node("MG1")->parent(), node("Dept1"));
    EXPECT_EQ(count("SELECT DP_No FROM MG WHERE MG_No = 1"), 1);
}

struct TargetCase {
    const char* under;    // nullptr: empty space
    const char* expected; // nullptr: the highlight does not change
};

TEST_F(StoreTreeTest, TheDropTargetIsTheDepartmentUnderOrAboveThePointer)
{
    openSeeded();
    ASSERT_TRUE(tree()->beginDrag(node("MG1")));
    // Over empty space or the store there is no department to find, and the target stays Dept1,
    // where the dragged MG1 lives. Over a main group the target is its parent, so MG3 gives Dept2.
    for (const TargetCase& c : std::vector<TargetCase>{{nullptr, "Dept1"},
                                                      {"Root", "Dept1"},
                                                      {"Dept2", "Dept2"},
                                                      {"MG3", "Dept2"},
                                                      {"MG2", "Dept1"}}) {
        QTreeWidgetItem* under = c.under ? node(c.under) : nullptr;
        EXPECT_EQ(tree()->dropTargetFor(under), node(c.expected)) << (c.under ? c.under : "space");
    }
    tree()->endDrag();
    // Ending the drag must clear both the key and the highlight, or the next drag would start with
    // leftovers of this one.
    EXPECT_TRUE(tree()->dragKey().isEmpty());
    EXPECT_EQ(tree()->dropHighlight(), nullptr);
    // Departments and the store cannot be dragged; beginDrag() refuses them.
    EXPECT_FALSE(tree()->beginDrag(node("Dept1")));
    EXPECT_FALSE(tree()->beginDrag(node("Root")));
}

// Sends the events of a drag over the tree's view: enter and move at the
// node, then the drop there.
void dragOnto(StoreTreeView* tree, QTreeWidgetItem* target, bool drop)
{
    // The item must be scrolled into view first, because its rectangle is given in viewport
    // coordinates and the events are aimed at its centre.
    tree->scrollToItem(target);
    const QPoint at = tree->visualItemRect(target).center();
    QMimeData mime;
    mime.setData("application/x-zoltdesk-maingroup", "MG1");
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Drag events go to the viewport, where Qt's scrolling views receive them. sendEvent()
    // delivers at once, so the event and the MIME data can live on the stack.
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    if (drop) {
        QDropEvent dropped(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &dropped);
    } else {
        // Without a drop the drag leaves the view, as it does when the pointer moves away with the
        // button held.
        QDragLeaveEvent leave;
        QApplication::sendEvent(tree->viewport(), &leave);
    }
}

TEST_F(StoreTreeTest, DroppingAMainGroupOnAnotherDepartmentMovesItThere)
{
    openSeeded();
    // A large window with its layout done gives the rows real positions, which dragOnto() needs to
    // aim its events.
    m_window->resize(1400, 900);
    QApplication::processEvents();
    tree()->selectNode(node("MG1"));
    ASSERT_TRUE(tree()->beginDrag(node("MG1")));
    dragOnto(tree(), node("MG3"), false);
    // Read after the leave event, so the highlight must outlast the pointer leaving the view. The
    // pointer was over MG3, but its department is marked.
    EXPECT_EQ(tree()->dropHighlight(), node("Dept2"));
    dragOnto(tree(), node("MG3"), true);
    tree()->endDrag();

    // Row and node are checked separately: the database took the new department, and the node
    // hangs under it with its key and name unchanged.
    EXPECT_EQ(count("SELECT DP_No FROM MG WHERE MG_No = 1"), 2);
    EXPECT_EQ(node("MG1")->parent(), node("Dept2"));
    EXPECT_EQ(node("MG1")->text(0), "Apples");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PLU WHERE PLU_MG = 1"), 2);   // the PLUs keep their group
}

TEST_F(StoreTreeTest, DropsThatChangeNothingOrComeFromElsewhereAreIgnored)
{
    openSeeded();
    m_window->resize(1400, 900);
    QApplication::processEvents();
    tree()->selectNode(node("MG1"));
    // Onto its own department, by way of a sister group.
    ASSERT_TRUE(tree()->beginDrag(node("MG1")));
    // MG2 lies in Dept1, so the target is the department MG1 is already in and the drop has
    // nothing to change.
    dragOnto(tree(), node("MG2"), true);
    tree()->endDrag();
    EXPECT_EQ(node("MG1")->parent(), node("Dept1"));

    // A drag that did not start in the tree is refused as it enters.
    dragOnto(tree(), node("Dept2"), true);
    // The events carried the right MIME type, yet nothing was highlighted: the tree goes by its
    // own beginDrag() and not by the data alone.
    EXPECT_EQ(tree()->dropHighlight(), nullptr);
    EXPECT_EQ(node("MG1")->parent(), node("Dept1"));
    EXPECT_EQ(count("SELECT DP_No FROM MG WHERE MG_No = 1"), 1);
}

TEST_F(StoreTreeTest, TheRightButtonOpensThePopupOfTheNodesKind)
{
    openSeeded();
    struct Case {
        const char* key;
        int popup;
    };
    for (const Case& c : std::vector<Case>{{"Root", cmd::PopupStore}, {"Dept2", cmd::PopupDept}, {"MG3", cmd::PopupMainGroup}}) {
        const QPoint at = tree()->visualItemRect(node(c.key)).center();
        QTest::mousePress(tree()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(tree()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        // The press must select the node as well, since the commands of the pop-up act on the
        // selected node.
        EXPECT_EQ(tree()->selectedNode(), node(c.key));
        QMenu* menu = m_window->popupMenu(c.popup);
        EXPECT_TRUE(menu->isVisible()) << c.key;
        // Closed before the next case, because an open pop-up takes the mouse input meant for the
        // tree.
        menu->close();
    }
}

// ------------------------------------------------------------------ commands

TEST_F(StoreTreeTest, NewDepartmentAddsItsNodeWithKeyAndTag)
{
    openSeeded();
    select("Root");
    // Set up before Execute(), which waits in the modal dialog until one of its buttons is
    // clicked. With departments 1 and 2 present the dialog offers 3, the next free number.
    whenModal<frmDeptProperty>([](frmDeptProperty* d) {
        EXPECT_EQ(d->numberBox()->text(), "3");
        EXPECT_EQ(d->nameBox()->text(), "Department");
        d->nameBox()->setText("Bakery");
        d->okButton()->click();
    });
    m_window->Execute(cmd::AddDept);
    QTreeWidgetItem* bakery = node("Dept3");
    ASSERT_NE(bakery, nullptr);
    EXPECT_EQ(bakery->parent(), node("Root"));
    EXPECT_EQ(bakery->text(0), "Bakery");
    EXPECT_EQ(StoreTreeView::tagOf(bakery), 3);
    EXPECT_EQ(StoreTreeView::imageOf(bakery), 2);
    EXPECT_EQ(count("SELECT ST_No FROM DEPT WHERE DP_No = 3"), 1);
}

TEST_F(StoreTreeTest, NewMainGroupAddsItsNodeUnderTheDepartment)
{
    openSeeded();
    // The command is run from a main group, not a department: the new group must land beside it,
    // under Dept2.
    select("MG3");
    whenModal<frmMainGroupProperty>([](frmMainGroupProperty* d) {
        EXPECT_EQ(d->numberBox()->text(), "4");
        d->nameBox()->setText("Brie");
        d->okButton()->click();
    });
    m_window->Execute(cmd::AddMainGroup);
    QTreeWidgetItem* brie = node("MG4");
    ASSERT_NE(brie, nullptr);
    EXPECT_EQ(brie->parent(), node("Dept2"));
    EXPECT_EQ(StoreTreeView::tagOf(brie), 4);
    EXPECT_EQ(count("SELECT DP_No FROM MG WHERE MG_No = 4"), 2);
    EXPECT_NE(program().mgProperties.find(4), nullptr);   // the properties were rebuilt
}

TEST_F(StoreTreeTest, CancelledDialogsChangeNothing)
{
    openSeeded();
    select("Dept1");
    whenModal<frmDeptProperty>([](frmDeptProperty* d) {
        d->nameBox()->setText("Changed");
        d->cancelButton()->click();
    });
    m_window->Execute(cmd::DeptProperty);
    EXPECT_EQ(node("Dept1")->text(0), "Fruit");
    EXPECT_EQ(mainDb().scalar("SELECT DP_Name FROM DEPT WHERE DP_No = 1").toString(), "Fruit");
}

TEST_F(StoreTreeTest, PropertiesTakeTheSavedNumberAndNameIntoTheNode)
{
    openSeeded();
    select("MG3");   // main group 3 has no PLUs: it may be renumbered
    whenModal<frmMainGroupProperty>([](frmMainGroupProperty* d) {
        d->numberBox()->setText("8");
        d->nameBox()->setText("Gouda");
        d->okButton()->click();
    });
    m_window->Execute(cmd::MainGroupProperty);
    // The key follows the number: after the change from 3 to 8 the node is found as "MG8", and its
    // row is still in department 2.
    QTreeWidgetItem* gouda = node("MG8");
    ASSERT_NE(gouda, nullptr);
    EXPECT_EQ(StoreTreeView::tagOf(gouda), 8);
    EXPECT_EQ(gouda->text(0), "Gouda");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE MG_No = 8 AND DP_No = 2"), 1);

    select("Root");
    whenModal<frmStoreProperty>([](frmStoreProperty* d) {
        d->nameBox()->setText("High Street");
        d->numberBox()->setText("12a");
        d->okButton()->click();
    });
    m_window->Execute(cmd::StoreProperty);
    EXPECT_EQ(node("Root")->text(0), "High Street");
    // The typed number "12a" is kept without its letter, and in the settings file. The store's row
    // keeps number 1, as the next check shows.
    EXPECT_EQ(ini("Setting", "StoreID"), "12");
    EXPECT_EQ(count("SELECT ST_No FROM STORE"), 1);
}

TEST_F(StoreTreeTest, DeletingADepartmentTakesItsGroupsAndPlusAndSelectsTheNodeAbove)
{
    openSeeded();
    select("Dept2");
    MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    m_window->Execute(cmd::DelDept);
    EXPECT_EQ(node("Dept2"), nullptr);
    EXPECT_EQ(node("MG3"), nullptr);
    // After a delete the selection moves to the node just above. Here that is the sister Dept1;
    // once Dept1 goes too, no sister is left and the parent Root is selected.
    EXPECT_EQ(tree()->selectedNode(), node("Dept1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPT WHERE DP_No = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE DP_No = 2"), 0);
    EXPECT_EQ(MessageBoxes::history().last().buttons, QMessageBox::Ok | QMessageBox::Cancel);

    select("Dept1");
    m_window->Execute(cmd::DelDept);
    EXPECT_EQ(tree()->selectedNode(), node("Root"));
    // Every seeded PLU is in main group 1 or 2, both in department 1, so none may remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PLU"), 0);
}

TEST_F(StoreTreeTest, DeletingAMainGroupTakesItsPlus)
{
    openSeeded();
    select("MG2");
    MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    m_window->Execute(cmd::DelMainGroup);
    EXPECT_EQ(node("MG2"), nullptr);
    EXPECT_EQ(tree()->selectedNode(), node("MG1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PLU WHERE PLU_MG = 2"), 0);
    // Of the three seeded PLUs only number 20 was in main group 2; 10 and 11 must survive.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PLU"), 2);

    select("MG1");
    m_window->Execute(cmd::DelMainGroup);
    EXPECT_EQ(tree()->selectedNode(), node("Dept1"));
}

TEST_F(StoreTreeTest, RefusedQuestionsAndTheDefaultRowsLeaveEverything)
{
    startProgram();
    seed();
    // These two rows go in before the window opens so that the tree has nodes for them. Together
    // with the seed they make three departments and four main groups, the counts expected at the
    // end.
    ASSERT_TRUE(mainDb().exec("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (97, 'Default', 1)"));
    ASSERT_TRUE(mainDb().exec("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (997, 97, 'Default')"));
    openWindow();
    MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    select("Dept97");
    m_window->Execute(cmd::DelDept);
    // The preset answer would agree to a question, so it is the refusal, not the answer, that
    // keeps these rows.
    EXPECT_EQ(lastMessage(), "The default department cannot be deleted.");
    select("MG997");
    m_window->Execute(cmd::DelMainGroup);
    EXPECT_EQ(lastMessage(), "The default main group cannot be deleted.");

    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);   // Cancel is the default
    select("Dept1");
    m_window->Execute(cmd::DelDept);
    EXPECT_NE(node("Dept1"), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPT"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG"), 4);
}

TEST_F(StoreTreeTest, AFailedDeleteLeavesTheRowsAndTheTree)
{
    openSeeded();
    // The last of the three deletes fails: the first two are undone too.
    ASSERT_TRUE(mainDb().exec("CREATE TRIGGER keep_dept BEFORE DELETE ON DEPT BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    select("Dept1");
    MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    m_window->Execute(cmd::DelDept);
    EXPECT_NE(node("Dept1"), nullptr);
    EXPECT_NE(node("MG1"), nullptr);
    // The groups and PLUs under Dept1 are back at their seeded numbers, and the nodes above were
    // not removed ahead of the database.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE DP_No = 1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PLU"), 3);
    EXPECT_TRUE(lastMessage().contains("kept")) << lastMessage().toStdString();
}

TEST_F(StoreTreeTest, NewPluOnADepartmentWithoutGroupsMakesOne)
{
    startProgram();
    seed();
    ASSERT_TRUE(mainDb().exec("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (5, 'Empty', 1)"));
    openWindow();
    // Closed first, so that the check for a visible pane proves that the command opens it.
    m_window->pane(cmd::PanePLUEdit)->close();
    select("Dept5");
    m_window->Execute(cmd::NewPLU);
    // This reads the new group's number, not a count. Groups 1 to 3 exist, so the next one is 4,
    // made under department 5 with the default name.
    EXPECT_EQ(count("SELECT MG_No FROM MG WHERE DP_No = 5 AND MG_Name = 'Main Group'"), 4);
    EXPECT_EQ(m_window->pluWorkspace()->currentMainGroup(), 4);
    EXPECT_TRUE(m_window->pluWorkspace()->editorPanel()->isEnabled());
    EXPECT_TRUE(m_window->pane(cmd::PanePLUEdit)->isVisible());
    EXPECT_EQ(node("MG4"), nullptr);   // shown after a refresh
    m_window->Execute(cmd::Refresh);
    EXPECT_NE(node("MG4"), nullptr);

    select("Dept1");
    m_window->Execute(cmd::NewPLU);
    EXPECT_EQ(m_window->pluWorkspace()->currentMainGroup(), 1);   // the first the database returns
    select("MG2");
    // With a main group selected, that group is taken as it is and no other is looked up.
    m_window->Execute(cmd::NewPLU);
    EXPECT_EQ(m_window->pluWorkspace()->currentMainGroup(), 2);
}

// After 114 opened PLU 10, 113 starts a PLU of its own: saving it under
// number 10 is refused and the stored PLU 10 stays as it was.
TEST_F(StoreTreeTest, NewAfterEditAddsAPluAndRefusesATakenNumber)
{
    MainWindow& w = openSeeded();
    // A price of 7 marks the stored row. The editor will hold 3, so an overwrite by the refused
    // save would show.
    ASSERT_TRUE(mainDb().exec("UPDATE PLU SET PLU_UPrice = 7 WHERE PLU_No = 10"));
    select("MG1");
    PluWorkspace* ws = w.pluWorkspace();
    ws->ListNodePLUs("MG1");
    auto* view = qobject_cast<QTableView*>(ws->pluGrid());
    ASSERT_NE(view, nullptr);
    // The row is looked up by PLU number, so the test does not depend on the order of the grid.
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (ws->gridModel().pluNoAt(r) == 10)
            view->selectRow(r);
    }
    w.Execute(cmd::EditPLU);
    ASSERT_EQ(ws->openedPluNo(), 10);

    w.Execute(cmd::NewPLU);
    // Zero means that no stored PLU is open any more. If 10 were still open, the save below would
    // count as an edit of it and not as a clash.
    EXPECT_EQ(ws->openedPluNo(), 0);
    EXPECT_EQ(ws->currentMainGroup(), 1);
    PluEditorPanel* p = ws->editor().panel();
    // Typing by key events runs the input handling of the boxes as a user would; selecting the
    // content first makes the typed text replace it.
    for (auto [box, text] : {std::pair{p->txtPluNo, "10"}, std::pair{p->txtPrice, "3"}}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
    }
    MessageBoxes::clearHistory();
    EXPECT_FALSE(ws->SavePLU());
    EXPECT_EQ(lastMessage().toStdString(), "A PLU with this number exists already.");
    EXPECT_EQ(mainDb().scalar("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 10").toDouble(), 7.0);
}

// 113 from the menu leaves the editor ready to save, and the new PLU goes
// into the main group of the selected node, also one that was added, made
// or renamed after the program started.
TEST_F(StoreTreeTest, NewPluFromTheMenuSavesIntoTheNodesMainGroupEvenOneMadeSinceTheStart)
{
    MainWindow& w = openSeeded();
    ASSERT_TRUE(mainDb().exec("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (5, 'Empty', 1)"));
    // Department 5 was added behind the open window, so the tree needs a refresh before the node
    // can be selected.
    m_window->Execute(cmd::Refresh);
    PluWorkspace* ws = w.pluWorkspace();
    PluEditorPanel* p = ws->editor().panel();
    // Selects a node, starts a PLU on it, types number and price and presses Save. It returns the
    // main group shown in the list, so a caller can compare what was on screen with what was
    // stored.
    const auto saveNew = [&](const char* key, int pluNo) {
        select(key);
        w.Execute(cmd::NewPLU);
        EXPECT_TRUE(p->cmdSavePLU->isEnabled()) << key;
        for (auto [box, text] : {std::pair{p->txtPluNo, QString::number(pluNo)}, std::pair{p->txtPrice, QString("3")}}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        }
        // Read before the click, so that it is the entry the user had in view while saving,
        // whatever the save does to the editor.
        const QString shown = p->combMGlist->currentText();
        QTest::mouseClick(p->cmdSavePLU, Qt::LeftButton);
        return shown;
    };

    whenModal<frmMainGroupProperty>([](frmMainGroupProperty* d) {
        d->nameBox()->setText("Brie");
        d->okButton()->click();
    });
    select("MG3");
    w.Execute(cmd::AddMainGroup);
    ASSERT_NE(node("MG4"), nullptr);
    // List entries start with the group's number and end with its name, so the callers test one
    // end or the other. The new group must be in the list without a restart.
    EXPECT_TRUE(saveNew("MG4", 40).endsWith("Brie"));
    EXPECT_EQ(count("SELECT PLU_MG FROM PLU WHERE PLU_No = 40"), 4);

    // The department without groups gets group 5 when 113 runs on it.
    EXPECT_TRUE(saveNew("Dept5", 50).startsWith("5"));
    EXPECT_EQ(count("SELECT PLU_MG FROM PLU WHERE PLU_No = 50"), 5);

    // Renamed in the tree without a refresh; the list of the editor must show the new name all the
    // same.
    ASSERT_TRUE(tree()->applyRename(node("MG3"), QStringLiteral("Gouda")));
    EXPECT_TRUE(saveNew("MG3", 30).endsWith("Gouda"));
    EXPECT_EQ(count("SELECT PLU_MG FROM PLU WHERE PLU_No = 30"), 3);
}

TEST_F(StoreTreeTest, DeleteCommandRemovesTheChosenPlusByNumberWithTheirDiscounts)
{
    MainWindow& w = openSeeded();
    ASSERT_TRUE(mainDb().exec("INSERT INTO DISCOUNT (PLU_No) VALUES (10), (20)"));
    select("MG1");    // the current main group is 1; PLU 20 belongs to group 2
    // Listing the store brings PLUs of both groups into the grid, so the selection can reach
    // beyond the current main group.
    w.pluWorkspace()->ListNodePLUs("Root");
    auto* view = qobject_cast<QTableView*>(w.pluWorkspace()->pluGrid());
    ASSERT_NE(view, nullptr);
    // In this mode selecting a second row adds to the selection; otherwise it would replace the
    // first and leave one PLU chosen.
    view->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const int no = w.pluWorkspace()->gridModel().pluNoAt(r);
        if (no == 10 || no == 20)
            view->selectRow(r);
    }
    ASSERT_EQ(w.pluWorkspace()->selectedPluNumbers().size(), 2);

    MessageBoxes::setPresetAnswer(QMessageBox::No);
    w.Execute(cmd::DelPLU);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PLU"), 3) << "No keeps every PLU";

    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    w.Execute(cmd::DelPLU);
    // With one row left the joined text is "11" and reads as 11. Two rows would give something
    // like "10,11", which is no number and becomes 0, so this checks both which PLU is left and
    // that it is alone.
    EXPECT_EQ(count("SELECT group_concat(PLU_No) FROM PLU"), 11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DISCOUNT"), 0);
    EXPECT_EQ(w.pluWorkspace()->gridModel().recordCount(), 1) << "the list shows what is left";
}

} // namespace
