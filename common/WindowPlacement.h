#pragma once
// Window rectangles kept per user, not in the shared settings file: the
// values <prefix>Left, <prefix>Top, <prefix>Width and <prefix>Height in
// twips (1/1440 inch) as number texts, under the program title and the
// section "Settings" of the per-user settings store.
#include <QMargins>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

class QWidget;

namespace zd {

class WindowPlacement {
public:
    struct Defaults {
        double left;
        double top;
        double width;
        double height;
    };
    static constexpr Defaults kMain{1000, 1000, 6500, 6500};
    static constexpr Defaults kFieldChooser{1000, 1000, 2300, 5500};
    static constexpr Defaults kEditText{1000, 1000, 6500, 6500};

    explicit WindowPlacement(QString programTitle = QStringLiteral("Zoltdesk"));

    // The stored rectangle in twips; a missing or unreadable value takes its default.
    QRectF read(const QString& prefix, const Defaults& defaults) const;
    void write(const QString& prefix, const QRectF& twips) const;

    // Places the window at the stored rectangle.
    void restore(QWidget* window, const QString& prefix, const Defaults& defaults) const;
    // Stores the window's rectangle (while it is maximised, the one it goes
    // back to) and whether it is maximised, as <prefix>Maximized "1" or
    // "0"; a minimised window stores nothing.
    void save(const QWidget* window, const QString& prefix) const;
    // Whether the user's store holds a rectangle under the prefix.
    bool stored(const QString& prefix) const;
    // Whether the window was maximised when its place was stored.
    bool maximized(const QString& prefix) const;

    // One number kept beside the rectangles (a pane's width and the like);
    // a missing or unreadable value gives the default.
    double readNumber(const QString& key, double defaultValue) const;
    // False when the store could not be written.
    bool writeText(const QString& key, const QString& text) const;

    // The rectangle moved, and shrunk where it must, to lie on the screen's
    // free area.
    static QRect fitted(const QRect& window, const QRect& available);
    // The inner rectangle of a window whose frame (the inner rectangle plus
    // the margins a window manager adds) is fitted on the free area; the
    // inner size never falls below the least given.
    static QRect fittedInside(const QRect& inner, const QMargins& frame, const QRect& available,
                              const QSize& least = QSize());
    // A rectangle of the size centred over the opener, then fitted.
    static QRect centredOver(const QRect& opener, const QSize& size, const QRect& available);

    // Keeps the window on the free area of its screen.
    static void fitOnScreen(QWidget* window);
    // The same for a window on the screen, frame and title bar included:
    // a window manager's frame around a window as large as the free area
    // would push its bottom off the screen. A maximised window is left
    // alone, and a side longer than the free area even inside keeps its length.
    static void fitFrameOnScreen(QWidget* window);
    // Centres a dialog over the window that opens it (its parent's window
    // when no opener is given) at least at the size given, within the
    // screen; a dialog without either stays where it is.
    static void centreOver(QWidget* dialog, const QWidget* opener = nullptr, const QSize& atLeast = QSize());
    // The window a dialog without a parent opens over: the active window,
    // else the program's main window; nullptr when none shows.
    static QWidget* openerWindow();

private:
    QString m_title;
};

} // namespace zd
