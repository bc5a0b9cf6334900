/*
 * Keeps report definitions in the table Report and hands them back as names or as ReportDefinition
 * values. All statements go through the one database given to the constructor. A query that fails
 * gives nullopt and copies the database's message to m_error, so a caller can tell a failure from
 * an empty answer. A successful call does not clear m_error, so the message only means something
 * directly after a failure. The built-in definitions are put together in memory first and then
 * stored inside one transaction.
 */
#include "reports/ReportStore.h"

#include "platform/db.h"

namespace zd::report {

// Only a reference is kept, so the database must outlive the store.
ReportStore::ReportStore(db::Database& mainDb) : m_db(mainDb) {}

std::optional<bool> ReportStore::IsEmpty()
{
    // One row is enough to answer the question, so recordCount() is 0 or 1 here and the table is
    // never counted through.
    const auto rs = m_db.query(QStringLiteral("SELECT 1 FROM Report LIMIT 1"));
    if (!rs) {
        m_error = m_db.lastError();
        return std::nullopt;
    }
    return rs->recordCount() == 0;
}

// Needs no database: the texts come from the callback, the rest from the fixed rows below. The
// order of those rows is the order in which they are stored, and so the order ReportsOf later
// lists them in.
std::vector<ReportDefinition> ReportStore::BuiltInDefinitions(const TextOf& text)
{
    const QString form = QStringLiteral("frmMain");
    // Looks up one caption per field and joins them in field order, so caption n belongs to field
    // n. For "SC_No,PLU_No" with the prefix "PLUTOTAL" it asks for (PLUTOTAL, SC_No) and
    // (PLUTOTAL, PLU_No).
    const auto captions = [&](const QString& prefix, const QString& fields) {
        QStringList out;
        for (const QString& field : fields.split(u','))
            out << text(prefix, field);
        return out.join(u',');
    };
    const QString group = text(form, QStringLiteral("msgRptDataReport"));
    // The lists fields and widths run in parallel and must have the same length. Each row below
    // has seven fields and seven widths, and the widths add up to 100, as in 8+8+20+20+15+15+14. A
    // field added to a row needs a width at the same position.
    struct Row {
        int type;
        const char* nameKey;
        const char* fields;
        const char* captionForm;
        const char* widths;
        const char* sortBy;
    };
    // Three daily PLU reports over the totals read from the scales (plain,
    // pre-packed and discount day totals) and a list of the PLU master data.
    const Row rows[] = {
        {PluTotals, "msgRptDataReportPLUDiaryReportName", "SC_No,PLU_No,DTActPrice,DTPlanPrice,DTPCS,DTWeight,DTProfit",
         "PLUTOTAL", "10,10,16,16,16,16,16", "SC_No"},
        {PluTotals, "msgRptDataReportPLUPREPACKDialyReportName",
         "SC_No,PLU_No,PDTActPrice,PDTPlanPrice,PDTPCS,PDTWeight,PDTProfit", "PLUTOTAL", "8,8,20,20,15,15,14", "SC_No"},
        {PluTotals, "msgRptDataReportPLUDiscountDialyReportName",
         "SC_No,PLU_No,DisDTActPrice,DisDTPlanPrice,DisDTPCS,DisDTWeight,DisDTProfit", "PLUTOTAL",
         "9,9,18,18,16,15,15", "SC_No"},
        {PluData, "msgRptDataReportPLUReportName",
         "PLU_No,PLU_ItemCode,PLU_Commodity,PLU_UPrice,PLU_UBDate,PLU_SPMessage,PLU_Ingredient", "Global",
         "10,10,16,16,16,16,16", "PLU_No"},
    };
    std::vector<ReportDefinition> out;
    for (const Row& r : rows) {
        ReportDefinition d;
        d.ReportType = r.type;
        d.ReportDir = group;
        d.ReportName = text(form, QString::fromLatin1(r.nameKey));
        d.SelectedFields = QString::fromLatin1(r.fields);
        d.SelectedFieldsAlias = captions(QString::fromLatin1(r.captionForm), d.SelectedFields);
        d.SelectedFieldsWidth = QString::fromLatin1(r.widths);
        d.SortBy = QString::fromLatin1(r.sortBy);
        d.SortOrder = QStringLiteral("Asc");
        // No StartDate or EndDate is set for a built-in definition, and insert() does not name
        // those columns either.
        d.blnUseCurrentDate = true;
        out.push_back(d);
    }
    return out;
}

// Leaves m_error alone; the caller fetches the message. The bound values must stand in the order
// of the column names, as the placeholders are matched by position only.
bool ReportStore::insert(const ReportDefinition& d)
{
    // The ten columns a built-in definition gives; the dates stay empty.
    return m_db.exec(QStringLiteral("INSERT INTO Report (ReportType, ReportDir, ReportName, SelectedFields, "
                                    "SelectedFieldsAlias, SelectedFieldsWidth, GroupBy, SortBy, SortOrder, "
                                    "blnUseCurrentDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {d.ReportType, d.ReportDir, d.ReportName, d.SelectedFields, d.SelectedFieldsAlias,
                      d.SelectedFieldsWidth, d.GroupBy, d.SortBy, d.SortOrder, d.blnUseCurrentDate ? 1 : 0});
}

bool ReportStore::InsertBuiltInsIfEmpty(const TextOf& text)
{
    // Opened before the check, so that the check and the inserts belong to the same transaction.
    // Each return before commit() leaves without storing anything.
    db::Transaction transaction(m_db);
    const std::optional<bool> empty = IsEmpty();
    // IsEmpty has already put the message into m_error.
    if (!empty)
        return false;
    if (!*empty)
        return true;
    for (const ReportDefinition& d : BuiltInDefinitions(text)) {
        if (!insert(d)) {
            m_error = m_db.lastError();
            return false;
        }
    }
    if (!transaction.commit()) {
        m_error = m_db.lastError();
        return false;
    }
    return true;
}

// GROUP BY gives each group once, however many reports it has.
std::optional<QStringList> ReportStore::Groups()
{
    // A row without a group is none of the program's own; it is not listed.
    const auto rs = m_db.query(QStringLiteral("SELECT ReportDir FROM Report WHERE ReportDir IS NOT NULL AND "
                                              "ReportDir <> '' GROUP BY ReportDir ORDER BY ReportDir"));
    if (!rs) {
        m_error = m_db.lastError();
        return std::nullopt;
    }
    QStringList groups;
    for (const QVariantList& row : rs->rows())
        groups << row.value(0).toString();
    return groups;
}

std::optional<QStringList> ReportStore::ReportsOf(const QString& group)
{
    const auto rs =
        m_db.query(QStringLiteral("SELECT ReportName FROM Report WHERE ReportDir = ? ORDER BY rowid"), {group});
    if (!rs) {
        m_error = m_db.lastError();
        return std::nullopt;
    }
    QStringList names;
    for (const QVariantList& row : rs->rows()) {
        const QString name = row.value(0).toString();
        // The row that marks a group has no report name. It keeps a group without reports in the
        // table, but must not show up as a report.
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// An empty result has two causes: with *failed false there is no such report, with *failed true
// the query went wrong. A caller that passes no pointer can't tell them apart.
std::optional<ReportDefinition> ReportStore::Load(const QString& reportName, bool* failed)
{
    if (failed)
        *failed = false;
    // Should several rows bear the name, the one with the lowest rowid is taken, so repeated loads
    // give the same definition.
    const auto rs = m_db.query(QStringLiteral("SELECT ReportType, ReportDir, ReportName, SelectedFields, "
                                              "SelectedFieldsAlias, SelectedFieldsWidth, GroupBy, SortBy, SortOrder, "
                                              "blnUseCurrentDate, StartDate, EndDate FROM Report "
                                              "WHERE ReportName = ? ORDER BY rowid LIMIT 1"),
                               {reportName});
    if (!rs) {
        m_error = m_db.lastError();
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    if (rs->recordCount() == 0)
        return std::nullopt;
    ReportDefinition d;
    d.ReportType = static_cast<int>(rs->integer(QStringLiteral("ReportType")));
    d.ReportDir = rs->text(QStringLiteral("ReportDir"));
    d.ReportName = rs->text(QStringLiteral("ReportName"));
    d.SelectedFields = rs->text(QStringLiteral("SelectedFields"));
    d.SelectedFieldsAlias = rs->text(QStringLiteral("SelectedFieldsAlias"));
    d.SelectedFieldsWidth = rs->text(QStringLiteral("SelectedFieldsWidth"));
    d.GroupBy = rs->text(QStringLiteral("GroupBy"));
    d.SortBy = rs->text(QStringLiteral("SortBy"));
    d.SortOrder = rs->text(QStringLiteral("SortOrder"));
    d.blnUseCurrentDate = rs->flag(QStringLiteral("blnUseCurrentDate"));
    d.StartDate = rs->text(QStringLiteral("StartDate"));
    d.EndDate = rs->text(QStringLiteral("EndDate"));
    return d;
}

// Works by name alone, whatever the group: unlike Load, which reads one row, it removes all rows
// of that name. A name without rows is no failure.
bool ReportStore::DeleteReport(const QString& reportName)
{
    if (m_db.exec(QStringLiteral("DELETE FROM Report WHERE ReportName = ?"), {reportName}))
        return true;
    m_error = m_db.lastError();
    return false;
}

bool ReportStore::DeleteGroup(const QString& group)
{
    db::Transaction transaction(m_db);
    // The commit is tried only when the delete succeeded; a failure of either one ends at the
    // message below.
    if (m_db.exec(QStringLiteral("DELETE FROM Report WHERE ReportDir = ?"), {group}) && transaction.commit())
        return true;
    m_error = m_db.lastError();
    return false;
}

} // namespace zd::report
