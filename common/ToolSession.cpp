/*
 * Sets up what a tool needs for its run and answers its lookups of paths, settings and texts. The
 * constructor resolves the root and the settings file without touching the language database, so
 * texts() and text() can be called from the start, in English. openTexts then switches to the
 * chosen column and opens the database; the error texts are installed only when that succeeds.
 */
#include "common/ToolSession.h"

#include "common/ErrorTexts.h"
#include "common/IniValues.h"
#include "platform/paths.h"

namespace zd {

ToolSession::ToolSession(QString program, ErrorReporter::Options reporterOptions)
    : m_program(std::move(program)),
      m_root(paths::rootDir()),
      m_mainIni(paths::resolveCaseInsensitive(m_root, QString::fromLatin1(paths::kMainIni))),
      m_reporter(std::move(reporterOptions))
{
    // The boxes carry the name of the program the user started.
    if (m_reporter.options().boxTitle.isEmpty())
        m_reporter.setBoxTitle(m_program);
    // Made here already, since texts() and text() dereference m_texts without a check.
    m_texts = std::make_unique<LanguageTexts>(m_language, LanguageTexts::componentName(m_program),
                                              QStringLiteral("English"));
}

ToolSession::~ToolSession() = default;

QString ToolSession::databaseFile(const char* name) const
{
    // The folder is resolved first and the file inside the result, so either may differ in case on
    // disk.
    return paths::resolveCaseInsensitive(
        paths::resolveCaseInsensitive(m_root, QString::fromLatin1(paths::kDatabaseDir)), QString::fromLatin1(name));
}

QString ToolSession::setting(const QString& section, const QString& key) const
{
    return IniValues::GetFromINI(section, key, m_mainIni, 255, IniValues::Cleaning::Raw);
}

bool ToolSession::openTexts(QStringList* problems)
{
    // Replaced before the database is opened, so the chosen column applies even when the open
    // fails.
    m_texts = std::make_unique<LanguageTexts>(m_language, LanguageTexts::componentName(m_program),
                                              setting(QStringLiteral("Setting"), QStringLiteral("Language")));
    if (!m_language.open(databaseFile(paths::kLanguageDb), false)) {
        *problems << m_language.lastError();
        return false;
    }
    ErrorTexts::installFrom(m_language, setting(QStringLiteral("Setting"), QStringLiteral("Language")));
    return true;
}

QString ToolSession::text(const QString& form, const QString& key) const
{
    return m_texts->find(form, key).value_or(key);
}

} // namespace zd
