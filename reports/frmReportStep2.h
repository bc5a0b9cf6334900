#pragma once
// Step 2 of the report wizard: the report's columns. The fields of the type
// on the left, the columns in the middle with their headings on the right;
// the buttons between the lists move fields across and up and down, and a
// heading and a width typed below take effect with Set. Only Next writes
// the columns into the draft.
#include "reports/ReportColumnChoice.h"
#include "reports/WizardWindow.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace zd::report {

class ReportDraft;

class frmReportStep2 : public WizardWindow {
    Q_OBJECT
public:
    frmReportStep2(ReportProgram& program, ReportDraft& draft, QWidget* parent = nullptr);

    const ReportColumnChoice& choice() const { return m_choice; }
    QListWidget* availableList() const { return m_available; }
    QListWidget* selectedList() const { return m_selected; }
    QListWidget* headingList() const { return m_headings; }
    QLineEdit* headingBox() const { return m_heading; }
    QComboBox* widthList() const { return m_width; }

    void Add();
    void Remove();
    void RemoveAll();
    void MoveUp();
    void MoveDown();
    void Set();
    void Next();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    QString captionOf(const QString& field) const;
    void fitListsToCaptions();

    ReportDraft& m_draft;
    ReportColumnChoice m_choice;
    QListWidget* m_available = nullptr;
    QListWidget* m_selected = nullptr;
    QListWidget* m_headings = nullptr;
    QLineEdit* m_heading = nullptr;
    QComboBox* m_width = nullptr;
    bool m_refreshing = false;
};

} // namespace zd::report
