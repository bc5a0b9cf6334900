#pragma once
// A paint device that keeps what was drawn on it instead of pixels: each
// text with the point it starts at, its font and the clip it was drawn
// under, and each line. Window and report tests read it to see what a
// painter drew without looking at an image.
//
// Its resolution is 1440 dots to the inch, so a painter on it works in twips.
#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zd::test {

struct DrawnText {
    QString text;
    QPointF at;          // the start of the baseline, in device units
    QFont font;
    bool clipped = false;
    QRectF clip;         // in device units, when clipped
};

class RecordingPaintDevice : public QPaintDevice {
public:
    explicit RecordingPaintDevice(QSize size = QSize(11906, 16838), int dotsPerInch = 1440);
    ~RecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override;

    std::vector<DrawnText> texts;
    std::vector<QLineF> lines;

    void clear();
    // The texts in the order drawn.
    QStringList textList() const;
    // The first drawn text equal to the given one; nullptr when none.
    const DrawnText* find(const QString& text) const;
    // The texts whose baseline lies at y (within half a unit), left to right.
    QStringList textsOnBaseline(double y) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    int m_dpi;
    std::unique_ptr<QPaintEngine> m_engine;
};

} // namespace zd::test
