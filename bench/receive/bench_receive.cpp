// How long the user waits for "Receive" in the received-PLU window: RDFPLU
// reads 10,000 PLUs (records built by the record builder from realistic
// rows) from 1 and 10 simulated scales, decodes every record and stores it
// in RC_PLU, then marks the rows against PLU. Five runs each (min / median /
// max); the time of the driver's read inside RDFPLU is the reference, given
// beside the whole with the ratio, and the library's own work is the rest.
//
//   bench_receive [plus] [runs]   (default 10000, 5)
//
// Goal: the library's own work (decode, store, mark) takes at most 0.5 ms
// per PLU read, so that 10,000 PLUs of one scale are stored in about 5 s.
// Exits 1 when it is missed or the rows were not all received. The scales
// are simulated in this process, in a network of its own where the machine
// allows one.
#include "ScaleSimulator.h"
#include "bench/support/BenchRoot.h"
#include "bench/support/Figures.h"
#include "bench/support/OwnNetwork.h"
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

int kFirstScale = 120;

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
    const bool ownNetwork = bench::enterOwnNetwork();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runCount = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    const std::vector<int> scaleCounts = {1, 10};
    kFirstScale = bench::freeScaleBlock(ownNetwork, 120, scaleCounts.back());
    if (kFirstScale < 0) {
        std::fprintf(stderr, "no free scale addresses\n");
        return 1;
    }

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

    std::printf("%d PLUs of %d bytes per scale\n", plus, static_cast<int>(records.front().size() / 2));
    bench::Goals goals;
    zd::db::Database db;
    db.open(dbPath);
    for (int count : scaleCounts) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << Ip(kFirstScale + i) + QStringLiteral(",0");
        const QString list = lines.join(QStringLiteral("\r\n"));
        std::vector<double> wholes;
        std::vector<double> drivers;
        std::vector<double> library;
        for (int run = 0; run < runCount; ++run) {
            QElapsedTimer clock;
            clock.start();
            link.RDFPLU(list, true);
            const double whole = clock.nsecsElapsed() / 1e9;
            const double driver = zd::zoltlink::LinkContext::current().driver().lastRunNanoseconds() / 1e9;
            wholes.push_back(whole);
            drivers.push_back(driver);
            library.push_back(1000.0 * (whole - driver) / (double(plus) * count));
            const qint64 received = db.scalar(QStringLiteral("SELECT COUNT(*) FROM RC_PLU")).toLongLong();
            if (received != qint64(plus) * count)
                goals.failed(QStringLiteral("%1 scale(s): %2 rows received of %3").arg(count).arg(received).arg(qint64(plus) * count).toStdString());
        }
        std::printf("%d scale(s)\n", count);
        bench::printBeside("  RDFPLU", wholes, "  reference: the driver's read inside it", drivers, "s", "%.3f");
        std::printf("  %-42s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(wholes, drivers)), "%.2f").c_str());
        const bench::Figures perPlu = bench::figuresOf(library);
        goals.check("  library's own work per PLU", perPlu, "ms", "%.3f", "at most 0.5 ms", perPlu.median <= 0.5);
    }
    return goals.finish();
}
