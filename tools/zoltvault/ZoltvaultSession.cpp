/*
 * Ties the shared tool session to the main program's log, settings file and databases. The path
 * and setting getters keep no copy here but ask the base session or paths on each call, and
 * failures go to the one reporter set up at construction.
 */
#include "tools/zoltvault/ZoltvaultSession.h"

#include "common/MainSettings.h"
#include "common/Users.h"
#include "platform/paths.h"

namespace zd::vault {
namespace {

ErrorReporter::Options reporterOptions()
{
    // The tool lies in the main program's folder and writes into its log.
    ErrorReporter::Options options;
    options.log = DailyLog::inProgramFolder(QStringLiteral("Zoltdesk"));
    options.programTitle = QStringLiteral("Zoltdesk");
    return options;
}

} // namespace

// The options come from a free function because they are needed before the base class exists.
ZoltvaultSession::ZoltvaultSession() : ToolSession(QString::fromLatin1(kProgram), reporterOptions()) {}

void ZoltvaultSession::open(QStringList* problems)
{
    openTexts(problems);
}

QString ZoltvaultSession::DBBackupDir() const
{
    return setting(QStringLiteral("Setting"), QStringLiteral("DBBackupDir"));
}

bool ZoltvaultSession::setDBBackupDir(const QString& folder)
{
    QString stored = folder;
    // "/srv/bak" is stored as "/srv/bak/"; an empty choice stays empty, since "/" would name the
    // root instead of selecting the program folder.
    if (!stored.isEmpty() && !stored.endsWith(u'/'))
        stored += u'/';
    return MainSettings::writeKey(mainIniPath(), QStringLiteral("Setting"), QStringLiteral("DBBackupDir"), stored,
                                  reporter());
}

QString ZoltvaultSession::mainDatabase() const
{
    return databaseFile(paths::kMainDb);
}

QString ZoltvaultSession::usersDatabase() const
{
    return databaseFile(paths::kUsersDb);
}

QString ZoltvaultSession::programFolder() const
{
    return paths::binDir();
}

std::optional<bool> ZoltvaultSession::IsAdministrator(const QString& userName)
{
    db::Database users;
    std::optional<bool> admin;
    // With false, a missing file fails to open and is not created, leaving admin unset.
    if (users.open(usersDatabase(), false))
        admin = Users::IsAdministrator(users, userName);
    // Unset means unknown and is reported; a plain false is a valid answer and is not.
    if (!admin)
        reporter().report(QStringLiteral("IsAdministrator"), users.lastError());
    return admin;
}

} // namespace zd::vault
