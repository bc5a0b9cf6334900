/*
 * Turns a typed group name into its stored form and decides, asking the store where needed,
 * whether it can be used.
 */
#include "reports/ReportGroupNaming.h"

#include "reports/ReportDraft.h"
#include "reports/ReportDraftStore.h"

namespace zd::report {

ReportGroupNaming::Result ReportGroupNaming::Check(const QString& typed, const QString& current,
                                                   ReportDraftStore& store)
{
    if (typed.isEmpty())
        return Result::NameEmpty;
    const QString name = ReportDraft::NormalisedName(typed);
    if (!current.isEmpty() && name == current)
        return Result::Accepted;
    const std::optional<bool> taken = store.GroupNameTaken(name, current);
    // An empty optional means the store gave no answer, which is kept apart from a taken name.
    if (!taken)
        return Result::Failed;
    return *taken ? Result::NameExists : Result::Accepted;
}

} // namespace zd::report
