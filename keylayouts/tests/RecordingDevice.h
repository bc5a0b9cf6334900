// A paint device that keeps what is painted on it instead of pixels: each
// rectangle, path and text with the pen, brush and font it was painted with,
// in millimetres of the page. Its resolution is 254 dots per inch, ten dots
// to a millimetre.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace padmaptest {

struct Painted {
    enum Kind { Rect, Path, Text } kind;
    QRectF mm;        // the bounds on the page in millimetres
    QString text;     // a text item's text
    QPen pen;
    QBrush brush;
    QFont font;
};

class RecordingDevice : public QPaintDevice {
public:
    static constexpr int kDpi = 254;
    static constexpr double kDotsPerMm = 10.0;

    RecordingDevice();
    ~RecordingDevice() override;

    QPaintEngine* paintEngine() const override;
    const std::vector<Painted>& painted() const { return m_painted; }
    std::vector<Painted> ofKind(Painted::Kind kind) const;
    // The texts whose start (left end, half height) lies inside the
    // rectangle, top to bottom.
    QStringList textsIn(const QRectF& mm) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class RecordingEngine;
    std::unique_ptr<QPaintEngine> m_engine;
    std::vector<Painted> m_painted;
};

} // namespace padmaptest
