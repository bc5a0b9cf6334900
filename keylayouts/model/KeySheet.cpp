/*
 * Draws a key layout with its assigned names as a sheet and saves it as a PDF or a TIFF image.
 * layout turns the key sizes into boxes in millimetres and lists the key numbers, readKeys
 * collects the stored rows by layout key, and draw joins the two through the key number. writePdf
 * and writeImage both call draw, so one geometry serves both outputs. Both write through
 * QSaveFile, so a run that fails before the commit leaves an existing file as it was.
 */
#include "keylayouts/model/KeySheet.h"

#include "keylayouts/model/PadmapSession.h"
#include "scaledialogs/ScaleAddress.h"

#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace zd::padmap {
namespace {

constexpr double kMmPerInch = 25.4;
// Line widths of the frame and tab, and of the key outlines, in millimetres.
constexpr double kThickLine = 0.5;
constexpr double kThinLine = 0.2;
constexpr double kCornerRadius = 1.0;
constexpr double kTextPadding = 0.5;

QRectF inner(const QRectF& r, double padding)
{
    return r.adjusted(padding, padding, -padding, -padding);
}

} // namespace

QSizeF KeySheet::Geometry::extent() const
{
    // The tab hangs below the frame and is 40 wide, so beside a narrower frame it also reaches
    // further right; the larger edge decides each side.
    return QSizeF(std::max(frame.right, tab.right) + kMargin, std::max(frame.bottom, tab.bottom) + kMargin);
}

KeySheet::Geometry KeySheet::layout(const KeyLayout& l)
{
    Geometry g;
    const int x = std::max(l.keysPerRow, 0);
    const int y = std::max(l.rows, 0);
    // Each key brings one interval with it and one more closes the row: 5 keys of 18 with
    // intervals of 2 give (18 + 2) * 5 + 2 = 102.
    g.width = (l.keyWidth + l.xInterval) * static_cast<float>(x) + l.xInterval;
    g.height = (l.keyHeight + l.yInterval) * static_cast<float>(y) + l.yInterval;
    g.frame = {kMargin, kMargin, kMargin + g.width, kMargin + g.height};
    const float middle = (kMargin + (kMargin + g.width)) / 2;
    g.tab = {middle - 20, kMargin + g.height, middle + 20, kMargin + g.height + 8};

    float top = kMargin + l.yInterval;
    for (int r = 0; r < y; ++r) {
        if (r > 0)
            top = g.keys.back().bottom + l.yInterval;
        float left = kMargin + l.xInterval;
        for (int c = 0; c < x; ++c) {
            if (c > 0)
                left = g.keys.back().right + l.xInterval;
            g.keys.push_back({left, top, left + l.keyWidth, top + l.keyHeight});
        }
    }
    // keyNumbers runs parallel to keys, row by row from the top left, and may be shorter: 18 keys
    // on 5 by 4 places leave the last two boxes without text. With 5 per row, p = 7 is row 1,
    // column 1.
    const int texts = std::min(l.keyCount, x * y);
    for (int p = 1; p <= texts; ++p)
        g.keyNumbers.push_back(KeyLayout::keyNumber(l.startPoint, l.drawDirection, x, y, (p - 1) / x, (p - 1) % x));
    return g;
}

QHash<int, std::vector<KeySheet::KeyRow>> KeySheet::readKeys(PadmapSession& session, const QString& ip)
{
    QHash<int, std::vector<KeyRow>> keys;
    session.GetDBRows(
        QStringLiteral("select PKEY_LayNo,PKEY_KeySwitch,PKEY_Name from PADMAP where SC_IP=? order by PKEY_No"), {ip},
        [&keys](const db::Statement& s) {
            // Key numbers rise with the page, so the query's order puts the rows of one layout key
            // in page order.
            keys[static_cast<int>(s.columnInt64(0))].push_back({s.columnText(1), s.columnText(2)});
        });
    return keys;
}

// The plain form for key 7 with the names A and B is "7", "1.A" and "2.B", each on its own line.
// The figure before a name counts the rows present, so it is not the page when an earlier page has
// no row. onlyNames wins when both options are set.
QString KeySheet::GetPDMPageText(int keyNumber, const std::vector<KeyRow>& rows, Options options)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = options.onlyNames || options.switchNumbers ? QString() : QString::number(keyNumber) + crlf;
    int n = 1;
    for (const KeyRow& row : rows) {
        if (options.onlyNames)
            text += row.name + crlf;
        else if (options.switchNumbers)
            text += row.keySwitch + crlf + row.name + crlf;
        else
            text += QString::number(n) + QLatin1Char('.') + row.name + crlf;
        ++n;
    }
    return text;
}

void KeySheet::draw(QPainter& painter, const Geometry& g, const QHash<int, std::vector<KeyRow>>& keys,
                    Options options, const QFont& font)
{
    QPaintDevice* device = painter.device();
    painter.save();
    // From here one painter unit is one millimetre, whatever the device's resolution, so the
    // geometry and pen widths can be used as they are.
    painter.scale(device->logicalDpiX() / kMmPerInch, device->logicalDpiY() / kMmPerInch);
    painter.setRenderHint(QPainter::Antialiasing);

    QPen pen(Qt::black);
    pen.setWidthF(kThickLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(g.frame.rect());

    painter.setBrush(QColor(128, 128, 128));
    painter.drawRect(g.tab.rect());

    pen.setWidthF(kThinLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const Box& key : g.keys)
        painter.drawRoundedRect(key.rect(), kCornerRadius, kCornerRadius);

    // The font's points are meant on paper, while the painter counts
    // millimetres.
    QFont scaled(font);
    // Undoes the scaling for the font: 10 points at 600 dpi become 10 * 25.4 / 600 = 0.423, which
    // the painter enlarges back to 10 points on paper.
    scaled.setPointSizeF(QFontInfo(font).pointSizeF() * kMmPerInch / device->logicalDpiY());
    painter.setFont(scaled);
    for (size_t p = 0; p < g.keyNumbers.size() && p < g.keys.size(); ++p) {
        const int h = g.keyNumbers[p];
        // KeyLayout::keyNumber gives 0 for an unknown start corner; such keys keep their outline
        // but get no text.
        if (h == 0)
            continue;
        // A key without stored rows yields an empty list, so in the plain form its number is still
        // printed.
        QString text = GetPDMPageText(h, keys.value(h), options);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        painter.drawText(inner(g.keys[p].rect(), kTextPadding), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         text);
    }
    painter.restore();
}

std::optional<QString> KeySheet::imagePath(const QString& programFolder, const QString& ip)
{
    // The address becomes part of a file name: only a plain dotted address
    // may, so that no other file is ever built or deleted.
    const std::optional<QString> plain = kitlib::CheckScaleAddress(ip);
    // An address that the check returns in another spelling is refused too, so the file name holds
    // exactly the text passed in.
    if (!plain || *plain != ip)
        return std::nullopt;
    return programFolder + QLatin1Char('/') + ip + QStringLiteral("_PDM.tif");
}

int KeySheet::outputResolution(int deviceResolution)
{
    // Caps fine devices, since the image grows with the square of the resolution: 1200 becomes
    // 600, while 300 stays.
    return std::clamp(deviceResolution, 0, 600);
}

QPageLayout KeySheet::pageLayout(const QSizeF& sheetMm)
{
    // A page size is named upright; the orientation turns it. A wide size
    // given as it is would be turned once more and cut the right-hand keys.
    const QSizeF upright(std::min(sheetMm.width(), sheetMm.height()), std::max(sheetMm.width(), sheetMm.height()));
    // A sheet of 120 by 80 is named 80 by 120 and turned to landscape. The page margins are zero
    // because the geometry already contains its own.
    const auto orientation = sheetMm.width() > sheetMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter), orientation, QMarginsF(), QPageLayout::Millimeter);
}

bool KeySheet::writePdf(const QString& path, const QString& title, const Geometry& g,
                        const QHash<int, std::vector<KeyRow>>& keys, Options options, const QFont& font,
                        QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    bool drawn = false;
    {
        // The inner block ends the painter and then the PDF writer before the file is checked and
        // committed, so nothing is written to it afterwards.
        QPdfWriter pdf(&file);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Padmap"));
        pdf.setResolution(600);
        pdf.setPageLayout(pageLayout(g.extent()));
        QPainter painter;
        if (painter.begin(&pdf)) {
            draw(painter, g, keys, options, font);
            drawn = painter.end();
        }
    }
    // Both results count: the painter can end well although the file underneath reported a write
    // error, such as a full disk.
    if (!drawn || file.error() != QFileDevice::NoError) {
        *error = path + QStringLiteral(": ") +
                 (file.error() != QFileDevice::NoError ? file.errorString()
                                                       : QStringLiteral("the PDF page could not be drawn"));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool KeySheet::writeImage(const QString& path, int resolution, const Geometry& g,
                          const QHash<int, std::vector<KeyRow>>& keys, Options options, const QFont& font,
                          QString* error)
{
    const QSizeF mm = g.extent();
    const double dotsPerMm = resolution / kMmPerInch;
    // Rounds up so that a partial dot at the right or bottom edge still gets a pixel: 120.25 mm at
    // 10 dots per mm need 1203.
    QImage image(static_cast<int>(std::ceil(mm.width() * dotsPerMm)), static_cast<int>(std::ceil(mm.height() * dotsPerMm)),
                 QImage::Format_Grayscale8);
    // QImage is null when its size is zero or its memory cannot be had, so a resolution of 0 ends
    // here as well.
    if (image.isNull()) {
        *error = QStringLiteral("The image of %1 x %2 mm at %3 dpi is too large.")
                     .arg(mm.width())
                     .arg(mm.height())
                     .arg(resolution);
        return false;
    }
    // draw takes its scale from the image's own resolution, so this must be set before painting.
    // At 300 dpi it is 11811 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerMm * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, and draw paints no background.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is handed to the writer.
        QPainter painter(&image);
        draw(painter, g, keys, options, font);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "tiff");
    writer.setCompression(1);  // LZW
    if (!writer.write(image)) {
        *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    // The target file is replaced only here, after the whole image was encoded.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zd::padmap
