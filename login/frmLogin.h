#pragma once
// The login window: user name and password, checked against the Users table
// on OK; Advance checks the same way and opens the password window.
#include <QDialog>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zd::db {
class Database;
}

namespace zd::login {

class LoginTexts;
struct LoginSettings;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    frmLogin(db::Database& users, const LoginTexts& texts, const LoginSettings& settings,
             QWidget* parent = nullptr);

    // Checks the typed name and password; records the name on success and
    // clears it otherwise.
    bool GetLoginStatus();

    // The name of a login accepted with OK; empty in every other case (Cancel,
    // No after a failed check, the window closed), also after a successful
    // check through Advance.
    QString acceptedUserName() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onUserNameChanged(const QString& text);
    void onEnter();
    void onOK();
    void onAdvance();
    void retry();

    db::Database& m_users;
    const LoginTexts& m_texts;
    const LoginSettings& m_settings;
    QString m_userName;

    QFrame* wndLogin = nullptr;   // the caption bar
    QLabel* wndLoginText = nullptr;
    QGroupBox* FrameLogin = nullptr;
    QLabel* lblUserName = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdvance = nullptr;
};

} // namespace zd::login
