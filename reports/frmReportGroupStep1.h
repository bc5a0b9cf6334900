#pragma once
// Step 1 of the group wizard: the name of a new group, or the new name of
// the selected group. Next checks it and opens the confirmation; Back from
// there comes here with the name as typed.
#include "reports/WizardWindow.h"

class QLineEdit;

namespace zd::report {

class frmReportGroupStep1 : public WizardWindow {
    Q_OBJECT
public:
    // current: the group being renamed; empty when a group is created.
    frmReportGroupStep1(ReportProgram& program, const QString& current, const QString& typed,
                        QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_name; }
    void Next();

private:
    QString m_current;
    QLineEdit* m_name = nullptr;
};

} // namespace zd::report
