#pragma once
// Step 2 of the group wizard: shows the name and, on Finish, has the
// wizard store the group. A store that fails keeps the window open.
#include "reports/WizardWindow.h"

#include <functional>

class QLabel;

namespace zd::report {

class frmReportGroupStep2 : public WizardWindow {
    Q_OBJECT
public:
    frmReportGroupStep2(ReportProgram& program, const QString& groupName, std::function<bool()> save,
                        QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_name; }
    void Finish();

private:
    std::function<bool()> m_save;
    QLabel* m_name = nullptr;
};

} // namespace zd::report
