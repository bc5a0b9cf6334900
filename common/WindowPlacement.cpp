#include "common/WindowPlacement.h"

#include <QSettings>
#include <QWidget>
#include <cmath>

namespace zd {
namespace {
constexpr double kTwipsPerInch = 1440.0;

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

void WindowPlacement::write(const QString& prefix, const QRectF& twips) const
{
    QSettings settings(m_title, m_title);
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(prefix + QStringLiteral("Left"), QString::number(twips.left(), 'g', 7));
    settings.setValue(prefix + QStringLiteral("Top"), QString::number(twips.top(), 'g', 7));
    settings.setValue(prefix + QStringLiteral("Width"), QString::number(twips.width(), 'g', 7));
    settings.setValue(prefix + QStringLiteral("Height"), QString::number(twips.height(), 'g', 7));
}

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
    if (window->isMinimized())
        return;
    const double tx = kTwipsPerInch / dpi(window, true);
    const double ty = kTwipsPerInch / dpi(window, false);
    const QPoint pos = window->pos();
    const QSize size = window->size();
    write(prefix, QRectF(pos.x() * tx, pos.y() * ty, size.width() * tx, size.height() * ty));
}

} // namespace zd
