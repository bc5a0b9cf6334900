#pragma once
// Step 1 of the report wizard: the report's type and name. Opens with the
// definition the wizard starts from (ReportTypeNameStep::Load); Next checks
// the name and keeps type and name in the draft.
#include "reports/WizardWindow.h"

class QLineEdit;
class QRadioButton;

namespace zd::report {

class ReportDraft;

class frmReportStep1 : public WizardWindow {
    Q_OBJECT
public:
    frmReportStep1(ReportProgram& program, ReportDraft& draft, const WizardNode& node, QWidget* parent = nullptr);

    QRadioButton* option(int type) const { return m_options[type]; }
    QLineEdit* nameBox() const { return m_name; }
    // The type chosen; -1 when none is.
    int chosenType() const;

    void Next();

private:
    ReportDraft& m_draft;
    WizardNode m_node;
    QRadioButton* m_options[8] = {};
    QLineEdit* m_name = nullptr;
};

} // namespace zd::report
