// How much the data-exchange library adds to the console driver's own time:
// 10,000 PLUs go to 1, 10 and 100 simulated scales through WRFPLU (scale
// table, record selection, exchange files, driver run, results, change
// marks), sent again and again into the same folder as a shop does, and
// once through KVZ alone on the same exchange files. The library's share is
// taken from the third send on, when the folder holds the files of the sends
// before.
//
//   bench_exchange [plus] [sends]   (default 10000, 7)
//
// The scales are simulated in this process on 127.0.0.100 and up.
#include "ScaleSimulator.h"
#include "bench/support/BenchRoot.h"
#include "bench/support/Figures.h"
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

constexpr int kFirstScale = 100;

QString Ip(int n)
{
    return QString::fromStdString(scalesim::ScaleSimulator::address(n));
}

// A PLU record of realistic size: the PLU number in BCD, the whole length,
// then 90 bytes of fields.
QString Record(int plu)
{
    constexpr int size = 96;
    QString hex = QStringLiteral("%1%2").arg(plu, 8, 10, QLatin1Char('0')).arg(size, 4, 16, QLatin1Char('0')).toUpper();
    for (int i = 6; i < size; ++i)
        hex += QStringLiteral("%1").arg((i * 13 + plu) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

bool Fill(const QString& dbPath, int plus, int scales)
{
    zd::db::Database db;
    if (!db.open(dbPath))
        return false;
    zd::db::Transaction tx(db);
    zd::db::Statement plu = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No, PLU_MG, KVZBinData, PLU_DELETE, Print_Status) VALUES (?, 1, ?, 0, 1)"));
    for (int n = 1; n <= plus; ++n) {
        if (!plu.exec({n, Record(n)}))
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

double RunKvzAlone(const QString& folder, const QStringList& args)
{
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int sends = argc > 2 ? std::max(3, std::atoi(argv[2])) : 7;
    const std::vector<int> scaleCounts = {1, 10, 100};
    const int maxScales = scaleCounts.back();

    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return 1;
    const QString bin = zd::paths::binDir();
    QFile::link(QStringLiteral(ZD_BIN_DIR "/KVZ"), bin + QStringLiteral("/KVZ"));
    if (!Fill(dir.path() + QStringLiteral("/Database/ZOLTDESK.mdb"), plus, maxScales)) {
        std::fprintf(stderr, "cannot fill the database\n");
        return 1;
    }

    scalesim::ScaleSimulator sim;
    sim.setKeepCommands(false);
    for (int i = 0; i < maxScales; ++i) {
        std::string error;
        if (!sim.start(kFirstScale + i, &error)) {
            std::fprintf(stderr, "scale %d: %s\n", kFirstScale + i, error.c_str());
            return 1;
        }
    }

    QStringList keys;
    for (int n = 1; n <= plus; ++n)
        keys << QString::number(n);
    const QString keyText = keys.join(QLatin1Char(','));

    std::printf("%d PLUs of %d bytes per scale, %d sends into the same folder\n", plus,
                static_cast<int>(Record(1).size() / 2), sends);
    // "driver in run": the driver process inside WRFPLU; "library": WRFPLU
    // less that, the library's own work. "KVZ alone": the driver run once
    // more on the same files, for comparison.
    zd::zoltlink::KVZTCP link;
    link.HideStatusForm(true);
    bool allServed = true;
    bool goalMet = true;
    for (int count : scaleCounts) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << Ip(kFirstScale + i) + QStringLiteral(",0,") + keyText;
        const QString list = lines.join(QStringLiteral("\r\n"));

        std::vector<double> wholes;
        std::vector<double> libraries;
        std::vector<double> shares;
        for (int send = 1; send <= sends; ++send) {
            for (int i = 0; i < count; ++i)
                sim.clear(kFirstScale + i);
            QElapsedTimer clock;
            clock.start();
            link.WRFPLU(list);
            const double whole = clock.nsecsElapsed() / 1e9;
            const double driver = zd::zoltlink::LinkContext::current().driver().lastRunNanoseconds() / 1e9;
            int served = 0;
            for (const auto& target : link.LastScaleTargets())
                served += target.ExitCode == 0 ? 1 : 0;
            const bool allRecords = sim.records(kFirstScale, 0x25).size() == static_cast<std::size_t>(plus);
            allServed = allServed && served == count && allRecords;
            if (send >= 3) {
                wholes.push_back(whole);
                libraries.push_back(whole - driver);
                shares.push_back(100.0 * (whole - driver) / whole);
            }
        }
        for (int i = 0; i < count; ++i)
            sim.clear(kFirstScale + i);
        QStringList args = link.LastDriverCommandLine().split(QLatin1Char(' '));
        args.removeFirst(); // "KVZ"
        const double alone = RunKvzAlone(bin, args);

        const bench::Figures share = bench::figuresOf(shares);
        std::printf("%3d scale(s): WRFPLU %s s, library %s s, KVZ alone %.3f s\n", count,
                    bench::spread(bench::figuresOf(wholes), "%.3f").c_str(),
                    bench::spread(bench::figuresOf(libraries), "%.3f").c_str(), alone);
        char what[64];
        std::snprintf(what, sizeof what, "  library's share, sends 3 to %d", sends);
        if (count == maxScales) {
            goalMet = share.median < 15;
            bench::printAgainstGoal(what, share, "%", "%.1f", "under 15 % (100 scales)", goalMet);
        } else {
            std::printf("%-44s %s %%\n", what, bench::spread(share, "%.1f").c_str());
        }
        std::fflush(stdout);
    }
    if (!allServed)
        std::printf("some scales were not served or missed records\n");
    return allServed ? 0 : 1;
}
