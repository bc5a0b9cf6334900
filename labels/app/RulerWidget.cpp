/*
 * Draws a horizontal or vertical millimetre ruler and reports where the pointer is on it. setup
 * fixes the label size, zoom and screen units and must run before the ruler shows anything useful;
 * painting and pointer positions both depend on them. RulerScale supplies ticks and mark in ruler
 * millimetres, which along and across turn into pixels for either orientation. hotTrack only
 * stores the mark and asks for a repaint.
 */
#include "labels/app/RulerWidget.h"

#include "labels/app/DesignerLook.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zd::tagcraft {

RulerWidget::RulerWidget(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    // Without tracking, move events would come only while a button is held, and pointerAt would
    // stay silent.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DesignerBackColor());
    setPalette(pal);
}

double RulerWidget::along(double rulerMM) const
{
    return m_orientation == Qt::Horizontal ? m_units.mmToPxX(rulerMM) : m_units.mmToPxY(rulerMM);
}

// The ruler's thickness runs along the other screen axis, whose resolution may differ, so the
// conversions are swapped against along().
double RulerWidget::across(double rulerMM) const
{
    return m_orientation == Qt::Horizontal ? m_units.mmToPxY(rulerMM) : m_units.mmToPxX(rulerMM);
}

void RulerWidget::setup(int size, double zoom, const ScreenUnits& units)
{
    m_size = size;
    m_zoom = zoom;
    m_units = units;
    const int length = static_cast<int>(std::lround(along(RulerScale::LengthMM(size, zoom))));
    // The extra pixel makes room for the base line, which is painted at the full thickness.
    const int thickness = static_cast<int>(std::lround(across(RulerScale::kThicknessMM))) + 1;
    if (m_orientation == Qt::Horizontal)
        resize(length, thickness);
    else
        resize(thickness, length);
    update();
}

void RulerWidget::hotTrack(double position)
{
    if (m_mark.move(position, m_size))
        update();
}

void RulerWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool horizontal = m_orientation == Qt::Horizontal;
    // Takes pairs of along and across positions and swaps them for the vertical ruler, so the
    // drawing below is written once.
    auto line = [&](double a1, double c1, double a2, double c2) {
        if (horizontal)
            p.drawLine(QPointF(a1, c1), QPointF(a2, c2));
        else
            p.drawLine(QPointF(c1, a1), QPointF(c2, a2));
    };
    p.setPen(Qt::black);
    const double base = across(RulerScale::kThicknessMM);
    line(0, base, along(m_size * m_zoom) + 1, base);

    QFont f = font();
    // The digits take 45 percent of the thickness but at least 7 pixels: 20 pixels give 9, and 10
    // pixels give 7 instead of 4.
    f.setPixelSize(std::max(7, static_cast<int>(across(RulerScale::kThicknessMM) * 0.45)));
    p.setFont(f);
    const bool vertical = !horizontal;
    for (const RulerTick& t : RulerScale::Ticks(m_size, m_zoom, vertical)) {
        const double a = along(t.along);
        line(a, across(t.from), a, base);
        if (t.numbered) {
            const QString number = QString::number(t.value);
            const QFontMetrics fm(f);
            if (horizontal)
                p.drawText(QPointF(std::round(a + 1), fm.ascent()), number);
            else
                p.drawText(QPointF(std::round(across(0.5)), std::round(a + 1) + fm.ascent()), number);
        }
    }

    const double mark = RulerScale::MarkAlong(m_mark.shown(), m_size, m_zoom);
    if (mark >= 0) {
        p.setPen(QPen(QColor(0, 255, 255), 1, Qt::DotLine));
        line(along(mark), 0, along(mark), base);
    }
}

void RulerWidget::mouseMoveEvent(QMouseEvent* event)
{
    const double px = m_orientation == Qt::Horizontal ? event->position().x() : event->position().y();
    const double mm = m_orientation == Qt::Horizontal ? m_units.pxToMMX(px) : m_units.pxToMMY(px);
    // Ruler millimetres grow with the zoom: 40 mm on the ruler at zoom 2 are 20 mm on the label.
    emit pointerAt(mm / m_zoom);
    QWidget::mouseMoveEvent(event);
}

} // namespace zd::tagcraft
