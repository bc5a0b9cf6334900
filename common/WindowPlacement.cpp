/*
 * Keeps window rectangles in the per-user store and brings windows onto the free area of a screen.
 * Lengths are stored in twips and converted with the window's dpi on the way in and out, so a
 * window keeps its size in inches when the resolution changes. The object holds only the program
 * title, and each access opens the settings anew. The fitting is plain rectangle arithmetic in
 * fitted, fittedInside and centredOver; the widget methods measure a window, pick its screen
 * through availableFor and apply the result. restore does not look at the screen, so fitting is a
 * separate call after it.
 */
#include "common/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace zd {
namespace {
constexpr double kTwipsPerInch = 1440.0;

// Never returns 0 or less, because save divides by it.
double dpi(const QWidget* w, bool horizontal)
{
    const double d = horizontal ? w->logicalDpiX() : w->logicalDpiY();
    return d > 0 ? d : 96.0;
}

double readValue(const QSettings& settings, const QString& key, double def)
{
    bool ok = false;
    const double v = settings.value(key).toString().toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}
} // namespace

WindowPlacement::WindowPlacement(QString programTitle) : m_title(std::move(programTitle)) {}

QRectF WindowPlacement::read(const QString& prefix, const Defaults& defaults) const
{
    QSettings settings(m_title, m_title);
    settings.beginGroup(QStringLiteral("Settings"));
    return QRectF(readValue(settings, prefix + QStringLiteral("Left"), defaults.left),
                  readValue(settings, prefix + QStringLiteral("Top"), defaults.top),
                  readValue(settings, prefix + QStringLiteral("Width"), defaults.width),
                  readValue(settings, prefix + QStringLiteral("Height"), defaults.height));
}

// Seven significant figures are kept: 1234.5678 is stored as "1234.568". The decimal point is "."
// in every locale, as readValue expects.
void WindowPlacement::write(const QString& prefix, const QRectF& twips) const
{
    QSettings settings(m_title, m_title);
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(prefix + QStringLiteral("Left"), QString::number(twips.left(), 'g', 7));
    settings.setValue(prefix + QStringLiteral("Top"), QString::number(twips.top(), 'g', 7));
    settings.setValue(prefix + QStringLiteral("Width"), QString::number(twips.width(), 'g', 7));
    settings.setValue(prefix + QStringLiteral("Height"), QString::number(twips.height(), 'g', 7));
}

// With kMain at 96 dpi the left edge is 1000 * 96 / 1440 = 66.7, so 67 pixels, and the width 433.
// move() takes the frame's corner while resize() takes the size without the frame; save measures
// the same way. The maximised state is not applied here.
void WindowPlacement::restore(QWidget* window, const QString& prefix, const Defaults& defaults) const
{
    const QRectF t = read(prefix, defaults);
    const double dx = dpi(window, true) / kTwipsPerInch;
    const double dy = dpi(window, false) / kTwipsPerInch;
    window->move(static_cast<int>(std::lround(t.left() * dx)), static_cast<int>(std::lround(t.top() * dy)));
    window->resize(static_cast<int>(std::lround(t.width() * dx)), static_cast<int>(std::lround(t.height() * dy)));
}

void WindowPlacement::save(const QWidget* window, const QString& prefix) const
{
    // Leaves the values of an earlier save in place.
    if (window->isMinimized())
        return;
    const double tx = kTwipsPerInch / dpi(window, true);
    const double ty = kTwipsPerInch / dpi(window, false);
    const bool maximised = window->isMaximized();
    QPoint pos = window->pos();
    QSize size = window->size();
    if (maximised) {
        // The rectangle the window goes back to; its position, like pos(),
        // that of the frame.
        const QRect normal = window->normalGeometry().isEmpty() ? window->geometry() : window->normalGeometry();
        // A window without a native handle has no frame to measure, so its margins count as 0.
        const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
        pos = normal.topLeft() - QPoint(frame.left(), frame.top());
        size = normal.size();
    }
    write(prefix, QRectF(pos.x() * tx, pos.y() * ty, size.width() * tx, size.height() * ty));
    QSettings settings(m_title, m_title);
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(prefix + QStringLiteral("Maximized"), maximised ? QStringLiteral("1") : QStringLiteral("0"));
}

bool WindowPlacement::maximized(const QString& prefix) const
{
    return readNumber(prefix + QStringLiteral("Maximized"), 0) == 1;
}

// The position is not asked for: a store with only a width and a height counts as holding a
// rectangle, and read fills in the default left and top.
bool WindowPlacement::stored(const QString& prefix) const
{
    QSettings settings(m_title, m_title);
    settings.beginGroup(QStringLiteral("Settings"));
    return settings.contains(prefix + QStringLiteral("Width")) && settings.contains(prefix + QStringLiteral("Height"));
}

double WindowPlacement::readNumber(const QString& key, double defaultValue) const
{
    QSettings settings(m_title, m_title);
    settings.beginGroup(QStringLiteral("Settings"));
    return readValue(settings, key, defaultValue);
}

bool WindowPlacement::writeText(const QString& key, const QString& text) const
{
    QSettings settings(m_title, m_title);
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(key, text);
    // QSettings writes later on its own; without the sync the status would not yet tell of a
    // failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The size is cut first, so the upper limit of each clamp cannot fall below the lower one. On a
// free area of 1920 x 1040 at (0, 0), a window 400 wide at left 1800 moves to 1919 + 1 - 400 =
// 1520; the + 1 is there because right() is the last pixel inside. An invalid area leaves the
// window as it is.
QRect WindowPlacement::fitted(const QRect& window, const QRect& available)
{
    if (!available.isValid())
        return window;
    QRect r(window.topLeft(), window.size().boundedTo(available.size()));
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() + 1 - r.height()));
    return r;
}

// An inner area of 1920 x 1040 at (0, 0) with margins of 8 left, right and below and 31 above has
// a frame of 1936 x 1079. Fitted on a free area of the same 1920 x 1040 the frame takes all of it,
// and the inner rectangle becomes 1904 x 1001 at (8, 31). Growing to the least size keeps the top
// left corner, so the frame may then reach past the right or bottom edge. The default QSize() is
// negative and sets no minimum.
QRect WindowPlacement::fittedInside(const QRect& inner, const QMargins& frame, const QRect& available,
                                    const QSize& least)
{
    const QRect outer = fitted(inner + frame, available);
    QRect r = outer - frame;
    r.setSize(r.size().expandedTo(least));
    return r;
}

QRect WindowPlacement::centredOver(const QRect& opener, const QSize& size, const QRect& available)
{
    QRect r(QPoint(0, 0), size);
    r.moveCenter(opener.center());
    return fitted(r, available);
}

namespace {
// The screen under the point comes first, then the window's own, then the primary one; the point
// may lie on no screen, for instance after a monitor was unplugged. Without any screen the result
// is an invalid rectangle, which fitted takes as "leave it".
QRect availableFor(const QWidget* window, const QPoint& at)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen && window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

// Works with the frame's corner but the size without the frame, so the title bar and borders are
// not counted; fitFrameOnScreen counts them.
void WindowPlacement::fitOnScreen(QWidget* window)
{
    const QRect want(window->pos(), window->size().expandedTo(window->minimumSizeHint()));
    const QRect r = fitted(want, availableFor(window, want.center()));
    window->move(r.topLeft());
    window->resize(r.size());
}

void WindowPlacement::fitFrameOnScreen(QWidget* window)
{
    // The frame can be measured only once the window is shown, and in the other states the window
    // manager decides the size.
    if (!window->isVisible() || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QRect available = availableFor(window, frame.center());
    // Only the frame is brought on: a side larger than the free area even
    // inside was made so on purpose and keeps its length.
    QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (inner.width() > available.width())
        least.setWidth(inner.width());
    if (inner.height() > available.height())
        least.setHeight(inner.height());
    const QRect r = fittedInside(inner, margins, available, least);
    // A window that already fits gets no resize or move.
    if (r == inner)
        return;
    window->resize(r.size());
    // move() places the frame.
    window->move(r.topLeft() - QPoint(margins.left(), margins.top()));
}

// A hidden opener counts as none, and the dialog is then neither moved nor resized.
void WindowPlacement::centreOver(QWidget* dialog, const QWidget* opener, const QSize& atLeast)
{
    if (!opener && dialog->parentWidget())
        opener = dialog->parentWidget()->window();
    if (!opener || !opener->isVisible())
        return;
    // Each side takes the largest of the three, so the dialog never becomes smaller here before
    // the fit to the screen.
    const QSize size = dialog->size().expandedTo(atLeast).expandedTo(dialog->minimumSizeHint());
    const QRect frame = opener->frameGeometry();
    const QRect r = centredOver(frame, size, availableFor(opener, frame.center()));
    dialog->resize(r.size());
    dialog->move(r.topLeft());
}

// There is no active window while another program has the focus, hence the search through the
// top-level windows for a visible main window.
QWidget* WindowPlacement::openerWindow()
{
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace zd
