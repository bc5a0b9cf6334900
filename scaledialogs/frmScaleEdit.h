#pragma once
// The scale editor: number, address, model, section, preset-key layout,
// description and in-use flag of one scale, in add or edit mode. Saving goes
// through AddNewScale / UpdateScale; a refused or failed save keeps the
// window open so that the entry can be corrected.
#include "ScaleRecord.h"

#include "platform/db.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zd::kitlib {

class KitSession;

class frmScaleEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmScaleEdit(KitSession& session, QWidget* parent = nullptr);

    // Section to preset for a new scale (the configuration tree sets it).
    QString m_strSectNo;
    QString m_strIP;
    bool m_bAddNew = false;
    bool m_bCancel = true;
    // The scale as read at loading: the old record of the update.
    ScaleRecord m_oldRecord;

    void load();
    // Saves and closes, or stays open after a refused or failed save.
    void save();

    QLineEdit* txtNo() const { return m_txtNo; }
    QLineEdit* txtIP() const { return m_txtIP; }
    QComboBox* cboScaleModal() const { return m_cboScaleModal; }
    QComboBox* cboScaleSection() const { return m_cboScaleSection; }
    QComboBox* cboPDMLayout() const { return m_cboPDMLayout; }
    QPlainTextEdit* txtDesc() const { return m_txtDesc; }
    QCheckBox* chkUsed() const { return m_chkUsed; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList(QComboBox* list, const QString& sql, const std::function<QString(const db::Recordset&)>& text,
                  const QString& dataColumn);

    KitSession& m_session;
    QLabel* m_captionBar = nullptr;
    QLineEdit* m_txtNo = nullptr;
    QLineEdit* m_txtIP = nullptr;
    QComboBox* m_cboScaleModal = nullptr;
    QComboBox* m_cboScaleSection = nullptr;
    QComboBox* m_cboPDMLayout = nullptr;
    QPlainTextEdit* m_txtDesc = nullptr;
    QCheckBox* m_chkUsed = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace zd::kitlib
