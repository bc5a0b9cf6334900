#include "labels/app/RotatedLabel.h"

#include <QPainter>

#include <algorithm>

namespace zd::tagcraft {

RotatedLabel::RotatedLabel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::ClickFocus);
}

void RotatedLabel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void RotatedLabel::setRotation(int degrees)
{
    const int normal = ((degrees % 360) + 360) % 360;
    if (normal == m_rotation)
        return;
    m_rotation = normal;
    update();
}

void RotatedLabel::setCharHeight(double pixels)
{
    m_charHeight = pixels;
    update();
}

void RotatedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillRect(rect(), QColor(255, 255, 224, 200));
    p.setPen(QPen(QColor(96, 96, 96), 1, Qt::DotLine));
    p.drawRect(r);

    // The caption lies along the field's own frame: turned with the field.
    const bool across = m_rotation == 90 || m_rotation == 270;
    const QSizeF own = across ? QSizeF(height(), width()) : QSizeF(width(), height());
    QFont f = font();
    const double wanted = m_charHeight > 0 ? m_charHeight : QFontMetricsF(f).height();
    const double fitting = std::max(6.0, std::min(wanted, own.height() * 0.8));
    f.setPixelSize(static_cast<int>(fitting));
    p.setFont(f);
    p.setPen(Qt::black);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-m_rotation);
    const QRectF text(-own.width() / 2, -own.height() / 2, own.width(), own.height());
    const QString shown = p.fontMetrics().elidedText(m_caption, Qt::ElideRight, static_cast<int>(own.width()) - 2);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace zd::tagcraft
