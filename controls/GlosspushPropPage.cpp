#include "controls/GlosspushPropPage.h"

#include <QFont>
#include <QFontMetrics>

namespace {

// The page measures 250 by 62 dialog units of an 8-point dialog font: a
// horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height.
QSize pageSize(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int averageWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    return {250 * averageWidth / 4, 62 * metrics.height() / 8};
}

} // namespace

GlosspushPropPage::GlosspushPropPage(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GlosspushPropPage"));
    setWindowTitle(caption());
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFixedSize(pageSize(dialogFont));
}

QString GlosspushPropPage::caption()
{
    return QStringLiteral("General");
}
