// How long the user waits for "Receive" in the received-PLU window: RDFPLU
// reads 10,000 PLUs (records built by the record builder from realistic
// rows) from 1 and 10 simulated scales, decodes every record and stores it
// in RC_PLU, then marks the rows against PLU. Three runs each; the time of
// the driver's read is given apart from the library's own work.
//
//   bench_receive [plus]   (default 10000)
//
// Goal: the library's own work (decode, store, mark) takes at most 0.5 ms
// per PLU read, so that 10,000 PLUs of one scale are stored in about 5 s.
#include "ScaleSimulator.h"
#include "bench/support/BenchRoot.h"
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/link/LinkContext.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFirstScale = 120;

QString Ip(int n)
{
    return QString::fromStdString(scalesim::ScaleSimulator::address(n));
}

bool Fill(const QString& dbPath, int plus, int scales)
{
    zd::db::Database db;
    if (!db.open(dbPath))
        return false;
    zd::db::Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (1, 1, 'Group')"));
    zd::db::Statement plu = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_ItemCode, PLU_LBFormat1, PLU_BarFormat, PLU_EANData, "
        "PLU_Commodity, PLU_CommFonts, PLU_Ingredient, PLU_IngreFonts, Stat1_Ingredient, KVZBinData) "
        "VALUES (?, 1, ?, ?, 1, 3, '21000000000001', ?, '1,2', 'Milk, salt, cultures', '1', 1, '')"));
    for (int n = 1; n <= plus; ++n) {
        if (!plu.exec({n, 1.25 + n % 100, QString::number(n), QStringLiteral("Article %1\rsecond line").arg(n)}))
            return false;
    }
    zd::db::Statement scale = db.prepare(
        QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES (?, 1, ?, 1, 1)"));
    for (int i = 0; i < scales; ++i) {
        if (!scale.exec({QString::number(i + 1), Ip(kFirstScale + i)}))
            return false;
    }
    return tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::vector<int> scaleCounts = {1, 10};

    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return 1;
    const QString bin = zd::paths::binDir();
    QFile::link(QStringLiteral(ZD_BIN_DIR "/KVZ"), bin + QStringLiteral("/KVZ"));
    const QString dbPath = dir.path() + QStringLiteral("/Database/ZOLTDESK.mdb");
    if (!Fill(dbPath, plus, scaleCounts.back())) {
        std::fprintf(stderr, "cannot fill the database\n");
        return 1;
    }
    zd::zoltlink::KVZTCP link;
    link.CreatePLUData(QStringLiteral("ALL"));
    std::vector<std::string> records;
    {
        zd::db::Database db;
        db.open(dbPath);
        const auto rows = db.query(QStringLiteral("SELECT KVZBinData FROM PLU ORDER BY PLU_No"));
        for (const QVariantList& row : rows->rows())
            records.push_back(row.value(0).toString().toStdString());
    }

    scalesim::ScaleSimulator sim;
    sim.setKeepCommands(false);
    for (int i = 0; i < scaleCounts.back(); ++i) {
        std::string error;
        if (!sim.start(kFirstScale + i, &error) || !sim.preloadHex(kFirstScale + i, 0x25, records)) {
            std::fprintf(stderr, "scale %d: %s\n", kFirstScale + i, error.c_str());
            return 1;
        }
    }

    std::printf("%d PLUs of %d bytes per scale; goal: library work <= 0.5 ms per PLU\n", plus,
                static_cast<int>(records.front().size() / 2));
    std::printf("%8s %10s %10s %10s %12s %14s\n", "scales", "min s", "median s", "max s", "driver s", "library ms/PLU");
    for (int count : scaleCounts) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << Ip(kFirstScale + i) + QStringLiteral(",0");
        const QString list = lines.join(QStringLiteral("\r\n"));
        std::vector<double> runs;
        std::vector<double> library;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer clock;
            clock.start();
            link.RDFPLU(list, true);
            const double whole = clock.nsecsElapsed() / 1e9;
            const double driver = zd::zoltlink::LinkContext::current().driver().lastRunNanoseconds() / 1e9;
            runs.push_back(whole);
            library.push_back(1000.0 * (whole - driver) / (double(plus) * count));
        }
        std::sort(runs.begin(), runs.end());
        std::sort(library.begin(), library.end());
        const double driver = zd::zoltlink::LinkContext::current().driver().lastRunNanoseconds() / 1e9;
        std::printf("%8d %10.3f %10.3f %10.3f %12.3f %14.3f  %s\n", count, runs[0], runs[1], runs[2], driver,
                    library[1], library[1] <= 0.5 ? "(goal met)" : "(goal missed)");
        std::fflush(stdout);
    }
    zd::db::Database db;
    db.open(dbPath);
    std::printf("received rows: %lld\n", db.scalar(QStringLiteral("SELECT COUNT(*) FROM RC_PLU")).toLongLong());
    return 0;
}
