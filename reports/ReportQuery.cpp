/*
 * Turns a report draft into SQL text with bound days. Build first checks the field names, sort
 * column and direction, then chooses the table and joins, and last adds the day filter and the
 * order. sql and params belong together and are replaced by each call. Build also writes to the
 * draft: SelectedFields is set, and for the joined types SortBy becomes a qualified name, so
 * another Build needs a draft with the plain name back in SortBy.
 */
#include "reports/ReportQuery.h"

#include "reports/ReportDefinition.h"
#include "reports/ReportDraft.h"

#include <QStringList>

namespace zd::report {

namespace {
bool noSort(const QString& sortBy)
{
    return sortBy.isEmpty() || sortBy == QLatin1String("None");
}
} // namespace

QString ReportQuery::SourceTable(int type)
{
    static const char* const tables[ReportDraft::kTypes] = {
        "PLU_TOTAL",        "MG_TOTAL",        "DEPT_TOTAL", "CLERK_LOG",
        "RTRECEIPT_DETAIL", "RTRECEIPT_TOTAL", "PLU",        "PLU_TOTAL_TRANSACTION"};
    return type >= 0 && type < ReportDraft::kTypes ? QString::fromLatin1(tables[type]) : QString();
}

QString ReportQuery::DateColumn(int type)
{
    switch (type) {
    case PluTotals: return QStringLiteral("LActDate");
    case MainGroupTotals: return QStringLiteral("MGLACTDate");
    case DeptTotals: return QStringLiteral("DTLACTDate");
    case ReceiptDetails: return QStringLiteral("D_JINRecBWeight");
    case ReceiptTotals: return QStringLiteral("T_RTDate");
    default: return {};
    }
}

// For PLU_TOTAL, PLU_No becomes PLU_TOTAL.PLU_No. SC_No is read from SCALE, and PLU_Commodity from
// PLU, which also sets the flag that makes Build add the PLU join.
QString ReportQuery::qualified(const QString& field, const QString& table)
{
    if (field == QLatin1String("SC_No"))
        return QStringLiteral("SCALE.SC_No");
    if (field == QLatin1String("PLU_Commodity")) {
        NeedPLUJoin = true;
        return QStringLiteral("PLU.PLU_Commodity");
    }
    return table + u'.' + field;
}

QString ReportQuery::QualifySelectedFields(ReportDraft& draft, const QString& table)
{
    // qualified only ever sets the flag, so it is cleared here before the fields are walked.
    NeedPLUJoin = false;
    QStringList select;
    for (const QString& f : draft.SelectedFieldArray)
        select << qualified(f, table) + QStringLiteral(" AS ") + f;
    // The sort column can need the PLU join too: sorting by PLU_Commodity sets the flag even when
    // that field is not selected.
    if (!noSort(draft.SortBy))
        draft.SortBy = qualified(draft.SortBy, table);
    return select.join(u',');
}

ReportQuery::Refusal ReportQuery::Build(ReportDraft& draft)
{
    // Clearing first means a refused draft leaves no earlier query behind.
    sql.clear();
    params.clear();
    NeedPLUJoin = false;
    if (draft.SelectedFieldArray.isEmpty())
        return Refusal::NoFields;
    // Names reach the SQL text only from the type's own field list.
    for (const QString& f : draft.SelectedFieldArray) {
        if (!draft.TypeFieldArray.contains(f))
            return Refusal::NoFields;
    }
    const bool sorted = !noSort(draft.SortBy);
    if (sorted && !draft.TypeFieldArray.contains(draft.SortBy))
        return Refusal::BadSortColumn;
    QString order;
    if (sorted) {
        // Letter case is ignored, and the keyword put into the SQL is one of these two constants,
        // not the draft's own text.
        if (draft.SortOrder.compare(QLatin1String("Asc"), Qt::CaseInsensitive) == 0)
            order = QStringLiteral("ASC");
        else if (draft.SortOrder.compare(QLatin1String("Desc"), Qt::CaseInsensitive) == 0)
            order = QStringLiteral("DESC");
        else
            return Refusal::BadSortOrder;
    }

    const int type = draft.ReportType;
    const QString table = SourceTable(type);
    if (table.isEmpty())
        return Refusal::NoFields;
    QString from;
    // These two types read a single table, so their names stay plain and no join is added.
    if (type == PluData || type == PluTransactions) {
        QStringList plain;
        for (const QString& f : draft.SelectedFieldArray)
            plain << f;
        draft.SelectedFields = plain.join(u',');
        from = table;
    } else {
        draft.SelectedFields = QualifySelectedFields(draft, table);
        // As an inner join it drops rows whose SC_IP has no match in SCALE.
        from = QStringLiteral("(%1 INNER JOIN SCALE ON %1.SC_IP = SCALE.SC_IP)").arg(table);
        // The flag is valid only after QualifySelectedFields has run, so this test must follow it.
        if (NeedPLUJoin)
            from += QStringLiteral(" INNER JOIN PLU ON %1.PLU_No = PLU.PLU_No").arg(table);
    }
    sql = QStringLiteral("SELECT %1 FROM %2").arg(draft.SelectedFields, from);

    const QString dateColumn = DateColumn(type);
    if (!dateColumn.isEmpty()) {
        // Stored days may carry a time after them; the first ten characters
        // are the day.
        const QString day = QStringLiteral("substr(%1.%2, 1, 10)").arg(table, dateColumn);
        // A current-date report binds StartDate alone and EndDate plays no part; otherwise both
        // ends count as inside the range, and the values are added in the order of their question
        // marks.
        if (draft.blnUseCurrentDate) {
            sql += QStringLiteral(" WHERE %1 = ?").arg(day);
            params << draft.StartDate;
        } else {
            sql += QStringLiteral(" WHERE %1 >= ? AND %1 <= ?").arg(day);
            params << draft.StartDate << draft.EndDate;
        }
    }
    if (sorted)
        sql += QStringLiteral(" ORDER BY %1 %2").arg(draft.SortBy, order);
    return Refusal::None;
}

} // namespace zd::report
