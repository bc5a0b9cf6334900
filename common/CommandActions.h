#pragma once
// A main window's command bars built from plain menu entries: the menu bar,
// its tool bars and the pop-ups shown as context menus. Every command is one
// QAction, shared by every place it stands in, so its enabled state and check
// mark are the same everywhere; choosing it in any place reports the same id.
//
// A program derives from this class where it needs more (icons of its own,
// commands that stay disabled until they are built, checkable commands).
#include "common/CommandEntries.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace zd {

class CommandActions : public QObject {
    Q_OBJECT
public:
    struct Services {
        std::function<QString(const QString& key)> caption;   // the caption of a key
        std::function<bool(const QString& key)> permitted;    // the rights check of a key
        // Whether an entry is built at all; every entry when unset.
        std::function<bool(const MenuEntry& entry)> include;
    };

    explicit CommandActions(QMainWindow* window);

    // Adds the pop-ups to the window's menu bar in their order; a hidden
    // pop-up is built (and found by popup()) but its title never shows.
    void BuildMenuBar(const std::vector<MenuEntry>& popups, const Services& services);
    // Adds a tool bar at the top; entries that begin a group get a line
    // before them unless they stand first.
    QToolBar* BuildToolBar(const QString& name, const std::vector<MenuEntry>& entries, const Services& services);

    QAction* action(int id) const { return m_actions.value(id); }
    QMenu* popup(int id) const { return m_popups.value(id); }
    QToolBar* toolBar(const QString& name) const;
    QList<int> commandIds() const { return m_actions.keys(); }
    // The ids of the entries of a pop-up, separators as 0, in their order.
    QList<int> entryIds(int popupId) const;

    // Sets what the result says and leaves the rest as it is.
    void applyState(int id, const CommandStateResult& state);

signals:
    void commandTriggered(int id);
    // A pop-up is about to show: the window sets enabled states and checks.
    void aboutToShowMenu();

protected:
    // The icon of an entry; none unless a program gives one.
    virtual QIcon iconFor(const MenuEntry& entry) const;
    // The enabled state an action is built with: the rights check for
    // entries that ask for it, else enabled.
    virtual bool initiallyEnabled(const MenuEntry& entry, bool permitted) const;
    virtual bool isCheckable(int id) const;

    // The one action of the entry's id, made on first use.
    QAction* commandAction(const MenuEntry& entry, const Services& services);
    // Removes the action of the id from the bars' records (not from the
    // menus that show it) and deletes it later.
    void forgetAction(int id);
    bool rightsChecked(int id) const { return m_rightsChecked.value(id); }

    QMainWindow* window() const { return m_window; }

private:
    QMenu* buildPopup(const MenuEntry& entry, QWidget* parent, const Services& services);
    void fill(QMenu* menu, const std::vector<MenuEntry>& entries, const Services& services);

    QMainWindow* m_window;
    QHash<int, QAction*> m_actions;
    QHash<int, QMenu*> m_popups;
    QHash<QString, QToolBar*> m_toolBars;
    QHash<int, bool> m_rightsChecked;   // command id -> its entries ask for the rights check
};

} // namespace zd
