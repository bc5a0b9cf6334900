// How much the data-exchange library adds to the console driver's own time:
// 10,000 PLUs, their records built by the record builder from realistic rows
// (273 bytes each), go to 1, 10 and 100 simulated scales through WRFPLU
// (scale table, record selection, exchange files, driver run, results, change
// marks), sent again and again into the same folder as a shop does. The
// reference, measured in the same run: KVZ alone on the same exchange files,
// as often. The library's share is taken from the third send on, when the
// folder holds the files of the sends before.
//
// Goal: the library's share under 15 % at 100 scales. Exits 1 when it is
// missed or a scale was not served every record.
//
//   bench_exchange [plus] [sends]   (default 10000, 7)
//
// The scales are simulated in this process on 127.0.0.100 and up, in a
// network of its own where the machine allows one.
#include "ScaleSimulator.h"
#include "bench/support/BenchRoot.h"
#include "bench/support/Figures.h"
#include "bench/support/OwnNetwork.h"
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "exchange/link/DriverRun.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/link/LinkContext.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <algorithm>
#include <vector>

namespace {

int g_firstScale = 100;

QString Ip(int n)
{
    return QString::fromStdString(scalesim::ScaleSimulator::address(n));
}

// PLUs as a shop keeps them: two lines of name, an ingredient text, a price,
// formats of their main group; their records are built as every program
// builds them.
bool Fill(const QString& dbPath, int plus, int scales)
{
    zd::db::Database db;
    if (!db.open(dbPath))
        return false;
    zd::db::Transaction tx(db);
    bool ok = db.exec(QStringLiteral("INSERT INTO STORE (ST_No,ST_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat) "
                                     "VALUES (1,'Shop',2,1,0,0,'EAN',3)"))
        && db.exec(QStringLiteral("INSERT INTO DEPT (DP_No,DP_Name,ST_No,BarFormat,Bar_Type,LabFormat) "
                                  "VALUES (1,'Fresh',1,-1,'EAN',-1)"))
        && db.exec(QStringLiteral("INSERT INTO MG (MG_No,DP_No,MG_Name,BarFormat,Bar_Type,LabFormat) "
                                  "VALUES (1,1,'Cheese',-1,'EAN',-1)"));
    zd::db::Statement plu = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No,PLU_MG,PLU_UPrice,PLU_ItemCode,PLU_LBFormat1,PLU_BarFormat,PLU_EANData,"
        "PLU_Commodity,PLU_CommFonts,PLU_Ingredient,PLU_IngreFonts,Stat1_Ingredient,PLU_DELETE,Print_Status,"
        "KVZBinData) VALUES (?,1,?,?,-1,-1,'',?,'3,3',?,'2',1,0,1,'')"));
    for (int n = 1; n <= plus && ok; ++n) {
        ok = plu.exec({n, 1.25 + n % 100, QString::number(n),
                       QStringLiteral("Gouda %1\rsliced, counter").arg(n, 5, 10, QLatin1Char('0')),
                       QStringLiteral("Milk, salt")});
    }
    zd::db::Statement scale = db.prepare(
        QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES (?, 1, ?, 1, 1)"));
    for (int i = 0; i < scales && ok; ++i)
        ok = scale.exec({QString::number(i + 1), Ip(g_firstScale + i)});
    return ok && tx.commit();
}

double RunKvzAlone(const QString& folder, const QStringList& args)
{
    // The scales' answers are the same for the driver alone.
    QElapsedTimer clock;
    clock.start();
    QProcess kvz;
    kvz.setProgram(folder + QStringLiteral("/KVZ"));
    kvz.setArguments(args);
    kvz.setWorkingDirectory(folder);
    kvz.setStandardOutputFile(QProcess::nullDevice());
    kvz.start();
    kvz.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    const bool ownNetwork = bench::enterOwnNetwork();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int sends = argc > 2 ? std::max(7, std::atoi(argv[2])) : 7;
    const std::vector<int> scaleCounts = {1, 10, 100};
    const int maxScales = scaleCounts.back();

    g_firstScale = bench::freeScaleBlock(ownNetwork, 100, maxScales);
    if (g_firstScale < 0) {
        std::fprintf(stderr, "no %d free scale addresses\n", maxScales);
        return 1;
    }
    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return 1;
    const QString bin = zd::paths::binDir();
    QFile::link(QStringLiteral(ZD_BIN_DIR "/KVZ"), bin + QStringLiteral("/KVZ"));
    const QString dbPath = dir.path() + QStringLiteral("/Database/ZOLTDESK.mdb");
    zd::zoltlink::KVZTCP link;
    link.HideStatusForm(true);
    if (!Fill(dbPath, plus, maxScales)) {
        std::fprintf(stderr, "cannot fill the database\n");
        return 1;
    }
    link.CreatePLUData(QStringLiteral("ALL"));
    int recordBytes = 0;
    {
        zd::db::Database db;
        db.open(dbPath);
        recordBytes = db.scalar(QStringLiteral("SELECT MIN(LENGTH(KVZBinData)) / 2 FROM PLU")).toInt();
        if (recordBytes <= 0 || db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE KVZBinData=''")).toInt() > 0) {
            std::fprintf(stderr, "the records were not built\n");
            return 1;
        }
    }

    scalesim::ScaleSimulator sim;
    sim.setKeepCommands(false);
    for (int i = 0; i < maxScales; ++i) {
        std::string error;
        if (!sim.start(g_firstScale + i, &error)) {
            std::fprintf(stderr, "scale %d: %s\n", g_firstScale + i, error.c_str());
            return 1;
        }
    }

    QStringList keys;
    for (int n = 1; n <= plus; ++n)
        keys << QString::number(n);
    const QString keyText = keys.join(QLatin1Char(','));

    std::printf("%d PLUs of %d bytes per scale, %d sends into the same folder\n", plus, recordBytes, sends);
    // "library": WRFPLU less the driver process inside it, the library's own
    // work. "KVZ alone": the driver run again on the same files, the
    // reference.
    bool allServed = true;
    bench::Goals goals;
    for (int count : scaleCounts) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << Ip(g_firstScale + i) + QStringLiteral(",0,") + keyText;
        const QString list = lines.join(QStringLiteral("\r\n"));

        std::vector<double> wholes;
        std::vector<double> libraries;
        std::vector<double> shares;
        std::vector<double> alones;
        QStringList args;
        for (int send = 1; send <= sends; ++send) {
            for (int i = 0; i < count; ++i)
                sim.clear(g_firstScale + i);
            QElapsedTimer clock;
            clock.start();
            link.WRFPLU(list);
            const double whole = clock.nsecsElapsed() / 1e9;
            const double driver = zd::zoltlink::LinkContext::current().driver().lastRunNanoseconds() / 1e9;
            int served = 0;
            for (const auto& target : link.LastScaleTargets())
                served += target.ExitCode == 0 ? 1 : 0;
            bool allRecords = true;
            for (int i = 0; i < count; ++i)
                allRecords = allRecords && sim.records(g_firstScale + i, 0x25).size() == static_cast<std::size_t>(plus);
            allServed = allServed && served == count && allRecords;
            if (send >= 3) {
                wholes.push_back(whole);
                libraries.push_back(whole - driver);
                shares.push_back(100.0 * (whole - driver) / whole);
                // The reference: the driver alone on the files of this send.
                if (args.isEmpty()) {
                    args = link.LastDriverCommandLine().split(QLatin1Char(' '));
                    args.removeFirst(); // "KVZ"
                }
                for (int i = 0; i < count; ++i)
                    sim.clear(g_firstScale + i);
                alones.push_back(RunKvzAlone(bin, args));
            }
        }

        std::printf("%3d scale(s)\n", count);
        bench::printBeside("  WRFPLU", wholes, "  reference: KVZ alone on the same files", alones, "s", "%.3f");
        std::printf("  %-42s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(wholes, alones)), "%.2f").c_str());
        const bench::Figures share = bench::figuresOf(shares);
        char what[64];
        std::snprintf(what, sizeof what, "  library's share, sends 3 to %d", sends);
        if (count == maxScales)
            goals.check(what, share, "%", "%.1f", "under 15 % (100 scales)", share.median < 15);
        else
            std::printf("%-44s %s %%\n", what, bench::spread(share, "%.1f").c_str());
        std::fflush(stdout);
    }
    if (!allServed)
        goals.failed("some scales were not served or missed records");
    return goals.finish();
}
