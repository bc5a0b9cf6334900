#include "common/DbConnections.h"

#include "common/DailyLog.h"
#include "common/SqlHelpers.h"
#include "platform/paths.h"

#include <set>

namespace zd {

DbConnections::DbConnections(ErrorReporter& reporter, const DailyLog* statementLog)
    : m_reporter(reporter), m_statementLog(statementLog)
{
}

bool DbConnections::InitDBConnection(bool open)
{
    if (!open) {
        m_language.close();
        m_main.close();
        m_users.close();
        return true;
    }
    // The users database had a file password on Windows; an SQLite file has
    // none, so it is guarded by its file permissions and no password is used.
    struct Step {
        db::Database& db;
        const char* file;
    };
    const Step steps[] = {{m_language, paths::kLanguageDb},
                          {m_main, paths::kMainDb},
                          {m_users, paths::kUsersDb}};
    for (const Step& step : steps) {
        if (!step.db.open(paths::databasePath(step.file))) {
            m_reporter.report(QStringLiteral("InitDBConnection"), step.db.lastError());
            return false;
        }
    }
    // The PLU lists pass over an index of the whole PLU table for a count or
    // a name query; the pages they touch stay in this connection's cache
    // instead of being read from the file again each time.
    m_main.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    return true;
}

std::optional<db::Recordset> DbConnections::QueryZoltDB(const QString& sql, const QVariantList& params)
{
    const QString shown = SqlHelpers::displayText(sql, params);
    if (m_statementLog)
        m_statementLog->Do_Log(QStringLiteral("QueryZoltDB ") + shown);
    auto rs = m_main.query(sql, params);
    if (!rs)
        m_reporter.report(QStringLiteral("QueryZoltDB ") + shown, m_main.lastError());
    return rs;
}

db::Statement DbConnections::beginRows(const QString& sql, const QVariantList& params)
{
    if (m_statementLog)
        m_statementLog->Do_Log(QStringLiteral("QueryZoltDB ") + SqlHelpers::displayText(sql, params));
    db::Statement st = m_main.prepare(sql);
    if (st.isValid() && !st.bind(params))
        return db::Statement();
    return st;
}

bool DbConnections::endRows(const QString& sql, const QVariantList& params, const db::Statement& st)
{
    if (st.isValid() && !st.failed())
        return true;
    m_reporter.report(QStringLiteral("QueryZoltDB ") + SqlHelpers::displayText(sql, params), m_main.lastError());
    return false;
}

int DbConnections::FindMinUnusedID(const QString& table, const QString& column)
{
    const QString source = QStringLiteral("FindMinUnusedID (") + table + QStringLiteral(", ") +
                           column + QLatin1Char(')');
    // The names come from callers' code, but nothing unchecked goes into SQL.
    if (!m_main.isOpen()) {
        m_reporter.report(source, QStringLiteral("database is not open"));
        return -1;
    }
    if (!m_main.tableExists(table)) {
        m_reporter.report(source, QStringLiteral("no such table: ") + table);
        return -1;
    }
    const QString col = m_main.checkedColumn(table, column);
    if (col.isEmpty()) {
        m_reporter.report(source, QStringLiteral("no such column: ") + column);
        return -1;
    }
    const QString quotedCol = SqlHelpers::quoteName(col);
    auto rs = QueryZoltDB(QStringLiteral("select ") + quotedCol + QStringLiteral(" from ") +
                          SqlHelpers::quoteName(table) + QStringLiteral(" order by ") + quotedCol);
    if (!rs) {
        // QueryZoltDB has shown the database's message; the caller learns it
        // from the result, as it did from the failing walk.
        return -1;
    }
    // The numbers in use, whether the column stores them as numbers or as
    // their decimal text. A duplicate, a zero or a NULL never hides a gap.
    std::set<qint64> used;
    for (const QVariantList& row : rs->rows()) {
        const QVariant v = row.value(0);
        if (v.isNull())
            continue;
        bool ok = false;
        const qint64 n = v.typeId() == QMetaType::QString ? v.toString().toLongLong(&ok)
                                                           : v.toLongLong(&ok);
        if (ok && (v.typeId() != QMetaType::Double || v.toDouble() == static_cast<double>(n)))
            used.insert(n);
    }
    int counter = 1;
    while (used.count(counter))
        ++counter;
    return counter;
}

} // namespace zd
