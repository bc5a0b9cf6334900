/*
 * Turns Qt paint calls into a list of records that a test can search. A QPainter opened on the
 * device fetches the engine, which remembers the latest transform, pen, brush and font and adds a
 * record with the bounds in millimetres for each shape or text item. The records stay in the
 * device in painting order, and the two queries return copies chosen by kind or by position.
 */
#include "keylayouts/tests/RecordingDevice.h"

#include <QPainterPath>
#include <QTextItem>

#include <algorithm>

namespace padmaptest {

// The class has to stay in padmaptest and not in an unnamed namespace: the friend declaration in
// RecordingDevice names this class, and record() writes to the device's private list.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating what an engine lacks, so transforms and
    // shapes arrive here as they were painted.
    explicit RecordingEngine(RecordingDevice& device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the parts marked dirty are taken over; the others keep their last value, since a state
    // update need not carry every setting.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyFont)
            m_font = state.font();
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(Painted::Rect, rects[i], QString());
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record(Painted::Rect, QRectF(rects[i]), QString());
    }
    void drawPath(const QPainterPath& path) override { record(Painted::Path, path.boundingRect(), QString()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        record(Painted::Path, polygon.boundingRect(), QString());
    }
    // The point is the start of the baseline, so the box begins one ascent above it. With y = 50,
    // ascent 8 and descent 2 it runs from 42 to 52.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        record(Painted::Text, QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()),
               item.text());
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
    {
        // A pixmap counts as a Rect, so ofKind(Painted::Rect) returns it too; only its text tells
        // it apart.
        record(Painted::Rect, r, QStringLiteral("pixmap"));
    }

private:
    void record(Painted::Kind kind, const QRectF& logical, const QString& text)
    {
        // Shapes come in the painter's own coordinates. They are mapped to device dots first and
        // then divided by 10, so 100 dots become 10 mm.
        const QRectF device = m_transform.mapRect(logical);
        const QRectF mm(device.x() / RecordingDevice::kDotsPerMm, device.y() / RecordingDevice::kDotsPerMm,
                        device.width() / RecordingDevice::kDotsPerMm, device.height() / RecordingDevice::kDotsPerMm);
        m_device.m_painted.push_back({kind, mm, text, m_pen, m_brush, m_font});
    }

    RecordingDevice& m_device;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
};

// The engine is made before m_painted exists, because members are built in the order of their
// declaration. This works as long as the engine's constructor only keeps the reference.
RecordingDevice::RecordingDevice() : m_engine(std::make_unique<RecordingEngine>(*this)) {}

RecordingDevice::~RecordingDevice() = default;

QPaintEngine* RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    // The sizes must agree with each other: 210 x 297 mm at ten dots per mm is 2100 x 2970, and 10
    // x 25.4 = 254 dots per inch. Font sizes in points are scaled by this resolution.
    switch (metric) {
    case PdmWidth:
        return 2100;
    case PdmHeight:
        return 2970;
    case PdmWidthMM:
        return 210;
    case PdmHeightMM:
        return 297;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kDpi;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return 1 << 24;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // This metric is the pixel ratio times a fixed scale, so returning the scale itself means
        // a ratio of 1.
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}

std::vector<Painted> RecordingDevice::ofKind(Painted::Kind kind) const
{
    std::vector<Painted> out;
    std::copy_if(m_painted.begin(), m_painted.end(), std::back_inserter(out),
                 [kind](const Painted& p) { return p.kind == kind; });
    return out;
}

QStringList RecordingDevice::textsIn(const QRectF& mm) const
{
    std::vector<Painted> texts;
    for (const Painted& p : m_painted) {
        // Only the start of a text is tested, so one that runs past the right edge still belongs
        // to the key it begins in.
        if (p.kind == Painted::Text && mm.contains(QPointF(p.mm.left(), p.mm.center().y())))
            texts.push_back(p);
    }
    // The stable sort keeps texts of equal height in painting order.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Painted& a, const Painted& b) { return a.mm.top() < b.mm.top(); });
    QStringList out;
    for (const Painted& p : texts)
        out << p.text;
    return out;
}

} // namespace padmaptest
