#pragma once
// The key sheet of a scale: a one-page drawing in millimetres from the top
// left of the page, with a frame, a grey tab under it, one rounded outline
// per key and, in each key, the names assigned to it on its pages. It is
// drawn on any paint device: a printer, a PDF file or the image that the
// preview shows ("<address>_PDM.tif" in the program folder).
#include "keylayouts/model/KeyLayout.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPageLayout;
class QPainter;
class QPaintDevice;

namespace zd::padmap {

class PadmapSession;

class KeySheet {
public:
    // Millimetres, single precision as the layout stores them.
    struct Box {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        QRectF rect() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
        bool operator==(const Box&) const = default;
    };

    struct Geometry {
        float width = 0;    // of the frame
        float height = 0;
        Box frame;
        Box tab;
        // Every key of the grid, row by row from the top left (X * Y keys).
        std::vector<Box> keys;
        // The key number h shown at each grid position p (index p - 1), for
        // the positions up to the layout's key count; 0: no text there.
        std::vector<int> keyNumbers;
        // The page the drawing needs: the frame, the tab and a margin.
        QSizeF extent() const;
    };

    static constexpr float kMargin = 10.0f;
    static Geometry layout(const KeyLayout& layout);

    // One stored assignment of a key as the sheet shows it.
    struct KeyRow {
        QString keySwitch;  // empty for a NULL value
        QString name;
    };
    // Every assignment of the scale by layout key (PKEY_LayNo), each key's
    // rows in PKEY_No order, read with one query.
    static QHash<int, std::vector<KeyRow>> readKeys(PadmapSession& session, const QString& scaleIp);

    struct Options {
        bool onlyNames = false;       // PDMOnlyDisplayCommodity
        bool switchNumbers = false;   // DisplayPLUCodePDM
    };
    // The text of a key, lines ended by CR LF: by default the key number,
    // then "1.name", "2.name", ...; with switch numbers each row's number and
    // name; with names only (which wins) the names.
    static QString GetPDMPageText(int keyNumber, const std::vector<KeyRow>& rows, Options options);

    // Draws the sheet on the painter's device, in millimetres from the
    // device's top left corner.
    static void draw(QPainter& painter, const Geometry& geometry, const QHash<int, std::vector<KeyRow>>& keys,
                     Options options, const QFont& font);

    // The image file of the scale's sheet: "<folder>/<address>_PDM.tif";
    // nothing for an address that is not a dotted IPv4 address.
    static std::optional<QString> imagePath(const QString& programFolder, const QString& scaleIp);

    // The output resolution of a device: its own, but at most 600 dots per
    // inch; 0 stays 0 (no printing device).
    static int outputResolution(int deviceResolution);
    // The resolution of the preview's image when there is no printer.
    static constexpr int kImageResolutionWithoutPrinter = 300;

    // The page a printed sheet takes: the sheet's own size without margins,
    // turned to landscape when the sheet is wider than high, so that every
    // key column lies on the paper.
    static QPageLayout pageLayout(const QSizeF& sheetMm);

    // Writes the sheet as a one-page PDF file of the sheet's own page; the
    // file is replaced only once the new one is complete. False with the
    // path and the system's reason in *error.
    static bool writePdf(const QString& path, const QString& title, const Geometry& geometry,
                         const QHash<int, std::vector<KeyRow>>& keys, Options options, const QFont& font,
                         QString* error);

    // Writes the sheet as a grey TIFF image of the given resolution; the
    // file is replaced only once the new one is complete. False with the
    // reason in *error.
    static bool writeImage(const QString& path, int resolution, const Geometry& geometry,
                           const QHash<int, std::vector<KeyRow>>& keys, Options options, const QFont& font,
                           QString* error);
};

} // namespace zd::padmap
