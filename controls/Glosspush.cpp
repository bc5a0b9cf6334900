/*
 * Turns Qt's mouse, key and focus events into calls on m_state and carries out the Reaction that
 * comes back: a repaint, clicked(), or both. No input handler draws; paintEvent later reads the
 * colours, caption origin, edge and focus corners from m_state. The caption's Alt key takes a
 * separate path: setCaption grabs it and event() answers it without touching m_state. The size
 * hints and the painting both measure the caption through shownCaption, so they agree on its
 * width.
 */
#include "controls/Glosspush.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

QString Glosspush::defaultCaption()
{
    return QStringLiteral("XP Button");
}

Glosspush::Glosspush(QWidget* parent)
    : Glosspush(defaultCaption(), parent)
{
}

Glosspush::Glosspush(const QString& caption, QWidget* parent)
    : QWidget(parent)
{
    // Key events reach only the widget with the focus, so Space and Enter need it to come by Tab
    // as well as by click.
    setFocusPolicy(Qt::StrongFocus);
    setCaption(caption);
    // Hover follows every move of the pointer, not only moves with a button held.
    setMouseTracking(true);
    // Enter and leave events arrive without this attribute, which would add hover events and
    // repaints of its own to those m_state asks for.
    setAttribute(Qt::WA_Hover, false);
    // In a layout the hinted width is a floor and the hinted height is fixed.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void Glosspush::setCaption(const QString& caption)
{
    // The same text is skipped only if its key is already grabbed or it has none; otherwise the
    // grab is tried again.
    if (caption == m_caption && (m_shortcut != 0 || QKeySequence::mnemonic(caption).isEmpty()))
        return;
    m_caption = caption;
    // The old key goes first, while its id is still known; overwriting m_shortcut would leave the
    // old letter grabbed.
    if (m_shortcut != 0)
        releaseShortcut(m_shortcut);
    const QKeySequence key = QKeySequence::mnemonic(caption);
    m_shortcut = key.isEmpty() ? 0 : grabShortcut(key);
    updateGeometry();
    update();
}

// An "&" is dropped and the character after it copied unread, so "&Save" gives "Save" and "A&&B"
// gives "A&B". An "&" at the very end has nothing to mark and stays.
QString Glosspush::shownCaption() const
{
    QString shown;
    shown.reserve(m_caption.size());
    for (qsizetype i = 0; i < m_caption.size(); ++i) {
        if (m_caption.at(i) == u'&' && i + 1 < m_caption.size())
            ++i;
        shown += m_caption.at(i);
    }
    return shown;
}

bool Glosspush::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->shortcutId() == m_shortcut && m_shortcut != 0) {
            setFocus(Qt::ShortcutFocusReason);
            // Two buttons of one window with the same key: the key moves
            // the focus between them and clicks neither, as standard
            // buttons do.
            if (!shortcut->isAmbiguous())
                emit clicked();
            return true;
        }
    }
    return QWidget::event(event);
}

QColor Glosspush::backColor() const
{
    // An invalid colour stands for "not set". The palette is read at each call, so an unset face
    // follows a palette change.
    return m_backColor.isValid() ? m_backColor : palette().color(QPalette::Window);
}

void Glosspush::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void Glosspush::resetBackColor()
{
    setBackColor(QColor());
}

// A caption 40 pixels wide in a font 15 high gives max(75, 56) by max(23, 25), so 75 by 25;
// minimumSizeHint gives 50 by 25 for it.
QSize Glosspush::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {std::max(75, metrics.horizontalAdvance(shownCaption()) + 16), std::max(23, metrics.height() + 10)};
}

QSize Glosspush::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(shownCaption()) + 10, metrics.height() + 10};
}

void Glosspush::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), m_state.faceColor(isEnabled(), backColor()));

    if (!m_caption.isEmpty()) {
        const QFontMetrics metrics(font());
        // Measured without the "&" because TextShowMnemonic does not draw it; measuring m_caption
        // itself would put the text left of the centre.
        const QSize caption(metrics.horizontalAdvance(shownCaption()), metrics.height());
        const QPoint origin = m_state.captionOrigin(size(), caption);
        painter.setFont(font());
        painter.setPen(GlosspushState::captionColor(isEnabled()));
        // The text at the origin the face's rules give, its Alt key's letter
        // underlined.
        painter.drawText(QRect(origin, caption),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::TextDontClip,
                         m_caption);
    }

    // The edge as a framed 3D rectangle: the top and left lines stop one pixel
    // short of the far corner, the bottom and right lines take it.
    const GlosspushState::Edge edge = m_state.edge();
    // On a 75 by 23 button the top line covers x 0 to 73 and the left line y 0 to 21; x 74 and y
    // 22 belong to the other colour.
    painter.fillRect(0, 0, w - 1, 1, edge.topLeft);
    painter.fillRect(0, 0, 1, h - 1, edge.topLeft);
    painter.fillRect(w - 1, 0, 1, h, edge.bottomRight);
    painter.fillRect(0, h - 1, w, 1, edge.bottomRight);

    if (m_state.focus()) {
        // Width 0 makes a cosmetic pen, one pixel wide under any scaling; the pattern gives one
        // pixel on and one off.
        QPen dotted(GlosspushState::FocusLine, 0);
        dotted.setDashPattern({1, 1});
        painter.setPen(dotted);
        const QRect c = m_state.focusCorners(size());
        painter.drawLine(c.topLeft(), c.topRight());
        painter.drawLine(c.topRight(), c.bottomRight());
        painter.drawLine(c.bottomRight(), c.bottomLeft());
        painter.drawLine(c.bottomLeft(), c.topLeft());
    }
}

void Glosspush::apply(GlosspushState::Reaction reaction)
{
    // update() only queues the repaint, so slots on clicked() run before the new face is painted.
    if (reaction.redraw)
        update();
    if (reaction.click)
        emit clicked();
}

// Only the left button changes the face, but mouseDown goes out for every button. Qt's default
// double-click handler calls this too, so the second press of a double click counts as a press.
void Glosspush::mousePressEvent(QMouseEvent* event)
{
    // Qt keeps sending the pointer's moves to the button until the last
    // button is released, as a captured mouse would.
    if (event->button() == Qt::LeftButton)
        apply(m_state.leftButtonDown());
    const QPoint at = event->position().toPoint();
    emit mouseDown(GlosspushState::buttonBits(event->button()), GlosspushState::shiftBits(event->modifiers()),
                   at.x(), at.y());
}

void Glosspush::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // With a button held, moves arrive from outside the button as well, so the point has to be
    // tested.
    apply(m_state.pointerMoved(rect().contains(at)));
    // A move has no button of its own, so button() would give none here; buttons() gives those
    // held.
    emit mouseMove(GlosspushState::buttonBits(event->buttons()), GlosspushState::shiftBits(event->modifiers()),
                   at.x(), at.y());
}

void Glosspush::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The empty reaction stands for the other buttons: their release sends mouseUp and nothing
    // else.
    GlosspushState::Reaction reaction;
    if (event->button() == Qt::LeftButton)
        reaction = m_state.leftButtonUp(rect().contains(at));
    if (reaction.redraw)
        update();
    // mouseUp goes out before clicked(), which is why the reaction is carried out by hand here and
    // not through apply().
    emit mouseUp(GlosspushState::buttonBits(event->button()), GlosspushState::shiftBits(event->modifiers()),
                 at.x(), at.y());
    if (reaction.click)
        emit clicked();
}

void Glosspush::enterEvent(QEnterEvent* event)
{
    apply(m_state.pointerMoved(true));
    QWidget::enterEvent(event);
}

void Glosspush::leaveEvent(QEvent* event)
{
    apply(m_state.pointerMoved(false));
    QWidget::leaveEvent(event);
}

GlosspushState::Key Glosspush::keyOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        return GlosspushState::Key::Space;
    // Return is the main keyboard's key and Enter the keypad's; both click.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return GlosspushState::Key::Enter;
    default:
        return GlosspushState::Key::Other;
    }
}

void Glosspush::keyPressEvent(QKeyEvent* event)
{
    const GlosspushState::Key key = keyOf(event);
    if (key == GlosspushState::Key::Other) {
        // The base class ignores the key, so it travels on to the parent, where Esc can still
        // close a dialog.
        QWidget::keyPressEvent(event);
        return;
    }
    // An accepted key stops here; an Enter passed on could also press a dialog's default button.
    event->accept();
    apply(m_state.keyDown(key));
}

void Glosspush::keyReleaseEvent(QKeyEvent* event)
{
    const GlosspushState::Key key = keyOf(event);
    if (key == GlosspushState::Key::Other) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // A held key repeats as release and press pairs; only the real release
    // ends a Space press.
    if (event->isAutoRepeat())
        return;
    apply(m_state.keyUp(key));
}

void Glosspush::focusInEvent(QFocusEvent* event)
{
    apply(m_state.focusChanged(true));
    QWidget::focusInEvent(event);
}

void Glosspush::focusOutEvent(QFocusEvent* event)
{
    apply(m_state.focusChanged(false));
    QWidget::focusOutEvent(event);
}

void Glosspush::changeEvent(QEvent* event)
{
    // The enabled flag picks the face and caption colours, and the palette supplies an unset back
    // colour. A font change also alters the size hints, so the layout has to ask again.
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        update();
        break;
    case QEvent::FontChange:
        updateGeometry();
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}
