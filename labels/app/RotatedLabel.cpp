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

void RotatedLabel::setHollow(bool hollow)
{
    if (hollow == m_hollow)
        return;
    m_hollow = hollow;
    updateMask();
    update();
}

int RotatedLabel::bandWidth() const
{
    // Wide enough to be taken with the pointer, narrow beside the fields inside.
    return std::clamp(std::min(width(), height()) / 16, 3, 6);
}

void RotatedLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void RotatedLabel::updateMask()
{
    const int band = bandWidth();
    // A frame too small to hold anything is taken whole.
    if (!m_hollow || width() <= 2 * band || height() <= 2 * band) {
        clearMask();
        return;
    }
    // Outside the mask the pointer reaches the widgets beneath: the fields
    // inside the frame and the canvas.
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(band, band, -band, -band))));
}

void RotatedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A frame's mask leaves its inside unpainted.
    p.fillRect(rect(), QColor(255, 255, 224, 200));
    p.setPen(QPen(QColor(96, 96, 96), 1, Qt::DotLine));
    p.drawRect(r);
    if (!mask().isEmpty()) {
        const int band = bandWidth();
        p.drawRect(QRectF(rect()).adjusted(band - 0.5, band - 0.5, -band + 0.5, -band + 0.5));
    }

    // The caption lies along the field's own frame: turned with the field.
    const bool across = m_rotation == 90 || m_rotation == 270;
    const QSizeF own = across ? QSizeF(height(), width()) : QSizeF(width(), height());
    QFont f = font();
    const double wanted = m_charHeight > 0 ? m_charHeight : QFontMetricsF(f).height();
    // A hollow frame names itself in its top band.
    const bool inBand = !mask().isEmpty();
    const double room = inBand ? bandWidth() : own.height() * 0.8;
    const double fitting = std::max(6.0, std::min(wanted, room));
    f.setPixelSize(static_cast<int>(fitting));
    p.setFont(f);
    p.setPen(Qt::black);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-m_rotation);
    const QRectF text(-own.width() / 2 + (inBand ? bandWidth() : 0), -own.height() / 2, own.width(),
                      inBand ? bandWidth() : own.height());
    const QString shown = p.fontMetrics().elidedText(m_caption, Qt::ElideRight, static_cast<int>(own.width()) - 2);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace zd::tagcraft
