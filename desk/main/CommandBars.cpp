#include "desk/main/CommandBars.h"

#include "desk/main/CommandIds.h"
#include "desk/main/CommandState.h"
#include "platform/paths.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace zd::desk {

CommandBars::CommandBars(QMainWindow* window) : QObject(window), m_window(window) {}

QIcon CommandBars::standardIcon(int id)
{
    QStyle* style = QApplication::style();
    if (!style)
        return {};
    using namespace cmd;
    switch (id) {
    case EditPLU: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case Option: return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case RestoreSetting: return style->standardIcon(QStyle::SP_DialogResetButton);
    case ScaleConfig: return style->standardIcon(QStyle::SP_ComputerIcon);
    case ToolConfig: return style->standardIcon(QStyle::SP_DirIcon);
    case SendPLUByDept: return style->standardIcon(QStyle::SP_ArrowForward);
    case SendPLUByScale: return style->standardIcon(QStyle::SP_ArrowRight);
    case ReceivePLU: return style->standardIcon(QStyle::SP_ArrowBack);
    case DelAllPLUByScale: return style->standardIcon(QStyle::SP_TrashIcon);
    case SyncPLUPCToScale: return style->standardIcon(QStyle::SP_BrowserReload);
    case About: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case Refresh: return style->standardIcon(QStyle::SP_BrowserReload);
    default: return {};
    }
}

QAction* CommandBars::commandAction(const MenuEntry& entry, const Services& services)
{
    if (QAction* existing = m_actions.value(entry.id)) {
        if (entry.right)
            m_rightsChecked[entry.id] = true;
        return existing;
    }
    auto* a = new QAction(m_window);
    a->setObjectName(entry.key);
    a->setProperty("commandId", entry.id);
    a->setText(services.caption ? services.caption(entry.key) : entry.key);
    if (!entry.noIcon && CommandCatalog::hasStandardIcon(entry.id))
        a->setIcon(standardIcon(entry.id));
    a->setIconVisibleInMenu(true);
    if (entry.hidden)
        a->setVisible(false);
    const int id = entry.id;
    const CommandStateResult probe = CommandState::evaluate(id, CommandStateInput{}, {});
    if (probe.checked)
        a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    m_actions.insert(id, a);
    m_rightsChecked[id] = entry.right;
    a->setEnabled(CommandState::buildTimeEnabled(
        id, entry.right, entry.right && services.permitted ? services.permitted(entry.key) : true));
    return a;
}

void CommandBars::fill(QMenu* menu, const std::vector<MenuEntry>& entries, const Services& services)
{
    for (const MenuEntry& e : entries) {
        if (e.mainGroupOnly && !services.useMainGroup)
            continue;
        if (e.separator)
            menu->addSeparator();
        if (e.kind == MenuEntry::Kind::Popup)
            menu->addMenu(buildPopup(e, menu, services));
        else
            menu->addAction(commandAction(e, services));
    }
}

QMenu* CommandBars::buildPopup(const MenuEntry& entry, QWidget* parent, const Services& services)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(entry.key);
    menu->setTitle(services.caption ? services.caption(entry.key) : entry.key);
    menu->menuAction()->setProperty("commandId", entry.id);
    connect(menu, &QMenu::aboutToShow, this, &CommandBars::aboutToShowMenu);
    m_popups.insert(entry.id, menu);
    fill(menu, entry.children, services);
    return menu;
}

void CommandBars::BuildCommandBars(const Services& services)
{
    QMenuBar* bar = m_window->menuBar();
    for (const MenuEntry& top : CommandCatalog::menuBar()) {
        QMenu* menu = buildPopup(top, bar, services);
        bar->addMenu(menu);
        // The tree's pop-ups live on the bar but are only ever shown as
        // context menus.
        if (top.hidden)
            menu->menuAction()->setVisible(false);
    }
}

void CommandBars::BuildStandardToolbar(const Services& services)
{
    m_toolbar = m_window->addToolBar(QStringLiteral("Standard"));
    m_toolbar->setObjectName(QStringLiteral("Standard"));
    m_toolbar->setWindowTitle(QStringLiteral("Standard"));
    m_toolbar->addAction(commandAction(CommandCatalog::standardToolbarButton(), services));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void CommandBars::BuildToolMenu(const Services& services, const QString& programFolder, const QString& rootFolder,
                                bool administrator)
{
    QMenu* tools = popup(cmd::MenuTool);
    if (!tools)
        return;
    for (QAction* a : tools->actions()) {
        tools->removeAction(a);
        const int id = a->property("commandId").toInt();
        if (m_actions.value(id) == a) {
            m_actions.remove(id);
            m_rightsChecked.remove(id);
            a->deleteLater();
        }
    }
    for (const FixedTool& tool : CommandCatalog::fixedTools()) {
        if (tool.administratorOnly && !administrator)
            continue;
        const QString path = paths::join(tool.inRootFolder ? rootFolder : programFolder, tool.program);
        if (!QFileInfo(path).isFile())
            continue;
        MenuEntry e;
        e.id = tool.id;
        e.key = tool.key;
        e.right = true;
        QAction* a = commandAction(e, services);
        a->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
        tools->addAction(a);
    }
}

void CommandBars::applyRights(const Services& services)
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const bool checked = m_rightsChecked.value(it.key());
        const bool permitted = checked && services.permitted ? services.permitted(it.value()->objectName()) : true;
        it.value()->setEnabled(CommandState::buildTimeEnabled(it.key(), checked, permitted));
    }
}

QList<int> CommandBars::entryIds(int popupId) const
{
    QList<int> ids;
    if (QMenu* menu = popup(popupId)) {
        for (QAction* a : menu->actions())
            ids << (a->isSeparator() ? 0 : a->property("commandId").toInt());
    }
    return ids;
}

} // namespace zd::desk
