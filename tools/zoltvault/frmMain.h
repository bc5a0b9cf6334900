#pragma once
// The backup tool's window: a tab to back up the main database into the
// backup folder (and to choose that folder), a tab to restore one of the
// backups found when the window opened, and Exit. It shows, asks and calls
// BackupStore.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace zd::vault {

class ZoltvaultSession;

class frmMain : public QDialog {
    Q_OBJECT
public:
    explicit frmMain(ZoltvaultSession& session, QWidget* parent = nullptr);

    // Form_Load: lists the backups, shows the backup folder, translates the
    // window and lays out its two tabs. What cannot be loaded is reported.
    void load();

    // Seams for tests: the folder chooser (empty: cancelled) and the login
    // (the user name; empty: cancelled).
    std::function<QString(QWidget* owner, const QString& title)> BrowseForFolder;
    std::function<QString(QWidget* owner)> login;

    // The commands behind the buttons.
    void Browse();
    bool Backup();
    bool Restore();

    // False after a completed restore.
    bool m_bCancel = true;

    QListWidget* restoreList() const { return lstSelectDate; }
    QLineEdit* folderBox() const { return txtDBBackupDir; }
    QTabWidget* tabs() const { return wndTabCtrl; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void fillRestoreList();
    QString text(const char* key) const;
    bool ask(const char* key);
    void inform(const char* key);

    ZoltvaultSession& m_session;

    QTabWidget* wndTabCtrl = nullptr;
    QWidget* fraBackupDB = nullptr;
    QLabel* lblDBBackupDir = nullptr;
    QLineEdit* txtDBBackupDir = nullptr;
    QPushButton* cmdBrowser = nullptr;
    QPushButton* cmdBackup = nullptr;
    QWidget* fraRestoreDB = nullptr;
    QLabel* lblSelectDate = nullptr;
    QListWidget* lstSelectDate = nullptr;
    QPushButton* cmdRestore = nullptr;
    QPushButton* cmdExit = nullptr;
};

} // namespace zd::vault
