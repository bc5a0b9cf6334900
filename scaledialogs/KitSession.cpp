#include "KitSession.h"

#include "common/SqlHelpers.h"
#include "platform/paths.h"

namespace zd::kitlib {
namespace {

ErrorReporter::Options reporterOptions(const DailyLog& log)
{
    ErrorReporter::Options options;
    options.log = log;
    options.programTitle = QStringLiteral("Zoltdesk");
    return options;
}

LanguageTexts::Options textOptions(ErrorReporter& reporter)
{
    LanguageTexts::Options options;
    options.reportMissing = &reporter;
    return options;
}

} // namespace

KitSession::KitSession(const QString& userName)
    : m_rootFolder(paths::rootDir()),
      m_userName(userName),
      // The dialogs use only the language and the font set; the other keys
      // take their defaults when they are missing or unreadable.
      m_settings(MainSettings::read(paths::mainIniPath())),
      m_log(DailyLog::inRootFolder(QStringLiteral("Zoltcore"))),
      m_reporter(reporterOptions(m_log)),
      m_connections(m_reporter, &m_log),
      m_texts(m_connections.language(), LanguageTexts::componentName(QString::fromLatin1(kComponent)),
              m_settings.language, textOptions(m_reporter)),
      m_rights(m_connections.language(), m_connections.users(), m_reporter, QString::fromLatin1(kComponent))
{
    // A database that does not open has been reported; every query of the
    // dialog then fails and is reported in turn.
    m_open = m_connections.InitDBConnection(true);
    m_rights.setUserName(m_userName);
}

KitSession::~KitSession()
{
    m_connections.InitDBConnection(false);
}

std::optional<db::Recordset> KitSession::QueryZoltDB(const QString& sql, const QVariantList& params)
{
    return m_connections.QueryZoltDB(sql, params);
}

std::optional<db::Recordset> KitSession::QueryQuietly(const QString& sql, const QVariantList& params)
{
    m_log.Do_Log(QStringLiteral("QueryZoltDB ") + SqlHelpers::displayText(sql, params));
    return m_connections.main().query(sql, params);
}

QString KitSession::GetLangString(const QString& form, const QString& key)
{
    return m_texts.GetLangString(form, key);
}

bool KitSession::GetSecurityPermission(const QString& form, const QString& key)
{
    return m_rights.GetSecurityPermission(form, key);
}

} // namespace zd::kitlib
