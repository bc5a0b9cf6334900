/*
 * Works out one command's state from the selected node, the language and the editing flag, without
 * keeping anything between calls. An id with no case keeps the defaults of CommandStateResult.
 */
#include "reports/ReportCommandState.h"

#include "reports/ReportCommands.h"

namespace zd::report {

CommandStateResult ReportCommandState::evaluate(int id, const ReportCommandInput& in)
{
    using namespace cmd;
    const bool root = in.selected == NodeKind::Root;
    const bool group = in.selected == NodeKind::Group;
    const bool report = in.selected == NodeKind::Report;
    CommandStateResult out;
    switch (id) {
    case NewReport: out.enabled = in.editingAvailable && (group || report); break;
    case DeleteReport: out.enabled = report; break;
    case EditReport: out.enabled = in.editingAvailable && report; break;
    case NewGroup: out.enabled = in.editingAvailable && (root || group); break;
    // Both delete commands depend on the selection alone; they work without the editing part.
    case DeleteGroup: out.enabled = group; break;
    case RenameGroup: out.enabled = in.editingAvailable && group; break;
    case Preview:
    case Print: out.enabled = in.editingAvailable && report; break;
    case LanguageEnglish:
    case LanguageChinese:
    // Only the check mark is set here. The names must match exactly, so at most one of the three
    // languages is checked.
    case LanguageOther: out.checked = in.language == ReportCommands::languageOf(id); break;
    default: break;
    }
    return out;
}

} // namespace zd::report
