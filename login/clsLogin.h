#pragma once
// The login library's public class. A program asks for a login with
//     zd::login::clsLogin login;
//     const QString user = login.Show();
// Show opens the library's own connections to the language and users
// databases of the root folder, runs the modal login dialog and gives the
// accepted user name, or an empty text when the user cancelled, answered No
// after a failed check, or the library could not start (a database that
// cannot be opened is shown in a box first). Every Show runs the dialog anew.
#include <QString>

class QWidget;

namespace zd::login {

class clsLogin {
public:
    explicit clsLogin(QWidget* parent = nullptr);

    QString Show();

private:
    QWidget* m_parent;
};

} // namespace zd::login
