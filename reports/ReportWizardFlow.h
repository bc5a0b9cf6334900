#pragma once
// The order of the report wizard's steps: type and name, columns, grouping
// and order, the date range (only for types whose report reads a date),
// finish. Each window ends with a move; the wizard opens the step the move
// leads to, so no window waits inside another.
#include "reports/ReportCommandState.h"

#include <QString>

namespace zd::report {

// The report tree's node a wizard was started on.
struct WizardNode {
    QString text;
    NodeKind kind = NodeKind::None;
    QString parentText;   // the group of a report node
};

class ReportWizardFlow {
public:
    enum class Step { TypeAndName, Columns, GroupAndOrder, DateRange, Finish, Done };
    enum class Move { Next, Back, Cancel, Finished };

    static Step after(Step step, Move move, int reportType);
};

} // namespace zd::report
