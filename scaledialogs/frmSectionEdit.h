#pragma once
// The section editor: name, description and the departments the section
// serves. The section row and its department links are saved together.
#include "SectionStore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zd::kitlib {

class KitSession;

class frmSectionEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmSectionEdit(KitSession& session, QWidget* parent = nullptr);

    int m_iSectID = 0;
    bool m_bAddNew = false;
    bool m_bCancel = true;

    void load();
    // Saves and closes; a failed save is reported and the window stays open.
    void save();

    QLineEdit* txtName() const { return m_txtName; }
    QPlainTextEdit* txtDesc() const { return m_txtDesc; }
    QListWidget* lstDept() const { return m_lstDept; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    KitSession& m_session;
    QLabel* m_captionBar = nullptr;
    QLineEdit* m_txtName = nullptr;
    QPlainTextEdit* m_txtDesc = nullptr;
    QListWidget* m_lstDept = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace zd::kitlib
