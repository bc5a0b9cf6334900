#pragma once
// The properties of one scale from the tree: its row shown, its key layout
// and in-use flag changeable. It shows ScaleProperties' data and calls it.
#include "keylayouts/model/ScaleProperties.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zd::padmap {

class PadmapSession;

class FrmScaleProperties : public QDialog {
    Q_OBJECT
public:
    explicit FrmScaleProperties(PadmapSession& session, QWidget* parent = nullptr);

    // Inputs and result.
    QString m_strIP;
    bool m_bAddNew = false;
    // False only when OK updated the row.
    bool m_bCancel = true;

    // Loads the scale and runs the dialog.
    void Show();

private:
    void load();
    void ok();

    PadmapSession& m_session;
    ScaleProperties::Data m_data;

    QLabel* udtScaleEditCaption = nullptr;
    QLineEdit* txtNo = nullptr;
    QLineEdit* txtIP = nullptr;
    QComboBox* cboScaleModal = nullptr;
    QComboBox* cboScaleSection = nullptr;
    QComboBox* cboPDMLayout = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QCheckBox* chkUsed = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace zd::padmap
