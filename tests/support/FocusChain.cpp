/*
 * Collects the Tab stops of a container by walking its window's focus chain once, then compares
 * neighbouring stops to find the first step that leaves the reading order. Both steps need the
 * same container, because positions and group boxes are taken relative to it. The widgets must be
 * shown and laid out first, or the walk finds no stops.
 */
#include "tests/support/FocusChain.h"

#include <QGroupBox>
#include <QSet>
#include <QWidget>

namespace zd::test {
namespace {

bool isStop(const QWidget* w, const QWidget* container)
{
    return w->isVisibleTo(container->window()) && w->isVisible() && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && container->isAncestorOf(w);
}

QString describe(const QWidget* w, const QWidget* container)
{
    const QPoint at = w->mapTo(container, QPoint(0, 0));
    return QStringLiteral("%1 (%2) at %3,%4")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
        .arg(at.x())
        .arg(at.y());
}

// Returns the innermost group box, so a nested box counts as a group of its own; the container
// stands for "no group".
const QWidget* groupOf(const QWidget* w, const QWidget* container)
{
    for (const QWidget* p = w->parentWidget(); p && p != container; p = p->parentWidget()) {
        if (qobject_cast<const QGroupBox*>(p))
            return p;
    }
    return container;
}

} // namespace

QList<QWidget*> tabStops(QWidget* container)
{
    QList<QWidget*> stops;
    QWidget* start = container->window();
    QSet<QWidget*> seen;
    // The focus chain is a ring, so the walk ends at the first widget met twice.
    for (QWidget* w = start->nextInFocusChain(); w && !seen.contains(w); w = w->nextInFocusChain()) {
        seen.insert(w);
        if (isStop(w, container))
            stops << w;
    }
    return stops;
}

QString readingOrderBreak(const QList<QWidget*>& stops, QWidget* container)
{
    QSet<const QWidget*> leftGroups;
    for (int i = 1; i < stops.size(); ++i) {
        const QWidget* a = stops[i - 1];
        const QWidget* b = stops[i];
        const QWidget* ga = groupOf(a, container);
        const QWidget* gb = groupOf(b, container);
        if (ga != gb) {
            // A group box is read whole: once left, Tab does not come back.
            if (ga != container)
                leftGroups.insert(ga);
            if (leftGroups.contains(gb))
                return QStringLiteral("back into a group: %1 -> %2").arg(describe(a, container), describe(b, container));
            // Steps between groups are not compared by position.
            continue;
        }
        const QRect ra(a->mapTo(container, QPoint(0, 0)), a->size());
        const QRect rb(b->mapTo(container, QPoint(0, 0)), b->size());
        const bool sameRow = rb.center().y() >= ra.top() && rb.center().y() <= ra.bottom();
        const bool lowerRow = rb.center().y() > ra.bottom();
        // With a at y 10 and 30 high, its bottom is 39: b centred at 25 shares the row and must
        // not start further left, 40 is a lower row, and 9 breaks the order.
        if ((sameRow && rb.left() < ra.left()) || (!sameRow && !lowerRow))
            return describe(a, container) + QStringLiteral(" -> ") + describe(b, container);
    }
    return {};
}

} // namespace zd::test
