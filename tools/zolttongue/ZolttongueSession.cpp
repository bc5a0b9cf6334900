/*
 * Sets up what the language tool shares: page size, list columns and logged access to the language
 * database. open must succeed in opening the texts before the columns can be loaded, and
 * QueryLangDB then runs the statements of the pager and the line editor.
 */
#include "tools/zolttongue/ZolttongueSession.h"

#include "common/SqlHelpers.h"
#include "common/TextNumbers.h"
#include "platform/paths.h"

namespace zd::tongue {
namespace {

ErrorReporter::Options reporterOptions()
{
    ErrorReporter::Options options;
    options.log = DailyLog::inProgramFolder(QStringLiteral("ZoltLang"));
    options.programTitle = QString::fromLatin1(ZolttongueSession::kTitle);
    return options;
}

} // namespace

ZolttongueSession::ZolttongueSession()
    : ToolSession(QString::fromLatin1(kProgram), reporterOptions()),
      m_log(DailyLog::inProgramFolder(QStringLiteral("ZoltLang")))
{
}

int ZolttongueSession::pageSizeFrom(const QString& setting)
{
    return static_cast<int>(TextNumbers::leadingWhole(setting, 1, 1000000).value_or(50));
}

QString ZolttongueSession::descriptorPath() const
{
    // Resolves the folder first and then the file inside it, so either name may differ in case on
    // disk.
    return paths::resolveCaseInsensitive(
        paths::resolveCaseInsensitive(rootFolder(), QString::fromLatin1(paths::kDescDir)),
        QString::fromLatin1(kDescriptor));
}

void ZolttongueSession::open(QStringList* problems)
{
    // Taken before the database is opened, so the configured page size holds even when open
    // returns early.
    m_pageSize = pageSizeFrom(setting(QStringLiteral("Setting"), QStringLiteral("LangPageSize")));
    if (!openTexts(problems))
        return;
    m_columns = ListColumns::load(languageDb(), QString::fromLatin1(kTable), descriptorPath(), problems);
    if (m_columns.shown().empty())
        *problems << QStringLiteral("%1 names no column of the page list.").arg(descriptorPath());
}

std::optional<db::Recordset> ZolttongueSession::QueryLangDB(const QString& sql, const QVariantList& params)
{
    // One text serves both the log and the error report, so a reported failure can be matched to
    // its log line. Logging comes before the query, which means failed statements are recorded
    // too.
    const QString shown = QStringLiteral("QueryLangDB ") + SqlHelpers::displayText(sql, params);
    m_log.Do_Log(shown);
    auto rs = languageDb().query(sql, params);
    if (!rs)
        reporter().report(shown, languageDb().lastError());
    return rs;
}

} // namespace zd::tongue
