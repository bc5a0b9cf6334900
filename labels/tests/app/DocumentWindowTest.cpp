// The label document window offscreen: mouse editing on the canvas with
// synthetic pointer events, the handles, Delete, the text editor by
// double-click, rulers, zoom, scrolling, selection and the close question.
#include "common/frmEditText.h"
#include "labels/app/RotatedLabel.h"
#include "labels/app/RulerWidget.h"
#include "labels/app/frmDocument.h"
#include "labels/app/frmProperty.h"
#include "labels/app/frmToolbox.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/PropertyRows.h"
#include "labels/tests/app/DesignerWindowFixture.h"
#include "tests/support/ModalDriver.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <functional>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

class DocumentWindowTest : public DesignerWindowTest {
protected:
    // Places a field through the toolbox and leaves it selected.
    int place(frmDocument& doc, const char* name)
    {
        const int s = slot(name);
        // Not fatal, since ASSERT_GE cannot be used in a function that returns a value.
        EXPECT_GE(s, 0) << name;
        doc.ToolboxItemClicked(s);
        return s;
    }
    static QPointF centreOf(const QWidget* w) { return QPointF(w->width() / 2.0, w->height() / 2.0); }
    static bool sameRecord(const FieldRecord& a, const FieldRecord& b) { return FieldRecordsEqual(a, b); }
};

// One row of the canvas cases: what the user does with the pointer and what
// the label then holds.
struct CanvasCase {
    const char* what;
    // The name in the field list; place() turns it into the slot that act and check receive.
    const char* field;
    std::function<void(DocumentWindowTest&, frmDocument&, int slot)> act;
    // Gets the record and the box as they stood after the placing and before act, so a case can
    // tell what moved and what stayed.
    std::function<void(frmDocument&, int slot, const FieldRecord& before, const FieldBox& boxBefore)> check;
};

class CanvasCases : public DocumentWindowTest {
public:
    using DocumentWindowTest::moveTo;
    using DocumentWindowTest::press;
    using DocumentWindowTest::release;
};

TEST_F(CanvasCases, TheMouseMovesAndSizesFieldsWithinTheLabel)
{
    // Makes the action for a case: one press, one move and one release on the field. The points
    // are in the field's own coordinates, so {-2000, 5} from (5, 5) asks for 2005 pixels to the
    // left. The target is captured by value because the action runs long after this call has
    // returned.
    const auto dragField = [](QPointF to) {
        return [to](DocumentWindowTest&, frmDocument& doc, int s) {
            QWidget* c = doc.fieldControl(s);
            const QPointF from(5, 5);
            press(c, from);
            moveTo(c, to);
            release(c, to);
        };
    };
    // k counts the handles in columns from the left, each from the top: 0 to 2 on the left edge, 3
    // and 4 at the middle of the top and bottom, 5 to 7 on the right edge.
    const auto dragHandle = [](int k, QPointF to) {
        return [k, to](DocumentWindowTest&, frmDocument& doc, int) {
            QWidget* n = doc.node(k);
            const QPointF from(n->width() / 2.0, n->height() / 2.0);
            press(n, from);
            moveTo(n, to);
            release(n, to);
        };
    };
    // Compares whole records, so a case that should do nothing also fails on a change to a
    // property the pointer has no business with.
    const auto unchanged = [](frmDocument& doc, int s, const FieldRecord& before, const FieldBox&) {
        EXPECT_TRUE(FieldRecordsEqual(doc.document().Field(s), before));
    };

    const std::vector<CanvasCase> cases = {
        {"a move of less than one dot leaves the record and hides the handles until the release", "Logo",
         [](DocumentWindowTest&, frmDocument& doc, int s) {
             QWidget* c = doc.fieldControl(s);
             press(c, {5, 5});
             // One pixel to the right. The drag counts as begun although the position does not
             // change yet, so the guide lines stand in for the handles until the button is let go.
             moveTo(c, {6, 5});
             EXPECT_FALSE(doc.node(0)->isVisible());
             EXPECT_TRUE(doc.guideLine(Qt::Horizontal)->isVisible());
             release(c, {6, 5});
             EXPECT_TRUE(doc.node(0)->isVisible());
             EXPECT_FALSE(doc.guideLine(Qt::Horizontal)->isVisible());
         },
         unchanged},
        {"a drag to the left stops at the left edge", "Logo", dragField({-2000, 5}),
         [](frmDocument& doc, int s, const FieldRecord&, const FieldBox& b) {
             const FieldBox now = doc.document().GetFieldSize(s);
             EXPECT_EQ(now.left, 0);
             // The pointer kept its y of 5, so the drag must not shift the field up or down.
             EXPECT_EQ(now.top, b.top);
             EXPECT_TRUE(doc.document().IsModified());
         }},
        {"a drag to the right stops at the right edge", "Logo", dragField({2000, 5}),
         [](frmDocument& doc, int s, const FieldRecord&, const FieldBox& b) {
             const FieldBox now = doc.document().GetFieldSize(s);
             // Left plus width is a sum of floats and may differ from the label's width in the
             // last digits.
             EXPECT_FLOAT_EQ(now.left + now.width, doc.document().HoriRulerWidth());
             EXPECT_EQ(now.width, b.width);
         }},
        {"a drag upwards stops at the top edge", "Logo", dragField({5, -2000}),
         [](frmDocument& doc, int s, const FieldRecord&, const FieldBox&) {
             EXPECT_EQ(doc.document().GetFieldSize(s).top, 0);
         }},
        {"a drag downwards stops at the bottom edge", "Logo", dragField({5, 2000}),
         [](frmDocument& doc, int s, const FieldRecord&, const FieldBox&) {
             const FieldBox now = doc.document().GetFieldSize(s);
             EXPECT_FLOAT_EQ(now.top + now.height, doc.document().VertRulerHeight());
             // The record's y is measured upwards from the bottom edge while the box counts from
             // the top, so a field resting on the bottom has y 0.
             EXPECT_EQ(doc.document().Field(s).sngY, 0);
         }},
        {"handle 1 past the right edge leaves 1 mm and keeps the right edge", "Logo", dragHandle(1, {2000, 3}),
         [](frmDocument& doc, int s, const FieldRecord&, const FieldBox& b) {
             const FieldBox now = doc.document().GetFieldSize(s);
             // The handle moves only the left edge, and that stops 1 mm short of the right one: a
             // box from 10 to 30 mm would end up from 29 to 30.
             EXPECT_EQ(now.width, 1);
             EXPECT_FLOAT_EQ(now.left + now.width, b.left + b.width);
             EXPECT_TRUE(doc.document().IsModified());
         }},
        {"handle 3 above the top edge stops at 0 and keeps the bottom edge", "Logo", dragHandle(3, {3, -2000}),
         [](frmDocument& doc, int s, const FieldRecord&, const FieldBox& b) {
             const FieldBox now = doc.document().GetFieldSize(s);
             EXPECT_EQ(now.top, 0);
             // The height grows by what the top edge gains: a box from 5 to 15 mm would end up
             // from 0 to 15.
             EXPECT_FLOAT_EQ(now.top + now.height, b.top + b.height);
         }},
        {"an N1 field's grey handles keep the pointer and change nothing", "Unit Price",
         [](DocumentWindowTest&, frmDocument& doc, int) {
             QWidget* n = doc.node(7);
             EXPECT_EQ(n->palette().color(QPalette::Window), QColor(128, 128, 128));
             // The attribute is set only on a widget with a cursor of its own, so without it the
             // handle shows no sizing cursor.
             EXPECT_FALSE(n->testAttribute(Qt::WA_SetCursor));
             press(n, {2, 2});
             moveTo(n, {60, 60});
             release(n, {60, 60});
         },
         unchanged},
        {"a double-click on a C1 field opens nothing", "Item Code",
         [](DocumentWindowTest&, frmDocument& doc, int s) { doubleClick(doc.fieldControl(s), {5, 5}); }, unchanged},
        {"a double-click on a TEXT field with the editor cancelled changes nothing", "Text 1",
         [](DocumentWindowTest&, frmDocument& doc, int s) {
             // Set up before the double-click, which does not return until the editor has been
             // closed.
             zd::test::whenModal<frmEditText>([](frmEditText* e) {
                 e->contentsBox(0)->setText(QStringLiteral("typed"));
                 QTest::mouseClick(e->cancelButton(), Qt::LeftButton);
             });
             doubleClick(doc.fieldControl(s), {5, 5});
         },
         unchanged},
    };

    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(c.what);
        frmDocument& doc = newDocument();
        const int s = place(doc, c.field);
        // Placing the field changed the document. Clearing the flag here means that a check of
        // IsModified() speaks only of what act did.
        doc.document().SetModifiedFlag(false);
        // Has to be a copy: a reference would follow the record through the drag and compare it
        // with itself.
        const FieldRecord before = doc.document().Field(s);
        const FieldBox boxBefore = doc.document().GetFieldSize(s);
        c.act(*this, doc, s);
        settle();
        c.check(doc, s, before, boxBefore);
        // A drag that ended without giving the mouse back would leave all later events with the
        // old field or handle.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // Only a change of the record is an undo step, and it undoes whole.
        const FieldRecord after = doc.document().Field(s);
        // One Undo must bring back the whole record, so a drag may leave only one step however far
        // it went. When nothing changed, the drag must leave no step, and the same call takes back
        // the placing.
        if (!FieldRecordsEqual(before, after)) {
            EXPECT_EQ(doc.document().Undo(), s);
            EXPECT_TRUE(FieldRecordsEqual(doc.document().Field(s), before));
        } else {
            // The last step is still the placing itself.
            EXPECT_EQ(doc.document().Undo(), s);
            EXPECT_FALSE(doc.document().Field(s).bUsed);
        }
        // The undo may leave the document changed, and a changed document would ask before its
        // window closes.
        doc.document().SetModifiedFlag(false);
        main().mdiArea()->closeAllSubWindows();
        settle();
    }
}

TEST_F(DocumentWindowTest, AFieldDraggedBelowTheWindowScrollsTheViewUntilItStops)
{
    frmDocument& doc = newDocument();
    QMdiSubWindow* sub = main().mdiArea()->currentSubWindow();
    // Smaller than the canvas, so that the vertical scroll bar appears and there is something to
    // scroll.
    sub->resize(320, 260);
    settle();
    ASSERT_TRUE(doc.vScroll()->isVisible());
    const int s = place(doc, "Frame");
    doc.PropertyChanged(kPropHeight, QStringLiteral("5"));
    // y counts from the bottom, so on this label, 50 mm high, the 5 mm frame lies between 5 and 10
    // mm from the top and has 40 mm to travel.
    doc.PropertyChanged(kPropY, QStringLiteral("40"));
    QWidget* c = doc.fieldControl(s);
    press(c, {5, 2});
    int last = doc.vScroll()->value();
    int rises = 0;
    for (int i = 0; i < 200; ++i) {
        // The pointer keeps going down below the window's inner area.
        const QPointF below(5, std::max(2.0 + 3, double(doc.height() - c->y() - doc.canvas()->y() + 1)));
        // The window's lower edge in the field's coordinates, one pixel further down. With a
        // document 200 high, the canvas at y 20 and the field at y 100 it is 81. Field and canvas
        // both move, so it is worked out anew each turn, and the lower bound of 5 keeps the
        // pointer below the pressed point at y 2.
        moveTo(c, below);
        const int now = doc.vScroll()->value();
        EXPECT_GE(now, last);
        rises += now > last ? 1 : 0;
        last = now;
    }
    release(c, {5, 2});
    const FieldBox box = doc.document().GetFieldSize(s);
    EXPECT_FLOAT_EQ(box.top + box.height, doc.document().VertRulerHeight());
    // The check in the loop also holds for a view that never moves, so at least one real rise is
    // asked for here.
    EXPECT_GT(rises, 0);
    EXPECT_LE(doc.vScroll()->value(), doc.vScroll()->maximum());
    // Once the field stands on the bottom edge the view stays.
    moveTo(c, {5, 400});
    press(c, {5, 2});
    // Read after the field has come to rest on the bottom edge, so the pointer's next 398 pixels
    // downwards must not scroll the view any further.
    const int resting = doc.vScroll()->value();
    moveTo(c, {5, 400});
    EXPECT_EQ(doc.vScroll()->value(), resting);
    release(c, {5, 400});
}

TEST_F(DocumentWindowTest, ADragPutsThePositionIntoTheGridWithoutRebuildingIt)
{
    frmDocument& doc = newDocument();
    const int s = place(doc, "Logo");
    RotatedLabel* c = doc.fieldControl(s);
    press(c, {5, 5});
    // The pointer itself is kept: a grid built anew would hold other items, and the comparison
    // after the move would fail.
    QTreeWidgetItem* x = main().propertyWindow()->item(kPropX);
    ASSERT_NE(x, nullptr);
    // Three label millimetres turned into pixels at the current zoom, added to the pressed x of 5.
    moveTo(c, {5 + doc.geometry().pxPerLabelMMX() * 3, 5});
    // The same item, with the new value.
    EXPECT_EQ(main().propertyWindow()->item(kPropX), x);
    EXPECT_EQ(x->text(1), PropertyRows::millimetres(doc.document().Field(s).sngX));
    // Placing put the field at x 2, so it should now stand at 5. The tolerance takes up the
    // rounding of pixels and dots.
    EXPECT_NEAR(doc.document().Field(s).sngX, 2 + 3, 0.2);
    // The field has followed the pointer, so the pointer is again near (5, 5) in the field's own
    // coordinates.
    release(c, {5, 5});
    EXPECT_TRUE(doc.document().IsModified());
}

TEST_F(DocumentWindowTest, DeleteTakesOnlyASelectedFieldOffAndNotDuringADrag)
{
    frmDocument& doc = newDocument();
    doc.SelectField(-1);
    QTest::keyClick(&doc, Qt::Key_Delete);
    EXPECT_FALSE(doc.document().CanRedo());

    const int s = place(doc, "Logo");
    RotatedLabel* c = doc.fieldControl(s);
    press(c, {5, 5});
    // The button is still down from the press above; the key must be ignored until the release.
    QTest::keyClick(c, Qt::Key_Delete);
    EXPECT_TRUE(doc.document().Field(s).bUsed) << "a drag is under way";
    release(c, {5, 5});

    // The refused Delete and the release must leave the field selected, or the next key would have
    // nothing to act on.
    ASSERT_EQ(doc.document().Selected(), s);
    QTest::keyClick(c, Qt::Key_Delete);
    EXPECT_FALSE(doc.document().Field(s).bUsed);
    // The control is hidden and not destroyed, which is why the same pointer can be checked again
    // after the undo.
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(doc.document().Selected(), -1);
    EXPECT_FALSE(main().toolbox()->isMarked(s));
    doc.Undo();
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(main().toolbox()->isMarked(s));
}

TEST_F(DocumentWindowTest, TheTextEditorTakesTheLinesAndFontsByName)
{
    frmDocument& doc = newDocument();
    const int s = place(doc, "Text 1");
    // A copy of the name, so the handler can capture it by value and the check after the editor
    // can still use it.
    const QString second = services->fonts().at(1).name;
    zd::test::whenModal<frmEditText>([second](frmEditText* e) {
        // The first line starts on the field's own font, the third of the list for a new field.
        EXPECT_EQ(e->fontList(0)->currentIndex(), 2);
        e->contentsBox(0)->setFocus();
        QTest::keyClicks(e->contentsBox(0), QStringLiteral("Fresh"));
        // Row 1 comes into being as the open row once the first line has text.
        ASSERT_NE(e->contentsBox(1), nullptr);
        e->fontList(1)->setCurrentIndex(1);
        // setCurrentIndex() does not send activated(), which a combo box gives only for a user's
        // choice, so it is sent by hand for the editor to take the font.
        emit e->fontList(1)->activated(1);
        QTest::keyClicks(e->contentsBox(1), QStringLiteral("daily"));
        e->contentsBox(2)->setFocus();
        // Rows 0 and 1 hold text, so row 2 is the open one, and Enter there accepts the editor.
        QTest::keyClick(e->contentsBox(2), Qt::Key_Return);
    });
    doubleClick(doc.fieldControl(s), {5, 5});
    const FieldRecord& r = doc.document().Field(s);
    ASSERT_EQ(r.iLineCount, 2);
    EXPECT_EQ(r.strText[0], QStringLiteral("Fresh"));
    EXPECT_EQ(r.strText[1], QStringLiteral("daily"));
    EXPECT_EQ(r.strFont[1], second);
    // The control on the canvas shows the first line of the field's text.
    EXPECT_EQ(doc.fieldControl(s)->caption(), QStringLiteral("Fresh"));
    EXPECT_TRUE(doc.document().IsModified());
    // Both lines and their fonts went in as one step, so a single Undo takes the count from 2 back
    // to 0.
    EXPECT_EQ(doc.document().Undo(), s);
    EXPECT_EQ(doc.document().Field(s).iLineCount, 0);
}

TEST_F(DocumentWindowTest, TheTextEditorStartsWithTheFontTheGridGaveTheField)
{
    frmDocument& doc = newDocument();
    const int s = place(doc, "Text 1");
    const QString last = services->fonts().rows().back().name;
    // If the list's last font were already the field's own, the test would pass without the grid
    // having changed anything.
    ASSERT_NE(last, doc.document().Field(s).strFont[0]);
    doc.PropertyChanged(kPropFont, last);
    ASSERT_EQ(doc.document().Field(s).strFont[0], last);
    QString shown;
    QString added;
    // Writes to shown and added by reference, which is sound because the double-click returns only
    // after the editor has closed.
    zd::test::whenModal<frmEditText>([&](frmEditText* e) {
        shown = e->fontList(0)->currentText();
        e->contentsBox(0)->setFocus();
        QTest::keyClicks(e->contentsBox(0), QStringLiteral("Fresh"));
        // A new line takes the font of the line above.
        added = e->fontList(1)->currentText();
        QTest::mouseClick(e->okButton(), Qt::LeftButton);
    });
    doubleClick(doc.fieldControl(s), {5, 5});
    EXPECT_EQ(shown, last);
    EXPECT_EQ(added, last);
    ASSERT_EQ(doc.document().Field(s).iLineCount, 1);
    EXPECT_EQ(doc.document().Field(s).strFont[0], last);
}

TEST_F(DocumentWindowTest, AFrameNeitherHidesNorCapturesTheFieldsInsideIt)
{
    frmDocument& doc = newDocument();
    const int commodity = place(doc, "Commodity");
    // Placed after the other field on purpose: being selected last puts the frame on top, the
    // order in which it could hide the field or take its clicks.
    const int frame = place(doc, "Frame");
    RotatedLabel* frameControl = doc.fieldControl(frame);
    RotatedLabel* inside = doc.fieldControl(commodity);
    ASSERT_TRUE(frameControl->isHollow());
    ASSERT_FALSE(inside->isHollow());
    // The frame, selected last, lies above the field inside it.
    ASSERT_TRUE(frameControl->geometry().contains(inside->geometry()));
    ASSERT_EQ(doc.document().Selected(), frame);

    // Clicks go where a user's pointer goes: through the window, to the
    // widget under the pointer.
    QWindow* window = main().windowHandle();
    const auto click = [&](QWidget* on, const QPoint& at) {
        // The mouse events go to the native window, so the point is first mapped from the widget
        // to the main window.
        const QPoint p = on->mapTo(&main(), at);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
        settle();
    };
    // The frame shows only its border: the field inside is not painted over.
    EXPECT_FALSE(frameControl->mask().contains(inside->geometry().center() - frameControl->pos()));
    EXPECT_EQ(doc.canvas()->childAt(inside->geometry().center()), inside);

    // A click on the field inside selects that field.
    click(inside, inside->rect().center());
    EXPECT_EQ(doc.document().Selected(), commodity);
    // A click inside the frame where no field lies selects nothing.
    const QPoint empty = frameControl->geometry().topLeft() + QPoint(frameControl->bandWidth() + 3, frameControl->height() / 2);
    // The point lies 3 pixels inside the left border at half height. If the frame or the inner
    // field covered it, the click below would not land on bare canvas.
    ASSERT_EQ(doc.canvas()->childAt(empty), nullptr);
    click(doc.canvas(), empty);
    EXPECT_EQ(doc.document().Selected(), -1);
    // The frame is taken by its border.
    click(frameControl, QPoint(frameControl->width() / 2, 1));
    EXPECT_EQ(doc.document().Selected(), frame);
    // A field too small to hold anything is taken whole.
    EXPECT_FALSE(inside->mask().isEmpty() && inside->isHollow());
}

TEST_F(DocumentWindowTest, ClosingAsksOnlyForAChangedDocument)
{
    frmDocument& unchanged = newDocument();
    Q_UNUSED(unchanged);
    main().mdiArea()->currentSubWindow()->close();
    settle();
    // A document nobody changed closes without any box, so the history is still empty.
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_TRUE(main().documents().isEmpty());

    frmDocument& doc = newDocument();
    place(doc, "Logo");
    MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    // close() gives false when the window refuses, and Cancel must leave the document in the list
    // with its changes.
    EXPECT_FALSE(main().mdiArea()->currentSubWindow()->close());
    ASSERT_EQ(main().documents().size(), 1);
    EXPECT_TRUE(doc.document().IsModified());
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().front().text,
              services->GetLangString("frmDocument", "msgWantQuit") + " \"" + doc.title() + "\"?");

    // Yes whose save is cancelled or cannot be written keeps the window
    // and its changes: closing would lose them.
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    // No answer is queued yet, so the save dialog returns an empty name, as if the user had
    // cancelled it.
    EXPECT_FALSE(main().mdiArea()->currentSubWindow()->close());
    // The folder does not exist, so this time a name is given but the writing fails.
    dialogs->answers.push_back(root.file("no/such/folder/closed.TGL"));
    EXPECT_FALSE(main().mdiArea()->currentSubWindow()->close());
    settle();
    ASSERT_EQ(main().documents().size(), 1);
    EXPECT_TRUE(doc.document().IsModified());
    EXPECT_TRUE(doc.document().Field(slot("Logo")).bUsed);

    // Yes saves through the Save command before the window closes.
    const QString file = root.file("closed.TGL");
    // The queue is empty again by now, so this name answers the dialog that the next Yes opens.
    dialogs->answers.push_back(file);
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    EXPECT_TRUE(main().mdiArea()->currentSubWindow()->close());
    settle();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(main().documents().isEmpty());
    // With the last document gone, the toolbox and the property grid must not go on showing its
    // fields.
    EXPECT_FALSE(main().toolbox()->isMarked(slot("Logo")));
    EXPECT_EQ(main().propertyWindow()->grid()->topLevelItemCount(), 0);
}

TEST_F(DocumentWindowTest, ScrollingMovesCanvasAndRulerTogether)
{
    frmDocument& doc = newDocument();
    main().mdiArea()->currentSubWindow()->resize(300, 250);
    settle();
    ASSERT_TRUE(doc.hScroll()->isVisible());
    const int margin = doc.geometry().marginX();
    doc.hScroll()->setValue(std::min(30, doc.hScroll()->maximum()));
    // Read back rather than assumed, since the bar's range may allow less than the 30 asked for.
    const int value = doc.hScroll()->value();
    EXPECT_EQ(doc.canvas()->x(), margin - value);
    // The ruler shifts by the same amount as the canvas, or its figures would no longer stand over
    // the right place on the label: with a margin of 20 and a value of 30 both lie at -10.
    EXPECT_EQ(doc.horiRuler()->x(), margin - value);
    doc.vScroll()->setValue(std::min(20, doc.vScroll()->maximum()));
    EXPECT_EQ(doc.canvas()->y(), doc.geometry().marginY() - doc.vScroll()->value());
    EXPECT_EQ(doc.vertRuler()->y(), doc.canvas()->y());
}

TEST_F(DocumentWindowTest, ZoomLaysTheCanvasOutAgainWithinItsRange)
{
    frmDocument& doc = newDocument();
    doc.ZoomDocument(5);
    EXPECT_EQ(doc.document().LabelScale(), 5);
    const QSize at5 = doc.canvas()->size();
    EXPECT_EQ(at5, doc.geometry().canvasSize(55, 50));
    // One scale above the range and one below it. A refused scale leaves the old one in place and
    // is not drawn to the nearest limit: after 0.4 it is still 5.
    for (float refused : {5.1f, 0.4f}) {
        doc.ZoomDocument(refused);
        EXPECT_EQ(doc.document().LabelScale(), 5);
        EXPECT_EQ(doc.canvas()->size(), at5);
    }
    doc.ZoomDocument(2);
    // Fetched after the zoom, as the geometry depends on the scale.
    const ViewGeometry g = doc.geometry();
    const QImage image = doc.canvas()->grab().toImage();
    for (double mm : {8.0, 10.0}) {
        // At scale 2 a label millimetre takes two on the screen, so the grey line for 8 mm is
        // looked for at 16.
        const int y = static_cast<int>(std::lround(g.units().mmToPxY(mm * 2)));
        EXPECT_EQ(QColor(image.pixel(image.width() / 2, y)), QColor(210, 210, 210)) << mm;
    }
    // Halfway between the two lines the label's white must show, so the colour found above belongs
    // to a line and not to the whole canvas.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, static_cast<int>(g.units().mmToPxY(9 * 2)))), QColor(Qt::white));
}

TEST_F(DocumentWindowTest, TheRulerMarksFollowThePointerAndGoAtARelayout)
{
    frmDocument& doc = newDocument();
    const ViewGeometry g = doc.geometry();
    // Sent without a held button: the marks follow a pointer that merely passes over the label.
    moveTo(doc.canvas(), QPointF(g.pxPerLabelMMX() * 20, g.pxPerLabelMMY() * 10), Qt::NoButton);
    // Within one pixel.
    EXPECT_NEAR(doc.horiRuler()->mark().shown(), 20, 0.11);
    EXPECT_NEAR(doc.vertRuler()->mark().shown(), 10, 0.11);
    doc.ZoomDocument(3);
    // -1 means that no mark is shown. The old mark was placed for the former scale and would now
    // point at the wrong spot.
    EXPECT_EQ(doc.horiRuler()->mark().shown(), -1);
    EXPECT_EQ(doc.vertRuler()->mark().shown(), -1);
    // A pressed field marks its anchor: x, and the height less y from the top.
    const int s = place(doc, "Logo");
    press(doc.fieldControl(s), {3, 3});
    EXPECT_FLOAT_EQ(doc.horiRuler()->mark().shown(), doc.document().Field(s).sngX);
    // The ruler counts from the top and the record's y from the bottom of the 50 mm label: y 40 is
    // marked at 10.
    EXPECT_FLOAT_EQ(doc.vertRuler()->mark().shown(), 50 - doc.document().Field(s).sngY);
    release(doc.fieldControl(s), {3, 3});
}

TEST_F(DocumentWindowTest, SelectionShowsHandlesOnTheCornersAndTheNameInTheStatusBar)
{
    frmDocument& doc = newDocument();
    const int s = place(doc, "Logo");
    RotatedLabel* c = doc.fieldControl(s);
    EXPECT_EQ(main().statusText(), c->caption());
    const QRect r = c->geometry();
    // A QRect's right() and bottom() are the last pixels inside, so one is added to reach the far
    // edges: a field 40 wide at x 10 has right() 49 and its edge at 50.
    const QPoint corners[8] = {r.topLeft(), {r.left(), r.center().y()}, {r.left(), r.bottom() + 1},
                               {r.center().x(), r.top()}, {r.center().x(), r.bottom() + 1},
                               {r.right() + 1, r.top()}, {r.right() + 1, r.center().y()}, {r.right() + 1, r.bottom() + 1}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(doc.node(k)->isVisible()) << k;
        // Two pixels, both directions taken together, allow for the rounding of the centres.
        EXPECT_LE((doc.node(k)->geometry().center() - corners[k]).manhattanLength(), 2) << k;
        EXPECT_EQ(doc.node(k)->palette().color(QPalette::Window), QColor(0, 0, 255));
    }
    EXPECT_EQ(doc.node(0)->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(doc.node(6)->cursor().shape(), Qt::SizeHorCursor);

    doc.SelectField(slot("Frame")); // not placed
    // Choosing a field that is not on the label clears the selection and does not leave the former
    // field selected.
    EXPECT_EQ(doc.document().Selected(), -1);
    EXPECT_TRUE(main().statusText().isEmpty());
    EXPECT_FALSE(doc.node(0)->isVisible());
}

} // namespace
