// A full build of the PLUs' scale records and the FTP model's lines, as
// users start it, on 100,000 generated PLUs (texts of two lines, an
// ingredient and a special message, a discount on every fifth PLU, half of
// them following their main group's barcode format, some marked deleted, some
// whose second label format is unknown, so that their lines are refused):
//
//   - the main program's rebuild (options, imports): PluRecordRun with its
//     progress window and the event loop turning, as the options dialog runs it;
//   - the data-exchange library's KVZTCP::CreatePLUData("ALL").
//
// Beside each, in the same run, the plain-SQLite reference: one read of every
// PLU row and one UPDATE per PLU of all the columns a build writes (the
// record, its date and time, the three lines), with the values the build
// stored, in one transaction. Goal: each build at least 0.6 of the
// reference's rate (median of the runs). Exits 1 when a goal is missed or a
// build did not store what it should.
//
//   bench_records [PLUs] [runs]   (default 100000, 5)
#include "bench/support/BenchRoot.h"
#include "bench/support/Figures.h"
#include "common/ErrorReporter.h"
#include "common/ScaleTextCodec.h"
#include "common/frmStatusprocess.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/records/PluRecordRun.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every this many PLUs one is marked deleted (its lines are kept), and one
// has a second label format that TAGCRAFT does not hold (its lines are
// refused and stored empty).
constexpr int kDeletedEvery = 97;
constexpr int kRefusedEvery = 89;

bool fill(zd::db::Database& db, int plus)
{
    zd::db::Transaction tx(db);
    bool ok = db.exec(QStringLiteral("INSERT INTO STORE (ST_No,ST_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat) "
                                     "VALUES (1,'Shop',2,1,0,0,'EAN',3)"));
    for (int d = 1; d <= 10 && ok; ++d) {
        ok = db.exec(QStringLiteral("INSERT INTO DEPT (DP_No,DP_Name,ST_No,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat) "
                                    "VALUES (?,?,1,2,1,1,?,'EAN',4)"),
                     {d, QStringLiteral("Dept %1").arg(d), d % 2 ? -1 : 2});
        for (int m = 0; m < 10 && ok; ++m) {
            ok = db.exec(QStringLiteral("INSERT INTO MG (MG_No,DP_No,MG_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat) "
                                        "VALUES (?,?,?,1,1,0,?,'EAN',5)"),
                         {d * 10 + m, d, QStringLiteral("Group %1").arg(d * 10 + m), m % 3 ? -1 : 1});
        }
    }
    zd::db::Statement plu = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No,PLU_MG,PLU_UPrice,PLU_Cost,PLU_LBFormat1,PLU_LBFormat2,PLU_BarFormat,PLU_ItemCode,"
        "PLU_EANData,PLU_SBDate,PLU_UBDate,PLU_Tare,PLU_QTY,PLU_CommFonts,PLU_Commodity,PLU_IngreFonts,"
        "PLU_Ingredient,PLU_SPMFonts,PLU_SPMessage,Stat1_Unit,Stat2_Discount,Stat2_PLUStatB2B,PLU_DELETE,"
        "KVZBinData,RZ7700FTPData) "
        "VALUES (?,?,?,?,?,?,?,?,?,3,5,12,1,'3,4',?,'2',?,'1',?,?,?,?,?,'',?)"));
    zd::db::Statement discount = db.prepare(QStringLiteral(
        "INSERT INTO DISCOUNT (PLU_No,Dis_SDate,Dis_STime,Dis_EDate,Dis_ETime,Dis_FirstLIM,Dis_Within1stLIM,"
        "Dis_SecondLIM,Dis_Within2ndLIM,Dis_Type,Dis_MarkDown) "
        "VALUES (?,'2024-12-01','08:00:00','2024-12-31','20:00:00',1.5,0.5,3,1,1,2)"));
    for (int n = 1; n <= plus && ok; ++n) {
        const int mg = 10 + (n % 100);
        const bool deleted = n % kDeletedEvery == 0;
        ok = plu.exec({n, mg, 1.0 + (n % 5000) / 100.0, 0.75, n % 4 ? 2 : -1, n % kRefusedEvery ? 0 : 55,
                       n % 2 ? 7 : -1, QString::number(n % 100000),
                       QStringLiteral("2100%1").arg(n % 100000, 5, 10, QLatin1Char('0')) + QStringLiteral("00001"),
                       QStringLiteral("Item %1\rFresh from the counter").arg(n),
                       QStringLiteral("Milk, salt, cultures, rennet"), QStringLiteral("Keep cool"), n % 3 == 0,
                       n % 5 == 0, n % 7 == 0, deleted ? 1 : 0, deleted ? QStringLiteral("kept") : QString()});
        if (ok && n % 5 == 0)
            ok = discount.exec({n});
    }
    // Format 7 of the EAN list: flag 1 and a fixed 0, five item figures.
    ok = ok && db.exec(QStringLiteral("INSERT INTO BARCODE_LIST (BAR_Code,BAR_Type,ItemNum,FlagStat,DigitalNum,IsUsed) "
                                      "VALUES (7,'EAN',5,'10',13,1)"));
    if (!ok) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db.lastError()));
        return false;
    }
    return tx.commit();
}

// What a build stored in one row: the values the reference writes again.
struct StoredRow {
    qint64 pluNo;
    std::string record;
    std::string date;
    std::string time;
    std::string master;
    std::string ingredient;
    std::string message;
};

std::string textOf(sqlite3_stmt* row, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

std::vector<StoredRow> storedRows(sqlite3* db)
{
    std::vector<StoredRow> out;
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT PLU_No, KVZBinData, PLU_UPDate, PLU_UPTime, RZ7700FTPData, RZ7700Ingred, RZ7700SPM "
                       "FROM PLU ORDER BY PLU_No",
                       -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        out.push_back({sqlite3_column_int64(rows, 0), textOf(rows, 1), textOf(rows, 2), textOf(rows, 3),
                       textOf(rows, 4), textOf(rows, 5), textOf(rows, 6)});
    }
    sqlite3_finalize(rows);
    return out;
}

// The reference: SQLite's own calls, one transaction, each PLU's row read
// whole and one prepared UPDATE of every column a build writes, texts bound
// without a copy. Rows per second.
double referenceRate(sqlite3* db, const std::vector<StoredRow>& stored)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM PLU ORDER BY PLU_No", -1, &read, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE PLU SET KVZBinData=?, PLU_UPDate=?, PLU_UPTime=?, RZ7700FTPData=?, RZ7700Ingred=?, "
                       "RZ7700SPM=? WHERE PLU_No=?",
                       -1, &update, nullptr);
    std::size_t i = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(read) == SQLITE_ROW && i < stored.size()) {
        // Every column read as a build reads it: numbers as numbers, texts as text.
        const int columns = sqlite3_column_count(read);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(read, c) == SQLITE_TEXT)
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(read, c));
            else
                bytes += static_cast<std::size_t>(sqlite3_column_int64(read, c) & 1);
        }
        const StoredRow& r = stored[i++];
        const auto bind = [update](int index, const std::string& text) {
            sqlite3_bind_text(update, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        };
        bind(1, r.record);
        bind(2, r.date);
        bind(3, r.time);
        bind(4, r.master);
        bind(5, r.ingredient);
        bind(6, r.message);
        sqlite3_bind_int64(update, 7, r.pluNo);
        if (sqlite3_step(update) != SQLITE_DONE) {
            std::fprintf(stderr, "reference update failed: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        sqlite3_reset(update);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return bytes > 0 ? static_cast<double>(i) / seconds : 0;
}

// What every build must have stored: a record for each PLU, the lines of
// each PLU neither deleted nor refused, empty lines for the refused ones and
// the old lines of the deleted ones. Empty when it did.
std::string checkStored(const std::vector<StoredRow>& rows, int plus)
{
    if (static_cast<int>(rows.size()) != plus)
        return "the table lost rows";
    for (const StoredRow& r : rows) {
        const bool deleted = r.pluNo % kDeletedEvery == 0;
        const bool refused = !deleted && r.pluNo % kRefusedEvery == 0;
        if (r.record.empty())
            return "PLU " + std::to_string(r.pluNo) + " has no record";
        if (deleted && r.master != "kept")
            return "deleted PLU " + std::to_string(r.pluNo) + " lost its lines";
        if (refused && !r.master.empty())
            return "refused PLU " + std::to_string(r.pluNo) + " kept a line";
        if (!deleted && !refused && (r.master.empty() || r.ingredient.empty() || r.message.empty()))
            return "PLU " + std::to_string(r.pluNo) + " has no lines";
    }
    return {};
}

// The rows as an import leaves them: records and lines to be built (a
// deleted PLU keeps its lines).
void clearRecords(zd::db::Database& db)
{
    db.exec(QStringLiteral("UPDATE PLU SET KVZBinData='', PLU_UPDate=NULL, PLU_UPTime=NULL, RZ7700FTPData='', "
                           "RZ7700Ingred='', RZ7700SPM='' WHERE PLU_DELETE=0"));
    db.exec(QStringLiteral("UPDATE PLU SET KVZBinData='', PLU_UPDate=NULL, PLU_UPTime=NULL WHERE PLU_DELETE<>0"));
}

struct Road {
    const char* name;
    std::function<void()> build;
    std::vector<double> rates;
    std::vector<double> references;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return 1;
    zd::ini::writeString(zd::paths::join(dir.path(), QStringLiteral("Zoltdesk.INI")), QStringLiteral("Setting"),
                         QStringLiteral("PriceDecimalPlace"), QStringLiteral("2"));
    zd::db::Database db;
    if (!db.open(zd::paths::join(dir.path(), QStringLiteral("Database/ZOLTDESK.mdb")))) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    if (!fill(db, plus))
        return 1;
    std::printf("generated %d PLUs in %.2f s\n", plus, timer.elapsed() / 1000.0);

    zd::ScaleTextCodec text;
    text.SetCodePageTables(0, 0);
    zd::ErrorReporter::Options options;
    options.showBox = false;
    zd::ErrorReporter reporter(options);
    zd::zoltlink::KVZTCP link;
    link.HideStatusForm(true);

    std::vector<Road> roads;
    // As the options dialog rebuilds: a progress window told of every tenth
    // record, the event loop turning.
    roads.push_back({"rebuild (PluRecordRun, progress window)", [&] {
                         zd::frmStatusprocess progress(QStringLiteral("Stop"), QColor());
                         zd::ProgressTexts texts;
                         texts.title = QStringLiteral("Building the records");
                         bool started = false;
                         zd::records::PluRecordRun run;
                         run.yield = [] { QCoreApplication::processEvents(); };
                         run.progress = [&](int n, int total) {
                             if (!started) {
                                 progress.start(texts, 0, total);
                                 started = true;
                             }
                             progress.step(n);
                         };
                         run.CreatePLUData(db, text, reporter, dir.path(), QStringLiteral("ALL"));
                         progress.finish();
                     }, {}, {}});
    roads.push_back({"KVZTCP::CreatePLUData(\"ALL\")", [&] { link.CreatePLUData(QStringLiteral("ALL")); }, {}, {}});

    bench::Goals goals;
    for (int run = 1; run <= runs; ++run) {
        for (Road& road : roads) {
            clearRecords(db);
            timer.restart();
            road.build();
            const double seconds = timer.nsecsElapsed() / 1e9;
            const std::vector<StoredRow> stored = storedRows(db.handle());
            const std::string fault = checkStored(stored, plus);
            if (!fault.empty())
                goals.failed(std::string(road.name) + ", run " + std::to_string(run) + ": " + fault);
            // The reference writes the same values into the same rows as they
            // were before the build: SQLite skips a write that changes no byte.
            clearRecords(db);
            const double reference = referenceRate(db.handle(), stored);
            road.rates.push_back(plus / seconds);
            road.references.push_back(reference);
            std::printf("run %d: %-44s %.3f s (%.0f/s); reference %.0f/s; ratio %.2f\n", run, road.name, seconds,
                        plus / seconds, reference, plus / seconds / reference);
            std::fflush(stdout);
        }
    }

    std::printf("\nmin / median / max over %d runs\n", runs);
    for (const Road& road : roads) {
        std::printf("%s\n", road.name);
        bench::printBeside("  build", road.rates, "  reference: one read, one UPDATE per PLU", road.references,
                           "PLUs/s", "%.0f");
        const bench::Figures ratio = bench::figuresOf(bench::ratiosOf(road.rates, road.references));
        goals.check("  build rate / reference rate", ratio, "", "%.2f", "at least 0.60", ratio.median >= 0.6);
    }
    return goals.finish();
}
