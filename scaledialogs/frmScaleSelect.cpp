/*
 * Shows the scales in a flat list and their store and sections in a tree, and lets the user tick
 * the ones to use. Ticks and probe states live in m_selection: a click, a key, a menu entry or a
 * probe result changes it first, then refreshList and refreshGrid draw both views from it.
 * m_refreshing keeps that drawing from being taken for a user's click. load fills the model and
 * the views and then starts the probes; confirm leaves the chosen scales in m_strScales and clears
 * m_bCancel.
 */
#include "frmScaleSelect.h"

#include "FormSupport.h"
#include "KitSession.h"
#include "ScaleAddress.h"
#include "ScaleProbes.h"

#include "common/FocusOrder.h"
#include "common/MessageBoxes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zd::kitlib {
namespace {

// Holds a tree row's index into m_selection.rows(). It lies one above Qt::UserRole, which the list
// uses for its "IP:" key.
constexpr int kRowRole = Qt::UserRole + 1;
const char* const kForm = "frmScaleSelect";

// The three icons of the probe states: running, answered, no answer.
QIcon pingIcon(ScaleSelection::PingState state)
{
    QColor color;
    switch (state) {
    case ScaleSelection::PingState::Checking: color = QColor(255, 200, 0); break;
    case ScaleSelection::PingState::Answered: color = QColor(0, 170, 0); break;
    case ScaleSelection::PingState::TimedOut: color = QColor(210, 0, 0); break;
    }
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content; without this fill the corners around the disc could show
    // anything.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(color.darker());
    // A disc of 12 pixels at offset 2 leaves 2 pixels free on each side of the 16, room for the
    // outline and its smoothed edge.
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

Qt::CheckState toQt(ScaleSelection::RowCheck state)
{
    switch (state) {
    case ScaleSelection::RowCheck::Unchecked: return Qt::Unchecked;
    case ScaleSelection::RowCheck::PartlyChecked: return Qt::PartiallyChecked;
    // Checked leaves the switch for the return below it, so the function gives a value on every
    // path.
    case ScaleSelection::RowCheck::Checked: break;
    }
    return Qt::Checked;
}

// Uses the same drawing as the list's icons, so the legend cannot drift away from the colours it
// explains.
QLabel* legendPicture(QWidget* parent, ScaleSelection::PingState state)
{
    auto* picture = new QLabel(parent);
    picture->setPixmap(pingIcon(state).pixmap(16, 16));
    return picture;
}

} // namespace

frmScaleSelect::frmScaleSelect(KitSession& session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QString::fromLatin1(kForm));
    buildWindow();
}

frmScaleSelect::~frmScaleSelect() = default;

// Creates the widgets and connects them once. The rows come later from load, when the itemChanged
// handlers are already connected, which is why load needs m_refreshing.
void frmScaleSelect::buildWindow()
{
    m_captionBar = FormSupport::makeCaptionBar(this);

    m_wndStore = new QTreeWidget(this);
    m_wndStore->setObjectName(QStringLiteral("wndStore"));
    m_wndStore->setColumnCount(1);
    m_wndStore->header()->hide();
    // A double-click ticks or unticks the row here; by default it would also fold the store's
    // branch.
    m_wndStore->setExpandsOnDoubleClick(false);

    m_lvwScale = new QTreeWidget(this);
    m_lvwScale->setObjectName(QStringLiteral("lvwScale"));
    m_lvwScale->setColumnCount(3);
    m_lvwScale->setRootIsDecorated(false);
    // Several scales can be highlighted at once for the Select and Unselect menu entries, which
    // work on the highlight and not on the ticks.
    m_lvwScale->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvwScale->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_wndStore, 1);
    lists->addWidget(m_lvwScale, 2);

    auto* legend = new QVBoxLayout;
    const struct {
        const char* label;
        const char* defaultText;
        ScaleSelection::PingState state;
    } legendRows[] = {{"lblChecking", "pinging", ScaleSelection::PingState::Checking},
                      {"lblPingOK", "okay", ScaleSelection::PingState::Answered},
                      {"lblTimeOut", "time out", ScaleSelection::PingState::TimedOut}};
    for (const auto& row : legendRows) {
        auto* line = new QHBoxLayout;
        line->addWidget(legendPicture(this, row.state));
        line->addWidget(FormSupport::namedLabel(this, row.label, row.defaultText), 1);
        legend->addLayout(line);
    }

    m_cmdOK = FormSupport::namedButton(this, "cmdOK", "OK");
    m_cmdOK->setDefault(true);
    m_cmdCancel = FormSupport::namedButton(this, "cmdCancel", "Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_captionBar);
    layout->addLayout(lists, 1);
    layout->addLayout(legend);
    layout->addLayout(buttons);
    // Runs after the layouts are complete, since the focus order is taken from them.
    FocusOrder::byLayout(this);

    m_mnuPopup = new QMenu(this);
    m_mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    const struct {
        const char* name;
        const char* defaultText;
    } popup[] = {{"mnuSelect", "Select"}, {"mnuUnselect", "Unselect"},
                 {"mnuSelectAll", "Select All"}, {"mnuUnselectAll", "Unselect All"}};
    for (const auto& entry : popup) {
        QAction* action = m_mnuPopup->addAction(QString::fromLatin1(entry.defaultText));
        action->setObjectName(QString::fromLatin1(entry.name));
    }
    // The handlers are connected by position, so 0 to 3 must match the order of the popup table
    // above; an entry put in between would shift the ones after it.
    const QList<QAction*> actions = m_mnuPopup->actions();
    connect(actions[0], &QAction::triggered, this, [this] { m_selection.setItemsChecked(highlightedItems(), true); refreshList(); refreshGrid(); });
    connect(actions[1], &QAction::triggered, this, [this] { m_selection.setItemsChecked(highlightedItems(), false); refreshList(); refreshGrid(); });
    connect(actions[2], &QAction::triggered, this, [this] { m_selection.setAllChecked(true); refreshList(); refreshGrid(); });
    connect(actions[3], &QAction::triggered, this, [this] { m_selection.setAllChecked(false); refreshList(); refreshGrid(); });

    connect(m_cmdOK, &QPushButton::clicked, this, &frmScaleSelect::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lvwScale, &QTreeWidget::itemChanged, this, &frmScaleSelect::listItemChanged);
    connect(m_lvwScale, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The row's place in the list serves as its index in m_selection.items(), because load
        // adds one row per item in the same order.
        m_selection.doubleClickItem(m_lvwScale->indexOfTopLevelItem(item));
        refreshList();
        refreshGrid();
    });
    connect(m_lvwScale, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_mnuPopup->popup(m_lvwScale->viewport()->mapToGlobal(pos)); });
    connect(m_wndStore, &QTreeWidget::itemChanged, this, &frmScaleSelect::gridItemChanged);
    connect(m_wndStore, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0)
            return;
        m_selection.toggleRow(item->data(0, kRowRole).toInt());
        refreshList();
        refreshGrid();
    });
    connect(m_wndStore, &QTreeWidget::itemSelectionChanged, this, &frmScaleSelect::gridSelectionChanged);
    // Space ticks the current scale or row as a click on its box does,
    // whichever column is current.
    m_lvwScale->installEventFilter(this);
    m_wndStore->installEventFilter(this);
}

// Handles a plain Space for both trees before they see it. Other keys, and Space with a modifier,
// take their usual way.
bool frmScaleSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space ||
        static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
        return QDialog::eventFilter(watched, event);
    auto* tree = qobject_cast<QTreeWidget*>(watched);
    if (tree != m_lvwScale && tree != m_wndStore)
        return QDialog::eventFilter(watched, event);
    QTreeWidgetItem* item = tree->currentItem();
    // Without a current row, the first one becomes current and the same key press already acts on
    // it.
    if (!item && tree->topLevelItemCount() > 0) {
        item = tree->topLevelItem(0);
        tree->setCurrentItem(item);
    }
    if (!item)
        return true;
    // The box still shows the old state here, so the new tick is its opposite: an unticked scale
    // passes true. For a tree row toggleRow works out the new state itself.
    if (tree == m_lvwScale)
        m_selection.clickItemCheck(m_lvwScale->indexOfTopLevelItem(item), item->checkState(0) != Qt::Checked);
    else
        m_selection.toggleRow(item->data(0, kRowRole).toInt());
    refreshList();
    refreshGrid();
    // The key must end here: the tree's own handling of Space could flip the box again and undo
    // the tick.
    return true;
}

// Fills the model first, then the views, and starts the probes last. When the model cannot be
// loaded it returns false before any row is added or probe started.
bool frmScaleSelect::load()
{
    FormSupport::restoreGeometry(this, QStringLiteral("ScaleSelect"));
    FormSupport::SetFormLangString(this, m_session);
    FormSupport::showCaption(m_captionBar, m_session, windowTitle());
    m_lvwScale->setHeaderLabels({m_session.GetLangString(QString::fromLatin1(kForm), QStringLiteral("lvwScaleNumber")),
                                 m_session.GetLangString(QString::fromLatin1(kForm), QStringLiteral("lvwIPAddress")),
                                 m_session.GetLangString(QString::fromLatin1(kForm), QStringLiteral("lvwScaleModel"))});

    // A new model for each load, made with the current mode; it must be in place before its own
    // load reads the scales of m_iDeptID.
    m_selection = ScaleSelection(m_bMultiSelect);
    if (!m_selection.load(m_session, m_iDeptID))
        return false;
    // Only with multiple selection do the addresses in m_startUnticked lose their tick. They are
    // turned into item indices first: addresses found at places 0 and 2 give {0, 2}.
    if (m_bMultiSelect) {
        std::vector<int> unticked;
        for (const QString& ip : m_startUnticked)
            unticked.push_back(m_selection.findItem(ip));
        m_selection.setItemsChecked(unticked, false);
    }

    // Changing data or flags of an item already in a tree sends itemChanged, which would otherwise
    // reach the click handlers while the views are half built.
    m_refreshing = true;
    for (const ScaleSelection::Item& scale : m_selection.items()) {
        // Row number and item index must stay equal, as the other methods use one for the other;
        // the list therefore may not be sorted.
        auto* item = new QTreeWidgetItem(m_lvwScale, {scale.SC_No, scale.SC_IP, scale.SCALE_NAME});
        item->setData(0, Qt::UserRole, QStringLiteral("IP:") + scale.SC_IP);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    if (m_selection.hasStore()) {
        // Row 0 is the store, and its children are indices into the same rows, not section
        // numbers. Each node keeps its index in kRowRole, so a click leads back to its row.
        const auto& rows = m_selection.rows();
        auto* store = new QTreeWidgetItem(m_wndStore, {rows[0].text});
        store->setData(0, kRowRole, 0);
        store->setFlags(store->flags() | Qt::ItemIsUserCheckable);
        for (int child : rows[0].children) {
            auto* section = new QTreeWidgetItem(store, {rows[child].text});
            section->setData(0, kRowRole, child);
            section->setFlags(section->flags() | Qt::ItemIsUserCheckable);
        }
        store->setExpanded(true);
    }
    m_refreshing = false;
    m_bCancel = true;
    // The nodes have no ticks or icons yet; these two calls set them from the model.
    refreshList();
    refreshGrid();
    // Section names, scale numbers, addresses and models show whole.
    m_wndStore->resizeColumnToContents(0);
    // The frame on both sides and the scroll bar take room from the column: 150 for the column, 1
    // for the frame and 16 for the bar need 168.
    m_wndStore->setMinimumWidth(m_wndStore->columnWidth(0) + 2 * m_wndStore->frameWidth() +
                                m_wndStore->verticalScrollBar()->sizeHint().width());
    int listWidth = 2 * m_lvwScale->frameWidth() + m_lvwScale->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_lvwScale->columnCount(); ++c) {
        m_lvwScale->resizeColumnToContents(c);
        // Each column gets two digit widths of air: 60 pixels with digits of 8 become 76, and the
        // sum of the columns sets the list's minimum width.
        m_lvwScale->setColumnWidth(c, m_lvwScale->columnWidth(c) + m_lvwScale->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 2);
        listWidth += m_lvwScale->columnWidth(c);
    }
    m_lvwScale->setMinimumWidth(listWidth);
    // Comes after the minimum widths, which the fitted size has to respect.
    FormSupport::fitAndCentre(this);
    startProbes();
    return true;
}

void frmScaleSelect::startProbes()
{
    m_probes = new ScaleProbes(this);
    // The program has to be set before the first start below; with an empty name the probes keep
    // their own.
    if (!m_strProbeProgram.isEmpty())
        m_probes->setProgram(m_strProbeProgram);
    // Connected before any probe starts, so that no result is missed. The index is the one given
    // to start, which is also the scale's place in the model and the list.
    connect(m_probes, &ScaleProbes::probeEnded, this, [this](int index, bool answered) {
        m_selection.probeEnded(index, answered);
        refreshList();
        refreshGrid();
    });
    const auto& items = m_selection.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::optional<QString> address = CheckScaleAddress(items[i].SC_IP);
        if (address) {
            // The probe gets the text returned by CheckScaleAddress, not the stored SC_IP.
            m_probes->start(static_cast<int>(i), *address);
        } else {
            // No program is started for a text that is no address: the
            // scale cannot be reached under it.
            m_selection.probeEnded(static_cast<int>(i), false);
        }
    }
    // Shows the scales just marked as not answering, for which no probe signal will come.
    refreshList();
    refreshGrid();
}

int frmScaleSelect::runningProbes() const
{
    // Before load there is no probe object, and the count is 0.
    return m_probes ? m_probes->running() : 0;
}

void frmScaleSelect::refreshList()
{
    m_refreshing = true;
    const auto& items = m_selection.items();
    // Stops at the shorter of the two, so neither a missing row nor a missing item is touched.
    for (int i = 0; i < m_lvwScale->topLevelItemCount() && i < static_cast<int>(items.size()); ++i) {
        QTreeWidgetItem* item = m_lvwScale->topLevelItem(i);
        // setCheckState sends itemChanged at once. Without m_refreshing it would come back through
        // listItemChanged as a click and start another refresh from inside this one.
        item->setCheckState(0, items[i].checked ? Qt::Checked : Qt::Unchecked);
        item->setIcon(0, pingIcon(items[i].ping));
    }
    m_refreshing = false;
}

void frmScaleSelect::refreshGrid()
{
    if (!m_selection.hasStore())
        return;
    // The result is not used. The call stands before the loop because the states shown below are
    // read from the rows afterwards.
    m_selection.GetRowCheckState(0);
    m_refreshing = true;
    const auto& rows = m_selection.rows();
    QTreeWidgetItem* store = m_wndStore->topLevelItem(0);
    if (store) {
        store->setCheckState(0, toQt(rows[0].state));
        for (int i = 0; i < store->childCount(); ++i) {
            QTreeWidgetItem* section = store->child(i);
            section->setCheckState(0, toQt(rows[section->data(0, kRowRole).toInt()].state));
        }
    }
    m_refreshing = false;
}

void frmScaleSelect::listItemChanged(QTreeWidgetItem* item, int column)
{
    // Changes made by a refresh are ignored, and so are those in the address and model columns,
    // which have no box.
    if (m_refreshing || column != 0)
        return;
    // Qt has already flipped the box when this signal arrives, so its state is the wanted one,
    // unlike in eventFilter, where it is still the old one.
    m_selection.clickItemCheck(m_lvwScale->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    // The whole list is drawn again, so the boxes show what the model settled on and not merely
    // what was clicked.
    refreshList();
    refreshGrid();
}

void frmScaleSelect::gridItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_refreshing || column != 0)
        return;
    // The box was clicked: the row's scales follow the row, and the box
    // shows again what the list says.
    m_selection.toggleRow(item->data(0, kRowRole).toInt());
    refreshList();
    refreshGrid();
}

void frmScaleSelect::gridSelectionChanged()
{
    // All rows go back to plain first, so that the scales of the row selected before do not stay
    // bold.
    for (int i = 0; i < m_lvwScale->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_lvwScale->topLevelItem(i);
        for (int c = 0; c < item->columnCount(); ++c) {
            QFont font = item->font(c);
            font.setBold(false);
            item->setFont(c, font);
        }
    }
    const QList<QTreeWidgetItem*> selected = m_wndStore->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the font marks these scales as belonging to the selected row; their ticks stay a
    // separate matter. An index without a row gives a null item, and the inner loop is skipped.
    for (int index : m_selection.HighlightRowScales(selected.first()->data(0, kRowRole).toInt())) {
        QTreeWidgetItem* item = m_lvwScale->topLevelItem(index);
        for (int c = 0; item && c < item->columnCount(); ++c) {
            QFont font = item->font(c);
            font.setBold(true);
            item->setFont(c, font);
        }
    }
}

// Gives the places of the highlighted rows, ticked or not, for the pop-up menu. With nothing
// highlighted the result is empty.
std::vector<int> frmScaleSelect::highlightedItems() const
{
    std::vector<int> out;
    for (QTreeWidgetItem* item : m_lvwScale->selectedItems())
        out.push_back(m_lvwScale->indexOfTopLevelItem(item));
    return out;
}

void frmScaleSelect::confirm()
{
    // Cleared first, so that a refused confirmation leaves no scales from an earlier one behind.
    m_strScales.clear();
    const std::optional<QString> scales = m_selection.CollectSelectedScales();
    // No value means there is no selection to hand over: the user is told, and the window stays
    // open with m_bCancel unchanged.
    if (!scales) {
        MessageBoxes::show(this, QString::fromLatin1(KitSession::kComponent),
                           m_session.GetLangString(QString::fromLatin1(kForm), QStringLiteral("msgNoScaleSelected")),
                           QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    m_strScales = *scales;
    // Result and flag are both set before accept closes the window, so the caller finds them
    // ready.
    m_bCancel = false;
    accept();
}

void frmScaleSelect::done(int result)
{
    // OK and Cancel both end in done, so the window's place is kept either way, under the name
    // load restores it from. It is saved while the window is still open.
    FormSupport::saveGeometry(this, QStringLiteral("ScaleSelect"));
    QDialog::done(result);
}

} // namespace zd::kitlib
