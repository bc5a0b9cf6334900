/*
 * Sends a banded report to a printer or into a PDF file while a progress box lets the user stop
 * it. Both ways begin with a question to ReportOutputDialogs, and a cancelled question ends the
 * work before a progress box is made. The report then calls back as it goes through its pages, and
 * the callback's result says whether to go on. When the report gives false, the state of the box
 * decides between cancelled and failed.
 */
#include "common/windows/ReportPrinting.h"

#include "common/BandedReport.h"
#include "common/LanguageTexts.h"
#include "common/windows/ReportOutputDialogs.h"

#include <QPrinter>
#include <QProgressDialog>

#include <memory>

namespace zd {

namespace {

// The texts the window's language rows give, in English.
struct Fallback {
    const char* key;
    const char* text;
};
// The preview window takes its captions from here too. The places %1 and %2 have to stay in a
// text, because arg() fills in the numbers there.
constexpr Fallback kFallbacks[] = {
    {"cmdFirst", "First Page"},
    {"cmdPrevious", "Previous Page"},
    {"cmdNext", "Next Page"},
    {"cmdLast", "Last Page"},
    {"lblPage", "Page:"},
    {"lblPageCount", "of %1"},
    {"lblZoom", "Zoom:"},
    {"msgZoomWholePage", "Whole Page"},
    {"msgZoomPageWidth", "Page Width"},
    {"cmdPrint", "Print..."},
    {"cmdPdf", "Save as PDF..."},
    {"cmdClose", "Close"},
    {"msgPrinting", "Printing page %1 of %2..."},
    {"msgWritingPdf", "Writing page %1 of %2..."},
    {"msgPdfFilter", "PDF files (*.pdf)"},
    {"msgStop", "Stop"},
};

// Shows how far a long output has gone and lets the user stop it.
class OutputProgress {
public:
    OutputProgress(QWidget* parent, QString label, const QString& stop) : m_label(std::move(label))
    {
        // The range of 0 to 1 only holds until the first step() brings the real total.
        m_dialog = std::make_unique<QProgressDialog>(QString(), stop, 0, 1, parent);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(500);
        // With these left on, the dialog would reset itself on reaching its maximum, and a reset
        // also clears the cancelled state that stopped() reads after the output.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
    }

    // Names the page being worked on, one past those done: 2 done of 5 reads "page 3 of 5". At 5
    // done, qMin keeps it from reading 6.
    bool step(int done, int total)
    {
        m_dialog->setMaximum(total);
        m_dialog->setLabelText(m_label.arg(qMin(done + 1, total)).arg(total));
        // For a modal progress dialog setValue() also handles waiting events, so a click on Stop
        // is taken in here and seen in the next line.
        m_dialog->setValue(done);
        return !m_dialog->wasCanceled();
    }

    bool stopped() const { return m_dialog->wasCanceled(); }

private:
    QString m_label;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

ReportPrinting::ReportPrinting(ReportOutputDialogs& dialogs, const LanguageTexts* texts)
    : m_dialogs(dialogs), m_texts(texts)
{
}

// Looks in the language table first, where an empty text counts as none, then in the English list;
// a key found in neither is shown as it is.
QString ReportPrinting::text(const LanguageTexts* texts, const char* key)
{
    const QString k = QString::fromLatin1(key);
    if (texts) {
        if (const std::optional<QString> found = texts->find(QStringLiteral("frmReportPreview"), k);
            found && !found->isEmpty())
            return *found;
    }
    for (const Fallback& f : kFallbacks) {
        if (k == QLatin1String(f.key))
            return QString::fromUtf8(f.text);
    }
    return k;
}

ReportPrinting::Result ReportPrinting::print(BandedReport& report, QWidget* parent)
{
    m_error.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.layout().title);
    if (!m_dialogs.choosePrinter(printer, parent))
        return Result::Cancelled;
    // Taken before the output, since printing lays the report out on the printer's paper.
    const BandPageSetup own = report.pageSetup();
    OutputProgress progress(parent, text(m_texts, "msgPrinting"), text(m_texts, "msgStop"));
    const bool ok = report.print(printer, [&](int done, int total) { return progress.step(done, total); });
    const bool stopped = progress.stopped();
    // Read before the report is paginated again below, because paginate() gives its own failures
    // through lastError() too.
    if (!ok)
        m_error = report.lastError();
    // Done whatever the outcome, so that a stopped or failed print also leaves the report on its
    // own paper.
    report.setPageSetup(own);
    report.paginate();
    if (ok)
        return Result::Done;
    return stopped ? Result::Cancelled : Result::Failed;
}

ReportPrinting::Result ReportPrinting::savePdf(BandedReport& report, QWidget* parent, const QString& suggestedPath)
{
    m_error.clear();
    const QString path = m_dialogs.choosePdfFile(parent, suggestedPath, text(m_texts, "msgPdfFilter"));
    if (path.isEmpty())
        return Result::Cancelled;
    OutputProgress progress(parent, text(m_texts, "msgWritingPdf"), text(m_texts, "msgStop"));
    if (report.writePdf(path, [&](int done, int total) { return progress.step(done, total); }))
        return Result::Done;
    m_error = report.lastError();
    // A stop makes writePdf() give false as well, so the box is asked before this is called a
    // failure.
    return progress.stopped() ? Result::Cancelled : Result::Failed;
}

} // namespace zd
