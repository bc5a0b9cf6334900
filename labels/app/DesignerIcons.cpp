/*
 * Turns a command id into an icon by way of one switch, which pairs the id with a desktop theme
 * name and a fallback picture. The fallback comes from the application's style or, for undo, redo
 * and zoom, is painted here; being an argument, it is built even when the theme has its own.
 * Without a style the icon is empty.
 */
#include "labels/app/DesignerIcons.h"

#include "labels/model/DesignerCommands.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace zd::tagcraft {

namespace {
// A magnifier with a plus or a minus.
QIcon magnifier(bool plus)
{
    QPixmap pix(16, 16);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(QPen(QColor(0, 0, 160), 1.5));
    // The lens spans 1.5 to 10.5 both ways, so the bar is centred on (6, 6).
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (plus)
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    return QIcon(pix);
}

// A bent arrow to the left (undo) or to the right (redo).
QIcon bentArrow(bool left)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    if (!left) {
        // Mirrors the left arrow: x becomes 16 - x, so the tip at 1 lands at 15.
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPainterPath path;
    path.moveTo(13, 13);
    path.cubicTo(13, 5, 8, 4, 4, 6);
    p.setPen(QPen(QColor(0, 90, 170), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    p.setBrush(QColor(0, 90, 170));
    p.setPen(Qt::NoPen);
    // The head covers the curve's end at (4, 6).
    p.drawPolygon(QPolygonF({QPointF(1, 6.5), QPointF(6, 2), QPointF(6.5, 10)}));
    return QIcon(pix);
}

QIcon themed(const char* name, const QIcon& fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}
} // namespace

QIcon DesignerIcons::icon(int id)
{
    QStyle* style = QApplication::style();
    if (!style)
        return {};
    switch (id) {
    case kFileNew: return themed("document-new", style->standardIcon(QStyle::SP_FileIcon));
    case kFileOpen: return themed("document-open", style->standardIcon(QStyle::SP_DialogOpenButton));
    case kFileSave: return themed("document-save", style->standardIcon(QStyle::SP_DialogSaveButton));
    case kEditUndo: return themed("edit-undo", bentArrow(true));
    case kEditRedo: return themed("edit-redo", bentArrow(false));
    case kZoomOut: return themed("zoom-out", magnifier(false));
    case kZoomIn: return themed("zoom-in", magnifier(true));
    case kSendToScale: return themed("go-next", style->standardIcon(QStyle::SP_ArrowRight));
    case kSendReceive: return themed("go-previous", style->standardIcon(QStyle::SP_ArrowLeft));
    // This one and About skip the theme.
    case kEditOption: return style->standardIcon(QStyle::SP_ComputerIcon);
    case kHelpAbout: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    default: return {};
    }
}

} // namespace zd::tagcraft
