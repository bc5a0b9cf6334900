#pragma once
// The report editing that the main window's commands hand on to: the report
// wizard (new and edit), the group wizard (new and rename) and the report
// builder (preview and print). The main window holds one when the program
// has them; without one these six commands stay disabled.
//
// Each call runs modally over the window and returns when its windows have
// closed. The window's public members give what the work needs: the
// program-wide values (program()), the tree's selected node (selectedNode(),
// selectedKind()), the node operations of the tree (reportTree()) and the
// description panel's redraw (SetPicReportDisp()).
#include <QString>

namespace zd::report {

class frmMain;

class ReportEditing {
public:
    virtual ~ReportEditing() = default;

    // 102: a new report in the selected group (or the selected report's group).
    virtual void NewReport(frmMain& window) = 0;
    // 104: the selected report.
    virtual void EditReport(frmMain& window) = 0;
    // 105: a new group.
    virtual void NewGroup(frmMain& window) = 0;
    // 107: renames the selected group.
    virtual void RenameGroup(frmMain& window) = 0;
    // 108 and 109: the report stored under the name, previewed or printed.
    virtual void ShowReport(frmMain& window, const QString& reportName, bool print) = 0;
};

} // namespace zd::report
