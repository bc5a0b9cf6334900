#pragma once
// The last window of a wizard: says what is ready, shows its name and, on
// Finish, has the wizard store it. A store that fails (already reported)
// keeps the window open, so that nothing typed is lost.
#include "reports/WizardWindow.h"

#include <functional>

class QLabel;

namespace zd::report {

class WizardFinishWindow : public WizardWindow {
    Q_OBJECT
public:
    QLabel* nameLabel() const { return m_name; }
    void Finish();

protected:
    // nameControl: the label that shows the name; save: stores, false when it failed.
    WizardFinishWindow(ReportProgram& program, const QString& formName, const QString& designLine,
                       const QString& nameControl, const QString& name, std::function<bool()> save, QWidget* parent);

private:
    std::function<bool()> m_save;
    QLabel* m_name = nullptr;
};

} // namespace zd::report
