#pragma once
// The settings dialog: the schedule (full-data time, start and end time,
// interval, automatic start), the update file's clearing time and size
// limit, and the retrieve times of the transaction upload. Enter in the
// retrieve-time picker adds its time to the list; a click on a time in the
// list (or Delete) removes it. OK (also Enter where the control has no
// Enter of its own) saves through SettingsForm and closes only
// when everything was written; Exit closes without saving.
#include "task/core/SettingsForm.h"

#include <QDialog>

class Glosspush;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTimeEdit;

namespace zd::zoltbot {

class TaskSession;

class frmSetting : public QDialog {
    Q_OBJECT
public:
    explicit frmSetting(TaskSession& session, QWidget* parent = nullptr);

    const SettingsValues& values() const { return m_values; }
    // Whether OK saved.
    bool saved() const { return m_saved; }

    // The commands behind the controls.
    void AddRetrieveTime();
    void RemoveRetrieveTime(int row);
    void Save();

    QTimeEdit* txtFullDataTime = nullptr;
    QTimeEdit* txtStartTime = nullptr;
    QTimeEdit* txtEndTime = nullptr;
    QSpinBox* txtIntervalTime = nullptr;
    QCheckBox* chkAutoRun = nullptr;
    QTimeEdit* dtpClearUPDFile = nullptr;
    QSpinBox* txtUDPFileMaxValue = nullptr;
    QGroupBox* fraRetrieveData = nullptr;
    QTimeEdit* dtpRetrieveDataTime = nullptr;
    QListWidget* lst_receiveTime = nullptr;
    Glosspush* cmdOK = nullptr;
    Glosspush* cmdExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showValues(const SettingsValues& values);
    void collect();
    void fillList();
    // The title of this dialog's message boxes: the program's, as every
    // box of the task has it.
    QString boxTitle() const;

    TaskSession& m_session;
    SettingsValues m_values;
    bool m_saved = false;
    int m_pressedRow = -1;
};

} // namespace zd::zoltbot
