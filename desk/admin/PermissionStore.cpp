/*
 * Moves rights between two databases: the language database, which is only read here, gives
 * function IDs for captions, and the users database holds the accounts and their prohibitions.
 * commandTable supplies the table by which PermissionRules translates between commands and
 * function IDs, prohibitedFunctions the IDs to start from, and save takes the resulting list back.
 * A failed read gives nullopt and a failed write Outcome::Failed, with the database's text kept in
 * m_lastError. save and remove each make their changes inside one transaction, so that an account
 * and its prohibitions change together.
 */
#include "desk/admin/PermissionStore.h"

#include "common/PasswordHash.h"
#include "common/Users.h"
#include "platform/db.h"

namespace zd::desk {

PermissionStore::PermissionStore(db::Database& language, db::Database& users, QString component)
    : m_language(language), m_users(users), m_component(std::move(component))
{
}

// Has to be given the database whose call failed, and before another call on it can replace the
// error text. The false it returns is ignored by callers that have their own failure value.
bool PermissionStore::fail(db::Database& db)
{
    m_lastError = db.lastError();
    return false;
}

std::optional<std::vector<PermissionCommand>> PermissionStore::commandTable()
{
    // When one caption has several rows, the first one names the function,
    // as in the rights check.
    db::Statement select = m_language.prepare(QStringLiteral(
        "SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = ? AND Caption = ? ORDER BY ID LIMIT 1"));
    if (!select.isValid()) {
        fail(m_language);
        return std::nullopt;
    }
    const QString component = m_component + QStringLiteral(".EXE");
    std::vector<PermissionCommand> table;
    // One prepared statement serves all keys, so it is reset before each new binding. Entries keep
    // the order of commandKeys, and a key without a row still gets one.
    for (const auto& [id, key] : PermissionRules::commandKeys()) {
        PermissionCommand c;
        c.commandId = id;
        c.key = QStringLiteral("frmMain.") + key;
        select.reset();
        if (!select.bind({component, c.key})) {
            fail(m_language);
            return std::nullopt;
        }
        if (select.step())
            c.functionId = select.column(0).toLongLong();
        // A step without a row can mean that the caption is missing or that the read failed. Only
        // the second ends the method; a missing caption leaves functionId at -1, which
        // prohibitionsToWrite passes over.
        if (select.failed()) {
            fail(m_language);
            return std::nullopt;
        }
        table.push_back(c);
    }
    return table;
}

std::optional<QStringList> PermissionStore::userNames()
{
    // Only accounts of the type Users::kUser are listed, so administrators do not appear among the
    // names.
    const auto rows = m_users.query(QStringLiteral("SELECT UserName FROM Users WHERE Type = ? ORDER BY rowid"),
                                    {QString::fromLatin1(Users::kUser)});
    if (!rows) {
        fail(m_users);
        return std::nullopt;
    }
    QStringList names;
    for (const QVariantList& row : rows->rows())
        names << row.value(0).toString();
    return names;
}

std::optional<QSet<qint64>> PermissionStore::prohibitedFunctions(const QString& userName)
{
    const auto rows = m_users.query(QStringLiteral("SELECT ProhibitFunID FROM UserProhibitFun WHERE UserName = ?"),
                                    {userName});
    if (!rows) {
        fail(m_users);
        return std::nullopt;
    }
    // The two lists come from different databases and are therefore matched in memory instead of
    // by a join. With 5, 9 and 12 forbidden and 9, 12 and 20 belonging to this component, the
    // result is 9 and 12.
    QSet<qint64> wanted;
    for (const QVariantList& row : rows->rows())
        wanted.insert(row.value(0).toLongLong());
    // Only IDs of this program's caption rows count; the others belong to
    // other components.
    const auto ours = m_language.query(QStringLiteral("SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = ?"),
                                       {m_component + QStringLiteral(".EXE")});
    if (!ours) {
        fail(m_language);
        return std::nullopt;
    }
    QSet<qint64> out;
    for (const QVariantList& row : ours->rows()) {
        const qint64 id = row.value(0).toLongLong();
        if (wanted.contains(id))
            out.insert(id);
    }
    return out;
}

// These IDs set the range that save clears. It covers every caption row under "frmMain.",
// including rows for which commandKeys has no command.
std::optional<QList<qint64>> PermissionStore::mainWindowFunctions()
{
    const auto rows = m_language.query(
        QStringLiteral("SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = ? AND Caption LIKE 'frmMain.%'"),
        {m_component + QStringLiteral(".EXE")});
    if (!rows) {
        fail(m_language);
        return std::nullopt;
    }
    QList<qint64> ids;
    for (const QVariantList& row : rows->rows())
        ids << row.value(0).toLongLong();
    return ids;
}

std::optional<bool> PermissionStore::isAdministrator(const QString& userName)
{
    // Three results are possible: true, false, and nullopt when the question could not be
    // answered. Callers must test for nullopt before they use the value.
    const auto admin = Users::IsAdministrator(m_users, userName);
    if (!admin)
        fail(m_users);
    return admin;
}

PermissionStore::Outcome PermissionStore::save(const QString& userName, const QString& password,
                                               const QList<qint64>& prohibitedFunctions)
{
    // Cleared first, so that Ignored and EmptyPasswordRefused leave no text from an earlier
    // failure behind.
    m_lastError.clear();
    if (userName.isEmpty())
        return Outcome::Ignored;
    const auto mainFunctions = mainWindowFunctions();
    if (!mainFunctions)
        return Outcome::Failed;
    // Hashing takes its time on purpose: it is done before the users
    // database is locked.
    const QString stored = password.isEmpty() ? QString() : PasswordHash::makeStored(password);

    // Every return from here to the commit leaves the transaction uncommitted, including the
    // refusals that are not errors.
    db::Transaction transaction(m_users);
    if (!transaction.isActive()) {
        fail(m_users);
        return Outcome::Failed;
    }
    const auto existing =
        m_users.query(QStringLiteral("SELECT Type FROM Users WHERE UserName = ? LIMIT 1"), {userName});
    if (!existing) {
        fail(m_users);
        return Outcome::Failed;
    }
    // No row means a new user, who needs a password. For an existing user an empty password means
    // that the stored one is kept and only the prohibitions change.
    if (existing->eof()) {
        if (password.isEmpty())
            return Outcome::EmptyPasswordRefused;
        if (!m_users.exec(QStringLiteral("INSERT INTO Users (UserName, Password, Type, Remark) VALUES (?, ?, ?, '')"),
                          {userName, stored, QString::fromLatin1(Users::kUser)})) {
            fail(m_users);
            return Outcome::Failed;
        }
    } else {
        // Checked inside the transaction and before the first change, so an administrator's
        // password and prohibitions stay as they are. Letter case in the stored type does not
        // matter.
        if (existing->text(QStringLiteral("Type")).compare(QLatin1String(Users::kAdministrator), Qt::CaseInsensitive) == 0)
            return Outcome::Ignored;
        if (!password.isEmpty() &&
            !m_users.exec(QStringLiteral("UPDATE Users SET Password = ? WHERE UserName = ?"), {stored, userName})) {
            fail(m_users);
            return Outcome::Failed;
        }
    }

    // The user's prohibitions of the main window's functions are replaced;
    // those of other windows and components stay.
    if (!mainFunctions->isEmpty()) {
        QString placeholders;
        // The user name fills the first placeholder and the IDs follow in list order: three IDs
        // give "?, ?, ?" and four parameters. The text holds placeholders only; the values are
        // bound.
        QVariantList params{userName};
        for (qint64 id : *mainFunctions) {
            placeholders += placeholders.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            params << id;
        }
        if (!m_users.exec(QStringLiteral("DELETE FROM UserProhibitFun WHERE UserName = ? AND ProhibitFunID IN (") +
                              placeholders + u')',
                          params)) {
            fail(m_users);
            return Outcome::Failed;
        }
    }
    db::Statement insert = m_users.prepare(
        QStringLiteral("INSERT OR IGNORE INTO UserProhibitFun (UserName, ProhibitFunID) VALUES (?, ?)"));
    if (!insert.isValid()) {
        fail(m_users);
        return Outcome::Failed;
    }
    // Runs after the deletion, so the list given is the complete new state for the main window. An
    // empty list adds nothing and leaves the user without prohibitions there.
    for (qint64 id : prohibitedFunctions) {
        if (!insert.exec({userName, id})) {
            fail(m_users);
            return Outcome::Failed;
        }
    }
    if (!transaction.commit()) {
        fail(m_users);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

PermissionStore::Outcome PermissionStore::remove(const QString& userName)
{
    m_lastError.clear();
    db::Transaction transaction(m_users);
    if (!transaction.isActive()) {
        fail(m_users);
        return Outcome::Failed;
    }
    // Asked inside the transaction, so that the answer and the deletions belong to the same state
    // of the database.
    const auto admin = Users::IsAdministrator(m_users, userName);
    if (!admin) {
        fail(m_users);
        return Outcome::Failed;
    }
    if (*admin)
        return Outcome::Ignored;
    // The chain stops at the first step that fails: the account is not deleted if its prohibitions
    // could not be, and the commit is reached only after both deletions succeeded.
    if (!m_users.exec(QStringLiteral("DELETE FROM UserProhibitFun WHERE UserName = ?"), {userName}) ||
        !m_users.exec(QStringLiteral("DELETE FROM Users WHERE UserName = ?"), {userName}) || !transaction.commit()) {
        fail(m_users);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

} // namespace zd::desk
