#pragma once
// A millimetre ruler of the document window, drawn from RulerScale: ticks,
// numbers and the position mark, remembered and painted again instead of
// drawn by exclusive-or.
#include "labels/model/RulerScale.h"
#include "labels/model/ViewGeometry.h"

#include <QWidget>

namespace zd::tagcraft {

class RulerWidget : public QWidget {
    Q_OBJECT
public:
    RulerWidget(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Sizes and draws the ruler for a label size (whole millimetres) at the zoom.
    void setup(int size, double zoom, const ScreenUnits& units);
    // Moves the mark to a position in label millimetres (the vertical ruler
    // counts it from the label's top edge); -1 removes it.
    void hotTrack(double position);
    const RulerMark& mark() const { return m_mark; }
    int size() const { return m_size; }
    double zoom() const { return m_zoom; }

signals:
    // The pointer moved over the ruler: its position in label millimetres.
    void pointerAt(double position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double along(double rulerMM) const;
    double across(double rulerMM) const;

    Qt::Orientation m_orientation;
    int m_size = 0;
    double m_zoom = 1;
    ScreenUnits m_units;
    RulerMark m_mark;
};

} // namespace zd::tagcraft
