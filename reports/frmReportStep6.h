#pragma once
// The finish step of the report wizard: names the report and, on Finish,
// has the wizard store it. A store that fails keeps the window open.
#include "reports/WizardWindow.h"

#include <functional>

class QLabel;

namespace zd::report {

class frmReportStep6 : public WizardWindow {
    Q_OBJECT
public:
    // save: stores the definition and places it in the tree; false when it
    // failed (already reported).
    frmReportStep6(ReportProgram& program, const QString& reportName, std::function<bool()> save,
                   QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_name; }
    void Finish();

private:
    std::function<bool()> m_save;
    QLabel* m_name = nullptr;
};

} // namespace zd::report
