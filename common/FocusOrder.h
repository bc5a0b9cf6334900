#pragma once
// The Tab order of a window as the eye reads it: row by row, left to right.
// Qt's default order is the order the controls were made in, which drifts
// from what the window shows as soon as a form is laid out in another order.
//
//     FocusOrder::byLayout(page);      // forms built with layouts
//     FocusOrder::byPosition(dialog);  // forms whose controls are placed by hand
#include <QList>

class QWidget;

namespace zd {

class FocusOrder {
public:
    // The controls that take the focus by Tab inside the container, in the
    // order of its layouts: a grid row by row and each row by column, a box
    // or form layout in its order, nested layouts, group boxes, scroll areas
    // and tab pages where they stand. Hidden controls are listed too, so the
    // order holds when they show later.
    static QList<QWidget*> layoutOrder(QWidget* container);
    // The controls by where they stand now: rows from the top (controls whose
    // middles lie within one another's height share a row), left to right
    // within a row.
    static QList<QWidget*> positionOrder(QWidget* container);

    // Chains the controls' Tab order in the order given.
    static void chain(const QList<QWidget*>& widgets);
    static void byLayout(QWidget* container) { chain(layoutOrder(container)); }
    static void byPosition(QWidget* container) { chain(positionOrder(container)); }
};

} // namespace zd
