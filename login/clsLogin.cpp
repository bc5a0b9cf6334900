#include "login/clsLogin.h"

#include "common/ErrorTexts.h"
#include "common/MessageBoxes.h"
#include "login/LoginSettings.h"
#include "login/LoginTexts.h"
#include "login/frmLogin.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QDir>

namespace zd::login {

clsLogin::clsLogin(QWidget* parent) : m_parent(parent) {}

QString clsLogin::Show()
{
    const LoginSettings settings = LoginSettings::read(paths::mainIniPath());
    QDir::setCurrent(paths::binDir());

    // The users database had a file password on Windows; an SQLite file has
    // none and is guarded by its file permissions instead.
    db::Database language;
    db::Database users;
    for (auto [database, file] : {std::pair{&language, paths::kLanguageDb},
                                  std::pair{&users, paths::kUsersDb}}) {
        if (!database->open(paths::databasePath(file))) {
            MessageBoxes::show(m_parent, QStringLiteral("Login"), database->lastError());
            return QString();
        }
    }

    // The login comes before the program has read its own words; its boxes
    // read in the user's language all the same.
    ErrorTexts::installFrom(language, settings.language);
    const LoginTexts texts(language, settings.language);
    frmLogin window(users, texts, settings, m_parent);
    window.exec();
    return window.acceptedUserName();
    // Both connections close as they go out of scope, however the window closed.
}

} // namespace zd::login
