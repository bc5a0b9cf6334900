#pragma once
// The main window's menu bar, its "Standard" tool bar and the store tree's
// pop-ups, built from the command catalog on the shared command bars. The
// main program adds its standard icons, keeps commands disabled that the
// suite does not have yet, leaves out the main-group entries while main
// groups are not used, and builds the Tool pop-up from the tool programs
// present.
#include "common/CommandActions.h"
#include "desk/main/CommandCatalog.h"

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

    QToolBar* standardToolbar() const { return toolBar(QStringLiteral("Standard")); }

    static QIcon standardIcon(int id);

protected:
    QIcon iconFor(const MenuEntry& entry) const override;
    bool initiallyEnabled(const MenuEntry& entry, bool permitted) const override;
    bool isCheckable(int id) const override;

private:
    static zd::CommandActions::Services shared(const Services& services);
};

} // namespace zd::desk
