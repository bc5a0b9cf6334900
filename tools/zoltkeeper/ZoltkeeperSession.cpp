/*
 * Holds what the tool needs while it runs: its databases, its two logs and the rights of the
 * logged-in user. The rights object is built with the session, but its checks answer false until
 * open() has opened the language and users databases, and again after close().
 */
#include "tools/zoltkeeper/ZoltkeeperSession.h"

#include "platform/paths.h"

namespace zd::keeper {
namespace {

// The tool keeps its logs in its own folder.
DailyLog errorLog()
{
    return DailyLog(paths::binDir(), QStringLiteral("ZOLTKEEPER_Error"), QString());
}

ErrorReporter::Options reporterOptions()
{
    ErrorReporter::Options options;
    options.log = errorLog();
    options.programTitle = QStringLiteral("ZOLTKEEPER");
    return options;
}

} // namespace

ZoltkeeperSession::ZoltkeeperSession()
    : ToolSession(QString::fromLatin1(kProgram), reporterOptions()),
      m_log(paths::binDir(), QStringLiteral("ZOLTKEEPER"))
{
    m_rights = std::make_unique<UserRights>(languageDb(), m_users, reporter(), QString::fromLatin1(kProgram));
}

ZoltkeeperSession::~ZoltkeeperSession() = default;

void ZoltkeeperSession::setUserName(const QString& userName)
{
    // The name is kept here and in the rights object; both change together, or userName() and the
    // checks would speak of different users.
    m_userName = userName;
    m_rights->setUserName(userName);
}

void ZoltkeeperSession::open(QStringList* problems)
{
    openTexts(problems);
    // A failure does not end the loop, so one start can report both databases.
    for (auto [database, file] : {std::pair{&m_main, paths::kMainDb}, std::pair{&m_users, paths::kUsersDb}}) {
        if (!database->open(databaseFile(file), false))
            *problems << database->lastError();
    }
}

void ZoltkeeperSession::close()
{
    m_main.close();
    m_users.close();
    languageDb().close();
}

bool ZoltkeeperSession::GetSecurityPermission(const QString& form, const QString& control)
{
    if (!languageDb().isOpen() || !m_users.isOpen())
        return false;
    return m_rights->GetSecurityPermission(form, control);
}

} // namespace zd::keeper
