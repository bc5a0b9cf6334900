#pragma once
// Small window helpers of the main window and the options: the mouse in
// client coordinates, the client area the tool bars leave free, the larger of
// two values and the folder picker.
#include <QPoint>
#include <QRect>
#include <QString>

class QMainWindow;
class QWidget;

namespace zd {

class WindowHelpers {
public:
    // The mouse position in the window's client area, in twips (1/1440 inch).
    static QPoint GetMouseClientPos(const QWidget* window);
    // The part of the main window that its menu, tool and status bars and
    // docked panes leave free (the central widget's rectangle), in pixels.
    static QRect GetClientArea(const QMainWindow* window);
    // The first value when the second is smaller than it, otherwise the second.
    template <typename A, typename B>
    static auto MaxValue(A first, B second) -> decltype(first + second)
    {
        return second < first ? first : second;
    }
    // The chosen folder, or an empty text when the picker is cancelled.
    static QString BrowseForFolder(QWidget* owner, const QString& title);

    static int pixelsToTwips(int pixels, double dotsPerInch);
};

} // namespace zd
