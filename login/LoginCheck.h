#pragma once
// The rules of the login dialog, kept apart from its windows: checking a
// typed name and password against the Users table and writing a new
// password. Both work on the library's own users connection.
#include <QString>

namespace zd::db {
class Database;
}

namespace zd::login {

class LoginCheck {
public:
    enum class Outcome { Accepted, Refused, QueryFailed };

    struct Result {
        Outcome outcome = Outcome::Refused;
        QString error;      // the database's message when the query failed
        bool upgraded = false; // a plain or null value was rewritten in the stored form
    };

    // Looks the name up (the database finds it without regard to case) and
    // accepts when the first row's UserName equals the typed name exactly,
    // letter case included, and the typed password matches its Password. A
    // value kept from before hashing is rewritten in the stored form after it
    // matched; when that write fails the login still stands and the next
    // login tries again.
    static Result GetLoginStatus(db::Database& users, const QString& userName,
                                 const QString& password);

    // Writes the new password, in the stored form, into the Users row of that
    // name. False (reason in *error) when the statement fails or no row has
    // that name.
    static bool ChangePassword(db::Database& users, const QString& userName,
                               const QString& newPassword, QString* error = nullptr);
};

} // namespace zd::login
