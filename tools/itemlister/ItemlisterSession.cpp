/*
 * Opens and closes the texts, settings and main database the PLU list works with, and sets up its
 * error reporting; open gathers failures as lines and carries on.
 */
#include "tools/itemlister/ItemlisterSession.h"

#include "platform/paths.h"

namespace zd::itemlister {
namespace {

ErrorReporter::Options reporterOptions()
{
    ErrorReporter::Options options;
    options.log = ItemlisterSession::errorLog();
    options.programTitle = QString::fromLatin1(ItemlisterSession::kErrorSource);
    return options;
}

} // namespace

DailyLog ItemlisterSession::errorLog()
{
    return DailyLog(paths::binDir(), QStringLiteral("PrintPLUInfo_Error"), QString());
}

// The options are built before the base class exists, so they may use only static members such as
// errorLog.
ItemlisterSession::ItemlisterSession() : ToolSession(QString::fromLatin1(kProgram), reporterOptions()) {}

void ItemlisterSession::open(QStringList* problems)
{
    m_settings = MainSettings::read(mainIniPath());
    openTexts(problems);
    // A failure here needs a valid problems list, as it is written to unchecked.
    if (!m_main.open(databaseFile(paths::kMainDb), false))
        *problems << QStringLiteral("OpenDBConn(True): ") + m_main.lastError();
}

void ItemlisterSession::close()
{
    m_main.close();
    languageDb().close();
}

} // namespace zd::itemlister
