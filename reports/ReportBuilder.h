#pragma once
// ShowReport: a stored report definition turned into a report in the
// layout rptPLUTotal over the rows of its query, then previewed or printed
// through the output given. The definition goes through the report
// program's one ReportDraft, which the wizard uses too.
//
// A name that no row carries, a definition without usable columns and a
// refused sort column or order are told by message and nothing is shown; a
// query or output that fails is reported. The layout is one for the whole
// run: each report lays all seven columns out afresh.
#include "common/BandLayout.h"
#include "reports/ReportQuery.h"

#include <QDate>
#include <QString>

namespace zd {
class BandedReport;
}

namespace zd::report {

class ReportDraft;
struct ReportProgram;

// Where a built report goes and how its messages are shown.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // Shows the report until the user closes it.
    virtual void Preview(BandedReport& report) = 0;
    // The printer dialog, then every page; false when printing failed
    // (already reported).
    virtual bool Print(BandedReport& report) = 0;
    // A message with the critical icon and an OK button.
    virtual void ShowMessage(const QString& title, const QString& text) = 0;
    // A failure of the query or of the output, under the routine's name.
    virtual void ReportFailure(const QString& source, const QString& description) = 0;
};

class ReportBuilder {
public:
    enum class Outcome { Shown, NoSuchReport, NoFields, Refused, Failed };

    ReportBuilder(ReportProgram& program, ReportDraft& draft, ReportOutput& output);

    Outcome ShowReport(const QString& name, bool print, const QDate& today = QDate::currentDate());

    // The paper the reports are laid out on until a printer gives its own.
    static BandPageSetup pageSetup();

    // rptPLUTotal as the last report laid it out.
    const BandLayout& layout() const { return m_layout; }
    // The query of the last report.
    const ReportQuery& query() const { return m_query; }

private:
    QString text(const char* form, const char* key) const;

    ReportProgram& m_program;
    ReportDraft& m_draft;
    ReportOutput& m_output;
    BandLayout m_layout;
    ReportQuery m_query;
};

} // namespace zd::report
