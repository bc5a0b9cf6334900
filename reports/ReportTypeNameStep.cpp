/*
 * Fills the first wizard page from the draft and takes its input back into the draft. Load
 * prepares the draft and gives the values to show; Next checks the input in a fixed order and
 * writes to the draft only after all checks have passed, so a refused Next leaves it as it was.
 */
#include "reports/ReportTypeNameStep.h"

#include "reports/ReportDraft.h"
#include "reports/ReportDraftStore.h"
#include "reports/ReportFieldLists.h"
#include "reports/ReportStore.h"

namespace zd::report {

ReportTypeNameStep::View ReportTypeNameStep::Load(ReportDraft& draft, const WizardNode& node, ReportStore& store,
                                                  const QDate& today)
{
    View view;
    if (!draft.KeepStep1Values) {
        if (!draft.IsNewReport) {
            bool failed = false;
            const std::optional<ReportDefinition> stored = store.Load(node.text, &failed);
            if (!stored) {
                // With failed false the row is simply gone; the view then keeps no type and an
                // empty name.
                view.failed = failed;
                return view;
            }
            draft.Load(*stored, today);
        } else {
            // Started on a report node, the new report goes into that report's group, which is the
            // parent's text.
            draft.StartNew(node.kind == NodeKind::Group ? node.text : node.parentText, today);
        }
    }
    view.type = draft.ReportType >= 0 && draft.ReportType < ReportDraft::kTypes ? draft.ReportType : -1;
    view.name = draft.ReportName;
    return view;
}

ReportTypeNameStep::Result ReportTypeNameStep::Next(ReportDraft& draft, const QString& typedName, int type,
                                                    const WizardNode& node, ReportDraftStore& store,
                                                    const ReportFieldLists& fields)
{
    if (typedName.isEmpty())
        return Result::NameEmpty;
    if (type < 0 || type >= ReportDraft::kTypes)
        return Result::NoType;
    const QString name = ReportDraft::NormalisedName(typedName);
    // When editing, the stored name goes along so that the report's own row can be told from
    // others.
    const std::optional<bool> taken = store.ReportNameTaken(name, draft.IsNewReport ? QString() : node.text);
    if (!taken)
        return Result::Failed;
    if (*taken)
        return Result::NameExists;
    draft.SetType(type);
    draft.TypeFieldList = fields.text(type);
    draft.InitVar();
    draft.ReportName = name;
    return Result::Accepted;
}

} // namespace zd::report
