#pragma once
// What the wizards write into the table Report, and the name checks before
// they write: a report definition inserted or updated with its twelve
// columns, a group created (its marker row) or renamed (every row of it).
// Every value is bound. Names are compared as the table compares them,
// without regard to case, leaving out the report or group being edited, so
// that a change of letter case alone is allowed. A failing statement gives
// nothing (or false) and leaves the database's message in lastError().
#include <QString>

#include <optional>

namespace zd::db {
class Database;
}

namespace zd::report {

class ReportDraft;

class ReportDraftStore {
public:
    explicit ReportDraftStore(db::Database& mainDb);

    // Whether another report carries the name; edited: the name the report
    // being edited was stored under (empty for a new report).
    std::optional<bool> ReportNameTaken(const QString& name, const QString& edited = QString());
    // Whether another group carries the name; edited: the group being renamed.
    std::optional<bool> GroupNameTaken(const QString& name, const QString& edited = QString());

    // Inserts the draft as a new report.
    bool InsertReport(const ReportDraft& draft);
    // Rewrites the report stored under the former name with the draft; false
    // when no such report is left.
    bool UpdateReport(const ReportDraft& draft, const QString& formerName);

    // The marker row of a new group.
    bool CreateGroup(const QString& name);
    // Moves every row of the group to the new name, in one statement.
    bool RenameGroup(const QString& from, const QString& to);

    const QString& lastError() const { return m_error; }

private:
    std::optional<bool> taken(const char* column, const QString& name, const QString& edited);
    bool fail();
    db::Database& m_db;
    QString m_error;
};

} // namespace zd::report
