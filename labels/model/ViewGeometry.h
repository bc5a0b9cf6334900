#pragma once
// Where the parts of a label document window stand, in screen pixels: one
// conversion between millimetres, twips and pixels from the screen's logical
// dots per inch, the window's fixed margins, the canvas size at a zoom, the
// handles around a field, and whether a scroll bar shows.
//
// The canvas counts in screen millimetres: one label millimetre is `zoom`
// canvas millimetres. Rulers and canvas start 500 twips from the window's
// left and top edges, less the scroll bars' values.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

namespace zd::tagcraft {

struct FieldBox;

class ScreenUnits {
public:
    explicit ScreenUnits(double dpiX = 96, double dpiY = 96) : m_dpiX(dpiX), m_dpiY(dpiY) {}

    double dpiX() const { return m_dpiX; }
    double dpiY() const { return m_dpiY; }
    double mmToPxX(double mm) const { return mm * m_dpiX / 25.4; }
    double mmToPxY(double mm) const { return mm * m_dpiY / 25.4; }
    double pxToMMX(double px) const { return px * 25.4 / m_dpiX; }
    double pxToMMY(double px) const { return px * 25.4 / m_dpiY; }
    double twipsToPxX(double twips) const { return twips * m_dpiX / 1440.0; }
    double twipsToPxY(double twips) const { return twips * m_dpiY / 1440.0; }
    double pxToTwipsX(double px) const { return px * 1440.0 / m_dpiX; }
    double pxToTwipsY(double px) const { return px * 1440.0 / m_dpiY; }

private:
    double m_dpiX;
    double m_dpiY;
};

class ViewGeometry {
public:
    // Window margins and scroll steps, in twips.
    static constexpr double kMarginTwips = 500;
    static constexpr double kSmallStepTwips = 200;
    static constexpr double kLargeStepTwips = 500;
    // Ruler thickness (plus one pixel) and the handles' side, in canvas millimetres.
    static constexpr double kRulerMM = 5;
    static constexpr double kHandleMM = 1.7;
    // A field drag scrolls the view by this much per step, in twips.
    static constexpr double kAutoScrollTwips = 20;

    ViewGeometry(ScreenUnits units, double zoom) : m_units(units), m_zoom(zoom) {}

    const ScreenUnits& units() const { return m_units; }
    double zoom() const { return m_zoom; }

    // Canvas pixels per label millimetre (the twips-per-millimetre factors
    // of the old window, in pixels).
    double pxPerLabelMMX() const { return m_units.mmToPxX(m_zoom); }
    double pxPerLabelMMY() const { return m_units.mmToPxY(m_zoom); }

    int marginX() const;
    int marginY() const;
    // Ruler thickness: 5 mm plus one pixel.
    int rulerThicknessX() const;
    int rulerThicknessY() const;

    // The canvas: the label at the zoom plus one pixel each way.
    QSize canvasSize(int labelWidth, int labelHeight) const;
    // A field's box on the label in canvas pixels.
    QRectF boxToCanvas(const FieldBox& box) const;
    // A canvas point in label millimetres from the label's left and top edges.
    QPointF canvasToLabel(const QPointF& px) const;

    // The eight handles centred on the corners and edge middles of the
    // control: 0 top-left, 1 middle left, 2 bottom-left, 3 middle top, 4
    // middle bottom, 5 top-right, 6 middle right, 7 bottom-right.
    static std::array<QRectF, 8> handleRects(const QRectF& control, const QSizeF& handle);
    QSizeF handleSize() const;

private:
    ScreenUnits m_units;
    double m_zoom;
};

// One scroll bar of the document window, laid out again at every resize: it
// shows while the label and its margins do not fit, hides once the window is
// a margin wider than the label needs (the view then returns to the start),
// and keeps its state in the band between.
struct ScrollBarState {
    bool visible = false;
    int value = 0;
    int maximum = 0;

    // inner: the window's inner width (height); need: the label at the zoom
    // plus the margin plus the other bar's thickness when it shows; margin:
    // the margin in pixels.
    void fit(int inner, int need, int margin);
};

} // namespace zd::tagcraft
