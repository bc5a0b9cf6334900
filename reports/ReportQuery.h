#pragma once
// The query of a report definition: the selected fields of the type's
// table, joined to the scales (types 0 to 5) and for the PLU name to the
// PLUs, filtered by the report's days and ordered by its sort column.
//
// Only names of the type's field list reach the SQL text: a definition
// whose columns do not all come from that list has none (InitVar), and a
// sort column outside it, or an order other than ascending or descending,
// is refused. The days are bound values, compared by calendar day on the
// stored ISO text.
#include <QString>
#include <QVariantList>

namespace zd::report {

class ReportDraft;

class ReportQuery {
public:
    enum class Refusal { None, NoFields, BadSortColumn, BadSortOrder };

    // Builds the query from the draft (its InitVar already run). For types 0
    // to 5 the selected fields and the sort column are qualified by their
    // tables, as QualifySelectedFields does.
    Refusal Build(ReportDraft& draft);

    // The select list of the fields qualified by their tables ("SCALE" for
    // SC_No, "PLU" for PLU_Commodity, the type's table for any other), each
    // named by its plain field name; also qualifies the draft's sort column
    // and sets NeedPLUJoin.
    QString QualifySelectedFields(ReportDraft& draft, const QString& table);

    // The table a type reads; empty outside 0 to 7.
    static QString SourceTable(int type);
    // The day column a type is filtered on; empty for types 3, 6 and 7.
    static QString DateColumn(int type);

    bool NeedPLUJoin = false;
    QString sql;
    QVariantList params;

private:
    QString qualified(const QString& field, const QString& table);
};

} // namespace zd::report
