/*
 * Works out a Tab order in one of two ways and hands it to Qt as a chain of pairs. layoutOrder
 * walks the layout tree, with collectLayout and collectWidget calling each other down through
 * nested containers, and so needs no geometry. positionOrder ignores layouts and sorts the
 * controls by their current rectangles, so it has to run after they have been placed. Both use
 * takesTab to decide what counts as a stop.
 */
#include "common/FocusOrder.h"

#include <QAbstractScrollArea>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace zd {
namespace {

// StrongFocus and WheelFocus contain the TabFocus bit and pass; ClickFocus does not. A widget with
// a focus proxy is left out because it hands its focus to another widget.
bool takesTab(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

void collectWidget(QWidget* w, QList<QWidget*>& out);

// Gives each item a row and a column, sorts, then descends. Grid items may have been added in any
// order, hence the sort; box items all get row 0 and their index as column, so they keep their
// order. Spacers have neither widget nor layout and drop out.
void collectLayout(QLayout* layout, QList<QWidget*>& out)
{
    if (!layout)
        return;
    struct Item {
        int row;
        int column;
        int index;
        QLayoutItem* item;
    };
    QList<Item> items;
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0;
        int column = i;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            QFormLayout::ItemRole role{};
            form->getItemPosition(i, &row, &role);
            // An item that spans both columns has its row to itself, so column 0 serves.
            column = role == QFormLayout::LabelRole ? 0 : role == QFormLayout::FieldRole ? 1 : 0;
        } else {
            row = 0;
            column = i;
        }
        items.push_back({row, column, i, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return std::tie(a.row, a.column, a.index) < std::tie(b.row, b.column, b.index);
    });
    for (const Item& it : items) {
        if (QWidget* w = it.item->widget())
            collectWidget(w, out);
        else if (QLayout* nested = it.item->layout())
            collectLayout(nested, out);
    }
}

void collectWidget(QWidget* w, QList<QWidget*>& out)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        if (takesTab(tabs->tabBar()))
            out << tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            collectWidget(tabs->widget(i), out);
        return;
    }
    // The scroll area itself is no stop, just what it contains.
    if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
        if (scroll->widget())
            collectWidget(scroll->widget(), out);
        return;
    }
    if (takesTab(w))
        out << w;
    // A control that keeps its parts to itself (a combo box, a spin box, a
    // list) is one stop; containers are entered.
    if (w->layout() && !qobject_cast<QAbstractScrollArea*>(w))
        collectLayout(w->layout(), out);
}

} // namespace

QList<QWidget*> FocusOrder::layoutOrder(QWidget* container)
{
    QList<QWidget*> out;
    if (container)
        collectLayout(container->layout(), out);
    return out;
}

QList<QWidget*> FocusOrder::positionOrder(QWidget* container)
{
    QList<QWidget*> controls;
    if (!container)
        return controls;
    for (QWidget* w : container->findChildren<QWidget*>()) {
        // Leaves out controls in separate windows parented under the container, whose positions
        // say nothing about this one.
        if (takesTab(w) && w->window() == container->window())
            controls << w;
    }
    struct Placed {
        QWidget* w;
        QRect r;
    };
    QList<Placed> placed;
    // Positions are mapped to the container because pos() is relative to each control's own
    // parent, such as a group box.
    for (QWidget* w : controls)
        placed.push_back({w, QRect(w->mapTo(container, QPoint(0, 0)), w->size())});
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.r.top() < b.r.top(); });
    // Rows: a control joins the row whose first control's height holds its middle.
    QList<QList<Placed>> rows;
    for (const Placed& p : placed) {
        if (!rows.isEmpty()) {
            const QRect& first = rows.back().front().r;
            // With a first control at top 10 and height 20, bottom() is 29. One at top 14 and
            // height 24 has its middle at 25 and joins; one at top 22 and height 20 has it at 31
            // and starts a new row. The sort by top makes an upper bound needless.
            if (p.r.center().y() <= first.bottom()) {
                rows.back().push_back(p);
                continue;
            }
        }
        rows.push_back({p});
    }
    QList<QWidget*> out;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Placed& a, const Placed& b) { return a.r.left() < b.r.left(); });
        for (const Placed& p : row)
            out << p.w;
    }
    return out;
}

// The pairs must run from first to last, since setTabOrder moves the second widget behind the
// first: linking b to c before a to b would pull b away from c. Lists of none or one do nothing.
void FocusOrder::chain(const QList<QWidget*>& widgets)
{
    for (int i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

} // namespace zd
