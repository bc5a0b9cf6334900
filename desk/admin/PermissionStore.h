#pragma once
// What the users and rights editor reads and writes: the ordinary users of
// the users database, the function IDs of the main window's commands in the
// language database, and a user's prohibitions. Administrators are neither
// listed nor changed here.
//
// A save writes the user's row and all the user's prohibitions of the main
// window in one transaction, and a delete removes the user with every
// prohibition in one: a failure leaves what was stored before.
#include "desk/admin/PermissionRules.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::desk {

class PermissionStore {
public:
    // component: the program's file name without extension; its caption
    // rows carry "<component>.EXE".
    PermissionStore(db::Database& language, db::Database& users, QString component = QStringLiteral("Zoltdesk"));

    // The command table with the function ID of each entry (-1 when its
    // caption row is missing); nullopt when the language database fails.
    std::optional<std::vector<PermissionCommand>> commandTable();

    // The names of the users of type "USER", in the order they were added.
    std::optional<QStringList> userNames();

    // The function IDs of the user's prohibitions that name a caption row of
    // this program.
    std::optional<QSet<qint64>> prohibitedFunctions(const QString& userName);

    enum class Outcome {
        Done,
        Ignored,                // an empty name, or an administrator's
        EmptyPasswordRefused,   // a new user needs a password
        Failed,                 // reason in lastError(); nothing was changed
    };

    // Adds the user with the password, or changes the password of the user
    // when one is given, and replaces the user's prohibitions of the main
    // window's functions by those given. Prohibitions of other windows and
    // components stay.
    Outcome save(const QString& userName, const QString& password, const QList<qint64>& prohibitedFunctions);

    // Removes the user and every prohibition of the user.
    Outcome remove(const QString& userName);

    // Whether the name is an administrator's; nullopt when the query fails.
    std::optional<bool> isAdministrator(const QString& userName);

    const QString& lastError() const { return m_lastError; }

private:
    std::optional<QList<qint64>> mainWindowFunctions();
    bool fail(db::Database& db);

    db::Database& m_language;
    db::Database& m_users;
    QString m_component;
    QString m_lastError;
};

} // namespace zd::desk
