#pragma once
// The sending side inside the main window: it gives the selection panel its
// behaviour (collect, remove, send by scale, send by department, delete by
// scale), sends the editor's PLU on Upload, runs the communication commands
// 139, 140, 141 and 631 on the window's selection, and keeps every command
// that would start an exchange disabled while one runs.
//
// The window makes one when it has loaded (attach) and reaches it with find.
#include "desk/send/NodeSelection.h"

#include <QObject>
#include <QPointer>

class QPushButton;

namespace zd::desk {

class MainWindow;
class ScaleSending;
struct SelectionContext;

class MainWindowSending : public QObject {
    Q_OBJECT
public:
    // Makes the window's sending side (once; a second call gives the first).
    static MainWindowSending* attach(MainWindow& window);
    // The window's sending side; nullptr before attach.
    static MainWindowSending* find(const MainWindow& window);

    static NodeSelection nodeSelectionOf(const SelectionContext& context);

    ScaleSending& sending() { return *m_sending; }

    // 139, 140, 141 or 631 on the window's present selection.
    void Run(int commandId);

    // Enables the panel's send and delete buttons by the logged-in user's
    // rights (and off while an exchange runs). Runs when the sending side
    // attaches, after an exchange and after a new login.
    void ApplyPanelRights();

    // The selection panel's buttons; the three that start an exchange do
    // nothing for a user forbidden their menu command.
    void SelectAdd();
    void SelectRemove();
    void SelectRemoveAll();
    void SelectSendByScale();
    void SelectSendByDept();
    void SelectDelByScale();

protected:
    // Keeps the Upload button held off when the editor changes it while an
    // exchange runs, and remembers the state the editor gave it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MainWindowSending(MainWindow& window);
    void busyChanged(bool busy);
    bool permitted(const char* key) const;
    void applyPanelButtons(bool busy);
    void holdUpload(bool hold);

    MainWindow& m_window;
    ScaleSending* m_sending = nullptr;
    // The editor's Upload button and its state before the exchange began.
    QPointer<QPushButton> m_upload;
    bool m_uploadWasEnabled = false;
    bool m_holdingUpload = false;
    bool m_settingUpload = false;
};

} // namespace zd::desk
