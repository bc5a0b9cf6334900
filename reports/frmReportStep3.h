#pragma once
// Step 3 of the report wizard: grouping and order. Next stores them; the
// reports that read no date also take today as their range, and go straight
// to the finish.
#include "reports/ReportOrderChoice.h"
#include "reports/WizardWindow.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace zd::report {

class ReportDraft;

class frmReportStep3 : public WizardWindow {
    Q_OBJECT
public:
    frmReportStep3(ReportProgram& program, ReportDraft& draft, QWidget* parent = nullptr);

    QCheckBox* scaleBox() const { return m_scale; }
    QCheckBox* mainGroupBox() const { return m_mainGroup; }
    QCheckBox* noneBox() const { return m_none; }
    QComboBox* columnList() const { return m_column; }
    QRadioButton* ascending() const { return m_asc; }
    QRadioButton* descending() const { return m_desc; }

    void Next();

private:
    void display();

    ReportDraft& m_draft;
    ReportOrderChoice m_choice;
    QCheckBox* m_scale = nullptr;
    QCheckBox* m_mainGroup = nullptr;
    QCheckBox* m_none = nullptr;
    QComboBox* m_column = nullptr;
    QRadioButton* m_asc = nullptr;
    QRadioButton* m_desc = nullptr;
};

} // namespace zd::report
