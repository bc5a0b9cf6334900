#pragma once
// The task's window: Start, Stop and Settings, the status box, the 6000 ms
// timer of the work cycle and the icon in the notification area. Where the
// desktop offers a tray the window cannot be closed from its title bar (it
// goes to the tray, as it does when minimised), and the tray's menu shows it
// again or ends the task; without a tray the window alone stands for the
// task, and closing it ends the task, after a question while the work is
// started or a cycle runs. Ending waits for a running cycle.
//
// The timer only starts each cycle: it runs on the session's own thread,
// and what it reports reaches the status box and the popup within a tenth
// of a second, taken by this window from the session's log.
#include "task/core/TaskLog.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>
#include <memory>

class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace zd::zoltbot {

class PopupNotice;
class StartupScript;
class TaskSession;
class frmSetting;

class frmMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 6000;
    // How often the window takes what the cycle reported.
    static constexpr int kStatusPollMs = 100;

    explicit frmMain(TaskSession& session, QWidget* parent = nullptr);
    ~frmMain() override;

    // Form_Load: the session's databases and settings, texts, tray icon,
    // start-up script; the settings dialog first when no schedule is stored,
    // and the Start action when the schedule says so.
    void load();

    // The actions of the buttons.
    void StartAction();
    void StopAction();
    void SettingsAction();
    // Ends the task once no cycle runs; true when it has ended now.
    bool requestQuit();

    TaskSession& session() { return m_session; }
    QTimer* timer() const { return timEvents; }
    QSystemTrayIcon* tray() const { return m_tray; }
    PopupNotice* popup() const { return m_popup; }
    QPointer<frmSetting> settingsDialog() const { return m_settings; }
    bool quitting() const { return m_quitting; }
    bool ended() const { return m_ended; }
    // Whether the desktop's tray is used.
    bool usesTray() const { return m_tray != nullptr; }

    // Seams for tests: whether the desktop offers a tray, and what ends the
    // program once the task has ended (the application's quit).
    static std::function<bool()> trayAvailable;
    std::function<void()> quitApplication;

    QGroupBox* fraBasicSetting = nullptr;
    QPushButton* cmdStartEvent = nullptr;
    QPushButton* cmdEndEvent = nullptr;
    QPushButton* cmdSetting = nullptr;
    QPlainTextEdit* rtxtViewStatus = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void buildTray();
    void showPopup(const QString& message);
    // Shows what the session reported since the last time.
    void takeStatus();
    void setRunning(bool running);
    void finishQuit();
    void restoreFromTray();
    // Whether the user wants the task ended; asked only while the work is
    // started or a cycle runs.
    bool confirmEnd();

    TaskSession& m_session;
    QTimer* timEvents = nullptr;
    QTimer* m_statusPoll = nullptr;
    TaskLog::StatusRead m_statusRead;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    PopupNotice* m_popup = nullptr;
    std::unique_ptr<StartupScript> m_script;
    QPointer<frmSetting> m_settings;
    bool m_quitting = false;
    bool m_ended = false;
};

} // namespace zd::zoltbot
