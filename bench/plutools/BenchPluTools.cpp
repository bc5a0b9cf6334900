// What a user waits for at the PLU tools, on a generated database: the PLU
// list program's Preview over every one of 100,000 PLUs, from the command to
// the first page shown; and the batch price tool's Upload of 1,000 marked
// PLUs to 100 scales in 10 sections, from the command to its scale list.
// Every figure is repeated (min / median / max) and printed beside its goal.
//
// Usage: bench_plutools [PLUs] [repeats]
#include "bench/support/BenchRoot.h"
#include "bench/support/Figures.h"
#include "bench/support/PlainQuery.h"
#include "common/DailyLog.h"
#include "common/LanguageTexts.h"
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "common/windows/frmReportPreview.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "tools/pluinfo/PluInfoReport.h"
#include "tools/repricer/MarkedPluUpload.h"
#include "tools/repricer/RepricerProgram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace zd;

// Stops at the first insert that fails and returns false, so the commit at the end is reached only
// when every row went in.
bool fill(db::Database& db, int plus)
{
    // One transaction spans all the inserts; without it SQLite would commit each row by itself,
    // and filling 100,000 PLUs would take far longer.
    db::Transaction tx(db);
    db::Statement st = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_ItemCode, PLU_EANData, PLU_UBDate, PLU_Commodity, "
        "Stat1_Unit, Print_Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // PLU 97 gets group 18, price 1.97 and item code 100097, and is marked because 97 divides it.
    // Qt place markers may have two digits, so the barcode text's marker is read as %10 and takes
    // one zero with it: the result is 20009700000003, fourteen figures.
    for (int n = 1; n <= plus; ++n) {
        // About 1,000 PLUs marked as changed, spread over the groups.
        if (!st.exec({n, 1 + n % 40, 1.0 + (n % 5000) / 100.0, QString::number(100000 + n),
                      QStringLiteral("2%1000000003").arg(n % 100000, 5, 10, QLatin1Char('0')), 3 + n % 10,
                      QStringLiteral("Item %1\rFresh from the counter").arg(n), n % 3 == 0 ? 1 : 0,
                      n % 97 == 0 ? 3 : 0}))
            return false;
    }
    // 40 groups in 10 departments, each linked to its own section of 10 scales.
    for (int d = 1; d <= 10; ++d) {
        if (!db.exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (?, ?, 1)"),
                     {d, QStringLiteral("Dept %1").arg(d)})
            || !db.exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name) VALUES (?, ?)"),
                        {d, QStringLiteral("Section %1").arg(d)})
            || !db.exec(QStringLiteral("INSERT INTO DEPT_SECT (SECT_No, DEPT_No) VALUES (?, ?)"), {d, d}))
            return false;
        for (int s = 1; s <= 10; ++s) {
            // Numbers run on across the sections, so no two scales share one: scale 4 of section 3
            // is number 24.
            const int n = (d - 1) * 10 + s;
            if (!db.exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) "
                                        "VALUES (?, ?, ?, 1, 1)"),
                         {QString::number(n), d, QStringLiteral("10.0.%1.%2").arg(d).arg(s)}))
                return false;
        }
    }
    // Every group used by the PLUs above must exist here, or the joins through MG would lose rows.
    // Group 18 falls to department 9, so marked PLU 97 belongs to section 9, scales 81 to 90.
    for (int g = 1; g <= 40; ++g) {
        if (!db.exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (?, ?, ?)"),
                     {g, 1 + g % 10, QStringLiteral("Group %1").arg(g)}))
            return false;
    }
    return tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which picks the platform plugin then. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 100000;
    // Fewer than five repeats are raised to five: an argument of 3 still runs 5.
    const int repeats = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;

    // Declared before the program, so it is destroyed after it: the directory is removed only once
    // the program object is gone.
    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return 1;
    repricer::RepricerProgram program;
    if (!program.InitApplication())
        return 1;
    // Filled through the program's own main connection and before any clock starts, so generating
    // the data counts in no figure.
    if (!fill(program.connections.main(), plus))
        return 1;

    std::vector<double> first;
    int pages = 0;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer clock;
        clock.start();
        // A new report in each round, so that no round starts from pages laid out by the one
        // before.
        pluinfo::PluInfoReport list(program.connections.main(), *program.texts, pluinfo::PluFilter::all());
        if (!list.paginate()) {
            std::fprintf(stderr, "%s\n", qPrintable(list.lastError()));
            return 1;
        }
        frmReportPreview preview(list.report(), {});
        preview.show();
        // show() only schedules painting, and no event loop runs here. grab() draws the page at
        // once, so the time includes the drawing.
        preview.pageView()->grab();
        first.push_back(clock.nsecsElapsed() / 1e6);
        pages = list.report().pageCount();
    }

    std::vector<double> upload;
    int lines = 0;
    int marked = 0;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer clock;
        clock.start();
        // The clock stops before the plan is checked; an empty plan ends the run with no figures
        // printed.
        const auto plan = repricer::MarkedPluUpload::BuildScaleList(program.connections);
        upload.push_back(clock.nsecsElapsed() / 1e6);
        if (!plan)
            return 1;
        lines = plan->scales;
        marked = plan->markedPlus;
    }

    // The references: every PLU row the list shows, and the marked rows with
    // their department, read through SQLite's own calls.
    std::vector<double> plainList;
    std::vector<double> plainMarked;
    sqlite3* handle = program.connections.main().handle();
    for (int r = 0; r < repeats; ++r) {
        // One sample for each timed round above, so the ratios below have equally many values on
        // both sides.
        plainList.push_back(bench::plainQueryMs(handle, QStringLiteral("SELECT * FROM PLU ORDER BY PLU_No"), {}));
        plainMarked.push_back(bench::plainQueryMs(
            handle, QStringLiteral("SELECT PLU.PLU_No, MG.DP_No FROM PLU JOIN MG ON MG.MG_No = PLU.PLU_MG "
                                   "WHERE PLU.Print_Status <> 0 ORDER BY PLU.PLU_No"),
            {}));
    }

    std::printf("PLU list: %d PLUs, %d pages; upload: %d marked PLUs, %d scale lines\n", plus, pages, marked,
                lines);
    bench::Goals goals;
    const bench::Figures firstF = bench::figuresOf(first);
    const bench::Figures uploadF = bench::figuresOf(upload);
    // The median decides, so a single slow round does not miss the goal; exactly 2000 ms still
    // meets it. The reference and ratio lines are printed for comparison only.
    goals.check("Preview command to first page shown", firstF, "ms", "%.0f", "<= 2000 ms", firstF.median <= 2000);
    std::printf("  %-42s %s ms\n", "reference: every PLU row read, SQLite", bench::spread(bench::figuresOf(plainList), "%.0f").c_str());
    std::printf("  %-42s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(first, plainList))).c_str());
    goals.check("Upload's scale list (one query)", uploadF, "ms", "%.0f", "<= 1000 ms", uploadF.median <= 1000);
    std::printf("  %-42s %s ms\n", "reference: marked rows read, SQLite", bench::spread(bench::figuresOf(plainMarked), "%.1f").c_str());
    std::printf("  %-42s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(upload, plainMarked))).c_str());
    return goals.finish();
}
