/*
 * Turns an id and a snapshot of the window into an enabled state or a check mark, without touching
 * the window itself. The switch decides which of the two a command gets. buildTimeEnabled answers
 * separately, from rights and the administrator flag, with no regard to the selection.
 */
#include "desk/main/CommandState.h"

#include "desk/main/CommandCatalog.h"
#include "desk/main/CommandIds.h"

namespace zd::desk {

CommandStateResult CommandState::evaluate(int id, const CommandStateInput& in, const Permission& permitted)
{
    using namespace cmd;
    CommandStateResult out;
    const bool anyNode = in.selectedNode != NodeKind::None;

    // An empty permitted is tested before it is called, since calling an empty std::function
    // throws.
    auto enabledWhen = [&](bool condition) {
        const QString key = CommandCatalog::keyOf(id);
        // A command whose right cannot be read stays disabled: the check
        // answers false then.
        out.enabled = permitted && permitted(key) && condition;
    };

    switch (id) {
    case NewPLU:
    case AddMainGroup:
        enabledWhen(anyNode && !in.storeNodeSelected);
        break;
    case EditPLU:
        enabledWhen(in.selectedPluRows == 1);
        break;
    case DelPLU:
        enabledWhen(in.selectedPluRows >= 1);
        break;
    case AddDept:
        enabledWhen(anyNode && in.selectedNode != NodeKind::MainGroup);
        break;
    case DelDept:
        enabledWhen(in.selectedNode == NodeKind::Dept);
        break;
    case DelMainGroup:
        enabledWhen(in.selectedNode == NodeKind::MainGroup);
        break;
    case FieldChooser:
        out.checked = in.fieldChooserShown;
        break;
    case StatusBar:
        out.checked = in.statusBarVisible;
        break;
    case ShowPanePage:
    case ShowPaneQuery:
    case ShowPaneStore:
    case ShowPaneSelect:
        // The four ids run from 127 to 130 and so index the panes: ShowPaneStore, 129, reads slot
        // 2.
        out.checked = in.paneOpen[id - ShowPanePage];
        break;
    case ShowPanePLUEdit:
        // 629 lies outside that run, so its slot is given outright.
        out.checked = in.paneOpen[4];
        break;
    case LanguageChinese:
        out.checked = in.language == QLatin1String("Chinese");
        break;
    case LanguageEnglish:
        out.checked = in.language == QLatin1String("English");
        break;
    case LanguageOther:
        out.checked = in.language == QLatin1String("Other");
        break;
    default:
        break;
    }
    return out;
}

bool CommandState::buildTimeEnabled(int id, bool rightsChecked, bool permitted, bool administrator)
{
    // Comes first, so that a granted right cannot open an administrators' command to other users.
    if (CommandCatalog::administratorOnly(id) && !administrator)
        return false;
    return !rightsChecked || permitted;
}

} // namespace zd::desk
