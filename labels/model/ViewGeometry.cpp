/*
 * Converts label sizes, boxes and points between millimetres and screen pixels, and decides when a
 * scroll bar shows. Margins, ruler thickness and canvas size are rounded to whole pixels, while
 * boxes, points and handles keep their fractions. Margins, rulers and handles depend only on the
 * screen's dots per inch; the canvas, boxes and points also follow the zoom.
 */
#include "labels/model/ViewGeometry.h"

#include "labels/model/LabelDocument.h"

#include <QSize>

#include <cmath>

namespace zd::tagcraft {

int ViewGeometry::marginX() const
{
    // At 96 dots per inch: 500 x 96 / 1440 = 33.3, so 33 pixels.
    return static_cast<int>(std::lround(m_units.twipsToPxX(kMarginTwips)));
}

int ViewGeometry::marginY() const
{
    return static_cast<int>(std::lround(m_units.twipsToPxY(kMarginTwips)));
}

int ViewGeometry::rulerThicknessX() const
{
    return static_cast<int>(std::lround(m_units.mmToPxX(kRulerMM))) + 1;
}

int ViewGeometry::rulerThicknessY() const
{
    return static_cast<int>(std::lround(m_units.mmToPxY(kRulerMM))) + 1;
}

QSize ViewGeometry::canvasSize(int labelWidth, int labelHeight) const
{
    return QSize(static_cast<int>(std::lround(labelWidth * pxPerLabelMMX())) + 1,
                 static_cast<int>(std::lround(labelHeight * pxPerLabelMMY())) + 1);
}

QRectF ViewGeometry::boxToCanvas(const FieldBox& box) const
{
    return QRectF(box.left * pxPerLabelMMX(), box.top * pxPerLabelMMY(), box.width * pxPerLabelMMX(),
                  box.height * pxPerLabelMMY());
}

QPointF ViewGeometry::canvasToLabel(const QPointF& px) const
{
    return QPointF(px.x() / pxPerLabelMMX(), px.y() / pxPerLabelMMY());
}

std::array<QRectF, 8> ViewGeometry::handleRects(const QRectF& c, const QSizeF& h)
{
    // For a control starting at 100, 40 wide, and a handle 6 wide: left 97, middle 117, right 137.
    const double left = c.left() - h.width() / 2;
    const double middleX = c.left() + (c.width() - h.width()) / 2;
    const double right = c.left() + c.width() - h.width() / 2;
    const double top = c.top() - h.height() / 2;
    const double middleY = c.top() + (c.height() - h.height()) / 2;
    const double bottom = c.top() + c.height() - h.height() / 2;
    // The index identifies the handle, so this order must match the numbering in the header.
    return {QRectF(QPointF(left, top), h),     QRectF(QPointF(left, middleY), h),
            QRectF(QPointF(left, bottom), h),  QRectF(QPointF(middleX, top), h),
            QRectF(QPointF(middleX, bottom), h), QRectF(QPointF(right, top), h),
            QRectF(QPointF(right, middleY), h), QRectF(QPointF(right, bottom), h)};
}

QSizeF ViewGeometry::handleSize() const
{
    return QSizeF(m_units.mmToPxX(kHandleMM), m_units.mmToPxY(kHandleMM));
}

void ScrollBarState::fit(int inner, int need, int margin)
{
    if (visible) {
        // With need 400 and margin 33 a visible bar hides from 434 on, but a hidden one shows only
        // below 400.
        if (inner - margin > need) {
            value = 0;
            visible = false;
        }
        // For the same numbers an inner size of 410 leaves 23 to scroll, and 433 leaves 0.
        maximum = need + margin - inner;
    } else if (inner < need) {
        visible = true;
        maximum = need + margin - inner;
    }
}

} // namespace zd::tagcraft
