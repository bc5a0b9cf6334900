// The field toolbox and the property grid docked beside the documents.
#include "common/MessageBoxes.h"
#include "labels/app/RotatedLabel.h"
#include "labels/app/RulerWidget.h"
#include "labels/app/frmDocument.h"
#include "labels/app/frmProperty.h"
#include "labels/app/frmToolbox.h"
#include "labels/model/DesignerCommands.h"
#include "labels/model/FieldList.h"
#include "labels/model/PropertyRows.h"
#include "labels/model/ScaleModels.h"
#include "labels/tests/app/DesignerWindowFixture.h"
#include "tests/support/QtApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

// Flattens the two levels of the toolbox tree into one string per group, such as "Graphics: Frame
// Line", so that the order of groups and of items can be compared in one step.
QStringList groupsAndItems(const frmToolbox& box)
{
    QStringList out;
    QTreeWidget* panel = box.panel();
    for (int g = 0; g < panel->topLevelItemCount(); ++g) {
        QString line = panel->topLevelItem(g)->text(0) + u':';
        for (int c = 0; c < panel->topLevelItem(g)->childCount(); ++c)
            line += u' ' + panel->topLevelItem(g)->child(c)->text(0);
        out << line;
    }
    return out;
}

TEST(FieldToolbox, GroupsComeFromTheFieldListAndOnlyFullLinesGetItems)
{
    zd::test::ensureApp();
    FieldList fields;
    QStringList problems;
    // Traced through: the comment line is skipped, Frame gets slot 0, Text 1 slot 1, Shop slot 2
    // and Line slot 3. The second Graphics line opens no new group, so Line joins Frame in the
    // first one.
    fields.parse(QStringLiteral("; comment\nGraphics\nFrame,b1,1,1,20,10\nText 1,TEXT\n"
                                "Texts\nShop,SHOPNAME,1,1,10,2\nGraphics\nLine,B3,1,1,10,1\n"),
                 &problems);
    frmToolbox box(fields);
    EXPECT_EQ(groupsAndItems(box), (QStringList{"Graphics: Frame Line", "Texts: Shop"}));
    // Items are looked up by slot and not by their place in the tree. A slot without an item gives
    // null, and the slots after it keep their numbers.
    EXPECT_EQ(box.item(1), nullptr); // "Text 1" defines slot 1 without an item
    ASSERT_NE(box.item(0), nullptr);
    EXPECT_EQ(box.item(3)->text(0), QStringLiteral("Line"));
}

// Works the toolbox and the property grid as a user does, with clicks and typed values, and
// compares three places after each change: the document, its controls on the canvas and the panes.
// The helpers end in settle() so that the effects are in place before the checks. Their ASSERT
// macros leave only the helper itself, so the calling test goes on after a failure there.
class PanesTest : public DesignerWindowTest {
protected:
    void clickItem(int s)
    {
        QTreeWidget* panel = main().toolbox()->panel();
        QTreeWidgetItem* item = main().toolbox()->item(s);
        ASSERT_NE(item, nullptr);
        // The item has to be scrolled into view first, because the click goes to the position at
        // which the item is drawn. The viewport receives it, as that is the widget that gets a
        // view's mouse events.
        panel->scrollToItem(item);
        const QRect r = panel->visualItemRect(item);
        QTest::mouseClick(panel->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        settle();
    }
    // Changes an item of the grid through its editor, as a user types or chooses.
    void edit(int id, const QString& value)
    {
        frmProperty* grid = main().propertyWindow();
        QTreeWidgetItem* item = grid->item(id);
        ASSERT_NE(item, nullptr) << id;
        // Making the value current opens its editor.
        if (grid->grid()->currentItem() == item && grid->grid()->currentColumn() == 1)
            grid->grid()->editItem(item, 1);
        else
            grid->grid()->setCurrentItem(item, 1);
        settle();
        QWidget* editor = nullptr;
        // Only direct children of the viewport are searched, so the line edit inside an editable
        // combo box isn't taken for an editor. Hidden editors that still await deletion are passed
        // over.
        for (QWidget* w : grid->grid()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w)))
                editor = w;
        }
        ASSERT_NE(editor, nullptr) << id;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const int index = combo->findText(value);
            ASSERT_GE(index, 0) << value.toStdString();
            // As setCurrentIndex doesn't emit activated, the signal that stands for a user's
            // choice is sent by hand. The value has to be among the choices, or the helper stops
            // before this.
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        } else {
            auto* line = qobject_cast<QLineEdit*>(editor);
            // The old value is selected so that typing replaces it; Return then ends the editing
            // and hands the value over.
            line->selectAll();
            QTest::keyClicks(line, value);
            QTest::keyClick(line, Qt::Key_Return);
        }
        settle();
    }
    QStringList categories() { return main().propertyWindow()->categoryCaptions(); }
    QString caption(const char* key) { return services->GetLangString("frmProperty", key); }
};

TEST_F(PanesTest, AClickPlacesTheFieldAndAnotherTakesItOffEachOneUndoStep)
{
    frmDocument& doc = newDocument();
    const int logo = slot("Logo");
    clickItem(logo);
    EXPECT_TRUE(doc.document().Field(logo).bUsed);
    EXPECT_TRUE(doc.fieldControl(logo)->isVisible());
    // A field just placed is also the selected one, and its first node shows that on the canvas.
    EXPECT_EQ(doc.document().Selected(), logo);
    EXPECT_TRUE(doc.node(0)->isVisible());
    EXPECT_TRUE(main().toolbox()->isMarked(logo));
    EXPECT_TRUE(doc.document().IsModified());

    clickItem(logo);
    EXPECT_FALSE(doc.document().Field(logo).bUsed);
    // -1 stands for no selected field; taking the selected field off must not leave its slot
    // selected.
    EXPECT_EQ(doc.document().Selected(), -1);
    EXPECT_FALSE(main().toolbox()->isMarked(logo));
    // The first undo brings the field back, the second removes it again. CanUndo() is then false,
    // so the two clicks made exactly two steps, and the toolbox marks follow undo as well as
    // clicks.
    doc.Undo();
    EXPECT_TRUE(main().toolbox()->isMarked(logo));
    doc.Undo();
    EXPECT_FALSE(main().toolbox()->isMarked(logo));
    EXPECT_FALSE(doc.document().CanUndo());
}

TEST_F(PanesTest, TheMarksFollowTheActiveDocumentAndNothingHappensWithoutOne)
{
    main();
    const int logo = slot("Logo");
    // Without a document the click has nothing to place a field on, and the item must not be
    // marked by the click itself.
    clickItem(logo);
    EXPECT_FALSE(main().toolbox()->isMarked(logo));

    frmDocument& first = newDocument();
    clickItem(logo);
    // The new document becomes active with no fields placed, so the mark set for the first
    // document has to go.
    frmDocument& second = newDocument();
    EXPECT_FALSE(main().toolbox()->isMarked(logo));
    clickItem(slot("Frame"));
    // The first window in the list is the first document's. Activating it brings its own mark back
    // and removes the one for Frame, while both documents keep their fields.
    main().mdiArea()->setActiveSubWindow(main().mdiArea()->subWindowList().front());
    settle();
    EXPECT_TRUE(main().toolbox()->isMarked(logo));
    EXPECT_FALSE(main().toolbox()->isMarked(slot("Frame")));
    EXPECT_TRUE(first.document().Field(logo).bUsed);
    EXPECT_TRUE(second.document().Field(slot("Frame")).bUsed);
}

TEST_F(PanesTest, ClosingAnotherDocumentLeavesThePanesOnTheActiveOne)
{
    frmDocument& first = newDocument();
    first.ToolboxItemClicked(slot("Logo"));
    // Clears the modified state so that closing this document raises no question. `first` must not
    // be used after its window has been closed.
    first.document().SetModifiedFlag(false);
    frmDocument& second = newDocument();
    second.ToolboxItemClicked(slot("Frame"));
    // The first window closes by its own close button while the second stays active.
    main().mdiArea()->subWindowList().front()->close();
    settle();
    ASSERT_EQ(main().documents().size(), 1);
    EXPECT_EQ(main().activeDocument(), &second);
    EXPECT_TRUE(main().toolbox()->isMarked(slot("Frame")));
    EXPECT_FALSE(main().toolbox()->isMarked(slot("Logo")));
    // The grid is checked too: the closing of an inactive document must neither empty it nor
    // switch it away from the second document's selected field.
    EXPECT_EQ(main().propertyWindow()->value(kPropName), QStringLiteral("Frame"));
}

TEST_F(PanesTest, TheGridShowsTheLabelOrTheSelectedFieldsType)
{
    frmDocument& doc = newDocument();
    // In a new document no field is selected, so the grid shows the label's single category with
    // its six items.
    EXPECT_EQ(categories(), QStringList{caption("catLabel")});
    EXPECT_EQ(main().propertyWindow()->grid()->topLevelItem(0)->childCount(), 6);
    EXPECT_EQ(main().propertyWindow()->value(kPropLabelWidth), QStringLiteral("55 (mm)"));

    doc.ToolboxItemClicked(slot("Frame"));
    EXPECT_EQ(categories(), (QStringList{caption("catName"), caption("catPosition"), caption("catSize")}));

    doc.ToolboxItemClicked(slot("Main Group")); // C2
    // Text 1 and Shop Name 1 have to show the same categories as the C2 field, so the list is
    // taken once and compared with both.
    const QStringList c2 = categories();
    for (const char* text : {"Text 1", "Shop Name 1"}) {
        doc.ToolboxItemClicked(slot(text));
        EXPECT_EQ(categories(), c2) << text;
    }
    // The same item, kPropFont, gets its caption from the type of the field: one built from the
    // language table for this type, plain "Size 1" for an N1 field.
    EXPECT_EQ(main().propertyWindow()->item(kPropFont)->text(0), caption("catCharSize_Size") + QStringLiteral(" 1"));
    doc.ToolboxItemClicked(slot("Unit Price")); // N1
    EXPECT_EQ(main().propertyWindow()->item(kPropFont)->text(0), QStringLiteral("Size 1"));

    // The name item offers the placed fields only, in ascending order.
    const QStringList choices =
        main().propertyWindow()->item(kPropName)->data(0, frmProperty::kChoicesRole).toStringList();
    // Text 1 was placed before Shop Name 1 but is listed after it, so the list doesn't follow the
    // order of placing. Logo is missing because it isn't on this label.
    EXPECT_EQ(choices, (QStringList{"Frame", "Main Group", "Shop Name 1", "Text 1", "Unit Price"}));
    main().propertyWindow()->ExpandAllCategory(false);
    EXPECT_FALSE(main().propertyWindow()->grid()->topLevelItem(0)->isExpanded());
    main().propertyWindow()->ExpandAllCategory(true);
    EXPECT_TRUE(main().propertyWindow()->grid()->topLevelItem(1)->isExpanded());
}

TEST_F(PanesTest, ChangesInTheGridReachTheDocumentWithUndo)
{
    frmDocument& doc = newDocument();
    const int frame = slot("Frame");
    doc.ToolboxItemClicked(frame);
    // At a width of 10 mm the frame fits on the 55 mm label at the position tried next, so nothing
    // but the rounding affects that value.
    doc.PropertyChanged(kPropWidth, QStringLiteral("10"));

    // Positions lie on a grid of 8 dots to the millimetre: 12.56 mm is 100.48 dots, rounded to
    // 100, which is 12.5 mm. The 101 typed as dots below is 101 / 8 = 12.625 mm.
    edit(kPropX, QStringLiteral("12.56"));
    EXPECT_FLOAT_EQ(doc.document().Field(frame).sngX, 12.5f);
    EXPECT_EQ(main().propertyWindow()->value(kPropX), QStringLiteral("12.50 (mm)"));
    edit(kPropXInDot, QStringLiteral("101"));
    EXPECT_FLOAT_EQ(doc.document().Field(frame).sngX, 12.625f);
    // A width across the right edge is cut back to the edge.
    edit(kPropWidth, QStringLiteral("100"));
    const FieldBox box = doc.document().GetFieldSize(frame);
    EXPECT_FLOAT_EQ(box.left + box.width, 55);
    // QRect::right() is one less than left plus width, hence the + 1. The tolerance of 1.5 pixels
    // covers the rounding from millimetres to whole pixels.
    EXPECT_NEAR(doc.fieldControl(frame)->geometry().right() + 1, 55 * doc.geometry().pxPerLabelMMX(), 1.5);
    edit(kPropAngle, QStringLiteral("90"));
    EXPECT_EQ(doc.fieldControl(frame)->rotation(), 90);

    // Choosing another name only moves the selection; undo undoes the last real change.
    doc.ToolboxItemClicked(slot("Logo"));
    doc.SelectField(frame);
    // Undo() returns the slot of the field that it changed. The first call gives Logo for its
    // placing, the second the frame for its angle; had choosing a name made a step of its own,
    // this order would be different.
    edit(kPropName, QStringLiteral("Logo"));
    EXPECT_EQ(doc.document().Selected(), slot("Logo"));
    EXPECT_EQ(main().propertyWindow()->value(kPropName), QStringLiteral("Logo"));
    EXPECT_EQ(doc.document().Undo(), slot("Logo"));
    EXPECT_EQ(doc.document().Undo(), frame);
    EXPECT_EQ(doc.document().Field(frame).angleIndex(), 0);
}

TEST_F(PanesTest, TheLabelsSizeIsHeldToTheModelsRange)
{
    frmDocument& doc = newDocument();
    const int wide = services->models().GetModelIndexByName(QStringLiteral("RZ7700"));
    edit(kPropScaleModel, QStringLiteral("RZ7700"));
    EXPECT_EQ(doc.document().ScaleModelIndex(), wide);
    EXPECT_EQ(main().propertyWindow()->value(kPropScaleModel), QStringLiteral("RZ7700"));
    // Widths are held between 20 and 80 mm for this model and rounded to whole millimetres, with
    // halves going to the even number: 60.5 gives 60 and 61.5 gives 62.
    const struct {
        const char* typed;
        int width;
    } cases[] = {{"200", 80}, {"10", 20}, {"60.5", 60}, {"61.5", 62}};
    for (const auto& c : cases) {
        edit(kPropLabelWidth, QString::fromLatin1(c.typed));
        EXPECT_EQ(doc.document().HoriRulerWidth(), c.width) << c.typed;
        // The canvas and the ruler have to follow the width that was accepted, not the one typed.
        // The height stays at 50.
        EXPECT_EQ(doc.canvas()->size(), doc.geometry().canvasSize(c.width, 50)) << c.typed;
        EXPECT_EQ(doc.horiRuler()->size(), c.width);
    }
    // Format numbers are held to a range too: 250 is cut to 50.
    edit(kPropFormatNo, QStringLiteral("250"));
    EXPECT_EQ(doc.document().FormatNo(), 50);
}

TEST_F(PanesTest, AValueThatIsNoNumberIsRefusedInPlaceWithItsOldValue)
{
    frmDocument& doc = newDocument();
    const int frame = slot("Frame");
    doc.ToolboxItemClicked(frame);
    const FieldRecord before = doc.document().Field(frame);
    // The cases cover plain words, a number followed by a letter and a decimal comma. "12x" has to
    // be refused as a whole and not read as 12.
    const struct {
        int id;
        const char* typed;
    } cases[] = {{kPropX, "abc"}, {kPropY, "12x"}, {kPropWidth, "wide"}, {kPropHeightInDot, "1,5"}};
    for (const auto& c : cases) {
        // The value and caption are read before the edit, as the message names both and the value
        // must be the same afterwards.
        const QString old = main().propertyWindow()->value(c.id);
        const QString caption = main().propertyWindow()->item(c.id)->text(0);
        MessageBoxes::clearHistory();
        edit(c.id, QString::fromLatin1(c.typed));
        EXPECT_TRUE(FieldRecordsEqual(doc.document().Field(frame), before)) << c.typed;
        EXPECT_EQ(main().propertyWindow()->value(c.id), old) << c.typed;
        ASSERT_EQ(MessageBoxes::history().size(), 1) << c.typed;
        EXPECT_EQ(MessageBoxes::history().back().text,
                  QStringLiteral("\"%1\" is no number: %2 keeps its value %3.").arg(QString::fromLatin1(c.typed), caption, old));
        // The item opens again on its old value, for the number to be typed anew.
        EXPECT_EQ(main().propertyWindow()->grid()->currentItem(), main().propertyWindow()->item(c.id)) << c.typed;
        QLineEdit* editor = nullptr;
        for (auto* line : main().propertyWindow()->grid()->viewport()->findChildren<QLineEdit*>()) {
            if (line->isVisible())
                editor = line;
        }
        ASSERT_NE(editor, nullptr) << c.typed;
        EXPECT_EQ(editor->text(), old) << c.typed;
    }
    // The label's own items too.
    doc.SelectField(-1);
    settle();
    MessageBoxes::clearHistory();
    edit(kPropLabelWidth, QStringLiteral("abc"));
    EXPECT_EQ(doc.document().HoriRulerWidth(), 55);
    EXPECT_EQ(main().propertyWindow()->value(kPropLabelWidth), QStringLiteral("55 (mm)"));
    EXPECT_EQ(MessageBoxes::history().size(), 1);
    // No refusal became an undo step: the last one is still the placing.
    EXPECT_EQ(doc.document().Undo(), frame);
    EXPECT_FALSE(doc.document().Field(frame).bUsed);
}

TEST_F(PanesTest, ALabelSizeThatMovesFieldsAsksFirstAndIsOneUndoStep)
{
    frmDocument& doc = newDocument();
    const int shop = slot("Shop Name 1");
    doc.ToolboxItemClicked(shop);
    // The label's height is offered only while no field is selected; settle() lets the grid change
    // over before the edit.
    doc.SelectField(-1);
    settle();
    const FieldRecord before = doc.document().Field(shop);
    // Takes the lowest height that the model allows, but at least 20, so that the typed value
    // isn't changed by the range and the question names it as typed.
    const int low = std::max(doc.document().Model().minHeight, 20);
    ASSERT_LT(low, 47) << "the field at 47 mm must leave a lower label";
    const QString typed = QString::number(low);

    // No: nothing changes.
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    MessageBoxes::clearHistory();
    edit(kPropLabelHeight, typed);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().back().text,
              QStringLiteral("A label of 55 x %1 mm moves or shrinks these fields: Shop Name 1.\r\nChange the label size?")
                  .arg(low));
    EXPECT_EQ(doc.document().VertRulerHeight(), 50);
    EXPECT_EQ(main().propertyWindow()->value(kPropLabelHeight), QStringLiteral("50 (mm)"));
    // After No, the field is compared as a whole record, because a move tried out before the
    // question must not leave a trace either.
    EXPECT_TRUE(FieldRecordsEqual(doc.document().Field(shop), before));

    // Yes: the label and the field it moved change together, as one step.
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    edit(kPropLabelHeight, typed);
    EXPECT_EQ(doc.document().VertRulerHeight(), low);
    EXPECT_FALSE(FieldRecordsEqual(doc.document().Field(shop), before));
    EXPECT_EQ(doc.canvas()->size(), doc.geometry().canvasSize(55, low));
    // One undo has to bring back both the label's height and the field. With two steps, one of
    // them would still be changed here. Canvas and grid are checked as they have to follow undo as
    // well.
    main().ExecuteCommand(kEditUndo);
    EXPECT_EQ(doc.document().VertRulerHeight(), 50);
    EXPECT_TRUE(FieldRecordsEqual(doc.document().Field(shop), before));
    EXPECT_EQ(doc.canvas()->size(), doc.geometry().canvasSize(55, 50));
    EXPECT_EQ(main().propertyWindow()->value(kPropLabelHeight), QStringLiteral("50 (mm)"));
    main().ExecuteCommand(kEditRedo);
    EXPECT_EQ(doc.document().VertRulerHeight(), low);
    EXPECT_EQ(doc.vertRuler()->size(), low);

    // A size that moves nothing asks nothing.
    MessageBoxes::clearHistory();
    // A higher label leaves the field room, so no question may come. The expected height allows
    // for models whose largest height is below 60.
    edit(kPropLabelHeight, QStringLiteral("60"));
    EXPECT_EQ(doc.document().VertRulerHeight(), std::min(60, doc.document().Model().maxHeight));
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

} // namespace

namespace {

// Adds helpers for a value that is still being typed when something else takes over. The tests
// check that the value goes to the field and document it was typed for, and not to those that are
// current a moment later.
class GridEditTest : public PanesTest {
protected:
    // Opens the value's editor and types into it without ending the editing.
    QLineEdit* typeWithoutEnter(int id, const QString& value)
    {
        frmProperty* grid = main().propertyWindow();
        QTreeWidgetItem* item = grid->item(id);
        EXPECT_NE(item, nullptr) << id;
        if (!item)
            return nullptr;
        grid->grid()->setFocus();
        // Making the value current opens its editor.
        grid->grid()->setCurrentItem(item, 1);
        settle();
        QLineEdit* line = nullptr;
        for (auto* w : grid->grid()->viewport()->findChildren<QLineEdit*>()) {
            if (w->isVisible())
                line = w;
        }
        EXPECT_NE(line, nullptr) << id;
        if (!line)
            return nullptr;
        // The editor has to hold the focus, because it is losing it that ends the editing in these
        // tests.
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, value);
        return line;
    }
    // A press and release of the pointer where a user's pointer goes: through
    // the window, to the widget under the pointer.
    void clickOn(QWidget* on, const QPoint& at)
    {
        QWindow* window = main().windowHandle();
        // Events sent to the window take the same way as real ones, so Qt picks the widget and
        // moves the focus itself. `on` has to lie inside the main window for mapTo to work.
        const QPoint p = on->mapTo(&main(), at);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
        settle();
    }
};

TEST_F(GridEditTest, AValueTypedForAFieldGoesToThatFieldWhenTheUserClicksAnother)
{
    main().activateWindow();
    // Focus changes reach the widgets only in an active window; without this the open editor might
    // never notice that it lost the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    frmDocument& doc = newDocument();
    const int commodity = slot("Commodity");
    const int shop = slot("Shop Name 1");
    doc.ToolboxItemClicked(shop);
    doc.ToolboxItemClicked(commodity);
    settle();
    ASSERT_EQ(doc.document().Selected(), commodity);
    const FieldRecord shopBefore = doc.document().Field(shop);
    // Makes sure that the field isn't at 9 mm already, as the checks below would then pass without
    // any change.
    ASSERT_NE(doc.document().Field(commodity).sngX, 9.0f);

    ASSERT_NE(typeWithoutEnter(kPropX, QStringLiteral("9")), nullptr);
    // The pointer takes the other field while the value is still being typed.
    clickOn(doc.fieldControl(shop), doc.fieldControl(shop)->rect().center());
    EXPECT_EQ(doc.document().Selected(), shop);
    // An exact comparison is possible here: 9 mm is 72 dots and 20 mm is 160, so neither value is
    // changed by rounding and both are exact as floats.
    EXPECT_EQ(doc.document().Field(commodity).sngX, 9.0f);
    EXPECT_TRUE(FieldRecordsEqual(doc.document().Field(shop), shopBefore));
    EXPECT_EQ(main().propertyWindow()->value(kPropName), QStringLiteral("Shop Name 1"));
    // The value is one undo step of the field it was typed for.
    EXPECT_EQ(doc.document().Undo(), commodity);
    EXPECT_NE(doc.document().Field(commodity).sngX, 9.0f);

    // A click on the label where no field lies: the label is selected, the
    // value still reaches the field.
    doc.SelectField(commodity);
    settle();
    ASSERT_NE(typeWithoutEnter(kPropY, QStringLiteral("20")), nullptr);
    // A point 3 pixels in from the lower right corner; the check below confirms that no field or
    // node lies there, so the click reaches the canvas itself.
    const QPoint empty(doc.canvas()->width() - 3, doc.canvas()->height() - 3);
    ASSERT_EQ(doc.canvas()->childAt(empty), nullptr);
    clickOn(doc.canvas(), empty);
    EXPECT_EQ(doc.document().Selected(), -1);
    EXPECT_EQ(doc.document().Field(commodity).sngY, 20.0f);
    EXPECT_EQ(main().propertyWindow()->value(kPropLabelWidth), QStringLiteral("55 (mm)"));
}

TEST_F(GridEditTest, AValueTypedInOneDocumentStaysInItWhenAnotherBecomesActive)
{
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    frmDocument& first = newDocument();
    const int commodity = slot("Commodity");
    first.ToolboxItemClicked(commodity);
    frmDocument& second = newDocument();
    // Both documents have the same field selected, so a value sent to the wrong document would
    // find a matching field there and change it without any error.
    second.ToolboxItemClicked(commodity);
    const FieldRecord secondBefore = second.document().Field(commodity);
    QMdiArea* area = main().findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    // The document's parent widget is its MDI window, which is what the area activates.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first.parentWidget()));
    settle();
    ASSERT_EQ(main().propertyWindow()->value(kPropName), QStringLiteral("Commodity"));

    ASSERT_NE(typeWithoutEnter(kPropX, QStringLiteral("9")), nullptr);
    // The switch is made in code while the editor is open, with no click to take the focus first.
    // The value still has to be stored in the first document before the grid turns to the second.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second.parentWidget()));
    settle();
    EXPECT_EQ(first.document().Field(commodity).sngX, 9.0f);
    EXPECT_TRUE(FieldRecordsEqual(second.document().Field(commodity), secondBefore));
    // The grid shows the active document's field.
    EXPECT_EQ(main().propertyWindow()->value(kPropX), PropertyRows::millimetres(secondBefore.sngX));
}

} // namespace
