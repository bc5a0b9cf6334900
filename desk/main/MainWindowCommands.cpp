// The commands of the main window: the frame every command shares, the File,
// View, Setting and Help commands, and the commands that change the store
// tree or start work on a PLU.
#include "desk/main/MainWindow.h"

#include "common/MainSettings.h"
#include "desk/Program.h"
#include "desk/frmRestoreSetting.h"
#include "desk/main/CommandBars.h"
#include "desk/main/CommandIds.h"
#include "desk/main/DockingPanes.h"
#include "desk/main/MainMessages.h"
#include "desk/main/frmFieldChooser.h"
#include "desk/plu/PluWorkspace.h"
#include "desk/send/MainWindowSending.h"
#include "desk/store/StoreRepository.h"
#include "desk/store/StoreTreeView.h"
#include "desk/store/frmDeptProperty.h"
#include "desk/store/frmMainGroupProperty.h"
#include "desk/store/frmStoreProperty.h"
#include "scaledialogs/clsScaleConfig.h"

#include <QStatusBar>
#include <QStringList>

namespace zd::desk {

void MainWindow::registerCommands()
{
    // NewPLU, AddDept and AddMainGroup act on the nodes stored in m_context and don't ask the tree
    // themselves. This callback lets the dispatcher refill that copy from the present selection.
    m_dispatcher.setContextUpdate([this] { m_context = selectionContext(); });
    // Wraps a method without parameters as a handler. Commands that need an argument, such as a
    // pane, a language or a tool, are registered with their own lambdas below.
    auto on = [this](int id, void (MainWindow::*method)()) { m_dispatcher.setHandler(id, [this, method] { (this->*method)(); }); };

    on(cmd::Logout, &MainWindow::Logout);
    on(cmd::RestoreSetting, &MainWindow::RestoreSetting);
    on(cmd::ScaleConfig, &MainWindow::ScaleConfig);
    on(cmd::Exit, &MainWindow::leaveProgram);
    on(cmd::NewPLU, &MainWindow::NewPLU);
    on(cmd::EditPLU, &MainWindow::EditPLU);
    on(cmd::DelPLU, &MainWindow::DeletePLUs);
    on(cmd::StoreProperty, &MainWindow::StoreProperty);
    on(cmd::AddDept, &MainWindow::AddDept);
    on(cmd::DelDept, &MainWindow::DelDept);
    on(cmd::DeptProperty, &MainWindow::DeptProperty);
    on(cmd::AddMainGroup, &MainWindow::AddMainGroup);
    on(cmd::DelMainGroup, &MainWindow::DelMainGroup);
    on(cmd::MainGroupProperty, &MainWindow::MainGroupProperty);
    on(cmd::Refresh, &MainWindow::RefreshPLUList);
    on(cmd::FieldChooser, &MainWindow::ToggleFieldChooser);
    on(cmd::StatusBar, &MainWindow::ToggleStatusBar);
    // The pane table supplies the command ids, so a row added there gets its toggle here without
    // another line.
    for (const PaneInfo& p : DockingPanes::table()) {
        // The handler outlives this loop, so it captures a copy of the id and not the loop's
        // reference.
        const int paneId = p.id;
        m_dispatcher.setHandler(p.viewCommand, [this, paneId] { TogglePane(paneId); });
    }
    m_dispatcher.setHandler(cmd::LanguageChinese, [this] { ChooseLanguage(QStringLiteral("Chinese")); });
    m_dispatcher.setHandler(cmd::LanguageEnglish, [this] { ChooseLanguage(QStringLiteral("English")); });
    m_dispatcher.setHandler(cmd::LanguageOther, [this] { ChooseLanguage(QStringLiteral("Other")); });
    on(cmd::SendPLUByDept, &MainWindow::SendPLUByDept);
    on(cmd::SendPLUByScale, &MainWindow::SendPLUByScale);
    on(cmd::DelAllPLUByScale, &MainWindow::DelAllPLUByScale);
    on(cmd::SyncPLUPCToScale, &MainWindow::SyncPLUPCToScale);
    on(cmd::ReceivePLU, &MainWindow::ReceivePLU);
    on(cmd::ImportPLUCsv, &MainWindow::ImportPLUCsv);
    on(cmd::ImportPLUDat, &MainWindow::ImportPLUDat);
    on(cmd::Option, &MainWindow::Options);
    on(cmd::About, &MainWindow::About);
    on(cmd::Permission, &MainWindow::Permission);
    on(cmd::ToolConfig, &MainWindow::ToolConfig);
    for (const FixedTool& tool : CommandCatalog::fixedTools()) {
        const int id = tool.id;
        m_dispatcher.setHandler(id, [this, id] { StartFixedTool(id); });
    }
    // User tools come from the settings file and have no fixed ids to list here. One handler
    // serves them all and is told the tool's number.
    m_dispatcher.setUserToolHandler([this](int toolNumber) { StartUserTool(toolNumber); });
}

PropertyContext MainWindow::propertyContext()
{
    // The values are given by position and must keep the order PropertyContext expects. The
    // callback captures this window, so a dialog holding the context must not outlive it; the
    // callers here keep their dialogs on the stack.
    return PropertyContext{m_program.connections, *m_program.texts, m_program.reporter,     formLook(),
                           m_program.settingsPath, m_program.settings.useMainGroup, [this] { LoadMGProperties(); }};
}

// ------------------------------------------------------------------ File, View, Setting

void MainWindow::Logout()
{
    if (!MainMessages::yesNoQuestion(this, frmMainText(QStringLiteral("msgLogout"))))
        return;
    // The old user stays in force until a new name comes back. Without a login function the name
    // is empty too, which counts as a cancelled login.
    const QString user = m_login ? m_login() : QString();
    if (user.isEmpty()) {
        // Cancelling the new login ends the program.
        leaveProgram();
        return;
    }
    m_program.log.Do_Log(QStringLiteral("'") + user + QStringLiteral("' logged in"));
    // The program must know the new user before the calls below, because the command rights and
    // the tools menu are built for whoever is logged in.
    m_program.setUser(user, QStringLiteral("Logout"));
    m_plu->setUserName(user);
    ApplyCommandRights();
    BuildToolMenu();
    m_plu->ItemsmithCmdEnabled(QStringLiteral("Form load"));
    // The sending part is looked up rather than held as a member, and it may not exist. In that
    // case there are no panel rights to renew.
    if (MainWindowSending* sending = MainWindowSending::find(*this))
        sending->ApplyPanelRights();
    // Comes after ApplyCommandRights, since the enabled states are worked out from the rights as
    // well as from the selection.
    UpdateCommandStates();
    SaveWindowState();
}

void MainWindow::RestoreSetting()
{
    frmRestoreSetting dialog(m_program.programFolder, m_program.reporter, *m_program.texts, formLook(), this);
    dialog.exec();
    // The outcome is read from the dialog's own flag, not from the result of exec. Nothing is
    // reloaded here: the user is told that the restored settings count from the next start.
    if (!dialog.m_bCancel)
        MainMessages::information(this, frmMainText(QStringLiteral("msgSettingsAvailableNextStart")));
}

void MainWindow::ScaleConfig()
{
    kitlib::clsScaleConfig config;
    config.m_strUserName = m_program.userName;
    config.m_pParent = this;
    config.Show();
}

void MainWindow::ToggleFieldChooser()
{
    // The pointer is a QPointer and turns null once the chooser is destroyed, so it is tested
    // before use. A chooser that exists but is hidden takes the other branch and is shown again.
    if (m_fieldChooser && m_fieldChooser->isVisible())
        m_fieldChooser->close();
    else
        ShowFieldChooser();
    UpdateCommandStates();
}

void MainWindow::ToggleStatusBar()
{
    // isHidden gives the bar's own state. isVisible would also be false while the whole window is
    // hidden, and the toggle would then show a bar that was already switched on.
    statusBar()->setVisible(statusBar()->isHidden());
    UpdateCommandStates();
}

void MainWindow::TogglePane(int paneId)
{
    m_panes->setClosed(paneId, !m_panes->isClosed(paneId));
    UpdateCommandStates();
}

// The language word is written to the settings file exactly as registerCommands passes it, so
// changing one of those words changes the stored value.
void MainWindow::ChooseLanguage(const QString& language)
{
    // The running program keeps its texts; the choice holds from the next
    // start. A settings file that cannot be written has been reported.
    if (!MainSettings::writeKey(m_program.settingsPath, QStringLiteral("Setting"), QStringLiteral("Language"), language,
                                m_program.reporter))
        return;
    MainMessages::information(this, frmMainText(QStringLiteral("msgLangAvailableNextStart")));
}

// ------------------------------------------------------------------ PLUs

void MainWindow::NewPLU()
{
    // The pane is opened before the question about unsaved changes, so the user can see the editor
    // it concerns. It stays open even when the command stops further down.
    m_panes->setClosed(cmd::PanePLUEdit, false);
    if (!m_plu->ConfirmLeaveEditor())
        return;
    int mainGroup = 0;
    // The main group is tested first because its context holds the department as well. With main
    // group 12 selected under department 3, the new PLU goes to 12; testing the department first
    // would let the repository choose a group instead.
    if (m_context.mainGroupNode) {
        mainGroup = m_context.mainGroupNo;
    } else if (m_context.deptNode) {
        // With a department selected, the repository names the main group to use. An empty result
        // ends the command before the editor is touched.
        const auto found = StoreRepository(m_program.connections)
                               .mainGroupForNewPlu(m_context.deptNo, frmMainText(QStringLiteral("DefaultMainGroup")));
        if (!found)
            return;
        mainGroup = *found;
    } else {
        // The store node alone, or no selection, gives no main group to put a PLU in.
        return;
    }
    // StartNewPLU takes no main group, so the current one must be set before it runs.
    m_plu->setCurrentMainGroup(mainGroup);
    m_plu->StartNewPLU();
}

void MainWindow::EditPLU()
{
    m_panes->setClosed(cmd::PanePLUEdit, false);
    // The rows are taken first: saving the changes lists the PLUs again.
    const QList<int> selected = m_plu->selectedPluNumbers();
    if (!m_plu->ConfirmLeaveEditor())
        return;
    // The editor is reset and enabled before the selection is checked. With no row selected, the
    // command therefore still leaves an empty, usable editor.
    m_plu->ResetItemsmith();
    m_plu->ItemsmithEnabled(true);
    if (selected.isEmpty())
        return;
    // The row may come from a department or the store node: the PLU opens in
    // its own main group.
    m_plu->OpenPLU(selected.first());
}

void MainWindow::DeletePLUs()
{
    // The numbers are taken once, before both questions, so the PLUs named in the second question
    // are the ones deleted. For PLUs 7 and 12 that question ends with a line reading 7,12.
    const QList<int> selected = m_plu->selectedPluNumbers();
    if (selected.isEmpty())
        return;
    if (!MainMessages::yesNoQuestion(this, frmMainText(QStringLiteral("msgConfirmDelete"))))
        return;
    QStringList numbers;
    for (int n : selected)
        numbers << QString::number(n);
    if (!MainMessages::yesNoQuestion(this, frmMainText(QStringLiteral("msgDeletePLU")) + QStringLiteral("\r\n") +
                                               numbers.join(QLatin1Char(','))))
        return;
    // By number, whatever main group is current, with the discount rows.
    m_plu->DeletePLUs(selected);
}

// ------------------------------------------------------------------ store, departments, main groups

void MainWindow::StoreProperty()
{
    frmStoreProperty dialog(propertyContext(), this);
    dialog.exec();
    if (dialog.m_bCancel)
        return;
    // The dialog does the saving. The row is read back so that the tree shows the name as stored,
    // not as typed.
    const auto store = StoreRepository(m_program.connections).readStore();
    QTreeWidgetItem* node = treStore->storeNode();
    if (!store) {
        m_program.reporter.report(QStringLiteral("StoreProperty"), QStringLiteral("the store row cannot be read back"));
        return;
    }
    if (node)
        node->setText(0, store->name);
}

// What tells a department's commands from a main group's: its node, its
// default row, its texts and its rows' reading and deleting.
struct TreeRowKind {
    // The node's image doubles as its kind: selectedTreeRow accepts a node when its image equals
    // this value.
    int image;
    // Put before the row's number to form the node's key, so department 3 gets the key Dept3.
    QString keyPrefix;
    // The row with this number cannot be deleted; deleteTreeRow shows the warning instead.
    int defaultNumber;
    QString defaultWarningKey;  // under frmMain
    QString deleteQuestionKey;
    // Pointers to repository methods, called on a StoreRepository made for the occasion. Both take
    // the row's number; read gives nullopt when there is no row, and remove gives false when the
    // deletion failed.
    std::optional<NamedRow> (StoreRepository::*read)(int);
    bool (StoreRepository::*remove)(int);
    QString addSource;
    QString addFailure;
    QString editSource;
    QString editFailure;
};

namespace {

// The values are matched to the fields by position. Many neighbours are strings, so two in the
// wrong order would still compile and show the wrong text.
const TreeRowKind kDeptRows{StoreTreeView::DeptImage,
                            QStringLiteral("Dept"),
                            StoreRepository::kDefaultDept,
                            QStringLiteral("msgDelDFUDeptWarning"),
                            QStringLiteral("msgDelDeptWarning"),
                            &StoreRepository::readDept,
                            &StoreRepository::deleteDept,
                            QStringLiteral("AddDept"),
                            QStringLiteral("the new department cannot be read back"),
                            QStringLiteral("DeptProperty"),
                            QStringLiteral("the department cannot be read back")};

const TreeRowKind kMainGroupRows{StoreTreeView::MainGroupImage,
                                 QStringLiteral("MG"),
                                 StoreRepository::kDefaultMainGroup,
                                 QStringLiteral("msgDelDFUMGWarning"),
                                 QStringLiteral("msgDelMGWarning"),
                                 &StoreRepository::readMainGroup,
                                 &StoreRepository::deleteMainGroup,
                                 QStringLiteral("AddMainGroup"),
                                 QStringLiteral("the new main group cannot be read back"),
                                 QStringLiteral("MainGroupProperty"),
                                 QStringLiteral("the main group cannot be read back")};

// Runs the dialog: the row as saved, or nullopt when it was cancelled or
// cannot be read back (reported under source).
std::optional<NamedRow> runRowDialog(NumberedPropertyDialog& dialog, const TreeRowKind& kind, Program& program,
                                     const QString& source, const QString& failure)
{
    dialog.exec();
    if (dialog.m_bCancel)
        return std::nullopt;
    StoreRepository rows(program.connections);
    // The dialog must leave the number of the saved row in m_iOldID. For a new row, that is the
    // one way this function learns its number.
    const auto row = (rows.*kind.read)(dialog.m_iOldID);
    if (!row)
        program.reporter.report(source, failure);
    return row;
}

} // namespace

void MainWindow::AddDept()
{
    if (!m_context.storeNode)
        return;
    frmDeptProperty dialog(propertyContext(), this);
    dialog.m_iStoreID = m_context.storeNo;
    // A department always gets a node, whereas a main group gets one only when the settings use
    // main groups.
    addTreeRow(dialog, kDeptRows, m_context.storeNode, true);
}

void MainWindow::DelDept()
{
    deleteTreeRow(kDeptRows);
}

void MainWindow::DeptProperty()
{
    QTreeWidgetItem* node = selectedTreeRow(kDeptRows);
    if (!node)
        return;
    frmDeptProperty dialog(propertyContext(), this);
    editTreeRow(dialog, kDeptRows, node);
}

void MainWindow::AddMainGroup()
{
    // The context has a department when one of its main groups is selected too, so the new group
    // then joins the selected one's department.
    if (!m_context.deptNode)
        return;
    frmMainGroupProperty dialog(propertyContext(), this);
    dialog.m_iDeptID = m_context.deptNo;
    addTreeRow(dialog, kMainGroupRows, m_context.deptNode, m_program.settings.useMainGroup);
}

void MainWindow::DelMainGroup()
{
    deleteTreeRow(kMainGroupRows);
}

void MainWindow::MainGroupProperty()
{
    QTreeWidgetItem* node = selectedTreeRow(kMainGroupRows);
    if (!node)
        return;
    frmMainGroupProperty dialog(propertyContext(), this);
    editTreeRow(dialog, kMainGroupRows, node);
}

void MainWindow::addTreeRow(NumberedPropertyDialog& dialog, const TreeRowKind& kind, QTreeWidgetItem* parent,
                            bool showNode)
{
    dialog.m_bAddNew = true;
    const auto row = runRowDialog(dialog, kind, m_program, kind.addSource, kind.addFailure);
    // The row is already saved at this point. When showNode is false it exists in the database
    // without a node in the tree.
    if (row && showNode)
        treStore->addNode(parent, kind.keyPrefix + QString::number(row->number), row->name, kind.image, row->number);
}

void MainWindow::deleteTreeRow(const TreeRowKind& kind)
{
    QTreeWidgetItem* node = selectedTreeRow(kind);
    if (!node)
        return;
    // The number is read from the node now, since the node is gone by the end of the method.
    const int number = StoreTreeView::tagOf(node);
    if (number == kind.defaultNumber) {
        MainMessages::warning(this, frmMainText(kind.defaultWarningKey));
        return;
    }
    if (!MainMessages::okCancelQuestion(this, frmMainText(kind.deleteQuestionKey)))
        return;
    StoreRepository rows(m_program.connections);
    // The database row goes first. If that fails, the node stays and the tree still matches the
    // data.
    if (!(rows.*kind.remove)(number))
        return;
    QTreeWidgetItem* parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : -1;
    // The selection moves to the sibling above, or to the parent when there is none. Deleting the
    // second of three departments (index 1) selects the first; deleting the first (index 0)
    // selects the store.
    QTreeWidgetItem* next = index > 0 ? parent->child(index - 1) : parent;
    // The selection leaves the node before it is deleted, so the tree doesn't have to pick a new
    // current node itself. Deleting the item also takes it, and any children, out of the tree.
    treStore->selectNode(next);
    delete node;
    ListNodePLUs(next);
    UpdateCommandStates();
}

QTreeWidgetItem* MainWindow::selectedTreeRow(const TreeRowKind& kind) const
{
    QTreeWidgetItem* node = treStore->selectedNode();
    // The selected node itself must be of the kind. With a main group selected, the department
    // commands that use this do nothing, although the selection context would name its department.
    if (!node || StoreTreeView::imageOf(node) != kind.image)
        return nullptr;
    return node;
}

void MainWindow::editTreeRow(NumberedPropertyDialog& dialog, const TreeRowKind& kind, QTreeWidgetItem* node)
{
    dialog.m_bAddNew = false;
    // Tells the dialog which row to load. After saving, the same field is used to read the row
    // back.
    dialog.m_iOldID = StoreTreeView::tagOf(node);
    const auto row = runRowDialog(dialog, kind, m_program, kind.editSource, kind.editFailure);
    if (!row)
        return;
    // The number may have changed in the dialog, so tag, key and text are renewed together. If
    // department 5 becomes 8, the tag turns to 8 and the key to Dept8; a stale tag would make a
    // later rename or delete hit the wrong row.
    StoreTreeView::setTag(node, row->number);
    node->setData(0, StoreTreeView::KeyRole, kind.keyPrefix + QString::number(row->number));
    node->setText(0, row->name);
}

// ------------------------------------------------------------------ the tree's own edits

namespace {
// Renaming or moving a node changes the same row as its properties command,
// so the same right governs it.
QString propertyKeyOf(int image)
{
    switch (image) {
    case StoreTreeView::StoreImage: return QStringLiteral("mnuID_MENU_EDIT_STORE_PROPERTY");
    case StoreTreeView::DeptImage: return QStringLiteral("mnuID_MENU_EDIT_DEPT_PROPERTY");
    case StoreTreeView::MainGroupImage: return QStringLiteral("mnuID_MENU_EDIT_MG_PROPERTY");
    // An empty key means the node has no row that can be edited, and renameNode refuses it.
    default: return {};
    }
}
} // namespace

bool MainWindow::renameNode(QTreeWidgetItem* item, const QString& text)
{
    const int image = StoreTreeView::imageOf(item);
    const QString key = propertyKeyOf(image);
    // The empty key is tested first, so no right is ever looked up for a node of another kind.
    if (key.isEmpty() || !m_program.GetSecurityPermission(QStringLiteral("frmMain"), key))
        return false;
    // The image tells the repository which kind of row to rename, as the number alone could belong
    // to a store, a department or a main group.
    return StoreRepository(m_program.connections).rename(image, StoreTreeView::tagOf(item), text);
}

void MainWindow::moveMainGroup(QTreeWidgetItem* mainGroup, QTreeWidgetItem* dept)
{
    if (!m_program.GetSecurityPermission(QStringLiteral("frmMain"), propertyKeyOf(StoreTreeView::MainGroupImage)))
        return;
    // The row is moved before the node. A missing right or a failed write therefore leaves the
    // tree as it was.
    if (!StoreRepository(m_program.connections)
             .moveMainGroup(StoreTreeView::tagOf(mainGroup), StoreTreeView::tagOf(dept)))
        return;
    ListNodePLUs(mainGroup);
    treStore->moveNode(mainGroup, dept);
}

} // namespace zd::desk
