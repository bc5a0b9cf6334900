/*
 * Builds the menu bar, the toolbar and the tool menu from the command catalogue and reads the
 * finished menus back as plain data. The build methods pass their services through shared(), which
 * also records m_administrator for initiallyEnabled(). BuildToolMenu() fills an existing pop-up
 * and does nothing without it, so the menu bar has to be built first. applyRights() later sets the
 * enabled state of the existing actions again, without a rebuild.
 */
#include "desk/main/CommandBars.h"

#include "desk/main/CommandIds.h"
#include "desk/main/CommandState.h"
#include "platform/paths.h"

#include <QAction>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace zd::desk {

CommandBars::CommandBars(QMainWindow* window) : zd::CommandActions(window) {}

// Commands without a case, and an application without a style, get an empty icon.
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
    return CommandState::buildTimeEnabled(entry.id, entry.right, permitted, m_administrator);
}

// A command counts as checkable when its evaluated state holds a checked value at all, be it true
// or false. The empty input is enough for that, and CommandState stays the one place that decides.
bool CommandBars::isCheckable(int id) const
{
    return CommandState::evaluate(id, CommandStateInput{}, {}).checked.has_value();
}

zd::CommandActions::Services CommandBars::shared(const Services& services)
{
    m_administrator = services.administrator;
    zd::CommandActions::Services s = services;
    const bool useMainGroup = services.useMainGroup;
    // Entries not marked mainGroupOnly pass in both cases, marked ones when the main group is in
    // use. The flag is captured by value, so the filter does not depend on the lifetime of
    // services.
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
                                const std::vector<ToolEntry>& userTools)
{
    QMenu* tools = popup(cmd::MenuTool);
    if (!tools)
        return;
    // Every build starts from an empty pop-up: one entry and one icon per
    // tool, however often the tools are configured.
    for (QAction* a : tools->actions()) {
        tools->removeAction(a);
        const int id = a->property("commandId").toInt();
        // The comparison makes sure the action registered under this ID is the one being removed.
        // Others, such as the separator added below, are deleted if the pop-up owns them, as
        // removeAction() alone would leave them alive.
        if (action(id) == a)
            forgetAction(id);
        else if (a->parent() == tools)
            a->deleteLater();
    }
    const zd::CommandActions::Services built = shared(services);
    QFileIconProvider icons;
    for (const FixedTool& tool : CommandCatalog::fixedTools()) {
        if (tool.administratorOnly && !services.administrator)
            continue;
        const QString path = paths::join(tool.inRootFolder ? rootFolder : programFolder, tool.program);
        // A tool whose program file is not on the disk gets no entry.
        if (!QFileInfo(path).isFile())
            continue;
        MenuEntry e;
        e.id = tool.id;
        e.key = tool.key;
        // Puts the fixed tool under the rights check, unlike the user tools below, which leave
        // this field at its default.
        e.right = true;
        QAction* a = commandAction(e, built);
        a->setIcon(icons.icon(QFileInfo(path)));
        tools->addAction(a);
    }
    // Tool numbers start at 1 and the vector at 0, so tool 1 is userTools[0]. Tools beyond
    // kMaxTools are left out.
    for (int n = 1; n <= static_cast<int>(userTools.size()) && n <= UserTools::kMaxTools; ++n) {
        const ToolEntry& tool = userTools[static_cast<size_t>(n - 1)];
        if (n == 1)
            tools->addSeparator();
        // The caption is the user's own, never translated; a user tool has
        // no right of its own.
        MenuEntry e;
        e.id = UserTools::commandId(n);
        QAction* a = commandAction(e, built);
        a->setText(tool.menuItemName);
        // The tool's own icon file comes first, then the icon of its program. cmdLine is tested as
        // one path, so "edit.exe /s" is not found as a file and the entry stays without an icon.
        QIcon icon;
        if (!tool.iconFileName.isEmpty())
            icon = QIcon(tool.iconFileName);
        else if (!tool.cmdLine.isEmpty() && QFileInfo::exists(tool.cmdLine))
            icon = icons.icon(QFileInfo(tool.cmdLine));
        // An icon file that cannot be read leaves the entry without one.
        if (!icon.availableSizes().isEmpty())
            a->setIcon(icon);
        tools->addAction(a);
    }
}

void CommandBars::applyRights(const Services& services)
{
    for (int id : commandIds()) {
        QAction* a = action(id);
        const bool checked = rightsChecked(id);
        // The callback is asked when the command is subject to rights and a callback is set;
        // otherwise the command counts as permitted. The action's object name is the key it is
        // asked with.
        const bool permitted = checked && services.permitted ? services.permitted(a->objectName()) : true;
        a->setEnabled(CommandState::buildTimeEnabled(id, checked, permitted, services.administrator));
    }
    m_administrator = services.administrator;
}

namespace {
// Walks the menus recursively and leaves out separators. An action without a commandId gets 0, and
// a pop-up takes its caption from the menu's title. Captions keep their accelerator marks.
std::vector<MenuControl> controlsOf(const QList<QAction*>& actions)
{
    std::vector<MenuControl> out;
    for (const QAction* a : actions) {
        if (a->isSeparator())
            continue;
        MenuControl c;
        c.id = a->property("commandId").toInt();
        c.caption = a->text();
        if (const QMenu* menu = a->menu()) {
            c.popup = true;
            c.caption = menu->title();
            c.children = controlsOf(menu->actions());
        }
        out.push_back(std::move(c));
    }
    return out;
}
} // namespace

// The result is a copy: menu changes made after this call do not reach it.
std::vector<MenuControl> CommandBars::menuControls() const
{
    return controlsOf(window()->menuBar()->actions());
}

} // namespace zd::desk
