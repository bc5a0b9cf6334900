/*
 * Converts pixels to twips and wraps a few Qt calls on windows; nothing here keeps state.
 */
#include "common/WindowHelpers.h"

#include <QCursor>
#include <QFileDialog>
#include <QMainWindow>
#include <cmath>

namespace zd {

// 10 pixels at 96 dpi are 10 * 1440 / 96 = 150 twips. A resolution of 0 or less counts as 96,
// which also avoids a division by zero.
int WindowHelpers::pixelsToTwips(int pixels, double dotsPerInch)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / (dotsPerInch > 0 ? dotsPerInch : 96.0)));
}

// Left of or above the window the values are negative.
QPoint WindowHelpers::GetMouseClientPos(const QWidget* window)
{
    const QPoint p = window->mapFromGlobal(QCursor::pos());
    const double dpiX = window->logicalDpiX();
    const double dpiY = window->logicalDpiY();
    return {pixelsToTwips(p.x(), dpiX), pixelsToTwips(p.y(), dpiY)};
}

QRect WindowHelpers::GetClientArea(const QMainWindow* window)
{
    if (const QWidget* central = window->centralWidget())
        return central->geometry();
    return window->rect();
}

QString WindowHelpers::BrowseForFolder(QWidget* owner, const QString& title)
{
    return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}

} // namespace zd
