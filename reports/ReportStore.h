#pragma once
// The table Report of the main database: its groups and report definitions
// as the report tree and the description panel read them, the built-in
// definitions a table without rows receives, and the deletes of a report
// and of a group. Every value is bound; a change of several rows is one
// transaction. A failing statement gives nothing (or false) and leaves the
// database's message in lastError().
#include "reports/ReportDefinition.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::report {

class ReportStore {
public:
    explicit ReportStore(db::Database& mainDb);

    // Whether the table holds no row at all.
    std::optional<bool> IsEmpty();

    // The four ready-made definitions, texts taken from the language table
    // (form "frmMain") and the field captions (form "PLUTOTAL" or "Global").
    using TextOf = std::function<QString(const QString& form, const QString& key)>;
    static std::vector<ReportDefinition> BuiltInDefinitions(const TextOf& text);
    // Stores the built-in definitions, all or none, when the table is empty;
    // true when the table holds rows afterwards.
    bool InsertBuiltInsIfEmpty(const TextOf& text);

    // The groups (distinct ReportDir values) in ascending order.
    std::optional<QStringList> Groups();
    // The report names of a group in the order their rows were stored;
    // the group's marker row gives none.
    std::optional<QStringList> ReportsOf(const QString& group);

    // The definition stored under the name; nullopt when there is no such
    // row or the query fails, which *failed then tells.
    std::optional<ReportDefinition> Load(const QString& reportName, bool* failed = nullptr);

    // Deletes every row of the report name; false when the statement fails.
    bool DeleteReport(const QString& reportName);
    // Deletes every row of the group, its marker and its reports, in one
    // transaction; false (nothing deleted) when it fails.
    bool DeleteGroup(const QString& group);

    const QString& lastError() const { return m_error; }

private:
    bool insert(const ReportDefinition& d);
    db::Database& m_db;
    QString m_error;
};

} // namespace zd::report
