/*
 * Keeps the per-thread state of an exchange and does the work of loading settings, opening
 * databases and reporting their errors. GetDefualtSettingValues comes first, because the paths,
 * the language and the codec tables used afterwards are taken from what it reads. Statements then
 * run on the main connection and texts come from the language connection; a failure in either is
 * passed to the shared reporter, and the caller gets an empty or false result.
 */
#include "exchange/link/LinkContext.h"

#include "common/SqlHelpers.h"
#include "exchange/link/FrmResult.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace zd::zoltlink {
namespace {

ErrorReporter::Options reporterOptions(const QString& folder)
{
    ErrorReporter::Options options;
    options.log = DailyLog(folder, QStringLiteral("Zoltlink_Error"), QString());
    options.programTitle = QStringLiteral("Zoltlink");
    // Unattended programs use the background build: it never shows a box.
    options.showBox = !LinkContext::backgroundBuild();
    return options;
}

} // namespace

LinkContext::LinkContext()
{
    // Folders, log and reporter are set here as well, so an error can be reported before any
    // settings have been read.
    m_libraryFolder = paths::binDir();
    m_rootFolder = paths::rootDir();
    m_log = DailyLog(m_libraryFolder, QStringLiteral("Zoltlink"));
    m_reporter = ErrorReporter(reporterOptions(m_libraryFolder));
}

LinkContext& LinkContext::current()
{
    // Built on a thread's first call and kept until that thread ends; another thread gets its own
    // connections and flags.
    static thread_local LinkContext context;
    return context;
}

QString LinkContext::libraryName()
{
    return backgroundBuild() ? QStringLiteral("ZOLTLINKBGD") : QStringLiteral("ZOLTLINK");
}

bool LinkContext::backgroundBuild()
{
#if defined(ZOLTLINK_BACKGROUND) && ZOLTLINK_BACKGROUND
    return true;
#else
    return false;
#endif
}

QString LinkContext::SettingsFile() const
{
    return paths::join(m_rootFolder, QString::fromLatin1(paths::kMainIni));
}

QString LinkContext::DriverProgram() const
{
    return paths::join(m_libraryFolder, QStringLiteral("KVZ"));
}

void LinkContext::GetDefualtSettingValues()
{
    m_libraryFolder = paths::binDir();
    m_rootFolder = paths::rootDir();
    m_log = DailyLog(m_libraryFolder, QStringLiteral("Zoltlink"));
    m_reporter = ErrorReporter(reporterOptions(m_libraryFolder));

    // The reporter must be rebuilt before this point, because applying the code page is handed the
    // reporter.
    m_settings = MainSettings::read(SettingsFile());
    m_settings.applyAnsiCodePage(m_reporter);
    const QString timeOut = ini::readString(SettingsFile(), QStringLiteral("Setting"), QStringLiteral("KVZTimeOut"),
                                            QString(), 255);
    const qint32 seconds = LeadingWhole(timeOut);
    // Zero or a negative number would leave the driver no time, so either gives 3600 seconds; 120
    // stays 120.
    m_kvzTimeOut = seconds > 0 ? seconds : kDefaultTimeOutSeconds;
    m_codec.SetCodePageTables(m_settings.setLanguageCodepage, m_settings.langeCodepageToConvert);
}

bool LinkContext::OpenDBConn(bool open)
{
    if (!open) {
        m_mainDb.close();
        return true;
    }
    // An open connection is closed first, so a failed open leaves none behind, not the earlier
    // one.
    m_mainDb.close();
    const QString path = paths::join(m_rootFolder, QStringLiteral("Database/") + QString::fromLatin1(paths::kMainDb));
    if (!m_mainDb.open(path)) {
        ShowError(QStringLiteral("OpenDBConn(True)"), m_mainDb.lastError());
        return false;
    }
    return true;
}

bool LinkContext::OpenLngDBConn(bool open)
{
    if (!open) {
        // The texts were built on this connection, so they are dropped before it closes.
        m_texts.reset();
        m_languageDb.close();
        return true;
    }
    m_texts.reset();
    m_languageDb.close();
    const QString path =
        paths::join(m_rootFolder, QStringLiteral("Database/") + QString::fromLatin1(paths::kLanguageDb));
    if (!m_languageDb.open(path)) {
        ShowError(QStringLiteral("OpenLngDBConn(True)"), m_languageDb.lastError());
        return false;
    }
    LanguageTexts::Options options;
    // This address stays valid when the settings are read again, since the reporter is then
    // assigned in place.
    options.reportMissing = &m_reporter;
    options.errorSource = QStringLiteral("GetLangString\u3000(%1,%2)");
    m_texts = std::make_unique<LanguageTexts>(m_languageDb, LanguageTexts::componentName(libraryName(), true),
                                              m_settings.language, options);
    return true;
}

std::optional<db::Recordset> LinkContext::GetDBData(const QString& sql, const QVariantList& params)
{
    // Nothing returned means the statement failed and was already reported, so callers need not
    // report it again.
    auto rows = m_mainDb.query(sql, params);
    if (!rows)
        ShowError(QStringLiteral("GetDBData(%1)").arg(SqlHelpers::displayText(sql, params)), m_mainDb.lastError());
    return rows;
}

bool LinkContext::Execute(const QString& sql, const QVariantList& params)
{
    if (m_mainDb.exec(sql, params))
        return true;
    ShowError(QStringLiteral("GetDBData(%1)").arg(SqlHelpers::displayText(sql, params)), m_mainDb.lastError());
    return false;
}

QString LinkContext::GetLangString(const QString& form, const QString& key)
{
    // The connection is left as it was found. A caller that needs many texts should open it
    // beforehand, or each look-up opens and closes the database.
    const bool wasOpen = m_languageDb.isOpen() && m_texts;
    if (!wasOpen && !OpenLngDBConn(true))
        return QString();
    const QString text = m_texts->GetLangString(form, key);
    if (!wasOpen)
        OpenLngDBConn(false);
    return text;
}

void LinkContext::ReleaseConverter()
{
    // Only mode 1 with conversion 2 or 3 has a converter to release; with other settings the call
    // does nothing.
    if (m_settings.setLanguageCodepage != 1)
        return;
    if (m_settings.langeCodepageToConvert == 2)
        m_codec.ReleaseIranConverter();
    else if (m_settings.langeCodepageToConvert == 3)
        m_codec.ReleaseArabicConverter();
}

} // namespace zd::zoltlink
