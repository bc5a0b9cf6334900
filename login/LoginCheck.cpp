/*
 * Checks a typed login and stores new passwords through bound SQL statements on a connection the
 * caller owns. Nothing is kept between calls, so each answer travels back in Result, or in the
 * bool and the optional error text.
 */
#include "login/LoginCheck.h"

#include "common/PasswordHash.h"
#include "platform/db.h"

namespace zd::login {

LoginCheck::Result LoginCheck::GetLoginStatus(db::Database& users, const QString& userName,
                                              const QString& password)
{
    // Result starts as Refused, so an unknown name and a wrong password both return it untouched
    // and look alike to the caller.
    Result result;
    const auto rows = users.query(
        QStringLiteral("SELECT UserName, Password FROM Users WHERE UserName = ?"), {userName});
    if (!rows) {
        result.outcome = Outcome::QueryFailed;
        result.error = users.lastError();
        return result;
    }
    if (rows->eof())
        return result;
    const QString storedName = rows->value(0).toString();
    const QVariant stored = rows->value(1);
    // With a row "Anna", typing "anna" is refused here without verify being called.
    if (storedName != userName || !PasswordHash::verify(password, stored))
        return result;

    result.outcome = Outcome::Accepted;
    if (PasswordHash::needsUpgrade(stored)) {
        // The outcome is already set, so a failing write only leaves upgraded false.
        result.upgraded = users.exec(
            QStringLiteral("UPDATE Users SET Password = ? WHERE UserName = ?"),
            {PasswordHash::makeStored(password), storedName});
    }
    return result;
}

bool LoginCheck::ChangePassword(db::Database& users, const QString& userName,
                                const QString& newPassword, QString* error)
{
    const bool ok = users.exec(QStringLiteral("UPDATE Users SET Password = ? WHERE UserName = ?"),
                               {PasswordHash::makeStored(newPassword), userName});
    if (!ok) {
        if (error)
            *error = users.lastError();
        return false;
    }
    // An UPDATE that matches no row still succeeds; only this count reveals an unknown name.
    if (users.changes() == 0) {
        if (error)
            *error = QStringLiteral("No user named '%1'.").arg(userName);
        return false;
    }
    return true;
}

} // namespace zd::login
