/*
 * Turns a window and an item into the key "window.item" and reads its text with one query per
 * call; nothing is cached. The lookup tells a found row from a missing one and from a failed
 * query. The find method folds the last two into nullopt, while GetLangString returns an empty
 * text and may report which it was.
 */
#include "common/LanguageTexts.h"

#include "common/ErrorReporter.h"
#include "common/MainSettings.h"
#include "common/SqlHelpers.h"
#include "platform/db.h"

namespace zd {

LanguageTexts::LanguageTexts(db::Database& languageDb, QString eName, const QString& language)
    : LanguageTexts(languageDb, std::move(eName), language, Options{})
{
}

LanguageTexts::LanguageTexts(db::Database& languageDb, QString eName, const QString& language,
                             Options options)
    : m_db(languageDb),
      m_eName(std::move(eName)),
      // Only the three language columns can come out of here, so the setting
      // never names anything else in the statement.
      m_column(MainSettings::normalizeLanguage(language)),
      m_options(std::move(options))
{
}

QString LanguageTexts::componentName(const QString& fileName, bool library)
{
    return fileName + (library ? QStringLiteral(".DLL") : QStringLiteral(".EXE"));
}

namespace {
enum class Outcome { Found, Missing, Failed };
}

static Outcome lookUp(db::Database& database, const QString& column, const QString& eName,
                      const QString& caption, bool joinAllRows, LanguageTexts::RowOrder order, QString& text)
{
    // The first row that the table holds wins when a key exists twice,
    // unless every row is asked for.
    const QString name = SqlHelpers::quoteName(column);
    // ID settles ties, so equal texts keep a fixed order. As numbers, "9 x" comes before "10 x",
    // and a text that begins with no number counts as 0. When only one row is read, this order
    // also decides which one wins.
    QString orderBy = QStringLiteral(" order by ID");
    if (order == LanguageTexts::RowOrder::Text)
        orderBy = QStringLiteral(" order by ") + name + QStringLiteral(" collate nocase, ID");
    else if (order == LanguageTexts::RowOrder::Numeric)
        orderBy = QStringLiteral(" order by cast(") + name + QStringLiteral(" as real), ID");
    // A column name cannot be bound as a parameter, so it is quoted into the statement; both key
    // values are bound.
    auto rs = database.query(QStringLiteral("select ") + name +
                                 QStringLiteral(" from tbl_LANGUAGE where E_NAME = ? and Caption = ?") + orderBy +
                                 (joinAllRows ? QString() : QStringLiteral(" limit 1")),
                             {eName, caption});
    if (!rs)
        return Outcome::Failed;
    if (rs->recordCount() == 0)
        return Outcome::Missing;
    text = rs->value(0).toString();
    // The first row is already in text. "A", NULL, "B" give "A\r\nB", but NULL, "B" give "\r\nB".
    for (rs->moveNext(); !rs->eof(); rs->moveNext()) {
        if (!rs->value(0).isNull())
            text += QStringLiteral("\r\n") + rs->value(0).toString();
    }
    return Outcome::Found;
}

QString LanguageTexts::componentFor(const QString& window) const
{
    if (!m_options.globalComponent.isEmpty() && window == QLatin1String("Global"))
        return m_options.globalComponent;
    return m_eName;
}

std::optional<QString> LanguageTexts::find(const QString& window, const QString& item) const
{
    QString text;
    if (lookUp(m_db, m_column, componentFor(window), window + QLatin1Char('.') + item, m_options.joinAllRows,
               m_options.rowOrder, text) != Outcome::Found)
        return std::nullopt;
    return text;
}

QString LanguageTexts::GetLangString(const QString& window, const QString& item) const
{
    return GetLangString(window, item, m_options.rowOrder);
}

QString LanguageTexts::GetLangString(const QString& window, const QString& item, RowOrder order) const
{
    QString text;
    // The text is written only when a row is found, so it is still empty after a miss or a
    // failure.
    const Outcome outcome = lookUp(m_db, m_column, componentFor(window), window + QLatin1Char('.') + item,
                                   m_options.joinAllRows, order, text);
    if (outcome != Outcome::Found && m_options.reportMissing) {
        const QString why = outcome == Outcome::Failed
                                ? m_db.lastError()
                                : QStringLiteral("No text for ") + window + QLatin1Char('.') + item;
        // Both names go in with one arg() call, so a "%2" within the window's name is not taken
        // for a placeholder.
        m_options.reportMissing->report(m_options.errorSource.arg(window, item), why);
    }
    return text;
}

} // namespace zd
