/*
 * Reads and writes the table Report with one statement per call. Both name checks go through
 * taken(), and the two report writes share columnsOf() for their values. A failed statement passes
 * through fail(), which copies the database's message; a success does not clear the message, so
 * lastError() has meaning only right after a call that failed.
 */
#include "reports/ReportDraftStore.h"

#include "platform/db.h"
#include "reports/ReportDraft.h"

namespace zd::report {

namespace {
QVariantList columnsOf(const ReportDraft& d)
{
    // The order must match the column lists of both the INSERT and the UPDATE; the UPDATE adds the
    // former name as a thirteenth value.
    return {d.ReportType, d.ReportDir, d.ReportName, d.SelectedFields, d.SelectedFieldsAlias,
            d.SelectedFieldsWidth, d.GroupBy, d.SortBy, d.SortOrder, d.blnUseCurrentDate ? 1 : 0,
            d.StartDate, d.EndDate};
}
} // namespace

ReportDraftStore::ReportDraftStore(db::Database& mainDb) : m_db(mainDb) {}

bool ReportDraftStore::fail()
{
    m_error = m_db.lastError();
    return false;
}

std::optional<bool> ReportDraftStore::taken(const char* column, const QString& name, const QString& edited)
{
    // The column compares without case; the rows of the one being edited
    // are those stored under its exact former name.
    const QString col = QString::fromLatin1(column);
    // Only the column name is put into the text, and it comes from the two literals below; the
    // names are bound. Renaming "Sales" to "SALES" matches the row "Sales" without case, but the
    // binary comparison leaves that row out, so the name is free. A separate row "sales" would
    // still count as taken.
    const auto rs = edited.isEmpty()
                        ? m_db.query(QStringLiteral("SELECT 1 FROM Report WHERE %1 = ? LIMIT 1").arg(col), {name})
                        : m_db.query(QStringLiteral("SELECT 1 FROM Report WHERE %1 = ? AND %1 <> ? COLLATE BINARY LIMIT 1")
                                         .arg(col),
                                     {name, edited});
    if (!rs) {
        fail();
        // Keeps a failed query apart from a free name, so callers must check that there is a value
        // before reading it.
        return std::nullopt;
    }
    return rs->recordCount() > 0;
}

std::optional<bool> ReportDraftStore::ReportNameTaken(const QString& name, const QString& edited)
{
    return taken("ReportName", name, edited);
}

std::optional<bool> ReportDraftStore::GroupNameTaken(const QString& name, const QString& edited)
{
    return taken("ReportDir", name, edited);
}

bool ReportDraftStore::InsertReport(const ReportDraft& draft)
{
    if (m_db.exec(QStringLiteral("INSERT INTO Report (ReportType, ReportDir, ReportName, SelectedFields, "
                                 "SelectedFieldsAlias, SelectedFieldsWidth, GroupBy, SortBy, SortOrder, "
                                 "blnUseCurrentDate, StartDate, EndDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  columnsOf(draft)))
        return true;
    return fail();
}

bool ReportDraftStore::UpdateReport(const ReportDraft& draft, const QString& formerName)
{
    QVariantList values = columnsOf(draft);
    values << formerName;
    if (!m_db.exec(QStringLiteral("UPDATE Report SET ReportType = ?, ReportDir = ?, ReportName = ?, "
                                  "SelectedFields = ?, SelectedFieldsAlias = ?, SelectedFieldsWidth = ?, GroupBy = ?, "
                                  "SortBy = ?, SortOrder = ?, blnUseCurrentDate = ?, StartDate = ?, EndDate = ? "
                                  "WHERE ReportName = ?"),
                   values))
        return fail();
    // An UPDATE that matches no row still succeeds and leaves no database message, so the count is
    // checked and a message made here.
    if (m_db.changes() == 0) {
        m_error = QStringLiteral("The report %1 is no longer in the database.").arg(formerName);
        return false;
    }
    return true;
}

bool ReportDraftStore::CreateGroup(const QString& name)
{
    // The empty ReportName makes this the marker row; the columns not listed take the table's
    // defaults.
    if (m_db.exec(QStringLiteral("INSERT INTO Report (ReportDir, ReportName) VALUES (?, '')"), {name}))
        return true;
    return fail();
}

bool ReportDraftStore::RenameGroup(const QString& from, const QString& to)
{
    if (!m_db.exec(QStringLiteral("UPDATE Report SET ReportDir = ? WHERE ReportDir = ?"), {to, from}))
        return fail();
    // A group exists only through its rows, so no changed row means that the group is gone.
    if (m_db.changes() == 0) {
        m_error = QStringLiteral("The group %1 is no longer in the database.").arg(from);
        return false;
    }
    return true;
}

} // namespace zd::report
