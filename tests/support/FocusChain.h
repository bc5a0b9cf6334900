#pragma once
// What a window test needs to check the Tab order: the stops Tab visits in a
// container, and where that order leaves the reading order (row by row, left
// to right; a group box read whole before the next).
#include <QList>
#include <QString>

class QWidget;

namespace zd::test {

// The visible, enabled controls inside the container that Tab reaches,
// in the order it reaches them, starting from the first one in the window's
// chain.
QList<QWidget*> tabStops(QWidget* container);

// Empty when each stop follows the one before it in reading order: on the
// same row further right, or on a lower row; within a group box, and each
// group box visited in one go. Otherwise the two stops where the order breaks.
QString readingOrderBreak(const QList<QWidget*>& stops, QWidget* container);

// Both at once, for a container shown on screen.
inline QString tabOrderBreak(QWidget* container)
{
    return readingOrderBreak(tabStops(container), container);
}

} // namespace zd::test
