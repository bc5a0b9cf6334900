#include "desk/main/CommandBars.h"

#include "desk/main/CommandIds.h"
#include "desk/main/CommandState.h"
#include "platform/paths.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

namespace zd::desk {

CommandBars::CommandBars(QMainWindow* window) : zd::CommandActions(window) {}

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

QIcon CommandBars::iconFor(const MenuEntry& entry) const
{
    if (entry.noIcon || !CommandCatalog::hasStandardIcon(entry.id))
        return {};
    return standardIcon(entry.id);
}

bool CommandBars::initiallyEnabled(const MenuEntry& entry, bool permitted) const
{
    return CommandState::buildTimeEnabled(entry.id, entry.right, permitted);
}

bool CommandBars::isCheckable(int id) const
{
    return CommandState::evaluate(id, CommandStateInput{}, {}).checked.has_value();
}

zd::CommandActions::Services CommandBars::shared(const Services& services)
{
    zd::CommandActions::Services s = services;
    const bool useMainGroup = services.useMainGroup;
    s.include = [useMainGroup](const MenuEntry& e) { return !e.mainGroupOnly || useMainGroup; };
    return s;
}

void CommandBars::BuildCommandBars(const Services& services)
{
    BuildMenuBar(CommandCatalog::menuBar(), shared(services));
}

void CommandBars::BuildStandardToolbar(const Services& services)
{
    QToolBar* bar = BuildToolBar(QStringLiteral("Standard"), {CommandCatalog::standardToolbarButton()}, shared(services));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
        if (action(id) == a)
            forgetAction(id);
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
        QAction* a = commandAction(e, shared(services));
        a->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
        tools->addAction(a);
    }
}

void CommandBars::applyRights(const Services& services)
{
    for (int id : commandIds()) {
        QAction* a = action(id);
        const bool checked = rightsChecked(id);
        const bool permitted = checked && services.permitted ? services.permitted(a->objectName()) : true;
        a->setEnabled(CommandState::buildTimeEnabled(id, checked, permitted));
    }
}

} // namespace zd::desk
