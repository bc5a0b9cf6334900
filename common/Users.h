#pragma once
// Users and their rights. Every function is allowed to every user unless a
// row of UserProhibitFun names that user and the ID of the function's caption
// row in tbl_LANGUAGE (E_NAME "<component>.EXE", Caption "<form>.<key>").
// An administrator is subject to prohibitions like every other user; the
// administrator flag only decides who is offered the user-management tool.
#include <QSet>
#include <QString>

#include <optional>

namespace zd::db {
class Database;
}

namespace zd {

class ErrorReporter;

class UserRights {
public:
    // component is the program's file name without extension ("Zoltdesk");
    // its caption rows carry "<component>.EXE" in E_NAME.
    UserRights(db::Database& language, db::Database& users, ErrorReporter& reporter,
               QString component = QStringLiteral("Zoltdesk"));

    // The user whose rights the checks answer. A new name drops the loaded
    // prohibitions.
    void setUserName(const QString& name);
    const QString& userName() const { return m_userName; }

    // True when the current user may use the function named by the form and
    // the control name or command key. False when a prohibition row exists,
    // and also when a statement fails (reported under the source
    // "GetSecurityPermission (<form>, <name>)"). A function without a caption
    // row of this component is allowed.
    bool GetSecurityPermission(const QString& formName, const QString& name);

    // The user's prohibitions are read once and kept; the next check after
    // refresh() reads them again (after the rights editor saved, say).
    void refresh() { m_prohibited.reset(); }

    const QString& component() const { return m_component; }

private:
    db::Database& m_language;
    db::Database& m_users;
    ErrorReporter& m_reporter;
    QString m_component;
    QString m_userName;
    std::optional<QSet<qint64>> m_prohibited;
};

class Users {
public:
    static constexpr const char* kAdministrator = "ADMINISTRATOR";
    static constexpr const char* kUser = "USER";

    // Whether the Users row of that name has the type "ADMINISTRATOR" (names
    // compared as the database does, without regard to case). nullopt when
    // the query fails; the reason is in users.lastError().
    static std::optional<bool> IsAdministrator(db::Database& users, const QString& userName);
};

} // namespace zd
