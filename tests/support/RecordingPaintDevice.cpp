/*
 * Records the text and lines a painter draws, so that tests can search them. A painter on the
 * device gets its engine from paintEngine(); the engine follows the painter's transform and clip
 * through updateState and appends to the device's public lists, which the lookups then read.
 * Recordings pile up over several paintings until clear() is called.
 */
#include "tests/support/RecordingPaintDevice.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zd::test {

namespace {

class RecordingEngine : public QPaintEngine {
public:
    // With all features claimed, the painter leaves transforming to the engine, so points arrive
    // untransformed and are mapped here before they are stored.
    explicit RecordingEngine(RecordingPaintDevice& device) : QPaintEngine(AllFeatures), m_device(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override
    {
        const QPaintEngine::DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        // The transform is taken over first because the clip is mapped with it. Only a bounding
        // rectangle is kept, so a round or rotated clip is recorded larger than it is. When just
        // the enabled flag changes, the last rectangle stays.
        if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
            m_clipped = state.isClipEnabled() && state.clipOperation() != Qt::NoClip;
            if (flags & DirtyClipPath)
                m_clip = m_transform.mapRect(state.clipPath().boundingRect());
            else if (flags & DirtyClipRegion)
                m_clip = m_transform.mapRect(QRectF(state.clipRegion().boundingRect()));
        }
        if (flags & DirtyFont)
            m_font = state.font();
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        DrawnText t;
        t.text = item.text();
        t.at = m_transform.map(p);
        t.font = item.font();
        t.clipped = m_clipped;
        t.clip = m_clip;
        m_device.texts.push_back(t);
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_device.lines.push_back(m_transform.map(lines[i]));
    }

    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_device.lines.push_back(m_transform.map(QLineF(lines[i])));
    }

    // Other shapes are dropped: a frame drawn with drawRect adds nothing to the recorded lines.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}

private:
    RecordingPaintDevice& m_device;
    QTransform m_transform;
    QFont m_font;
    bool m_clipped = false;
    QRectF m_clip;
};

} // namespace

RecordingPaintDevice::RecordingPaintDevice(QSize size, int dotsPerInch)
    : m_size(size), m_dpi(dotsPerInch), m_engine(std::make_unique<RecordingEngine>(*this))
{
}

// Defined here, where QPaintEngine is a complete type, as the unique_ptr needs to delete it.
RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const
{
    return m_engine.get();
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // The default size at 1440 dots gives 11906 * 25.4 / 1440 = 210 mm by 297 mm, an A4 page.
    case PdmWidthMM: return qRound(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM: return qRound(m_size.height() * 25.4 / m_dpi);
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

void RecordingPaintDevice::clear()
{
    texts.clear();
    lines.clear();
}

QStringList RecordingPaintDevice::textList() const
{
    QStringList out;
    for (const DrawnText& t : texts)
        out << t.text;
    return out;
}

// The whole text must match, case included. The pointer leads into texts, so further drawing or
// clear() can leave it dangling.
const DrawnText* RecordingPaintDevice::find(const QString& text) const
{
    for (const DrawnText& t : texts) {
        if (t.text == text)
            return &t;
    }
    return nullptr;
}

QStringList RecordingPaintDevice::textsOnBaseline(double y) const
{
    std::vector<const DrawnText*> on;
    for (const DrawnText& t : texts) {
        // Mapping can leave fractions in y, hence the tolerance: for y = 100, baselines from 99.5
        // to 100.5 count.
        if (std::abs(t.at.y() - y) <= 0.5)
            on.push_back(&t);
    }
    // Texts starting at the same x come in no fixed order.
    std::sort(on.begin(), on.end(), [](const DrawnText* a, const DrawnText* b) { return a->at.x() < b->at.x(); });
    QStringList out;
    for (const DrawnText* t : on)
        out << t->text;
    return out;
}

} // namespace zd::test
