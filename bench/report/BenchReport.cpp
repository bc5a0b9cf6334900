// What a user waits for at the report program's PLU data report (type 6)
// over a generated database of 100,000 PLUs: from the Preview command to the
// first page shown in the preview window, and the whole report written as a
// PDF file from there; beside them how much the process grew while the PDF
// was written, once a tenth of the pages were done and at the end, to show
// that only the page being drawn is held. Every figure is repeated
// (min / median / max) and printed beside its goal.
//
// Usage: bench_report [PLUs] [repeats]
#include "bench/support/BenchRoot.h"
#include "bench/support/Figures.h"
#include "bench/support/PlainQuery.h"
#include "common/BandedReport.h"
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "common/windows/frmReportPreview.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportDraft.h"
#include "reports/ReportProgram.h"
#include "reports/ReportStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace zd;
using namespace zd::report;

// The resident size of the process in MB.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

bool fill(db::Database& db, int plus)
{
    db::Transaction tx(db);
    if (!db.exec(QStringLiteral("DELETE FROM PLU")))
        return false;
    db::Statement st = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_ItemCode, PLU_EANData, PLU_UBDate, PLU_Commodity, "
        "PLU_Ingredient, PLU_SPMessage) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int n = 1; n <= plus; ++n) {
        if (!st.exec({n, 1 + n % 40, 1.0 + (n % 5000) / 100.0, QString::number(100000 + n),
                      QStringLiteral("2%1000000003").arg(n % 100000, 5, 10, QLatin1Char('0')), 3 + n % 10,
                      QStringLiteral("Item %1\rFresh from the counter").arg(n),
                      QStringLiteral("Milk, salt, cultures, rennet, herbs of the season"),
                      QStringLiteral("Keep refrigerated below 7 degrees")}))
            return false;
    }
    return tx.commit();
}

// The real preview: shown, its first page painted, then the PDF written
// from it as the Save as PDF command does.
class TimedOutput : public ReportOutput {
public:
    QElapsedTimer clock;
    double firstPageMs = 0;
    double pdfMs = 0;
    int pages = 0;
    double growthAtTenth = 0;
    double growthAtEnd = 0;
    bool ok = true;
    QString pdfPath;

    void Preview(BandedReport& report) override
    {
        frmReportPreview preview(report, {});
        preview.show();
        preview.pageView()->grab();
        firstPageMs = clock.nsecsElapsed() / 1e6;
        pages = report.pageCount();

        const double before = residentMb();
        QElapsedTimer pdf;
        pdf.start();
        ok = report.writePdf(pdfPath, [&](int done, int total) {
            if (done == total / 10)
                growthAtTenth = residentMb() - before;
            return true;
        });
        pdfMs = pdf.nsecsElapsed() / 1e6;
        growthAtEnd = residentMb() - before;
        if (!ok)
            std::fprintf(stderr, "PDF failed: %s\n", qPrintable(report.lastError()));
    }
    bool Print(BandedReport&) override { return false; }
    void ShowMessage(const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        ok = false;
    }
    void ReportFailure(const QString& source, const QString& text) override { ShowMessage(source, text); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeats = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;

    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return 1;
    ReportProgram program;
    if (!program.InitApplication())
        return 1;
    program.reporter.setShowBox(false);
    QElapsedTimer fillClock;
    fillClock.start();
    if (!fill(program.mainDb, plus))
        return 1;
    std::printf("filled %d PLUs in %.0f ms\n", plus, fillClock.nsecsElapsed() / 1e6);

    ReportStore store(program.mainDb);
    store.InsertBuiltInsIfEmpty([&](const QString& form, const QString& key) { return program.GetLangString(form, key); });
    const QString name = program.GetLangString(QStringLiteral("frmMain"), QStringLiteral("msgRptDataReportPLUReportName"));

    ReportDraft draft;
    TimedOutput output;
    output.pdfPath = dir.filePath(QStringLiteral("plu.pdf"));
    ReportBuilder builder(program, draft, output);
    std::vector<double> first, pdf, tenth, end, plain;
    int pages = 0;
    for (int r = 0; r < repeats; ++r) {
        // The reference: every PLU row the report lists, read whole through
        // SQLite's own calls.
        plain.push_back(bench::plainQueryMs(program.mainDb.handle(), QStringLiteral("SELECT * FROM PLU ORDER BY PLU_No"), {}));
        output.clock.start();
        builder.ShowReport(name, false);
        if (!output.ok)
            return 1;
        first.push_back(output.firstPageMs);
        pdf.push_back(output.pdfMs / 1000.0);
        tenth.push_back(output.growthAtTenth);
        end.push_back(output.growthAtEnd);
        pages = output.pages;
    }
    std::printf("PLU data report: %d PLUs, %d pages, PDF of %.1f MB\n", plus, pages,
                QFileInfo(output.pdfPath).size() / 1048576.0);
    const bench::Figures firstF = bench::figuresOf(first);
    const bench::Figures pdfF = bench::figuresOf(pdf);
    const bench::Figures tenthF = bench::figuresOf(tenth);
    const bench::Figures endF = bench::figuresOf(end);
    bench::Goals goals;
    goals.check("Preview command to first page shown", firstF, "ms", "%.0f", "<= 2000 ms", firstF.median <= 2000);
    std::printf("  %-42s %s ms\n", "reference: every PLU row read, SQLite", bench::spread(bench::figuresOf(plain), "%.0f").c_str());
    std::printf("  %-42s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(first, plain))).c_str());
    goals.check("whole report as PDF", pdfF, "s", "%.1f", "<= 60 s", pdfF.median <= 60);
    std::vector<double> plainSeconds;
    for (double ms : plain)
        plainSeconds.push_back(ms / 1000.0);
    std::printf("  %-42s %s\n", "ratio to the reference", bench::spread(bench::figuresOf(bench::ratiosOf(pdf, plainSeconds)), "%.0f").c_str());
    std::printf("%-44s %s MB\n", "process growth, a tenth of the pages written", bench::spread(tenthF, "%.1f").c_str());
    goals.check("process growth, all pages written", endF, "MB", "%.1f", "bounded: <= growth at a tenth + 16 MB",
                endF.median <= tenthF.median + 16);
    return goals.finish();
}
