/*
 * Looks up display texts by form and key, and falls back to the key where the lookup finds
 * nothing.
 */
#include "task/core/TaskTexts.h"

#include "common/ErrorReporter.h"

namespace zd::zoltbot {

TaskTexts::TaskTexts(db::Database& languageDb, const QString& language, ErrorReporter* reportMissing)
{
    LanguageTexts::Options options;
    options.reportMissing = reportMissing;
    m_texts = std::make_unique<LanguageTexts>(languageDb, LanguageTexts::componentName(QString::fromLatin1(kProgram)),
                                              language, options);
}

QString TaskTexts::text(const QString& form, const QString& key) const
{
    const QString found = m_texts->GetLangString(form, key);
    return found.isEmpty() ? key : found;
}

QString TaskTexts::driverCode(qint32 code) const
{
    // The sign is part of the key. Without a row the key itself is shown, so the user still sees
    // the code.
    return global(QStringLiteral("msgTCPDriver") + QString::number(code));
}

} // namespace zd::zoltbot
