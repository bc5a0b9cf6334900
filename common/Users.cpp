/*
 * Answers whether a user may use a function and whether a user is an administrator. A check goes
 * through two databases: the caption row in the language database gives the function's ID, which
 * is then looked up in the user's prohibitions. These are loaded at the first check that needs
 * them and kept until the name changes or refresh() is called.
 */
#include "common/Users.h"

#include "common/ErrorReporter.h"
#include "platform/db.h"

namespace zd {

UserRights::UserRights(db::Database& language, db::Database& users, ErrorReporter& reporter,
                       QString component)
    : m_language(language), m_users(users), m_reporter(reporter), m_component(std::move(component))
{
}

void UserRights::setUserName(const QString& name)
{
    // Compared before the name is overwritten; setting the same name again keeps the loaded set.
    if (name != m_userName)
        m_prohibited.reset();
    m_userName = name;
}

bool UserRights::GetSecurityPermission(const QString& formName, const QString& name)
{
    const QString source =
        QStringLiteral("GetSecurityPermission (%1, %2)").arg(formName, name);

    // When one caption has several rows, the first one names the function.
    const auto caption = m_language.query(
        QStringLiteral("SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = ? AND Caption = ? "
                       "ORDER BY ID LIMIT 1"),
        {m_component + QStringLiteral(".EXE"), formName + u'.' + name});
    if (!caption) {
        m_reporter.report(source, m_language.lastError());
        return false;
    }
    if (caption->eof())
        return true;
    const qint64 id = caption->value(0).toLongLong();

    if (!m_prohibited) {
        const auto rows = m_users.query(
            QStringLiteral("SELECT ProhibitFunID FROM UserProhibitFun WHERE UserName = ?"),
            {m_userName});
        if (!rows) {
            m_reporter.report(source, m_users.lastError());
            return false;
        }
        QSet<qint64> ids;
        for (const QVariantList& row : rows->rows())
            ids.insert(row.value(0).toLongLong());
        // Stored only after a successful query, so a failed one is tried again at the next check.
        // An empty set counts as loaded too.
        m_prohibited = std::move(ids);
    }
    return !m_prohibited->contains(id);
}

std::optional<bool> Users::IsAdministrator(db::Database& users, const QString& userName)
{
    const auto rows = users.query(
        QStringLiteral("SELECT 1 FROM Users WHERE UserName = ? AND Type = ? LIMIT 1"),
        {userName, QString::fromLatin1(kAdministrator)});
    if (!rows)
        return std::nullopt;
    return !rows->eof();
}

} // namespace zd
