#pragma once
// The three database connections a program keeps open for its run: the
// language texts ("Database/language.mdb"), the main data
// ("Database/ZOLTDESK.mdb") and the users ("Database/Users.mdb"), all under
// the root folder; the main database's query procedure; and the smallest
// unused key number. Failures go to the component's error reporter.
#include "common/ErrorReporter.h"
#include "platform/db.h"

#include <optional>

namespace zd {

class DailyLog;

class DbConnections {
public:
    // statementLog, when given, receives "QueryZoltDB " + the statement for
    // every statement run through QueryZoltDB (the dialog library and the
    // batch price tool log every statement; the main program none).
    explicit DbConnections(ErrorReporter& reporter, const DailyLog* statementLog = nullptr);

    // True opens language, main and users in that order, stopping at the
    // first that fails (the ones before it stay open); false closes all three.
    bool InitDBConnection(bool open);

    // Runs one statement on the main database with its "?" parameters bound.
    // Statements without rows give an empty recordset; a failure is reported
    // with the source "QueryZoltDB " + the statement and gives nullopt.
    std::optional<db::Recordset> QueryZoltDB(const QString& sql, const QVariantList& params = {});
    // The same for long results: each row is handed to onRow as it is read,
    // without a recordset. False (reported) when the statement fails.
    template <class OnRow>
    bool QueryZoltDBRows(const QString& sql, const QVariantList& params, OnRow&& onRow)
    {
        db::Statement st = beginRows(sql, params);
        while (st.isValid() && st.step())
            onRow(static_cast<const db::Statement&>(st));
        return endRows(sql, params, st);
    }

    // The smallest whole number from 1 up that the column of the table does
    // not hold; -1 (reported) when the table or column is not in the schema
    // or the query fails.
    int FindMinUnusedID(const QString& table, const QString& column);

    db::Database& language() { return m_language; }
    db::Database& main() { return m_main; }
    db::Database& users() { return m_users; }
    ErrorReporter& reporter() { return m_reporter; }

private:
    db::Statement beginRows(const QString& sql, const QVariantList& params);
    bool endRows(const QString& sql, const QVariantList& params, const db::Statement& st);

    ErrorReporter& m_reporter;
    const DailyLog* m_statementLog;
    db::Database m_language;
    db::Database m_main;
    db::Database m_users;
};

} // namespace zd
