/*
 * Turns tables of menu entries into the menus, toolbars and actions of a main window.
 * commandAction() keeps one action per command id and hands it to each menu or bar that lists the
 * id, so a state set through applyState() shows in all of them. A triggered action is reported as
 * a signal carrying its id, and carrying out the command is left to the receiver. Captions,
 * permissions and the choice of entries come from callbacks in Services, which may be left empty.
 */
#include "common/CommandActions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace zd {

// The window is also the QObject parent, so it deletes this object along with itself.
CommandActions::CommandActions(QMainWindow* window) : QObject(window), m_window(window) {}

QIcon CommandActions::iconFor(const MenuEntry&) const
{
    return {};
}

bool CommandActions::initiallyEnabled(const MenuEntry& entry, bool permitted) const
{
    // An entry that needs no right starts enabled whatever the permission says.
    return !entry.right || permitted;
}

bool CommandActions::isCheckable(int) const
{
    return false;
}

QAction* CommandActions::commandAction(const MenuEntry& entry, const Services& services)
{
    // An id met again shares the action made first; the later entry's caption, icon and hidden
    // flag are not applied. Its right flag is merged in, and can set the mark but not clear it.
    if (QAction* existing = m_actions.value(entry.id)) {
        if (entry.right)
            m_rightsChecked[entry.id] = true;
        return existing;
    }
    auto* a = new QAction(m_window);
    a->setObjectName(entry.key);
    a->setProperty("commandId", entry.id);
    a->setText(services.caption ? services.caption(entry.key) : entry.key);
    const QIcon icon = iconFor(entry);
    if (!icon.isNull())
        a->setIcon(icon);
    a->setIconVisibleInMenu(true);
    if (entry.hidden)
        a->setVisible(false);
    // Copied so that the lambda holds the id itself and not a reference to the entry, which may be
    // gone when the action is triggered.
    const int id = entry.id;
    if (isCheckable(id))
        a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    m_actions.insert(id, a);
    m_rightsChecked[id] = entry.right;
    // The permission is asked for only when the entry needs a right and a callback is given;
    // otherwise it counts as granted.
    a->setEnabled(initiallyEnabled(entry, entry.right && services.permitted ? services.permitted(entry.key) : true));
    return a;
}

void CommandActions::forgetAction(int id)
{
    // Taken out of the map first, so the next request for this id builds a new action. The
    // deferred delete lets a signal of the old one that is still being handled finish.
    if (QAction* a = m_actions.take(id))
        a->deleteLater();
    m_rightsChecked.remove(id);
}

void CommandActions::fill(QMenu* menu, const std::vector<MenuEntry>& entries, const Services& services)
{
    for (const MenuEntry& e : entries) {
        // Leaving out a popup leaves out its whole subtree, and the separator before an excluded
        // entry goes with it.
        if (services.include && !services.include(e))
            continue;
        if (e.separator)
            menu->addSeparator();
        if (e.kind == MenuEntry::Kind::Popup)
            menu->addMenu(buildPopup(e, menu, services));
        else
            menu->addAction(commandAction(e, services));
    }
}

QMenu* CommandActions::buildPopup(const MenuEntry& entry, QWidget* parent, const Services& services)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(entry.key);
    menu->setTitle(services.caption ? services.caption(entry.key) : entry.key);
    menu->menuAction()->setProperty("commandId", entry.id);
    connect(menu, &QMenu::aboutToShow, this, &CommandActions::aboutToShowMenu);
    m_popups.insert(entry.id, menu);
    // fill() calls back here for nested popups, so menus may be nested to any depth.
    fill(menu, entry.children, services);
    return menu;
}

void CommandActions::BuildMenuBar(const std::vector<MenuEntry>& popups, const Services& services)
{
    QMenuBar* bar = m_window->menuBar();
    for (const MenuEntry& top : popups) {
        if (services.include && !services.include(top))
            continue;
        QMenu* menu = buildPopup(top, bar, services);
        bar->addMenu(menu);
        // Context menus live on the bar but are only ever shown as pop-ups.
        if (top.hidden)
            menu->menuAction()->setVisible(false);
    }
}

QToolBar* CommandActions::BuildToolBar(const QString& name, const std::vector<MenuEntry>& entries,
                                    const Services& services)
{
    QToolBar* bar = m_window->addToolBar(name);
    bar->setObjectName(name);
    bar->setWindowTitle(name);
    for (const MenuEntry& e : entries) {
        if (services.include && !services.include(e))
            continue;
        // Looks at what the bar already holds, not at the entry's position, so no separator leads
        // the bar even when the entries before it were left out.
        if (e.separator && !bar->actions().isEmpty())
            bar->addSeparator();
        bar->addAction(commandAction(e, services));
    }
    m_toolBars.insert(name, bar);
    return bar;
}

QToolBar* CommandActions::toolBar(const QString& name) const
{
    return m_toolBars.value(name);
}

QList<int> CommandActions::entryIds(int popupId) const
{
    QList<int> ids;
    if (QMenu* menu = popup(popupId)) {
        // A separator is listed as 0, so the list keeps the menu's positions; a submenu gives the
        // id that buildPopup() put on its menu action. An unknown popup gives an empty list.
        for (QAction* a : menu->actions())
            ids << (a->isSeparator() ? 0 : a->property("commandId").toInt());
    }
    return ids;
}

void CommandActions::applyState(int id, const CommandStateResult& state)
{
    QAction* a = action(id);
    if (!a)
        return;
    // A state that is not given leaves the action's present one untouched.
    if (state.enabled)
        a->setEnabled(*state.enabled);
    if (state.checked) {
        // Must come before setChecked(), which has no effect on an action that is not checkable.
        a->setCheckable(true);
        a->setChecked(*state.checked);
    }
}

} // namespace zd
