// The configuration window's tree, menus, pop-up menus, drag and tool tips on
// the offscreen platform.
#include "KitlibFixture.h"

#include "scaledialogs/ScaleFunctions.h"
#include "scaledialogs/clsScaleConfig.h"
#include "scaledialogs/frmScaleConfig.h"
#include "scaledialogs/frmScaleEdit.h"
#include "scaledialogs/frmSectionEdit.h"

#include "common/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

namespace zd::kitlib::test {
namespace {

// Acts on the first modal window of the given type once it is open.
template <typename Form>
void whenModalOpens(std::function<void(Form*)> act)
{
    // Call this before the step that opens the window, since that step blocks until the window
    // closes. The zero timer fires in the modal loop. The action is captured by value because this
    // function has returned by then.
    QTimer::singleShot(0, [act] {
        auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "the expected window did not open";
            // Another modal window may have opened instead. It is closed so that its event loop
            // ends and the test can finish with the failure recorded.
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        act(form);
    });
}

// Gives each test a loaded, visible configuration window on a freshly seeded shop. The seeding
// must come before load(), which builds the tree from the database, and the window must be exposed
// before node rectangles are used for clicks and drags.
class frmScaleConfigTest : public KitlibTest {
protected:
    void SetUp() override
    {
        KitlibTest::SetUp();
        seedShop();
        m_form = std::make_unique<frmScaleConfig>(session());
        ASSERT_TRUE(m_form->load());
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void TearDown() override
    {
        // The window works on the fixture's session, so it is destroyed before the base class
        // tears down.
        m_form.reset();
        KitlibTest::TearDown();
    }

    // Gives null for a key that is not in the tree, which the tests use to check that a node is
    // gone. Nodes are looked up afresh after a change, because a rebuild replaces the items.
    QTreeWidgetItem* node(const QString& key) { return m_form->findNode(key); }
    QTreeWidgetItem* scaleNode(const char* ip) { return node(ScaleTree::scaleKey(QString::fromLatin1(ip))); }
    void select(QTreeWidgetItem* item) { m_form->treSection()->setCurrentItem(item); }
    // Lists the keys in the order shown, so a comparison checks the sorting too. A null parent
    // gives an empty list, and the comparison then fails without a crash.
    QStringList childKeys(QTreeWidgetItem* parent)
    {
        QStringList keys;
        for (int i = 0; parent && i < parent->childCount(); ++i)
            keys << frmScaleConfig::nodeKey(parent->child(i));
        return keys;
    }

    // Drags the selected node over the target and drops it there.
    void dragTo(QTreeWidgetItem* target)
    {
        QWidget* viewport = m_form->treSection()->viewport();
        // Without a target the point lies near the bottom left corner, below the last node, to
        // stand for empty space.
        const QPoint pos = target ? m_form->treSection()->visualItemRect(target).center() : QPoint(5, viewport->height() - 5);
        QMimeData mime;
        // The data is empty and only the format name marks a scale drag. Which scale is moving
        // must therefore come from the window, where startScaleDrag() took it from the selection.
        mime.setData(QStringLiteral("application/x-kitlib-scale"), QByteArray());
        // The events follow Qt's order of enter, move and drop, and go straight to the viewport,
        // so no platform drag is needed. sendEvent returns after handling, so the local mime data
        // outlives each event.
        QDragEnterEvent enter(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // Read between the move and the drop, as the window has no highlight left once the drag is
        // over.
        m_highlightAtDrop = m_form->dropHighlight();
        QDropEvent drop(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }

    // What the pop-up of a right click showed; the pop-up is closed again.
    struct PopupSeen {
        bool shown = false;
        QStringList entries;
        QList<bool> enabled;
        int separators = 0;
    };
    // Right-clicks a node, or empty space for null, and reports the pop-up that came up. A running
    // menu holds up the click until it closes, so a timer started beforehand has to read the menu
    // and close it.
    PopupSeen rightClick(QTreeWidgetItem* target)
    {
        QTreeWidget* tree = m_form->treSection();
        const QPoint pos = target ? tree->visualItemRect(target).center()
                                  : QPoint(5, tree->viewport()->height() - 5);
        PopupSeen seen;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // No pop-up yet: the timer keeps running and looks again 10 ms later. If none ever
            // comes, it ends with this function and shown stays false.
            if (!menu)
                return;
            look.stop();
            seen.shown = true;
            for (QAction* action : menu->actions()) {
                // Separators are counted apart, so entries and enabled stay in step: the same
                // index means the same command in both lists.
                if (action->isSeparator()) {
                    ++seen.separators;
                    continue;
                }
                seen.entries << action->objectName();
                seen.enabled << action->isEnabled();
            }
            // Closing the menu ends its event loop, which lets the click below return.
            menu->close();
        });
        look.start();
        // Through the window, as the platform delivers a click: the window
        // turns the right button into the context-menu request.
        QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          tree->viewport()->mapTo(m_form.get(), pos));
        // A pop-up that runs returns only once it was closed above; give one
        // that is on its way the chance to come up.
        QCoreApplication::processEvents();
        return seen;
    }

    std::unique_ptr<frmScaleConfig> m_form;
    // Set by dragTo() just before the drop, so a test can still ask which section was marked after
    // the window has cleared its own highlight.
    QTreeWidgetItem* m_highlightAtDrop = nullptr;
};

TEST_F(frmScaleConfigTest, TheTreeShowsStoreSectionsAndScales)
{
    QTreeWidgetItem* root = m_form->treSection()->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(frmScaleConfig::nodeKey(root), QStringLiteral("Root"));
    EXPECT_EQ(root->text(0), QStringLiteral("Main Store"));
    // Section keys are "Sect" with the section number, and scale keys are "Scale" with the
    // address. These keys are how the tests name a node.
    EXPECT_EQ(childKeys(root), (QStringList{QStringLiteral("Sect1"), QStringLiteral("Sect2")}));
    EXPECT_EQ(childKeys(node(QStringLiteral("Sect2"))),
              (QStringList{QStringLiteral("Scale192.168.1.13"), QStringLiteral("Scale192.168.1.14")}));
    EXPECT_EQ(scaleNode("192.168.1.14")->text(0), QStringLiteral("Scale 4"));
    EXPECT_TRUE(node(QStringLiteral("Sect1"))->isExpanded());
    // A scale without description shows its address, never a blank row.
    exec(QStringLiteral("update SCALE set SC_Dest='' where SC_IP='192.168.1.13'"));
    ASSERT_TRUE(m_form->BuildScaleTree());
    // Fetched again because the pointer from before belongs to the tree as it was before the
    // rebuild.
    root = m_form->treSection()->topLevelItem(0);
    EXPECT_EQ(scaleNode("192.168.1.13")->text(0), QStringLiteral("192.168.1.13"));
    // Each kind of node has its image: store 1, section 2, scale 3.
    struct Image {
        QTreeWidgetItem* node;
        int image;
    };
    for (const Image& i : {Image{root, 1}, Image{node(QStringLiteral("Sect2")), 2},
                           Image{scaleNode("192.168.1.14"), 3}}) {
        EXPECT_EQ(frmScaleConfig::nodeImage(i.node), i.image);
        EXPECT_FALSE(i.node->icon(0).isNull()) << i.image;
        // Icons cannot be compared directly, so both are drawn at 16 pixels and compared as
        // images.
        EXPECT_EQ(i.node->icon(0).pixmap(16).toImage(), frmScaleConfig::sectionImage(i.image).pixmap(16).toImage());
    }
    // Guards the comparison above: if all the pictures were the same, matching them would prove
    // nothing.
    EXPECT_NE(root->icon(0).pixmap(16).toImage(), scaleNode("192.168.1.14")->icon(0).pixmap(16).toImage());
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Scale Configuration"));
    EXPECT_EQ(m_form->commandAction(ScaleTree::mnuScaleDel)->text(), QStringLiteral("Delete Scale"));
    QStringList menus;
    for (QAction* menu : m_form->menuBar()->actions())
        menus << menu->text();
    // The ampersand marks the access key. Section has S, so Scale uses C, and the two menus do not
    // compete for one key.
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&Section"), QStringLiteral("S&cale")}));
}

TEST_F(frmScaleConfigTest, CommandsFollowTheSelectedNodeAlsoInThePopupMenu)
{
    select(scaleNode("192.168.1.11"));
    EXPECT_TRUE(m_form->commandAction(ScaleTree::mnuScaleDel)->isEnabled());
    EXPECT_FALSE(m_form->commandAction(ScaleTree::mnuSectionDel)->isEnabled());
    select(node(QStringLiteral("Root")));
    // At the store node a section can be added but a scale cannot.
    EXPECT_FALSE(m_form->commandAction(ScaleTree::mnuScaleAdd)->isEnabled());
    EXPECT_TRUE(m_form->commandAction(ScaleTree::mnuSectionAdd)->isEnabled());

    // A right click over a scale while a section is selected shows the scale
    // commands, disabled.
    select(node(QStringLiteral("Sect1")));
    // Two nodes are in play here. The one under the mouse decides which commands are listed, and
    // the selected one decides which are enabled, so the right click does not move the selection.
    const PopupSeen overScale = rightClick(scaleNode("192.168.1.11"));
    ASSERT_TRUE(overScale.shown);
    EXPECT_EQ(overScale.entries, (QStringList{QStringLiteral("mnuScaleDel"), QStringLiteral("mnuScaleProperty")}));
    EXPECT_EQ(overScale.enabled, (QList<bool>{false, false}));
    EXPECT_FALSE(rightClick(nullptr).shown) << "no pop-up over empty space";
    const PopupSeen overSection = rightClick(node(QStringLiteral("Sect1")));
    ASSERT_TRUE(overSection.shown);
    EXPECT_EQ(overSection.entries.size(), 4);
    EXPECT_EQ(overSection.separators, 1);
    // value(0) gives false on an empty list, where indexing would be out of range.
    EXPECT_TRUE(overSection.enabled.value(0));
}

TEST_F(frmScaleConfigTest, DeletingASectionAsksAndTakesItsScalesAlong)
{
    select(node(QStringLiteral("Sect1")));
    // The preset answer stands in for the user's click on the question, so runCommand() does not
    // wait for anyone.
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    m_form->runCommand(ScaleTree::mnuSectionDel);
    EXPECT_EQ(MessageBoxes::history().last().text,
              QStringLiteral("Delete this section together with its scales and department links?"));
    // After No, all four scales and the section's node must still be there.
    EXPECT_EQ(count(QStringLiteral("SCALE")), 4);
    EXPECT_TRUE(node(QStringLiteral("Sect1")));

    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    m_form->runCommand(ScaleTree::mnuSectionDel);
    // Yes has to clear the section from three tables: its scales, its own row and its department
    // links. A row left in any of them would still point to section 1.
    EXPECT_EQ(count(QStringLiteral("SCALE"), QStringLiteral("SECT_No=1")), 0);
    EXPECT_EQ(count(QStringLiteral("SCALE_SECT"), QStringLiteral("SECT_No=1")), 0);
    EXPECT_EQ(count(QStringLiteral("DEPT_SECT"), QStringLiteral("SECT_No=1")), 0);
    EXPECT_FALSE(node(QStringLiteral("Sect1")));
    EXPECT_FALSE(scaleNode("192.168.1.11"));
    EXPECT_TRUE(scaleNode("192.168.1.13"));
}

TEST_F(frmScaleConfigTest, DeletingAScaleAsksAndRemovesItsNode)
{
    select(scaleNode("192.168.1.12"));
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    m_form->runCommand(ScaleTree::mnuScaleDel);
    EXPECT_EQ(MessageBoxes::history().last().text, QStringLiteral("Delete this scale?"));
    // One of four scales is gone, which leaves 3.
    EXPECT_EQ(count(QStringLiteral("SCALE")), 3);
    EXPECT_FALSE(scaleNode("192.168.1.12"));
    // A command that does not fit the selection does nothing.
    select(node(QStringLiteral("Sect2")));
    // Called directly, past the menu with its disabled entry, so the command itself has to check
    // the selection.
    m_form->runCommand(ScaleTree::mnuScaleDel);
    EXPECT_EQ(count(QStringLiteral("SCALE")), 3);
}

TEST_F(frmScaleConfigTest, AddingASectionRebuildsTheTree)
{
    select(node(QStringLiteral("Root")));
    // The action is queued first, because runCommand() below opens the editor modally and returns
    // only after it has closed.
    whenModalOpens<frmSectionEdit>([](frmSectionEdit* editor) {
        EXPECT_TRUE(editor->m_bAddNew);
        editor->txtName()->setText(QStringLiteral("Cheese"));
        editor->cmdOK()->click();
    });
    m_form->runCommand(ScaleTree::mnuSectionAdd);
    // Sections 1 and 2 exist, so the new node's key is Sect3. It can be found only if the tree was
    // built again after the save.
    ASSERT_TRUE(node(QStringLiteral("Sect3")));
    EXPECT_EQ(node(QStringLiteral("Sect3"))->text(0), QStringLiteral("Cheese"));
}

TEST_F(frmScaleConfigTest, AddingAScaleOnASectionPresetsThatSection)
{
    select(node(QStringLiteral("Sect2")));
    whenModalOpens<frmScaleEdit>([](frmScaleEdit* editor) {
        // Bakery is section 2, the selected node; the test does not choose it, so it must have
        // been handed to the editor.
        EXPECT_EQ(editor->cboScaleSection()->currentText(), QStringLiteral("Bakery"));
        editor->txtNo()->setText(QStringLiteral("5"));
        editor->txtIP()->setText(QStringLiteral("192.168.1.15"));
        editor->cmdOK()->click();
    });
    m_form->runCommand(ScaleTree::mnuScaleAdd);
    ASSERT_TRUE(scaleNode("192.168.1.15"));
    // The parent is checked as well, as the new scale could be in the tree but under the wrong
    // section.
    EXPECT_EQ(frmScaleConfig::nodeKey(scaleNode("192.168.1.15")->parent()), QStringLiteral("Sect2"));

    // On a scale node the editor starts with the first section.
    select(scaleNode("192.168.1.15"));
    whenModalOpens<frmScaleEdit>([](frmScaleEdit* editor) {
        EXPECT_EQ(editor->cboScaleSection()->currentText(), QStringLiteral("Deli"));
        editor->cmdCancel()->click();
    });
    m_form->runCommand(ScaleTree::mnuScaleAdd);
    // Four seeded scales and the one saved above make 5; the cancelled editor added none.
    EXPECT_EQ(count(QStringLiteral("SCALE")), 5);
}

TEST_F(frmScaleConfigTest, DoubleClickOnAScaleEditsIt)
{
    QTreeWidgetItem* scale = scaleNode("192.168.1.13");
    // The node is selected first because the commands work on the selection.
    select(scale);
    whenModalOpens<frmScaleEdit>([](frmScaleEdit* editor) {
        EXPECT_EQ(editor->txtIP()->text(), QStringLiteral("192.168.1.13"));
        editor->txtDesc()->setPlainText(QStringLiteral("Bread slicer"));
        editor->cmdOK()->click();
    });
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // tree widget around it.
    doubleClick(m_form->treSection()->viewport(), m_form->treSection()->visualItemRect(scale).center());
    // The node is looked up by its key again, since the tree may have been rebuilt after the edit;
    // its label now comes from the new description.
    EXPECT_EQ(scaleNode("192.168.1.13")->text(0), QStringLiteral("Bread slicer"));

    // On the store node a double-click does nothing.
    QTreeWidgetItem* root = node(QStringLiteral("Root"));
    select(root);
    // Called without the mouse, so the result depends on the kind of node alone. A window opened
    // here would block the test.
    m_form->doubleClickNode(root);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(frmScaleConfigTest, DraggingAScaleToAnotherSectionMovesIt)
{
    select(scaleNode("192.168.1.11"));
    ASSERT_TRUE(m_form->startScaleDrag());
    dragTo(scaleNode("192.168.1.14"));   // a scale of Bakery: the drop goes to Bakery
    m_form->endScaleDrag();
    // The target was a scale, but the highlight was on its section, which shows where the drop
    // will go.
    EXPECT_EQ(frmScaleConfig::nodeKey(m_highlightAtDrop), QStringLiteral("Sect2"));
    // The move is checked in the table and then in the tree, since either could change without the
    // other.
    EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.11")).SECT_No, 2);
    EXPECT_EQ(frmScaleConfig::nodeKey(scaleNode("192.168.1.11")->parent()), QStringLiteral("Sect2"));
    EXPECT_EQ(m_form->dropHighlight(), nullptr);
}

TEST_F(frmScaleConfigTest, DropsOnTheOwnSectionOrTheStoreChangeNothing)
{
    const struct {
        const char* name;
        const char* targetKey;
    } cases[] = {{"own section", "Sect1"}, {"a scale of the own section", "Scale192.168.1.11"}, {"the store", "Root"}};
    for (const auto& c : cases) {
        select(scaleNode("192.168.1.12"));
        ASSERT_TRUE(m_form->startScaleDrag()) << c.name;
        dragTo(node(QString::fromLatin1(c.targetKey)));
        m_form->endScaleDrag();
        // Over the store too the highlight is the scale's own section, so a drop there leads back
        // to where the scale came from.
        EXPECT_EQ(frmScaleConfig::nodeKey(m_highlightAtDrop), QStringLiteral("Sect1")) << c.name;
        EXPECT_EQ(GetScaleByIP(session(), QStringLiteral("192.168.1.12")).SECT_No, 1) << c.name;
        EXPECT_EQ(frmScaleConfig::nodeKey(scaleNode("192.168.1.12")->parent()), QStringLiteral("Sect1")) << c.name;
    }
    // Only a scale can be dragged.
    select(node(QStringLiteral("Sect1")));
    // With a section selected the drag is refused at the start, so no drag events are needed to
    // check it.
    EXPECT_FALSE(m_form->startScaleDrag());
}

TEST_F(frmScaleConfigTest, ToolTipsShowAScalesAddressAndASectionsDescription)
{
    EXPECT_EQ(m_form->nodeToolTip(scaleNode("192.168.1.13")), QStringLiteral("192.168.1.13"));
    EXPECT_EQ(m_form->nodeToolTip(node(QStringLiteral("Sect1"))), QStringLiteral("Cold cuts"));
    EXPECT_TRUE(m_form->nodeToolTip(node(QStringLiteral("Root"))).isEmpty());

    QWidget* viewport = m_form->treSection()->viewport();
    const QPoint pos = m_form->treSection()->visualItemRect(node(QStringLiteral("Sect2"))).center();
    // The event carries the point twice, in viewport and in screen coordinates. Sending it by hand
    // avoids the wait for the mouse to rest over the node.
    QHelpEvent help(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Bread and cakes"));
    // The tool tip is shared by the whole application, so it is hidden lest its text carry over
    // into a later check.
    QToolTip::hideText();
}

TEST_F(frmScaleConfigTest, ShowRunsTheWindowUntilItIsClosed)
{
    // The fixture's own window goes first, so the one found below can only be the window that
    // Show() opened.
    m_form.reset();
    whenModalOpens<frmScaleConfig>([](frmScaleConfig* form) {
        EXPECT_TRUE(form->findNode(QStringLiteral("Sect2")));
        form->cmdOK()->click();
    });
    clsScaleConfig config;
    // Show() blocks here until the queued action clicks OK, and only then returns its result.
    EXPECT_FALSE(config.Show());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace zd::kitlib::test
