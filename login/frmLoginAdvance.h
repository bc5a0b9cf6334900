#pragma once
// The password window: the new password twice; OK writes it in the stored
// form into the Users row of the user who passed the check.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zd::db {
class Database;
}

namespace zd::login {

class LoginTexts;
struct LoginSettings;

class frmLoginAdvance : public QDialog {
    Q_OBJECT
public:
    frmLoginAdvance(db::Database& users, const LoginTexts& texts, const LoginSettings& settings,
                    QString userName, QWidget* parent = nullptr);

private:
    void onOK();

    db::Database& m_users;
    const LoginTexts& m_texts;
    QString m_userName;

    QLabel* lblEnterNewPassword = nullptr;
    QLineEdit* txtEnterNewPassword = nullptr;
    QLabel* lblConfirmNewPassword = nullptr;
    QLineEdit* txtConfirmNewPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace zd::login
