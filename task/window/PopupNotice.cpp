/*
 * Builds a frameless, always-on-top notice once and reuses it for each message. showMessage()
 * fills the labels, fits the size, moves the window through place(), shows it and restarts the
 * closing timer. The timer and the close button both only close the widget, which hides it and
 * leaves it ready for the next call.
 */
#include "task/window/PopupNotice.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace zd::zoltbot {

PopupNotice::PopupNotice(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PopupMsg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(240.0 / 255.0);
    setAutoFillBackground(true);
    m_icon = new QLabel(this);
    m_title = new QLabel(this);
    QFont font = m_title->font();
    font.setBold(true);
    font.setUnderline(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_title->setFont(font);
    // Plain text keeps markup characters in a title or message visible as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long message (one line per scale) stays a notification, not a window.
    m_message->setMaximumWidth(440);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("cmdPopupClose"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(m_icon, 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_close, 0, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_message, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    setMinimumWidth(270);
    setMaximumHeight(360);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
}

void PopupNotice::showMessage(const QString& message, const QString& title, int kind, const QString& errorTitle,
                              const QString& infoTitle)
{
    m_kind = kind;
    // The caller's title wins; otherwise kind 0 takes errorTitle and any other kind infoTitle.
    m_title->setText(!title.isEmpty() ? title : (kind == 0 ? errorTitle : infoTitle));
    m_message->setText(message);
    if (kind == 0 || kind == 1) {
        const QIcon icon =
            style()->standardIcon(kind == 0 ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation);
        m_icon->setPixmap(icon.pixmap(16, 16));
        m_icon->show();
    } else {
        // The notice is reused, so the picture of an earlier message has to be taken away.
        m_icon->clear();
        m_icon->hide();
    }
    adjustSize();
    // The size must be final before place() reads it. A fitted 300 x 90 becomes 300 x 120, while
    // setMaximumHeight() still caps a tall one at 360.
    resize(qMax(width(), 270), qMax(height(), 120));
    place();
    show();
    raise();
    // Starting a running timer restarts it, so a message that replaces another gets the full time.
    m_timer->start(kShowMs);
}

QString PopupNotice::title() const
{
    return m_title->text();
}

QString PopupNotice::message() const
{
    return m_message->text();
}

void PopupNotice::place()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // With an available area of 1920 x 1040 at the origin, right() is 1919 and bottom() 1039, so a
    // 270 x 120 notice goes to (1641, 911).
    move(area.right() - width() - 8, area.bottom() - height() - 8);
}

} // namespace zd::zoltbot
