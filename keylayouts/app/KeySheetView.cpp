/*
 * Draws a key sheet as one label per key on a scrolled canvas and handles focus and activation.
 * DrawPDMLayout replaces the labels and connects their signals: activation is passed on to the
 * view's user, arrow keys come back as a wanted row and column, and a label that gains focus
 * reports itself. The view keeps one label as the sheet's only Tab stop, between the two
 * neighbours given to setTabNeighbours. Captions are set by creation number, which is the label's
 * position counted from 1.
 */
#include "keylayouts/app/KeySheetView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace zd::padmap {

KeyLabel::KeyLabel(const GridKey& key, QWidget* parent) : QLabel(parent), m_key(key)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMargin(1);
    setFocusPolicy(Qt::ClickFocus);
    setGeometry(KeyGrid::toPixels(key.twips));
    // Until a caption is set, the key shows its layout number, or its creation number when it has
    // none (0).
    setText(QString::number(key.layoutKey != 0 ? key.layoutKey : key.creation));
}

void KeyLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (m_key.layoutKey != 0)
        emit activated(m_key.layoutKey);
}

void KeyLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_key.layoutKey != 0)
            emit activated(m_key.layoutKey);
        // The key press ends here even for a key without a layout number, which activates nothing.
        return;
    case Qt::Key_Left:
        // May name a place outside the grid; moveFocusTo finds no label there and leaves the focus
        // alone.
        emit moveFocus(m_key.row, m_key.column - 1);
        return;
    case Qt::Key_Right:
        emit moveFocus(m_key.row, m_key.column + 1);
        return;
    case Qt::Key_Up:
        emit moveFocus(m_key.row - 1, m_key.column);
        return;
    case Qt::Key_Down:
        emit moveFocus(m_key.row + 1, m_key.column);
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void KeyLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    emit focused(this);
}

void KeyLabel::paintEvent(QPaintEvent* event)
{
    // The label is painted first, so that the focus frame lies on top of its text.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

KeySheetView::KeySheetView(QWidget* parent) : QScrollArea(parent), m_canvas(new QWidget)
{
    m_canvas->setObjectName(QStringLiteral("tbkPDMSheet"));
    // The scroll area takes ownership of the canvas, which was created without a parent.
    setWidget(m_canvas);
    // The canvas keeps the size DrawPDMLayout gives it, and the area scrolls when that is larger
    // than the view.
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    m_canvas->resize(0, 0);
}

void KeySheetView::DrawPDMLayout(const std::vector<GridKey>& keys, const QFont& font)
{
    RemoveKeyLabels();
    QRect extent;
    for (const GridKey& key : keys) {
        auto* label = new KeyLabel(key, m_canvas);
        label->setFont(font);
        connect(label, &KeyLabel::activated, this, &KeySheetView::keyActivated);
        connect(label, &KeyLabel::moveFocus, this, &KeySheetView::moveFocusTo);
        connect(label, &KeyLabel::focused, this, &KeySheetView::setFocusKey);
        m_labels.push_back(label);
        extent |= label->geometry();
        // A child added to a parent that is already visible stays hidden until it is shown.
        label->show();
    }
    // The sheet keeps the grid's origin as its margin on the far sides too.
    const int margin = extent.isEmpty() ? 0 : extent.left();
    // right() is the last pixel inside, hence the + 1. With keys from 10 to 109 the width is 109 +
    // 1 + 10 = 120.
    m_canvas->resize(extent.isEmpty() ? QSize(0, 0) : QSize(extent.right() + 1 + margin, extent.bottom() + 1 + margin));
    setFocusKey(m_labels.empty() ? nullptr : m_labels.front());
}

void KeySheetView::RemoveKeyLabels()
{
    // Takes the old label out of the Tab order before the labels go.
    setFocusKey(nullptr);
    // Later: a label may be in the middle of its own event.
    for (KeyLabel* label : m_labels) {
        label->hide();
        // A label waiting for its deletion can no longer reach this view with a signal.
        label->disconnect(this);
        label->deleteLater();
    }
    m_labels.clear();
    m_canvas->resize(0, 0);
}

KeyLabel* KeySheetView::label(int creation) const
{
    if (creation < 1 || creation > keyCount())
        return nullptr;
    // Holds as long as the keys are drawn in creation order.
    return m_labels[static_cast<size_t>(creation - 1)];
}

void KeySheetView::setCaption(int creation, const QStringList& lines)
{
    if (KeyLabel* l = label(creation))
        l->setText(lines.join(QLatin1Char('\n')));
}

void KeySheetView::setCaptionFont(const QFont& font)
{
    for (KeyLabel* label : m_labels)
        label->setFont(font);
}

void KeySheetView::setTabNeighbours(QWidget* before, QWidget* after)
{
    m_before = before;
    m_after = after;
    // Puts the current key between the new neighbours.
    setFocusKey(m_focusKey);
}

void KeySheetView::setFocusKey(KeyLabel* key)
{
    // The former key can still be clicked but is no longer a Tab stop, so Tab passes the sheet in
    // one step.
    if (m_focusKey && m_focusKey != key)
        m_focusKey->setFocusPolicy(Qt::ClickFocus);
    m_focusKey = key;
    if (!key) {
        // Without a key the two neighbours follow each other directly.
        if (m_before && m_after)
            QWidget::setTabOrder(m_before, m_after);
        return;
    }
    key->setFocusPolicy(Qt::StrongFocus);
    if (m_before && m_after) {
        QWidget::setTabOrder(m_before, key);
        QWidget::setTabOrder(key, m_after);
    }
}

void KeySheetView::moveFocusTo(int row, int column)
{
    for (KeyLabel* label : m_labels) {
        if (label->key().row == row && label->key().column == column) {
            // Made the Tab stop before it gets the focus. Its focused signal then calls
            // setFocusKey again with the same label, which changes nothing.
            setFocusKey(label);
            label->setFocus(Qt::OtherFocusReason);
            ensureWidgetVisible(label);
            return;
        }
    }
}

void KeySheetView::focusLayoutKey(int layoutKey)
{
    // The first label with this layout number wins; if there is none, the focus stays where it is.
    for (KeyLabel* label : m_labels) {
        if (label->key().layoutKey == layoutKey) {
            moveFocusTo(label->key().row, label->key().column);
            return;
        }
    }
}

} // namespace zd::padmap
