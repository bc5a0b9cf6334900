/*
 * Builds a read-only grid that selects whole rows, adds six buttons, and places them all by the
 * rectangles that SelectionPanelLayout works out. Construction, resizing and new captions all end
 * in layoutFor, which collects the sizes through layoutInput and either applies the result or
 * leaves everything in place. The buttons' current sizes are input to the layout, so they must be
 * set before it runs. The size hints use the same units, so the minimum given to the surrounding
 * layout agrees with the size the placement needs.
 */
#include "desk/main/SelectionPanel.h"

#include "desk/main/SelectionPanelLayout.h"

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QTableView>

#include <cmath>

namespace zd::desk {

namespace {
// The buttons' designed size in twips.
constexpr int kButtonWidthTwips = 1000;
constexpr int kButtonHeightTwips = 375;
// Used for the first layout alone; at 96 dpi they give 600 by 167 pixels, which is above the size
// at which the layout declines to place anything.
constexpr int kDesignedWidthTwips = 9000;
constexpr int kDesignedHeightTwips = 2500;

QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // The object name stands in as the caption until a text replaces it. Whoever sets that text
    // must call fitButtonsToCaptions afterwards, because no Qt layout manages these buttons and
    // setText alone does not resize them.
    b->setText(QString::fromLatin1(name));
    return b;
}
} // namespace

SelectionPanel::SelectionPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("picFrameSelect"));
    wndSelectedPLU = new QTableView(this);
    wndSelectedPLU->setObjectName(QStringLiteral("wndSelectedPLU"));
    wndSelectedPLU->setSelectionBehavior(QAbstractItemView::SelectRows);
    wndSelectedPLU->setSelectionMode(QAbstractItemView::ExtendedSelection);
    wndSelectedPLU->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wndSelectedPLU->verticalHeader()->hide();
    // A view does not own its model, so the panel is made the parent and frees it.
    m_model = new QStandardItemModel(this);
    wndSelectedPLU->setModel(m_model);

    cmdSelectAdd = makeButton(this, "cmdSelectAdd");
    cmdSelectRemove = makeButton(this, "cmdSelectRemove");
    cmdSelectRemoveAll = makeButton(this, "cmdSelectRemoveAll");
    cmdSelectDelByScale = makeButton(this, "cmdSelectDelByScale");
    cmdSelectSendByDept = makeButton(this, "cmdSelectSendByDept");
    cmdSelectSendByScale = makeButton(this, "cmdSelectSendByScale");

    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    // A twip is 1/1440 inch: at 96 dpi, 1000 by 375 twips become 67 by 25 pixels.
    const QSize designed(static_cast<int>(std::lround(kButtonWidthTwips * dpi / 1440.0)),
                         static_cast<int>(std::lround(kButtonHeightTwips * dpi / 1440.0)));
    for (QPushButton* b : {cmdSelectAdd, cmdSelectRemove, cmdSelectRemoveAll, cmdSelectDelByScale,
                           cmdSelectSendByDept, cmdSelectSendByScale}) {
        // Kept on the button because later resizing overwrites its size, while
        // fitButtonsToCaptions needs the designed one again as its lower limit.
        b->setProperty("designedSize", designed);
        b->resize(designed);
    }
    fitButtonsToCaptions();
    // Until the panel is large enough to lay itself out, its controls stand
    // where a panel of the designed size puts them.
    layoutFor(QSize(static_cast<int>(std::lround(kDesignedWidthTwips * dpi / 1440.0)),
                    static_cast<int>(std::lround(kDesignedHeightTwips * dpi / 1440.0))));
}

void SelectionPanel::fitButtonsToCaptions()
{
    for (QPushButton* b : {cmdSelectAdd, cmdSelectRemove, cmdSelectRemoveAll, cmdSelectDelByScale,
                           cmdSelectSendByDept, cmdSelectSendByScale}) {
        const QSize designed = b->property("designedSize").toSize();
        // Starting from the designed size, not the current one, lets a button shrink again when a
        // shorter caption follows a longer one. A hint of 80 by 23 against 67 by 25 gives 80 by
        // 25.
        b->resize(designed.expandedTo(b->sizeHint()));
    }
    // Both size hints depend on the button sizes, so a surrounding layout has to be told to ask
    // for them again.
    updateGeometry();
    relayout();
}

void SelectionPanel::relayout()
{
    // The grid is sized from the area inside the frame, while the right-hand buttons are measured
    // back from the full outer width.
    layoutFor(contentsRect().size(), width());
}

SelectionPanelLayout::Input SelectionPanel::layoutInput(const QSize& inner, int outerWidth) const
{
    SelectionPanelLayout::Input in;
    in.inner = inner;
    // Children are placed in the panel's own coordinates, so its right edge
    // is its width whatever its place in the pane.
    in.panelLeft = 0;
    // A negative outer width, the default of layoutFor, treats the panel as having no borders.
    in.panelOuterWidth = outerWidth < 0 ? inner.width() : outerWidth;
    // The layout reads these by position: 0 to 2 run from the left edge, 3 to 5 from the right
    // edge inwards. This is not the order of creation, and mixing the two would give buttons each
    // other's sizes.
    const QPushButton* order[6] = {cmdSelectAdd,        cmdSelectRemove,     cmdSelectRemoveAll,
                                   cmdSelectSendByScale, cmdSelectSendByDept, cmdSelectDelByScale};
    for (int i = 0; i < 6; ++i)
        in.buttons[i] = order[i]->size();
    return in;
}

void SelectionPanel::layoutFor(const QSize& inner, int outerWidth)
{
    const auto g = SelectionPanelLayout::compute(layoutInput(inner, outerWidth),
                                                 SelectionPanelLayout::pixels(logicalDpiY()));
    if (!g)
        return;
    wndSelectedPLU->setGeometry(g->grid);
    cmdSelectAdd->setGeometry(g->add);
    cmdSelectRemove->setGeometry(g->remove);
    cmdSelectRemoveAll->setGeometry(g->removeAll);
    cmdSelectSendByScale->setGeometry(g->sendByScale);
    cmdSelectSendByDept->setGeometry(g->sendByDept);
    cmdSelectDelByScale->setGeometry(g->delByScale);
}

QSize SelectionPanel::sizeHint() const
{
    // Room for the grid above the buttons, beyond the size at which the
    // panel stops laying itself out.
    const auto u = SelectionPanelLayout::pixels(logicalDpiY());
    // At 96 dpi this is 3 * 200 by 113 + 40, so 600 by 153 pixels, unless the buttons need more.
    return QSize(u.minWidth * 3, u.minHeight + u.gridBottom).expandedTo(minimumSizeHint());
}

QSize SelectionPanel::minimumSizeHint() const
{
    // A docked panel never shrinks below the size at which its buttons lie
    // whole inside it.
    const QSize inner = SelectionPanelLayout::minimumSize(layoutInput(QSize(), -1),
                                                          SelectionPanelLayout::pixels(logicalDpiY()));
    const QMargins frame = contentsMargins();
    // The layout knows nothing of the frame, so its margins are added to get the size of the whole
    // widget.
    return inner + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

void SelectionPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The widget already has its new size when the event arrives, so relayout can read it
    // directly.
    relayout();
}

} // namespace zd::desk
