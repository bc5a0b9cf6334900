#pragma once
// The password tool's program-wide values: the user who logged in, the
// language, main and users databases, the rights of that user, the daily
// log "<program folder>/ZOLTKEEPER_<date>.log" and the error log
// "<program folder>/ZOLTKEEPER_Error<date>.log" that its reporter writes.
// The scales' passwords are data: no value of them is ever written to a log.
#include "common/DailyLog.h"
#include "common/ToolSession.h"
#include "common/Users.h"

#include <memory>

namespace zd::keeper {

class ZoltkeeperSession : public ToolSession {
public:
    static constexpr const char* kProgram = "Zoltkeeper";
    static constexpr const char* kInstanceLock = "Zoltkeeper.lock";

    ZoltkeeperSession();
    ~ZoltkeeperSession() override;

    // The user the login returned; the rights checks answer for this user.
    void setUserName(const QString& userName);
    const QString& userName() const { return m_userName; }

    // Opens the language, main and users databases; each that fails is one
    // line of *problems.
    void open(QStringList* problems);
    void close();

    db::Database& mainDb() { return m_main; }
    const DailyLog& log() const { return m_log; }

    // Whether the user may use the window's command. False as well when the
    // rights cannot be read: a command nobody can vouch for stays shut.
    bool GetSecurityPermission(const QString& form, const QString& control);

private:
    QString m_userName;
    DailyLog m_log;
    db::Database m_main;
    db::Database m_users;
    std::unique_ptr<UserRights> m_rights;
};

} // namespace zd::keeper
