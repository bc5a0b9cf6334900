/*
 * Takes a report name through loading, draft, query, layout and page count to the preview or the
 * printer. Each step needs the one before it, and the first that fails ends the run with its own
 * Outcome after the user has been told through the output. The draft, layout and query are members
 * or shared objects that outlive the call, so they keep the state of the last run.
 */
#include "reports/ReportBuilder.h"

#include "common/BandedReport.h"
#include "reports/PluTotalLayout.h"
#include "reports/ReportDraft.h"
#include "reports/ReportProgram.h"
#include "reports/ReportStore.h"

#include <algorithm>

namespace zd::report {

// The three references are kept, so program, draft and output must outlive the builder. The layout
// is made once here and filled again for each report.
ReportBuilder::ReportBuilder(ReportProgram& program, ReportDraft& draft, ReportOutput& output)
    : m_program(program), m_draft(draft), m_output(output), m_layout(PluTotalLayout::rptPLUTotal())
{
}

QString ReportBuilder::text(const char* form, const char* key) const
{
    return m_program.GetLangString(QString::fromLatin1(form), QString::fromLatin1(key));
}

BandPageSetup ReportBuilder::pageSetup()
{
    BandPageSetup setup;
    setup.leftMargin = setup.rightMargin = setup.topMargin = setup.bottomMargin = 720;
    return setup;
}

ReportBuilder::Outcome ReportBuilder::ShowReport(const QString& name, bool print, const QDate& today)
{
    const QString source = QStringLiteral("ShowReport");
    ReportStore store(m_program.mainDb);
    bool failed = false;
    const std::optional<ReportDefinition> stored = store.Load(name, &failed);
    // An error is tested before the empty result, so that a failed read isn't told as a missing
    // name.
    if (failed) {
        m_output.ReportFailure(source, store.lastError());
        return Outcome::Failed;
    }
    if (!stored) {
        m_output.ShowMessage(QStringLiteral("Error"), QStringLiteral("No Report Name in Database"));
        return Outcome::NoSuchReport;
    }
    // The order counts: the list of available fields is looked up by ReportType, which comes from
    // the loaded definition.
    m_draft.LoadForReport(*stored, today);
    m_draft.ProcSelectedFieldsWidth();
    m_draft.TypeFieldList = m_program.availableFields.text(m_draft.ReportType);
    m_draft.InitVar();
    if (m_draft.SelectedFieldArray.isEmpty()) {
        m_output.ShowMessage(QStringLiteral("Error"), QStringLiteral("No Fields Selected"));
        return Outcome::NoFields;
    }

    // A refusal returns before the layout is touched, so layout() then still shows the report
    // before this one.
    switch (m_query.Build(m_draft)) {
    case ReportQuery::Refusal::None:
        break;
    case ReportQuery::Refusal::NoFields:
        m_output.ShowMessage(QStringLiteral("Error"), QStringLiteral("No Fields Selected"));
        return Outcome::NoFields;
    case ReportQuery::Refusal::BadSortColumn:
        m_output.ShowMessage(text("rptPLUTotal", "msgSortByErrorTitle"),
                             text("rptPLUTotal", "msgSortByError").arg(m_draft.SortBy));
        return Outcome::Refused;
    case ReportQuery::Refusal::BadSortOrder:
        m_output.ShowMessage(text("rptPLUTotal", "msgSortOrderErrorTitle"),
                             text("rptPLUTotal", "msgSortOrderError").arg(m_draft.SortOrder));
        return Outcome::Refused;
    }

    PluTotalLayout::LayOutColumns(m_layout, m_draft, text("frmMain", "msgReportPage"));
    // The headings are wrapped for the same page setup that the report gets below, so measuring
    // and drawing agree on the right edge.
    PluTotalLayout::WrapHeadings(m_layout, std::max(m_layout.reportWidth, pageSetup().printableWidth()));
    BandSqlSource rows(m_program.mainDb, m_query.sql, m_query.params);
    BandedReport report(m_layout, rows);
    // The columns reach beyond the layout's 9000 twips (each steps 105 per
    // percent but is 120 wide, and the widths add up to 100 percent): half-inch
    // margins give the last column its room on the paper.
    report.setPageSetup(pageSetup());
    // The pages are counted before anything shows, so that a query that
    // fails is told instead of an empty report.
    if (!report.paginate()) {
        m_output.ReportFailure(source, report.lastError());
        return Outcome::Failed;
    }
    if (print)
        return m_output.Print(report) ? Outcome::Shown : Outcome::Failed;
    // report and rows are locals of this call; that works because Preview returns only once the
    // user has closed the report.
    m_output.Preview(report);
    return Outcome::Shown;
}

} // namespace zd::report
