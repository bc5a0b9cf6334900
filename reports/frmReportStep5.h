#pragma once
// Step 5 of the report wizard: the days the report covers, always the day
// it is run or a fixed range.
#include "reports/ReportDateChoice.h"
#include "reports/WizardWindow.h"

class QDateEdit;
class QRadioButton;

namespace zd::report {

class ReportDraft;

class frmReportStep5 : public WizardWindow {
    Q_OBJECT
public:
    frmReportStep5(ReportProgram& program, ReportDraft& draft, QWidget* parent = nullptr);

    QRadioButton* alwaysOption() const { return m_always; }
    QRadioButton* rangeOption() const { return m_range; }
    QDateEdit* startPicker() const { return m_start; }
    QDateEdit* endPicker() const { return m_end; }

    void Next();

private:
    void display();

    ReportDraft& m_draft;
    ReportDateChoice m_choice;
    QRadioButton* m_always = nullptr;
    QRadioButton* m_range = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
};

} // namespace zd::report
