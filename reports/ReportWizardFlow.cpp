/*
 * Works out the wizard's next step from the current step, the move and the report type. It keeps
 * no state, so the wizard's loop alone holds the position.
 */
#include "reports/ReportWizardFlow.h"

#include "reports/ReportDraft.h"

namespace zd::report {

ReportWizardFlow::Step ReportWizardFlow::after(Step step, Move move, int reportType)
{
    if (move == Move::Cancel || move == Move::Finished)
        return Step::Done;
    const bool dates = ReportDraft::HasDateStep(reportType);
    const bool next = move == Move::Next;
    switch (step) {
    case Step::TypeAndName: return next ? Step::Columns : Step::Done;
    case Step::Columns: return next ? Step::GroupAndOrder : Step::TypeAndName;
    // The date step is skipped in both directions: without dates, Next goes from here to Finish,
    // and Back from Finish returns here.
    case Step::GroupAndOrder: return next ? (dates ? Step::DateRange : Step::Finish) : Step::Columns;
    case Step::DateRange: return next ? Step::Finish : Step::GroupAndOrder;
    case Step::Finish: return next ? Step::Done : (dates ? Step::DateRange : Step::GroupAndOrder);
    case Step::Done: return Step::Done;
    }
    return Step::Done;
}

} // namespace zd::report
