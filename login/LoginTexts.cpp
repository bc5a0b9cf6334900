/*
 * Reads the login texts from tbl_LANGUAGE over a connection that is held by reference and must
 * outlive the object. The column is fixed at construction; lookUp does the work and GetLangString
 * wraps it for callers that cannot act on a failed query.
 */
#include "login/LoginTexts.h"

#include "common/MainSettings.h"
#include "common/MessageBoxes.h"
#include "common/SqlHelpers.h"
#include "platform/db.h"

namespace zd::login {

LoginTexts::LoginTexts(db::Database& languageDb, const QString& language)
    // Only the three language columns can come out of the setting, so it
    // never names anything else in the statement.
    : m_db(languageDb), m_column(MainSettings::normalizeLanguage(language))
{
}

QString LoginTexts::lastError() const
{
    return m_db.lastError();
}

std::optional<QString> LoginTexts::lookUp(const QString& window, const QString& key,
                                          QWidget* parent) const
{
    const QString caption = window + u'.' + key;
    // A column name cannot be a bound parameter, so it is quoted into the statement while the
    // values are bound.
    const auto rows = m_db.query(QStringLiteral("SELECT ") + SqlHelpers::quoteName(m_column) +
                                     QStringLiteral(" FROM tbl_LANGUAGE WHERE E_NAME = ? AND "
                                                    "Caption = ? ORDER BY ID"),
                                 {QString::fromLatin1(kComponent), caption});
    if (!rows)
        return std::nullopt;
    // A missing key is an empty text and not nullopt, so callers carry on after the box.
    if (rows->eof()) {
        MessageBoxes::show(parent, QStringLiteral("Login"),
                           QStringLiteral("GetLangString Error!\r\n") + caption, QMessageBox::Ok,
                           QMessageBox::Critical);
        return QString();
    }
    QStringList parts;
    // Rows "A", NULL, "B" give "A", CR LF, "B"; a key with only NULL rows gives an empty text
    // without a box.
    for (const QVariantList& row : rows->rows()) {
        const QVariant& v = row.value(0);
        if (!v.isNull())
            parts << v.toString();
    }
    return parts.join(QStringLiteral("\r\n"));
}

QString LoginTexts::GetLangString(const QString& window, const QString& key, QWidget* parent) const
{
    return lookUp(window, key, parent).value_or(QString());
}

} // namespace zd::login
