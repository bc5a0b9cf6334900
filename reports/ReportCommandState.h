#pragma once
// Which of the report program's commands are enabled and which carry a
// check mark, worked out from the report tree's selected node, the language
// the program runs in and whether the report editing (wizards, preview and
// print) is part of the program. Commands outside these rules are always
// enabled.
#include "common/CommandEntries.h"

#include <QString>

namespace zd::report {

// The kinds of the report tree's nodes, numbered as the tree's images.
enum class NodeKind { None = 0, Root = 1, Group = 2, Report = 3 };

struct ReportCommandInput {
    NodeKind selected = NodeKind::None;
    QString language;              // the language the program started with
    // The wizards, preview and print are there to run (commands 102, 104,
    // 105, 107, 108 and 109); without them those commands stay disabled.
    bool editingAvailable = false;
};

class ReportCommandState {
public:
    static CommandStateResult evaluate(int id, const ReportCommandInput& input);
};

} // namespace zd::report
