#pragma once
// The main window's menu bar, its "Standard" tool bar and the store tree's
// pop-ups, built from the command catalog. Every command is one QAction,
// shared by every place it stands in, so its enabled state and check mark are
// the same everywhere; choosing it in any place reports the same id.
#include "desk/main/CommandCatalog.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace zd::desk {

class CommandBars : public QObject {
    Q_OBJECT
public:
    struct Services {
        std::function<QString(const QString& key)> caption;   // text of "frmMain.<key>"
        std::function<bool(const QString& key)> permitted;    // the rights check of "frmMain", key
        bool useMainGroup = true;
    };

    explicit CommandBars(QMainWindow* window);

    void BuildCommandBars(const Services& services);
    void BuildStandardToolbar(const Services& services);

    // The fixed tools whose program is present, disabled until the suite can
    // start them; the administrator alone is offered the user management.
    void BuildToolMenu(const Services& services, const QString& programFolder, const QString& rootFolder,
                       bool administrator);

    // Takes the build-time enabled state of every command again, for the
    // user now logged in.
    void applyRights(const Services& services);

    QAction* action(int id) const { return m_actions.value(id); }
    QMenu* popup(int id) const { return m_popups.value(id); }
    QToolBar* standardToolbar() const { return m_toolbar; }
    QList<int> commandIds() const { return m_actions.keys(); }
    // The ids of the entries of a pop-up, separators as 0, in their order.
    QList<int> entryIds(int popupId) const;

    static QIcon standardIcon(int id);

signals:
    void commandTriggered(int id);
    // A pop-up is about to show: the window sets enabled states and checks.
    void aboutToShowMenu();

private:
    QAction* commandAction(const MenuEntry& entry, const Services& services);
    QMenu* buildPopup(const MenuEntry& entry, QWidget* parent, const Services& services);
    void fill(QMenu* menu, const std::vector<MenuEntry>& entries, const Services& services);

    QMainWindow* m_window;
    QToolBar* m_toolbar = nullptr;
    QHash<int, QAction*> m_actions;
    QHash<int, QMenu*> m_popups;
    QHash<int, bool> m_rightsChecked;   // command id -> its entries ask for the rights check
};

} // namespace zd::desk
