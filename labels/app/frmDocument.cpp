/*
 * Shows one label document as a canvas with two rulers and turns mouse, key, grid and toolbox
 * input into edits of it. An edit goes to m_doc first; AdjustLabel then copies the field's shape
 * to its control, and SelectField places the handles around that control and refills the grid, so
 * it has to come after AdjustLabel. Events of the canvas, fields and handles arrive through
 * eventFilter, and a drag runs as press, moves and release with the mouse grabbed. Changes of zoom
 * or label size go through ZoomDocument, which lays everything out anew.
 */
#include "labels/app/frmDocument.h"

#include "common/MessageBoxes.h"
#include "common/windows/UnsavedWork.h"
#include "labels/app/DesignerLook.h"
#include "labels/app/DesignerTextEditor.h"
#include "labels/app/RotatedLabel.h"
#include "labels/app/RulerWidget.h"
#include "labels/app/frmProperty.h"
#include "labels/app/frmToolbox.h"
#include "labels/model/CanvasEditing.h"
#include "labels/model/DesignerServices.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/LayoutFile.h"
#include "labels/model/PropertyRows.h"
#include "labels/model/TextData.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>

#include <cmath>
#include <exception>

namespace zd::tagcraft {

namespace {

// The label: white, with two light grey lines 8 and 10 mm below its top edge.
class LabelCanvas : public QWidget {
public:
    LabelCanvas(QWidget* parent, const frmDocument* owner) : QWidget(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("picCanvas"));
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Taken anew at each painting, so the lines follow the zoom: at zoom 2 the 10 mm line lies
        // 20 screen millimetres down.
        const ViewGeometry g = m_owner->geometry();
        p.setPen(QColor(210, 210, 210));
        for (double mm : {10.0, 8.0}) {
            const double y = std::round(g.units().mmToPxY(mm * g.zoom()));
            p.drawLine(QPointF(0, y), QPointF(width(), y));
        }
        p.setPen(QColor(160, 160, 160));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    const frmDocument* m_owner;
};

// A red dashed guide line across the canvas.
class GuideLine : public QWidget {
public:
    GuideLine(QWidget* parent, Qt::Orientation o, const char* name) : QWidget(parent), m_orientation(o)
    {
        setObjectName(QString::fromLatin1(name));
        // The guides lie over the fields, so without this they would take pointer events meant for
        // the controls beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::red, 1, Qt::DashLine));
        if (m_orientation == Qt::Horizontal)
            p.drawLine(0, 0, width(), 0);
        else
            p.drawLine(0, 0, 0, height());
    }

private:
    Qt::Orientation m_orientation;
};

// Opposite corners share a cursor, 0 with 7 and 2 with 5; 1 and 6 change the width, and 3 and 4
// fall to the default. The numbers must stay in step with the order of ViewGeometry::handleRects
// and with the k that CanvasEditing::ResizeField takes.
Qt::CursorShape handleCursor(int k)
{
    switch (k) {
    case 0:
    case 7:
        return Qt::SizeFDiagCursor;
    case 2:
    case 5:
        return Qt::SizeBDiagCursor;
    case 1:
    case 6:
        return Qt::SizeHorCursor;
    default:
        return Qt::SizeVerCursor;
    }
}

// Rounds to the nearest pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3. A plain cast
// would cut toward zero and shift boxes left of or above the origin differently from the rest.
int px(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

// Takes over the document, or makes an empty one in the services' context when given none. The
// grid and toolbox are only pointed to and may be null. All child widgets must exist before the
// ZoomDocument call at the end, which touches each of them.
frmDocument::frmDocument(DesignerServices& services, frmProperty* grid, frmToolbox* toolbox, Host host,
                         std::unique_ptr<LabelDocument> document, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_grid(grid),
      m_toolbox(toolbox),
      m_host(std::move(host)),
      m_doc(document ? std::move(document) : std::make_unique<LabelDocument>(services.context()))
{
    setObjectName(QStringLiteral("frmDocument"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DesignerBackColor());
    setPalette(pal);

    m_canvas = new LabelCanvas(this, this);
    // The canvas has no mouse handlers of its own; eventFilter handles its presses and moves, as
    // it does for the fields and handles.
    m_canvas->installEventFilter(this);
    m_hRuler = new RulerWidget(Qt::Horizontal, this);
    m_hRuler->setObjectName(QStringLiteral("picHoriRuler"));
    m_vRuler = new RulerWidget(Qt::Vertical, this);
    m_vRuler->setObjectName(QStringLiteral("picVertRuler"));
    connect(m_hRuler, &RulerWidget::pointerAt, this, [this](double p) { HoriRulerHotTrack(p); });
    connect(m_vRuler, &RulerWidget::pointerAt, this, [this](double p) { VertRulerHotTrack(p); });

    m_corner = new QWidget(this);
    m_corner->setObjectName(QStringLiteral("picMM"));
    m_corner->setAutoFillBackground(true);
    m_corner->setPalette(pal);
    auto* mm = new QLabel(QStringLiteral("mm"), m_corner);
    mm->setAlignment(Qt::AlignCenter);
    QFont small = mm->font();
    small.setPixelSize(9);
    mm->setFont(small);

    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("wndHScroll"));
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("wndVScroll"));
    const ScreenUnits units(logicalDpiX(), logicalDpiY());
    // Steps are kept in twips, 1440 to the inch, so they cover the same distance on any screen: at
    // 96 dpi, 15 twips make one pixel. The lower limit of 1 keeps the bar's arrows working at low
    // resolutions.
    m_hScroll->setSingleStep(std::max(1, px(units.twipsToPxX(ViewGeometry::kSmallStepTwips))));
    m_hScroll->setPageStep(std::max(1, px(units.twipsToPxX(ViewGeometry::kLargeStepTwips))));
    m_vScroll->setSingleStep(std::max(1, px(units.twipsToPxY(ViewGeometry::kSmallStepTwips))));
    m_vScroll->setPageStep(std::max(1, px(units.twipsToPxY(ViewGeometry::kLargeStepTwips))));
    m_hScroll->hide();
    m_vScroll->hide();
    // The bar's value is copied to its state before placeView, which reads only the state.
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_hBar.value = v;
        placeView();
    });
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_vBar.value = v;
        placeView();
    });

    m_hLine = new GuideLine(m_canvas, Qt::Horizontal, "picHoriLine");
    m_vLine = new GuideLine(m_canvas, Qt::Vertical, "picVertLine");

    const QString tip = services.GetLangString(objectName(), QStringLiteral("msgDblClickToEdit"));
    const FieldList& fields = *m_doc->context().fields;
    // Each field of the list gets a control up front, used or not, so that a control's index in
    // m_labels equals its slot; fieldControl relies on this. AdjustLabel later decides which ones
    // are visible.
    for (int i = 0; i < fields.size(); ++i) {
        auto* control = new RotatedLabel(m_canvas);
        control->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        control->setSlot(i);
        control->setCaption(fields.at(i).name);
        control->setToolTip(IsTextType(fields.type(i)) ? tip : fields.at(i).name);
        // A frame is taken by its border; a click inside it reaches the field beneath.
        control->setHollow(fields.type(i) == B1);
        control->setMouseTracking(true);
        control->installEventFilter(this);
        control->hide();
        m_labels.push_back(control);
    }
    // Farsi through the Iran System converter reads right to left.
    if (!m_labels.empty() && services.settings().langeCodepageToConvert == 2)
        m_labels.front()->setLayoutDirection(Qt::RightToLeft);

    // The handles are children of the canvas like the fields, so both share one coordinate system
    // and scroll together.
    for (int k = 0; k < 8; ++k) {
        auto* n = new QWidget(m_canvas);
        n->setObjectName(QStringLiteral("lblNode_%1").arg(k));
        n->setAutoFillBackground(true);
        n->setMouseTracking(true);
        n->installEventFilter(this);
        n->hide();
        m_nodes[static_cast<size_t>(k)] = n;
    }

    setWindowTitle(m_doc->Title());
    // Does the first layout of rulers, canvas, fields and handles. It also calls the host's
    // changed callback, which therefore has to cope with being called before this constructor has
    // returned.
    ZoomDocument(m_doc->LabelScale());
}

frmDocument::~frmDocument() = default;

void frmDocument::setTitle(const QString& title)
{
    m_doc->SetTitle(title);
    setWindowTitle(title);
}

// Cuts the links to the window around the document, for when that goes first. Later calls skip the
// emptied callbacks and the null grid and toolbox.
void frmDocument::detachHost()
{
    m_host = Host();
    m_grid = nullptr;
    m_toolbox = nullptr;
}

// Built on each call from the present screen resolution and label scale, so no copy has to be
// refreshed after a zoom. A copy held across SetLabelScale would be out of date.
ViewGeometry frmDocument::geometry() const
{
    return ViewGeometry(ScreenUnits(logicalDpiX(), logicalDpiY()), m_doc->LabelScale());
}

QSize frmDocument::sizeHint() const
{
    const ViewGeometry g = geometry();
    const QSize canvas = g.canvasSize(m_doc->HoriRulerWidth(), m_doc->VertRulerHeight());
    // A margin is counted on both sides, so a label shown at this size has the same space after it
    // as before it.
    return {canvas.width() + 2 * g.marginX(), canvas.height() + 2 * g.marginY()};
}

// Gives nullptr for a slot outside the list, including the -1 of an empty selection.
RotatedLabel* frmDocument::fieldControl(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_labels.size()) ? m_labels[static_cast<size_t>(slot)] : nullptr;
}

QWidget* frmDocument::guideLine(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_hLine : m_vLine;
}

// Runs a step and reports a std::exception under the given source name, because exceptions must
// not travel through the toolkit's event loop. Whatever the step had done before the throw stays
// done; nothing is rolled back.
void frmDocument::guarded(const QString& source, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        m_services.reporter().report(source, QString::fromLocal8Bit(e.what()));
    }
}

void frmDocument::changed()
{
    if (m_host.changed)
        m_host.changed();
}

// --- layout

void frmDocument::ZoomDocument(float zoom)
{
    // Both limits are allowed values. Anything outside them leaves the document's scale and the
    // whole view as they were.
    if (zoom < 0.5f || zoom > 5.0f)
        return;
    // Hidden until the end, so that the user does not see fields jump one by one to the new scale.
    m_canvas->hide();
    // Must come before geometry(), which reads the scale from the document.
    m_doc->SetLabelScale(zoom);
    HoriRulerHotTrack(-1);
    VertRulerHotTrack(-1);
    const ViewGeometry g = geometry();
    m_hRuler->setup(m_doc->HoriRulerWidth(), zoom, g.units());
    m_vRuler->setup(m_doc->VertRulerHeight(), zoom, g.units());
    m_canvas->resize(g.canvasSize(m_doc->HoriRulerWidth(), m_doc->VertRulerHeight()));
    // The handles get their size before SelectField places them, since it measures the first one.
    // Below 3 pixels they could hardly be hit.
    const QSizeF handle = g.handleSize();
    for (QWidget* n : m_nodes)
        n->resize(std::max(3, px(handle.width())), std::max(3, px(handle.height())));
    for (int i = 0; i < m_doc->FieldCount(); ++i)
        AdjustLabel(i);
    // Selecting the same field again changes no selection; it moves the handles to the control's
    // new box.
    SelectField(m_doc->Selected());
    Form_Resize();
    m_canvas->show();
    m_canvas->update();
    changed();
}

void frmDocument::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Fits both scroll bars to the window, then places the view once. Called on each window resize and
// from ZoomDocument, since either the room or the canvas may have changed.
void frmDocument::Form_Resize()
{
    const ViewGeometry g = geometry();
    const QSize S = size();
    const int hh = m_hScroll->sizeHint().height();
    const int vw = m_vScroll->sizeHint().width();
    const QSize canvas = g.canvasSize(m_doc->HoriRulerWidth(), m_doc->VertRulerHeight());

    // A visible bar covers part of the window, so its breadth is added to the other direction's
    // extent: a canvas of 800, a margin of 40 and a bar of 16 ask for 856 pixels. The vertical fit
    // comes second and uses the horizontal bar's new state.
    m_hBar.fit(S.width(), canvas.width() + g.marginX() + (m_vBar.visible ? vw : 0), g.marginX());
    m_vBar.fit(S.height(), canvas.height() + g.marginY() + (m_hBar.visible ? hh : 0), g.marginY());

    m_hScroll->setGeometry(0, S.height() - hh, S.width() - (m_vBar.visible ? vw : 0), hh);
    m_vScroll->setGeometry(S.width() - vw, 0, vw, S.height() - (m_hBar.visible ? hh : 0));
    // Signals are blocked because each setMaximum or setValue could call placeView with only half
    // of the state updated. The value is read back since the bar clamps it to its range, and the
    // state must match what the bar shows.
    for (auto [bar, state] : {std::pair{m_hScroll, &m_hBar}, std::pair{m_vScroll, &m_vBar}}) {
        const QSignalBlocker block(bar);
        bar->setMaximum(std::max(0, state->maximum));
        bar->setValue(state->value);
        state->value = bar->value();
        bar->setVisible(state->visible);
    }
    const int thickness = g.rulerThicknessX();
    m_corner->setGeometry(0, 0, thickness, g.rulerThicknessY());
    if (QWidget* label = m_corner->findChild<QLabel*>())
        label->setGeometry(m_corner->rect());
    placeView();
}

// Moves the canvas and rulers to the scroll position without resizing them. Each ruler follows the
// canvas only along its own direction, which keeps its ticks over the label's millimetres.
void frmDocument::placeView()
{
    const ViewGeometry g = geometry();
    // Scrolling right moves the canvas left: a margin of 40 and a bar value of 100 put its left
    // edge at -60.
    const int left = g.marginX() - m_hBar.value;
    const int top = g.marginY() - m_vBar.value;
    m_hRuler->move(left, 0);
    m_vRuler->move(0, top);
    m_canvas->move(left, top);
    // The rulers stay over a canvas scrolled under them, the corner over both.
    m_hRuler->raise();
    m_vRuler->raise();
    m_corner->raise();
    // Raised last, so that neither the canvas nor a ruler covers the bars.
    m_hScroll->raise();
    m_vScroll->raise();
}

// --- fields, selection, grid and toolbox

void frmDocument::AdjustLabel(int index)
{
    // Brings one control in line with the document: place, rotation, caption, character height and
    // visibility. It does not move the handles; call SelectField afterwards when the field is the
    // selected one.
    RotatedLabel* control = fieldControl(index);
    if (!control)
        return;
    const FieldShape shape = m_doc->AdjustLabel(index);
    const ViewGeometry g = geometry();
    const QRectF box = g.boxToCanvas(shape.box);
    // A very thin field at a small zoom could round to 0 pixels and vanish, so each side keeps at
    // least one.
    control->setGeometry(px(box.left()), px(box.top()), std::max(1, px(box.width())), std::max(1, px(box.height())));
    control->setRotation(shape.rotation);
    control->setCaption(shape.caption);
    // A field of a font shows its caption at the font's height (the
    // character cell holds four of them); the others in the window's font.
    control->setCharHeight(UsesFont(m_doc->TypeOf(index)) ? g.units().mmToPxY(shape.charHeight / 4) : 0);
    control->setVisible(shape.visible);
}

void frmDocument::AdjustAllLabels()
{
    for (int i = 0; i < m_doc->FieldCount(); ++i)
        AdjustLabel(i);
    ResetProperty();
}

// Selects a field, or none for -1, and brings handles, status text and grid in line. The document
// has the last word: the index it returns is used, not the one passed in. It is also called with
// the present selection, just to place the handles again.
void frmDocument::SelectField(int index)
{
    const int selected = m_doc->SelectField(index);
    if (selected < 0) {
        showNodes(false);
        ResetProperty();
        if (m_host.statusText)
            m_host.statusText(QString());
        return;
    }
    RotatedLabel* control = fieldControl(selected);
    if (m_host.statusText)
        m_host.statusText(control->caption());
    showNodes(false);
    // Reads the control's geometry as it is now, so a field that has changed must have gone
    // through AdjustLabel first.
    const auto rects = ViewGeometry::handleRects(QRectF(control->geometry()), QSizeF(m_nodes[0]->size()));
    for (int k = 0; k < 8; ++k)
        m_nodes[static_cast<size_t>(k)]->move(px(rects[static_cast<size_t>(k)].left()),
                                              px(rects[static_cast<size_t>(k)].top()));
    // The selected field comes to the front before showNodes raises the handles, which would
    // otherwise end up beneath it.
    control->raise();
    showNodes(true);
    ResetProperty();
}

// Sets the handles' colour and cursor along with their visibility, since whether a field can be
// resized may change with each selection.
void frmDocument::showNodes(bool visible)
{
    const bool resizable = CanvasEditing::Resizable(*m_doc);
    // An N1 field's size follows its font: its handles are grey and do nothing.
    const QColor colour = visible && m_doc->Selected() >= 0 && !resizable ? QColor(128, 128, 128) : QColor(0, 0, 255);
    for (int k = 0; k < 8; ++k) {
        QWidget* n = m_nodes[static_cast<size_t>(k)];
        QPalette pal = n->palette();
        pal.setColor(QPalette::Window, colour);
        n->setPalette(pal);
        // Only handles that can be dragged get a sizing cursor; the others drop the one they had
        // from an earlier selection.
        if (visible && resizable)
            n->setCursor(handleCursor(k));
        else
            n->unsetCursor();
        n->setVisible(visible);
        n->raise();
    }
}

void frmDocument::ResetProperty()
{
    if (m_grid)
        m_grid->ResetProperty(PropertyRows::ResetProperty(*m_doc), this, m_doc->Selected());
}

void frmDocument::ResetToolbox()
{
    if (m_toolbox)
        m_toolbox->ResetToolbox(m_doc->ToolboxMarks());
}

void frmDocument::Form_Activate()
{
    ResetToolbox();
    ResetProperty();
}

// Empties the shared toolbox and grid, so that they do not go on showing a document that has
// closed.
void frmDocument::Form_Unload()
{
    if (m_toolbox)
        m_toolbox->ClearMarks();
    if (m_grid)
        m_grid->Clear();
}

void frmDocument::HoriRulerHotTrack(double position)
{
    m_hRuler->hotTrack(position);
}

void frmDocument::VertRulerHotTrack(double position)
{
    m_vRuler->hotTrack(position);
}

// True when the change may go on: the item is no label size, no field would be moved, or the user
// agreed. It runs before the document is changed, so a No needs nothing undone.
bool frmDocument::confirmLabelSize(int id, const QString& value)
{
    const std::optional<std::pair<int, int>> size = m_doc->LabelSizeFor(id, value);
    if (!size)
        return true;
    const std::vector<int> moved = m_doc->FieldsFittedInto(size->first, size->second);
    if (moved.empty())
        return true;
    QStringList names;
    for (int slot : moved)
        names << m_doc->context().fields->at(slot).name;
    // The field names are filled in last, so a percent sign followed by a digit in a name is not
    // taken for a place to fill.
    const QString question = m_services.GetLangString(objectName(), QStringLiteral("msgLabelSizeMovesFields"))
                                 .arg(size->first)
                                 .arg(size->second)
                                 .arg(names.join(QStringLiteral(", ")));
    return MessageBoxes::show(this, QString::fromLatin1(DesignerServices::kProgram), question,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No,
                              &m_services.log()) == QMessageBox::Yes;
}

void frmDocument::refuseValue(int id, const QString& value)
{
    // Looked up only now, after the caller has refilled the grid; an item fetched earlier could
    // have been replaced. Without a grid or item the message still appears, with the name and old
    // value left empty.
    QTreeWidgetItem* item = m_grid ? m_grid->item(id) : nullptr;
    // All three texts go into one arg call, so a typed value such as "%2" stays as typed instead
    // of being replaced by the next text.
    const QString text = m_services.GetLangString(objectName(), QStringLiteral("msgNotANumber"))
                             .arg(value.trimmed(), item ? item->text(0) : QString(), item ? item->text(1) : QString());
    MessageBoxes::show(this, QString::fromLatin1(DesignerServices::kProgram), text, QMessageBox::Ok,
                       QMessageBox::Warning, QMessageBox::NoButton, &m_services.log());
    // The item keeps its value and opens again, for the number to be typed anew.
    if (item) {
        m_grid->grid()->setFocus();
        m_grid->grid()->setCurrentItem(item, 1);
        m_grid->grid()->editItem(item, 1);
    }
}

// Applies a grid value to the selected field or the label and updates as much of the view as the
// result calls for. Both a No to the question and a refused value refill the grid, which puts the
// old value back in place of the typed one.
void frmDocument::PropertyChanged(int id, const QString& value)
{
    guarded(QStringLiteral("PropertyChanged"), [&] {
        // Fields that a new label size would move or shrink are not changed unasked.
        if (!confirmLabelSize(id, value)) {
            ResetProperty();
            return;
        }
        const PropertyChange change = m_doc->PropertyChanged(id, value);
        if (change.refused) {
            ResetProperty();
            refuseValue(id, value);
            return;
        }
        // Comes before the field's own update, because a new label size changes the canvas that
        // field is placed on.
        if (change.labelResized)
            ZoomDocument(m_doc->LabelScale());
        if (change.field >= 0) {
            RotatedLabel* control = fieldControl(change.field);
            // Hidden while it changes, so the old box is not seen with new contents; AdjustLabel
            // shows it again if the field is visible.
            control->hide();
            AdjustLabel(change.field);
            SelectField(change.field);
        } else if (change.selectionMoved) {
            SelectField(m_doc->Selected());
        } else {
            ResetProperty();
        }
        changed();
    });
}

void frmDocument::GridValueChanged(int field, int id, const QString& value)
{
    const int selected = m_doc->Selected();
    // The label's own items do not depend on the selection.
    if (field == selected || field < 0) {
        PropertyChanged(id, value);
        return;
    }
    // The pointer took another field (or the label) while the value was
    // being typed: the value is the edited field's, the pointer's choice
    // keeps the selection. A name chosen for the old field selected nothing.
    if (id == kPropName || field >= m_doc->FieldCount() || !m_doc->Field(field).bUsed)
        return;
    // PropertyChanged works on the selection, so the edited field is selected for the call. With
    // field 3 edited and field 5 clicked meanwhile, the value goes to 3 and the selection ends on
    // 5.
    SelectField(field);
    PropertyChanged(id, value);
    SelectField(selected);
}

void frmDocument::ToolboxItemClicked(int slot)
{
    // The document decides whether the click switches the field on or off and what is selected
    // afterwards; control, handles and toolbox marks then follow it. A slot outside the list is
    // ignored.
    guarded(QStringLiteral("ToolboxItemClicked"), [&] {
        if (slot < 0 || slot >= m_doc->FieldCount())
            return;
        m_doc->ToggleField(slot);
        AdjustLabel(slot);
        SelectField(m_doc->Selected());
        ResetToolbox();
        // Takes the keyboard back from the toolbox, so that the Delete key reaches this document.
        setFocus();
        changed();
    });
}

void frmDocument::Undo()
{
    showUndoStep(m_doc->Undo());
}

void frmDocument::Redo()
{
    showUndoStep(m_doc->Redo());
}

// Shows what an undo or redo has changed, going by the number the document returned: kLabelStep
// for the label itself, 0 or more for one field. Any other negative number means that no step was
// taken, and then the host is not told of a change.
void frmDocument::showUndoStep(int field)
{
    if (field == LabelDocument::kLabelStep) {
        // The label's size or model came back: rulers, canvas and every field anew.
        ZoomDocument(m_doc->LabelScale());
    } else if (field >= 0) {
        AdjustLabel(field);
        SelectField(m_doc->Selected());
    } else {
        return;
    }
    ResetToolbox();
    changed();
}

// True only if the layout was opened. A file that is no layout is logged and reported here; it and
// every other failure clear the selection and return false.
bool frmDocument::OpenFromFile(const QString& file)
{
    const LayoutFile::OpenResult result = LayoutFile::OpenFromFile(*m_doc, file);
    if (result.outcome == LayoutFile::Outcome::NotALayout) {
        m_services.Do_Log(QStringLiteral("OpenFromFile ") + file + QStringLiteral(":    ") + result.detail);
        MessageBoxes::show(this, QString::fromLatin1(DesignerServices::kProgram),
                           m_services.GetLangString(QStringLiteral("Global"), QStringLiteral("msgFormatFileError")),
                           QMessageBox::Ok, QMessageBox::Critical);
    }
    if (result.outcome != LayoutFile::Outcome::Opened) {
        SelectField(-1);
        return false;
    }
    setWindowTitle(m_doc->Title());
    // The opened layout may bring another size and scale, so the full layout is needed rather than
    // a pass over the fields.
    ZoomDocument(m_doc->LabelScale());
    return true;
}

bool frmDocument::SaveToFile(const QString& file)
{
    if (!LayoutFile::SaveToFile(*m_doc, file))
        return false;
    // Read back from the document, so the window shows the title it holds after the save.
    setWindowTitle(m_doc->Title());
    return true;
}

void frmDocument::ImportTextData(const QString& file, int fieldType)
{
    TextData::ImportTextData(*m_doc, file, fieldType);
    // The flag is set here after the import, so that QuerySave asks before the imported text is
    // lost.
    m_doc->SetModifiedFlag();
    for (int i = 0; i < m_doc->FieldCount(); ++i)
        AdjustLabel(i);
    SelectField(m_doc->Selected());
}

// --- window events

void frmDocument::mousePressEvent(QMouseEvent* event)
{
    // Reached by presses on the area around the canvas; those on the canvas itself are used up in
    // eventFilter.
    SelectField(-1);
    QWidget::mousePressEvent(event);
}

void frmDocument::mouseMoveEvent(QMouseEvent* event)
{
    unsetCursor();
    const ViewGeometry g = geometry();
    // The position counts from the window, so the ruler's scrolled start is taken off first. With
    // y 140, a ruler at -60 and 10 pixels to the screen millimetre, 200 pixels make 20 mm, which
    // at zoom 2 are 10 mm on the label.
    VertRulerHotTrack(g.units().pxToMMY(event->position().y() - m_vRuler->y()) / g.zoom());
    HoriRulerHotTrack(g.units().pxToMMX(event->position().x() - m_hRuler->x()) / g.zoom());
    QWidget::mouseMoveEvent(event);
}

void frmDocument::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        Form_KeyDown(event->key());
        return;
    }
    QWidget::keyPressEvent(event);
}

// Deletes the selected field, whether the key reached the document or a field control. Without a
// selection it does nothing.
void frmDocument::Form_KeyDown(int key)
{
    // No deletion while a field or handle is being dragged.
    if (key != Qt::Key_Delete || m_doc->Selected() < 0 || QWidget::mouseGrabber())
        return;
    guarded(QStringLiteral("Form_KeyDown"), [&] {
        // Remembered first, because the deletion may clear the selection, and AdjustLabel still
        // needs the slot to bring its control up to date.
        const int field = m_doc->Selected();
        m_doc->DeleteSelected();
        AdjustLabel(field);
        ResetToolbox();
        SelectField(-1);
        changed();
    });
}

// True when the caller may go on and drop the label: it is unmodified, or the question was
// settled. When the host has no save callback, the save step counts as done.
bool frmDocument::QuerySave()
{
    if (!m_doc->IsModified())
        return true;
    const QString question = m_services.GetLangString(objectName(), QStringLiteral("msgWantQuit")) +
                             QStringLiteral(" \"") + windowTitle() + QStringLiteral("\"?");
    // A save that was cancelled or failed keeps the label: going on would lose the changes.
    return UnsavedWork::settle(this, QString::fromLatin1(DesignerServices::kProgram), question,
                               [this] { return !m_host.save || m_host.save(this); }, QMessageBox::Information,
                               &m_services.log());
}

void frmDocument::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open. The grid and toolbox are cleared only after this
    // point, so a cancelled close leaves them filled.
    if (!QuerySave()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// Takes the events of the canvas, field controls and handles before those widgets see them;
// returning true keeps an event from the widget. When a handler throws, handled stays false, so
// the event goes on to the widget as usual.
bool frmDocument::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvas) {
        if (event->type() == QEvent::MouseButtonPress) {
            SelectField(-1);
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* me = static_cast<QMouseEvent*>(event);
            // The event's position counts from the canvas itself, so scrolling needs no correction
            // here, unlike in mouseMoveEvent.
            const QPointF mm = geometry().canvasToLabel(me->position());
            m_canvas->unsetCursor();
            VertRulerHotTrack(mm.y());
            HoriRulerHotTrack(mm.x());
        }
        return QWidget::eventFilter(watched, event);
    }
    if (auto* control = qobject_cast<RotatedLabel*>(watched)) {
        bool handled = false;
        guarded(QStringLiteral("lblLabels"), [&] { handled = fieldEvent(control, event); });
        return handled || QWidget::eventFilter(watched, event);
    }
    for (int k = 0; k < 8; ++k) {
        if (watched == m_nodes[static_cast<size_t>(k)]) {
            bool handled = false;
            guarded(QStringLiteral("lblNode"), [&] { handled = nodeEvent(k, event); });
            return handled || QWidget::eventFilter(watched, event);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Draws the guides through the field's anchor. sngY counts upward from the label's bottom and the
// canvas downward from its top: on a label 50 mm high, an anchor at 10 mm lies 40 mm down.
void frmDocument::placeGuides(int slot)
{
    const ViewGeometry g = geometry();
    const FieldRecord& r = m_doc->Field(slot);
    m_hLine->setGeometry(0, px((m_doc->VertRulerHeight() - r.sngY) * g.pxPerLabelMMY()), m_canvas->width(), 1);
    m_vLine->setGeometry(px(r.sngX * g.pxPerLabelMMX()), 0, 1, m_canvas->height());
    m_hLine->raise();
    m_vLine->raise();
    m_hLine->show();
    m_vLine->show();
}

void frmDocument::hideGuides()
{
    m_hLine->hide();
    m_vLine->hide();
}

// The vertical ruler counts from the top edge, so the anchor's height is turned over just as in
// placeGuides.
void frmDocument::trackAnchor(int slot)
{
    const FieldRecord& r = m_doc->Field(slot);
    VertRulerHotTrack(m_doc->VertRulerHeight() - r.sngY);
    HoriRulerHotTrack(r.sngX);
}

// Runs the drag of a field: the press saves its state and grabs the mouse, each move goes to
// dragStep, and the release files the undo step. The result says whether the event was used up.
bool frmDocument::fieldEvent(RotatedLabel* control, QEvent* event)
{
    const int slot = control->slot();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return true;
        // Has to come before any move, as it keeps the state from which the drag starts;
        // AddToUndoStack at the release belongs to it.
        m_doc->SaveInitStatus(slot);
        SelectField(slot);
        placeGuides(slot);
        trackAnchor(slot);
        // SelectField has just shown the handles; they stay hidden until the release, since they
        // would not follow each step.
        showNodes(false);
        m_canvas->update();
        // Held in the control's own pixels here, whereas nodeEvent stores label millimetres in the
        // same member. Each drag sets it anew at its press.
        m_origin = me->position();
        // The grab keeps the moves coming when the pointer leaves the control, and it is the sign
        // by which Form_KeyDown refuses a deletion.
        control->grabMouse();
        setFocus();
        return true;
    }
    case QEvent::MouseMove: {
        const auto* me = static_cast<QMouseEvent*>(event);
        // Dragging needs the left button alone. With a second button held, or without the grab,
        // the move only updates the ruler marks.
        if (QWidget::mouseGrabber() == control && me->buttons() == Qt::LeftButton && m_doc->Selected() >= 0) {
            dragStep(control, me->position());
        } else {
            const ViewGeometry g = geometry();
            const QPointF at = g.canvasToLabel(QPointF(control->pos()) + me->position());
            VertRulerHotTrack(at.y());
            HoriRulerHotTrack(at.x());
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            // Only the left button ends the drag; the release of any button hides the guides and
            // brings the handles back.
            m_doc->AddToUndoStack(m_doc->Selected());
            if (QWidget::mouseGrabber() == control)
                control->releaseMouse();
        }
        hideGuides();
        SelectField(m_doc->Selected());
        changed();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The toolkit sends a press and a release before the double click, so the field is already
        // selected here.
        editText(slot);
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            Form_KeyDown(Qt::Key_Delete);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void frmDocument::dragStep(RotatedLabel* control, const QPointF& pointer)
{
    const int slot = control->slot();
    showNodes(false);
    const ViewGeometry g = geometry();
    // The pointer counts from the control, which moves with the field: each
    // step carries only the movement since the last one.
    const auto dx = static_cast<float>((pointer.x() - m_origin.x()) / g.pxPerLabelMMX());
    const auto dy = static_cast<float>((pointer.y() - m_origin.y()) / g.pxPerLabelMMY());
    // When the document did not move the field, its control stays put too. The offset then remains
    // in the next pointer position and grows until it is enough for a step, so slow movement is
    // not lost.
    if (!CanvasEditing::DragStep(*m_doc, slot, dx, dy))
        return;
    AdjustLabel(slot);
    // m_origin is left as it was: pressed at 5 and now at 15, the pointer moves the field by 10
    // pixels, and on the moved control it reads 5 again, an offset of 0.
    hideGuides();
    placeGuides(slot);
    trackAnchor(slot);
    // The grid keeps its items; only the position values change.
    if (m_grid)
        m_grid->UpdateValues(PropertyRows::ResetProperty(*m_doc), {kPropX, kPropXInDot, kPropY, kPropYInDot});
    m_canvas->update();
    autoScroll(control, pointer);
}

// Scrolls by one step for each drag step in which the pointer is at or past a window edge. Setting
// a bar's value runs placeView through its signal, which moves the canvas with the field on it.
void frmDocument::autoScroll(RotatedLabel* control, const QPointF& pointer)
{
    const ViewGeometry g = geometry();
    const int stepX = std::max(1, px(g.units().twipsToPxX(ViewGeometry::kAutoScrollTwips)));
    const int stepY = std::max(1, px(g.units().twipsToPxY(ViewGeometry::kAutoScrollTwips)));
    // The far edge is the window's size and the near edge its margin. In a window 600 wide, a
    // pointer at 605 moves a bar from 100 to 115 with a step of 15; the bar's limits end the
    // movement.
    auto scroll = [](QScrollBar* bar, bool visible, double at, int inner, int margin, int step) {
        if (!visible)
            return;
        if (at >= inner)
            bar->setValue(std::min(bar->maximum(), bar->value() + step));
        else if (at <= margin)
            bar->setValue(std::max(bar->minimum(), bar->value() - step));
    };
    // The pointer counts from the control, the control from the canvas and the canvas from the
    // window, so the three are added up.
    scroll(m_vScroll, m_vBar.visible, control->y() + pointer.y() + m_canvas->y(), height(), g.marginY(), stepY);
    scroll(m_hScroll, m_hBar.visible, control->x() + pointer.x() + m_canvas->x(), width(), g.marginX(), stepX);
}

// Runs the resizing of the selected field by handle k, in the same press, move and release order
// as fieldEvent. Offsets are label millimetres passed through AdjustMMtoDot, not pixels.
bool frmDocument::nodeEvent(int k, QEvent* event)
{
    QWidget* node = m_nodes[static_cast<size_t>(k)];
    const ViewGeometry g = geometry();
    auto toMM = [&](const QPointF& p) {
        return QPointF(m_doc->AdjustMMtoDot(static_cast<float>(p.x() / g.pxPerLabelMMX())),
                       m_doc->AdjustMMtoDot(static_cast<float>(p.y() / g.pxPerLabelMMY())));
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* me = static_cast<QMouseEvent*>(event);
        m_origin = toMM(me->position());
        if (me->button() != Qt::LeftButton || !CanvasEditing::Resizable(*m_doc))
            return true;
        m_doc->SaveInitStatus(m_doc->Selected());
        // Clears the point left by an earlier drag, which could otherwise swallow the first move
        // of this one.
        m_lastHandlePointer = QPoint(-1, -1);
        node->grabMouse();
        return true;
    }
    case QEvent::MouseMove: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (!CanvasEditing::Resizable(*m_doc) || QWidget::mouseGrabber() != node || me->buttons() != Qt::LeftButton)
            return true;
        const QPoint raw = me->position().toPoint();
        // A move that repeats the last local point is dropped, so the same offset is not applied
        // to the field twice.
        if (raw == m_lastHandlePointer)
            return true;
        m_lastHandlePointer = raw;
        const QPointF at = toMM(me->position());
        // The handle's place on the label plus the pointer's place on the handle gives the
        // pointer's label position for the rulers.
        const QPointF nodeMM = g.canvasToLabel(QPointF(node->pos()));
        VertRulerHotTrack(nodeMM.y() + at.y());
        HoriRulerHotTrack(nodeMM.x() + at.x());
        const float dx = m_doc->AdjustMMtoDot(static_cast<float>(at.x() - m_origin.x()));
        const float dy = m_doc->AdjustMMtoDot(static_cast<float>(at.y() - m_origin.y()));
        // Kept for the two calls below, which must work on the field that was resized.
        const int field = m_doc->Selected();
        CanvasEditing::ResizeField(*m_doc, k, dx, dy);
        AdjustLabel(field);
        // The handles stand on the new edges: the next offset is only the new movement.
        SelectField(field);
        m_canvas->update();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        // The grab is checked because a press on a grey handle never took it; such a release must
        // not file an undo step.
        if (me->button() == Qt::LeftButton && QWidget::mouseGrabber() == node) {
            node->releaseMouse();
            m_doc->AddToUndoStack(m_doc->Selected());
            changed();
        }
        return true;
    }
    default:
        return false;
    }
}

// Opens the line editor for a text field and writes the accepted lines back; other field types are
// left alone. A cancelled editor returns no lines, and then neither the document nor the host
// hears of a change.
void frmDocument::editText(int slot)
{
    if (!IsTextType(m_doc->TypeOf(slot)))
        return;
    const std::optional<EditedLines> lines = DesignerTextEditor::EditLines(m_services, m_doc->Field(slot), this);
    if (!lines)
        return;
    CanvasEditing::EditTextLines(*m_doc, slot, lines->count, lines->texts, lines->fonts);
    ResetProperty();
    AdjustLabel(slot);
    changed();
}

} // namespace zd::tagcraft
