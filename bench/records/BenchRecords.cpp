// Builds the scale records of 100,000 generated PLUs (texts of two lines,
// an ingredient and a special message, a discount on every fifth PLU, half
// of them following their main group's barcode format) with CreatePLUData
// "ALL", and beside it stores the same records into the same rows with a
// plain SQLite update in one transaction: the write that any build must do.
// Each is repeated; the build rate is held against the update rate of the
// same run. A third build stores the RZ7700 model's CSV lines beside each
// record, as the data-exchange library and the main program build; its rate
// is held against the build without them. Usage: bench_records [PLUs] [runs]
#include "common/ErrorReporter.h"
#include "common/RootMaker.h"
#include "common/ScaleTextCodec.h"
#include "exchange/records/PluRecordBuilder.h"
#include "exchange/records/Rz7700PluMaster.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include "bench/support/Figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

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
        "PLU_Ingredient,PLU_SPMFonts,PLU_SPMessage,Stat1_Unit,Stat2_Discount,Stat2_PLUStatB2B,KVZBinData) "
        "VALUES (?,?,?,?,?,0,?,?,?,3,5,12,1,'3,4',?,'2',?,'1',?,?,?,?,'')"));
    zd::db::Statement discount = db.prepare(QStringLiteral(
        "INSERT INTO DISCOUNT (PLU_No,Dis_SDate,Dis_STime,Dis_EDate,Dis_ETime,Dis_FirstLIM,Dis_Within1stLIM,"
        "Dis_SecondLIM,Dis_Within2ndLIM,Dis_Type,Dis_MarkDown) "
        "VALUES (?,'2024-12-01','08:00:00','2024-12-31','20:00:00',1.5,0.5,3,1,1,2)"));
    for (int n = 1; n <= plus && ok; ++n) {
        const int mg = 10 + (n % 100);
        ok = plu.exec({n, mg, 1.0 + (n % 5000) / 100.0, 0.75, n % 4 ? 2 : -1, n % 2 ? 7 : -1,
                       QString::number(n % 100000), QStringLiteral("2100%1").arg(n % 100000, 5, 10, QLatin1Char('0')) + QStringLiteral("00001"),
                       QStringLiteral("Item %1\rFresh from the counter").arg(n),
                       QStringLiteral("Milk, salt, cultures, rennet"), QStringLiteral("Keep cool"),
                       n % 3 == 0, n % 5 == 0, n % 7 == 0});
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

struct StoredRecord {
    int pluNo;
    std::string record;
};

std::vector<StoredRecord> storedRecords(zd::db::Database& db)
{
    std::vector<StoredRecord> out;
    zd::db::Statement rows = db.prepare(QStringLiteral("SELECT PLU_No, KVZBinData FROM PLU ORDER BY PLU_No"));
    while (rows.step())
        out.push_back({static_cast<int>(rows.columnInt64(0)), rows.columnUtf8(1).toByteArray().toStdString()});
    return out;
}

// The same rows and values as the build's write, through SQLite's own calls:
// one transaction, one prepared update, text bound without a copy.
double plainUpdateSeconds(sqlite3* db, const std::vector<StoredRecord>& records)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE PLU SET KVZBinData=?, PLU_UPDate=?, PLU_UPTime=? WHERE PLU_No=?", -1, &update,
                       nullptr);
    for (const StoredRecord& r : records) {
        sqlite3_bind_text(update, 1, r.record.data(), static_cast<int>(r.record.size()), SQLITE_STATIC);
        sqlite3_bind_text(update, 2, "2024-12-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 3, "08:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_int(update, 4, r.pluNo);
        if (sqlite3_step(update) != SQLITE_DONE) {
            std::fprintf(stderr, "plain update failed: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 1;

    QTemporaryDir dir;
    zd::RootMaker maker(dir.path(), QStringLiteral(ZD_BIN_DIR "/share"));
    if (!maker.make()) {
        std::fprintf(stderr, "cannot make a root: %s\n", qPrintable(maker.errorString()));
        return 1;
    }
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
    std::vector<double> buildRates;
    std::vector<double> updateRates;
    std::vector<double> ratios;
    std::vector<double> withLinesRates;
    std::vector<double> withLinesRatios;
    bool complete = true;
    for (int run = 1; run <= runs; ++run) {
        zd::records::PluRecordBuilder builder(db, text, reporter, dir.path());
        timer.restart();
        const auto summary = builder.CreatePLUData(QStringLiteral("ALL"));
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!summary.completed || summary.refused > 0) {
            complete = false;
            std::printf("  run %d: %d refused; last report: %s: %s\n", run, summary.refused,
                        qPrintable(reporter.lastSource()), qPrintable(reporter.lastDescription()));
        }
        const std::vector<StoredRecord> records = storedRecords(db);
        const double update = plainUpdateSeconds(db.handle(), records);
        const double buildRate = summary.stored / seconds;
        const double updateRate = records.size() / update;
        buildRates.push_back(buildRate);
        updateRates.push_back(updateRate);
        ratios.push_back(buildRate / updateRate);
        std::printf("run %d: CreatePLUData(\"ALL\") %d records in %.3f s (%.0f/s); plain update of the same rows "
                    "%.3f s (%.0f/s); ratio %.2f\n",
                    run, summary.stored, seconds, buildRate, update, updateRate, buildRate / updateRate);

        zd::records::PluRecordBuilder withLines(db, text, reporter, dir.path());
        zd::records::Rz7700PluMaster rz7700(db, reporter, dir.path());
        rz7700.attachTo(withLines);
        timer.restart();
        const auto linesSummary = withLines.CreatePLUData(QStringLiteral("ALL"));
        const double linesSeconds = timer.nsecsElapsed() / 1e9;
        if (!linesSummary.completed || rz7700.refusedCount() > 0) {
            complete = false;
            std::printf("  run %d: %d RZ7700 lines refused; last report: %s: %s\n", run, rz7700.refusedCount(),
                        qPrintable(reporter.lastSource()), qPrintable(reporter.lastDescription()));
        }
        const double linesRate = linesSummary.stored / linesSeconds;
        withLinesRates.push_back(linesRate);
        withLinesRatios.push_back(linesRate / buildRate);
        std::printf("run %d: the same with the RZ7700 lines %.3f s (%.0f/s); ratio to the build without %.2f\n", run,
                    linesSeconds, linesRate, linesRate / buildRate);
    }
    const bench::Figures ratio = bench::figuresOf(ratios);
    std::printf("\nmin / median / max over %d runs\n", runs);
    std::printf("%-44s %s records/s\n", "CreatePLUData(\"ALL\")", bench::spread(bench::figuresOf(buildRates), "%.0f").c_str());
    std::printf("%-44s %s rows/s\n", "plain SQLite update of the same rows", bench::spread(bench::figuresOf(updateRates), "%.0f").c_str());
    bench::printAgainstGoal("build rate / update rate", ratio, "", "%.2f", "at least 0.60", ratio.median >= 0.6);
    const bench::Figures linesRatio = bench::figuresOf(withLinesRatios);
    std::printf("%-44s %s records/s\n", "CreatePLUData(\"ALL\") with the RZ7700 lines",
                bench::spread(bench::figuresOf(withLinesRates), "%.0f").c_str());
    bench::printAgainstGoal("rate with the lines / rate without", linesRatio, "", "%.2f", "at least 0.50",
                            linesRatio.median >= 0.5);
    return complete ? 0 : 1;
}
