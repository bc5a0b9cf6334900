#pragma once
// Step 2 of the group wizard: shows the name as typed and, on Finish, has
// the wizard store the group.
#include "reports/WizardFinishWindow.h"

namespace zd::report {

class frmReportGroupStep2 : public WizardFinishWindow {
    Q_OBJECT
public:
    frmReportGroupStep2(ReportProgram& program, const QString& groupName, std::function<bool()> save,
                        QWidget* parent = nullptr)
        : WizardFinishWindow(program, QStringLiteral("frmReportGroupStep2"),
                             QStringLiteral("You have successful create/modify the group"),
                             QStringLiteral("lblGroupName"), groupName, std::move(save), parent)
    {
    }
};

} // namespace zd::report
