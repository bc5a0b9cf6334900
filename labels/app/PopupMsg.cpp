/*
 * Shows a layout as a frameless popup that fades in and, unless the layout stays, hides again
 * after a time. The constructor builds the child widgets once; showLayout stops whatever is still
 * running, refills and places them from the layout, then starts the fade and the hide timer.
 * m_layout keeps the current layout, from which the target opacity and the id of a close click are
 * read. The mouse handlers drag the window by an offset remembered at the press.
 */
#include "labels/app/PopupMsg.h"

#include "platform/paths.h"

#include <QApplication>
#include <QBitmap>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

namespace zd::tagcraft {

namespace {
QRect rectOf(const PopupBox& b)
{
    // The box's right and bottom lie just outside it, while this QRect constructor takes the last
    // pixel inside. Left 10 and right 30 give the pixels 10 to 29, a width of 20.
    return QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
}

// The colours the bitmaps paint where they show nothing.
const QColor kCloseTransparent(0, 0, 0);
// A bitmap pixel has to match this colour exactly to become transparent, so it must agree with the
// picture files.
const QColor kIconTransparent(236, 233, 216);
} // namespace

PopupMsg::PopupMsg(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PopupMsg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 240));
    setPalette(pal);

    m_title = new QLabel(this);
    QFont titleFont(QStringLiteral("Arial"), 12);
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    m_title->setFont(titleFont);
    m_icon = new QLabel(this);
    // A report of many scales scrolls within the popup's box.
    m_messageArea = new QScrollArea(this);
    m_messageArea->setFrameShape(QFrame::NoFrame);
    m_messageArea->setWidgetResizable(true);
    m_messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageArea->viewport()->setAutoFillBackground(false);
    m_message = new QLabel;
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setAutoFillBackground(false);
    m_messageArea->setWidget(m_message);
    m_close = new QToolButton(this);
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    // The id is read from m_layout at the click, so it belongs to the layout shown last.
    connect(m_close, &QToolButton::clicked, this, [this] { emit itemClicked(m_layout.closeItemId); });

    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &QWidget::hide);
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
}

QPixmap PopupMsg::picture(const QString& name, const QString& pictures, const QColor& transparent,
                          int standard) const
{
    const QString path = paths::join(pictures, name);
    QPixmap pix;
    // The file wins over the standard picture; an empty name, a missing file and one that fails to
    // load all fall through to it.
    if (!name.isEmpty() && QFileInfo(path).isFile() && pix.load(path)) {
        pix.setMask(pix.createMaskFromColor(transparent));
        return pix;
    }
    // A negative number means that there is no standard picture to fall back on.
    if (standard < 0)
        return {};
    return QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(standard)).pixmap(16, 16);
}

void PopupMsg::showLayout(const PopupLayout& layout, const QString& pictures)
{
    // The timer and fade of an earlier popup must end first, or its pending timeout would hide the
    // new one too soon.
    m_showTimer.stop();
    m_fade->stop();
    hide();
    m_layout = layout;
    m_title->setText(layout.title);
    QString message = layout.message;
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_message->setText(message);
    int standard = -1;
    if (layout.iconFile.contains(QLatin1String("error")))
        standard = QStyle::SP_MessageBoxCritical;
    else if (!layout.iconFile.isEmpty())
        standard = QStyle::SP_MessageBoxInformation;
    m_icon->setPixmap(picture(layout.iconFile, pictures, kIconTransparent, standard));
    m_icon->setVisible(!layout.iconFile.isEmpty());
    m_close->setIcon(QIcon(picture(layout.closeIconFile, pictures, kCloseTransparent, QStyle::SP_TitleBarCloseButton)));

    m_title->setGeometry(rectOf(layout.titleItem));
    m_close->setGeometry(rectOf(layout.closeItem));
    m_icon->setGeometry(rectOf(layout.iconItem));
    m_messageArea->setGeometry(rectOf(layout.messageItem));
    setFixedSize(layout.width, layout.height);
    // The layout's right and bottom are the corner to keep: right 1000 and width 300 put the left
    // edge at 700.
    move(layout.right - layout.width, layout.bottom - layout.height);

    // Fully transparent before show(), so that the popup does not flash up at full strength before
    // the fade.
    setWindowOpacity(0);
    show();
    raise();
    // The fade and the hide timer start together, so the timer has to cover both times: 500 ms of
    // fade and 3000 ms of showing hide the popup after 3500 ms.
    m_fade->setDuration(layout.animationDelayMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(targetOpacity());
    m_fade->start();
    // A failure stays until the user has read it and closes it.
    if (!layout.stays)
        m_showTimer.start(layout.animationDelayMs + layout.showDelayMs);
}

void PopupMsg::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A frameless window needs an edge of its own.
    QPainter p(this);
    p.setPen(QColor(128, 128, 128));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so both
    // shrink by one to keep the right and bottom edges inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PopupMsg::mousePressEvent(QMouseEvent* event)
{
    // Global positions are used for the drag because the window moves under the pointer, which
    // would make local ones shift with every step.
    if (event->button() == Qt::LeftButton)
        m_dragFrom = event->globalPosition().toPoint() - pos();
    QWidget::mousePressEvent(event);
}

void PopupMsg::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragFrom);
    QWidget::mouseMoveEvent(event);
}

} // namespace zd::tagcraft
