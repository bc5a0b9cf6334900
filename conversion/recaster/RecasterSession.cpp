#include "conversion/recaster/RecasterSession.h"

#include "common/ErrorTexts.h"
#include "common/IniValues.h"
#include "common/MainSettings.h"
#include "platform/paths.h"

namespace zd::recaster {
namespace {

ErrorReporter::Options reporterOptions()
{
    ErrorReporter::Options options;
    options.log = DailyLog();   // the tool writes no log
    options.programTitle = QString::fromLatin1(RecasterSession::kProgram);
    options.boxTitle = options.programTitle;
    return options;
}

QString databaseFile(const QString& root, const char* name)
{
    return paths::join(paths::resolveCaseInsensitive(root, QString::fromLatin1(paths::kDatabaseDir)),
                       QString::fromLatin1(name));
}

} // namespace

RecasterSession::RecasterSession()
    : m_root(paths::rootDir()),
      m_mainIni(paths::resolveCaseInsensitive(m_root, QString::fromLatin1(paths::kMainIni))),
      m_convertIni(paths::resolveCaseInsensitive(m_root, QString::fromLatin1(paths::kConvertIni))),
      m_descriptor(paths::resolveCaseInsensitive(
          paths::resolveCaseInsensitive(m_root, QString::fromLatin1(paths::kDescDir)),
          QStringLiteral("CONVERT_FORMAT_FILE.dsc"))),
      m_reporter(reporterOptions())
{
    m_texts = std::make_unique<LanguageTexts>(m_language, LanguageTexts::componentName(QString::fromLatin1(kProgram)),
                                              QStringLiteral("English"));
}

void RecasterSession::open(QStringList* problems)
{
    // The settings files are read in the shop's code page from the first.
    MainSettings::read(m_mainIni).applyAnsiCodePage(m_reporter);
    // An existing file only: a missing database is a problem, not a new file.
    if (!m_language.open(databaseFile(m_root, paths::kLanguageDb), false))
        *problems << m_language.lastError();
    // Any value but the three column names reads the English column.
    const QString language =
        IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("Language"), m_mainIni, 255,
                              IniValues::Cleaning::Raw);
    m_texts = std::make_unique<LanguageTexts>(m_language, LanguageTexts::componentName(QString::fromLatin1(kProgram)),
                                              language);
    ErrorTexts::installFrom(m_language, language);
    if (!m_main.open(databaseFile(m_root, paths::kMainDb), false))
        *problems << m_main.lastError();
}

QString RecasterSession::text(const QString& form, const QString& key) const
{
    return m_texts->find(form, key).value_or(key);
}

} // namespace zd::recaster
