#pragma once
// The finish step of the report wizard: names the report and, on Finish,
// has the wizard store it.
#include "reports/WizardFinishWindow.h"

namespace zd::report {

class frmReportStep6 : public WizardFinishWindow {
    Q_OBJECT
public:
    frmReportStep6(ReportProgram& program, const QString& reportName, std::function<bool()> save,
                   QWidget* parent = nullptr)
        : WizardFinishWindow(program, QStringLiteral("frmReportStep6"),
                             QStringLiteral("You have successfully created/modified the report"),
                             QStringLiteral("lblReportName"), reportName, std::move(save), parent)
    {
    }
};

} // namespace zd::report
