/*
 * Opens and holds what the format editor shares while it runs: texts, main database and the
 * remembered format number. open() must come before listTexts(), which dereferences a pointer that
 * is set there. The remembered number is read from and written to the same key of the settings
 * file.
 */
#include "tools/codeweave/CodeweaveSession.h"

#include "common/MainSettings.h"
#include "common/TextNumbers.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace zd::codeweave {
namespace {

ErrorReporter::Options reporterOptions()
{
    ErrorReporter::Options options;
    options.log = DailyLog::inProgramFolder(QString::fromLatin1(CodeweaveSession::kProgram));
    options.programTitle = QString::fromLatin1(CodeweaveSession::kProgram);
    return options;
}

} // namespace

CodeweaveSession::CodeweaveSession() : ToolSession(QString::fromLatin1(kProgram), reporterOptions()) {}

CodeweaveSession::~CodeweaveSession() = default;

void CodeweaveSession::open(QStringList* problems)
{
    // Comes first, since the list texts below are built on the language database. They are built
    // even when a database did not open, so listTexts() can be used after open() in either case.
    openTexts(problems);
    LanguageTexts::Options options;
    options.joinAllRows = true;
    options.rowOrder = LanguageTexts::RowOrder::Text;
    options.reportMissing = &reporter();
    m_listTexts = std::make_unique<LanguageTexts>(
        languageDb(), LanguageTexts::componentName(QString::fromLatin1(kProgram)),
        MainSettings::normalizeLanguage(setting(QStringLiteral("Setting"), QStringLiteral("Language"))), options);
    if (!m_main.open(databaseFile(paths::kMainDb), false))
        *problems << QStringLiteral("OpenDatabases: ") + m_main.lastError();
}

void CodeweaveSession::close()
{
    m_main.close();
    languageDb().close();
}

int CodeweaveSession::rememberedFormat(int formats) const
{
    // An empty list is treated as one format, which keeps the range 1 .. 1 valid instead of 1 ..
    // 0.
    const auto n = TextNumbers::wholeNumber(setting(QStringLiteral("Codeweave"), QStringLiteral("CodeweaveFileNo")), 1,
                                            formats < 1 ? 1 : formats);
    return n ? static_cast<int>(*n) : 1;
}

bool CodeweaveSession::rememberFormat(int number)
{
    return ini::writeString(mainIniPath(), QStringLiteral("Codeweave"), QStringLiteral("CodeweaveFileNo"),
                            QString::number(number));
}

} // namespace zd::codeweave
