#pragma once
// The main window's menu bar, its "Standard" tool bar and the store tree's
// pop-ups, built from the command catalog on the shared command bars. The
// main program adds its standard icons, offers the administrators' commands
// to administrators alone, leaves out the main-group entries while main
// groups are not used, and builds the Tool pop-up from the tool programs
// present and the user's tools.
#include "common/CommandActions.h"
#include "desk/admin/PermissionRules.h"
#include "desk/main/CommandCatalog.h"
#include "desk/tools/UserTools.h"

#include <vector>

#include <QIcon>
#include <QString>

class QMainWindow;
class QToolBar;

namespace zd::desk {

class CommandBars : public zd::CommandActions {
    Q_OBJECT
public:
    struct Services : zd::CommandActions::Services {
        bool useMainGroup = true;
        bool administrator = false;   // offered the administrators' commands
    };

    explicit CommandBars(QMainWindow* window);

    void BuildCommandBars(const Services& services);
    void BuildStandardToolbar(const Services& services);

    // The Tool pop-up built anew: the fixed tools whose program is present,
    // in their order, each enabled by its right (the administrator alone is
    // offered the user management); then, after one separator, the user's
    // tools as commands 168 and up, always enabled, whether or not their
    // program is there.
    void BuildToolMenu(const Services& services, const QString& programFolder, const QString& rootFolder,
                       const std::vector<ToolEntry>& userTools);

    // Takes the build-time enabled state of every command again, for the
    // user now logged in.
    void applyRights(const Services& services);

    QToolBar* standardToolbar() const { return toolBar(QStringLiteral("Standard")); }
    // The menu bar as it stands, every pop-up with its entries.
    std::vector<MenuControl> menuControls() const;

    static QIcon standardIcon(int id);

protected:
    QIcon iconFor(const MenuEntry& entry) const override;
    bool initiallyEnabled(const MenuEntry& entry, bool permitted) const override;
    bool isCheckable(int id) const override;

private:
    // Also takes whether the user is an administrator, for the actions built
    // with these services.
    zd::CommandActions::Services shared(const Services& services);

    bool m_administrator = false;
};

} // namespace zd::desk
