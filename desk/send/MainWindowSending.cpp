/*
 * Joins the main window's selection panel, Upload button and menu commands to a ScaleSending
 * object that does the work. Clicks and commands go down to it; its busy signal comes back to
 * switch off whatever could start another exchange, and its summary goes to the status bar. Rights
 * decide which commands and panel buttons come on again afterwards, while the Upload button
 * returns to the state remembered for it.
 */
#include "desk/send/MainWindowSending.h"

#include "desk/Program.h"
#include "desk/main/CommandCatalog.h"
#include "desk/main/CommandIds.h"
#include "desk/main/CommandState.h"
#include "desk/main/MainWindow.h"
#include "desk/main/SelectionPanel.h"
#include "desk/plu/PluWorkspace.h"
#include "desk/send/ScaleSending.h"

#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace zd::desk {
namespace {

const char* const kObjectName = "MainWindowSending";

// The panel's buttons that start an exchange, with the menu command whose
// right they follow.
struct PanelButton {
    // A pointer to the panel's getter, so this constant table can be built before any window
    // exists.
    QPushButton* (SelectionPanel::*button)() const;
    const char* key;
};
const char* const kSendByScaleKey = "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE";
const char* const kSendByDeptKey = "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT";
const char* const kDelByScaleKey = "mnuID_MENU_COMMUNICATE_DEL_ALL_PLU_BY_SCALE";
const PanelButton kPanelButtons[] = {
    {&SelectionPanel::sendByScaleButton, kSendByScaleKey},
    {&SelectionPanel::sendByDeptButton, kSendByDeptKey},
    {&SelectionPanel::delByScaleButton, kDelByScaleKey},
};

// The menu and toolbar actions switched off during an exchange; busyChanged looks each one up by
// id.
const int kExchangeCommands[] = {cmd::SendPLUByDept, cmd::SendPLUByScale, cmd::DelAllPLUByScale,
                                 cmd::SyncPLUPCToScale};

} // namespace

// Can be called repeatedly: a window that already has its object gets that one back, so the
// signals are not connected twice. A new one is owned by the window through its QObject parent.
MainWindowSending* MainWindowSending::attach(MainWindow& window)
{
    if (MainWindowSending* existing = find(window))
        return existing;
    return new MainWindowSending(window);
}

MainWindowSending* MainWindowSending::find(const MainWindow& window)
{
    // The search relies on the object name set in the constructor and looks no deeper than the
    // window's own children.
    return window.findChild<MainWindowSending*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
}

// Carries over the numbers of the node's parents too, since a department is given with its store
// and a main group with both. Any other kind becomes an empty selection.
NodeSelection MainWindowSending::nodeSelectionOf(const SelectionContext& c)
{
    switch (c.kind) {
    case NodeKind::Store:
        return NodeSelection::store(c.storeNo);
    case NodeKind::Dept:
        return NodeSelection::dept(c.deptNo, c.storeNo);
    case NodeKind::MainGroup:
        return NodeSelection::mainGroup(c.mainGroupNo, c.deptNo, c.storeNo);
    case NodeKind::None:
        break;
    }
    return NodeSelection::none();
}

MainWindowSending::MainWindowSending(MainWindow& window) : QObject(&window), m_window(window)
{
    setObjectName(QString::fromLatin1(kObjectName));
    m_sending = new ScaleSending(window.program(), &window, window.kvz(), this);
    connect(m_sending, &ScaleSending::busyChanged, this, &MainWindowSending::busyChanged);
    connect(m_sending, &ScaleSending::refreshPLUListRequested, &window, &MainWindow::RefreshPLUList);
    // What the scales took, and what they did not, shows in the status bar;
    // the result window has each scale's outcome.
    connect(&m_sending->activity(), &ExchangeActivity::exchangeEnded, this, [this](const ExchangeSummary& summary) {
        if (m_window.program().texts)
            m_window.showStatus(summary.statusText(*m_window.program().texts));
    });

    if (SelectionPanel* panel = window.selectionPanel()) {
        // The selection works on the panel's own model, so what is added or removed shows in the
        // grid without copying.
        m_sending->selection().setModel(panel->model());
        connect(panel->addButton(), &QPushButton::clicked, this, &MainWindowSending::SelectAdd);
        connect(panel->removeButton(), &QPushButton::clicked, this, &MainWindowSending::SelectRemove);
        connect(panel->removeAllButton(), &QPushButton::clicked, this, &MainWindowSending::SelectRemoveAll);
        connect(panel->sendByScaleButton(), &QPushButton::clicked, this, &MainWindowSending::SelectSendByScale);
        connect(panel->sendByDeptButton(), &QPushButton::clicked, this, &MainWindowSending::SelectSendByDept);
        connect(panel->delByScaleButton(), &QPushButton::clicked, this, &MainWindowSending::SelectDelByScale);
    }
    if (PluWorkspace* plu = window.pluWorkspace()) {
        connect(plu, &PluWorkspace::uploadRequested, this, [this](int pluNo) { m_sending->UploadPLU(pluNo); });
        // Found by object name inside the editor; a rename there would leave the button out of the
        // hold during exchanges.
        if (QWidget* editor = plu->editorPanel())
            m_upload = editor->findChild<QPushButton*>(QStringLiteral("cmdUploadPLU"));
        // Lets eventFilter see when the editor changes the button's enabled state during an
        // exchange.
        if (m_upload)
            m_upload->installEventFilter(this);
    }
    // Needs m_sending, whose busy state it reads, so it comes after the setup above.
    ApplyPanelRights();
}

bool MainWindowSending::permitted(const char* key) const
{
    return m_window.program().GetSecurityPermission(QStringLiteral("frmMain"), QString::fromLatin1(key));
}

// Takes the current busy state into account, so applying rights in the middle of an exchange does
// not switch the buttons on.
void MainWindowSending::ApplyPanelRights()
{
    applyPanelButtons(m_sending->busy());
}

void MainWindowSending::applyPanelButtons(bool busy)
{
    SelectionPanel* panel = m_window.selectionPanel();
    if (!panel)
        return;
    for (const PanelButton& b : kPanelButtons)
        (panel->*b.button)()->setEnabled(!busy && permitted(b.key));
}

void MainWindowSending::Run(int commandId)
{
    m_sending->RunCommand(commandId, nodeSelectionOf(m_window.selectionContext()));
}

void MainWindowSending::SelectAdd()
{
    PluWorkspace* plu = m_window.pluWorkspace();
    SelectionPanel* panel = m_window.selectionPanel();
    if (!plu || !panel)
        return;
    m_sending->AddPlus(plu->selectedPluNumbers());
    QTableView* grid = panel->grid();
    grid->setFocus();
    // Scrolls to the end of the list; an empty model gives -1 and is skipped, as it has no row to
    // show.
    const int last = panel->model()->rowCount() - 1;
    if (last >= 0)
        grid->scrollTo(panel->model()->index(last, 0));
}

void MainWindowSending::SelectRemove()
{
    SelectionPanel* panel = m_window.selectionPanel();
    if (!panel || !panel->grid()->selectionModel())
        return;
    QList<int> rows;
    // Works per selected cell, so a row with three selected cells enters the list three times.
    for (const QModelIndex& index : panel->grid()->selectionModel()->selectedIndexes())
        rows << index.row();
    m_sending->selection().Remove(rows);
}

void MainWindowSending::SelectRemoveAll()
{
    m_sending->selection().RemoveAll();
}

void MainWindowSending::SelectSendByScale()
{
    // The right is asked again at the click, because the button's state shows only what held when
    // it was last set.
    if (permitted(kSendByScaleKey))
        m_sending->SendSelectionByScale();
}

void MainWindowSending::SelectSendByDept()
{
    if (permitted(kSendByDeptKey))
        m_sending->SendSelectionByDept();
}

void MainWindowSending::SelectDelByScale()
{
    if (permitted(kDelByScaleKey))
        m_sending->DelSelectionByScale();
}

void MainWindowSending::busyChanged(bool busy)
{
    // When the exchange ends, each command gets the state its right gives
    // it, as when the bars were built.
    for (int id : kExchangeCommands) {
        if (QAction* action = m_window.commandAction(id)) {
            // While busy the right is not even looked up; afterwards the state is worked out anew
            // rather than restored, so a right changed meanwhile counts.
            action->setEnabled(!busy && CommandState::buildTimeEnabled(
                                            id, true, permitted(CommandCatalog::keyOf(id).toLatin1().constData())));
        }
    }
    applyPanelButtons(busy);
    holdUpload(busy);
}

void MainWindowSending::holdUpload(bool hold)
{
    // The Upload button's state belongs to the editor: it is only held off
    // while the exchange runs, and gets the editor's latest state after.
    if (!m_upload || hold == m_holdingUpload)
        return;
    // A repeated hold returns before this point; otherwise it would record the button's held-off
    // state as the one to restore.
    m_holdingUpload = hold;
    // setEnabled delivers EnabledChange at once, within the call. The flag tells eventFilter that
    // the change is this class's own and not the editor's.
    m_settingUpload = true;
    if (hold) {
        m_uploadWasEnabled = m_upload->isEnabled();
        m_upload->setEnabled(false);
    } else {
        m_upload->setEnabled(m_uploadWasEnabled);
    }
    m_settingUpload = false;
}

bool MainWindowSending::eventFilter(QObject* watched, QEvent* event)
{
    // Suppose the editor enables the button during an exchange: the wish is stored as true and the
    // button goes off again at once, then holdUpload(false) turns it on. Without m_settingUpload
    // the nested event from setEnabled(false) would reach the second branch and reset the stored
    // wish to false.
    if (watched == m_upload && event->type() == QEvent::EnabledChange && m_holdingUpload && !m_settingUpload &&
        m_upload->isEnabled()) {
        m_uploadWasEnabled = true;
        m_settingUpload = true;
        m_upload->setEnabled(false);
        m_settingUpload = false;
    } else if (watched == m_upload && event->type() == QEvent::EnabledChange && m_holdingUpload &&
               !m_settingUpload) {
        // The editor turned it off itself meanwhile.
        m_uploadWasEnabled = false;
    }
    // The event is only observed, not consumed, so the button still handles its own state change.
    return QObject::eventFilter(watched, event);
}

} // namespace zd::desk
