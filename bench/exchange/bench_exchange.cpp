// How much the data-exchange library adds to the console driver's own time:
// 10,000 PLUs, their records built by the record builder from realistic rows
// (273 bytes each), go to 1, 10 and 100 simulated scales through WRFPLU
// (scale table, record selection, exchange files, driver run, results, change
// marks), sent again and again into the same folder as a shop does: first
// with every scale taking the same PLUs (one file under each scale's name),
// then with 100 scales that each take PLUs of their own, as scales of
// sections of their own do. The reference, measured in the same run: KVZ
// alone on the same exchange files, as often. The library's share is taken
// from the third send on, when the folder holds the files of the sends
// before. Goal: the library's share under 15 % at 100 scales; where every
// scale takes PLUs of its own, the library must write a hundred distinct
// files, which the driver alone does not, so there the goal holds for its
// share beyond a plain write of the same files as many at a time (printed
// as a second reference).
//
// Then the main program's synchronise command (SyncKVZPLU and the three
// FTP-model synchronisations after it) on 100 scales of one section that
// hold every PLU, at 10,000 and at 100,000 PLUs: after one PLU's price was
// changed and after 1,000 PLUs' prices were, each saved as the main program
// saves a PLU (its row replaced, then its record built), five times each.
// Beside each run the driver alone on the files it wrote; goals: at most 2 s
// more than the driver alone (median), and the window thread, which the
// library lets in while it works, held at most 100 ms (each run).
//
// Exits 1 when a goal is missed or a scale was not served every record.
//
//   bench_exchange [plus] [sends] [synchronised PLUs ...]   (default 10000, 7, 10000 100000)
//
// The scales are simulated on 127.0.0.100 and up, in a network of its own
// where the machine allows one: for the uploads in this process, for the
// synchronisation in a process of their own, so that the window thread
// measured shares nothing with them.
#include "ScaleSimulator.h"
#include "bench/support/BenchRoot.h"
#include "bench/support/ChangedPlus.h"
#include "bench/support/DriverAlone.h"
#include "bench/support/Figures.h"
#include "bench/support/OwnNetwork.h"
#include "bench/support/ScaleProcess.h"
#include "bench/support/WindowProbe.h"
#include "common/ErrorReporter.h"
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "common/ScaleTextCodec.h"
#include "exchange/link/DriverRun.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/link/LinkContext.h"
#include "exchange/records/PluRecordRun.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <atomic>
#include <set>
#include <thread>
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


// The reference for scales that each get a file of their own: the bytes of
// the files a send left, written again plainly under other names, as many
// at a time as the library writes them. The library cannot hand the driver
// distinct files for less than their writing.
double WriteFilesPlainly(const QString& folder, int first, int count)
{
    std::vector<QByteArray> files;
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/") + Ip(first + i) + QStringLiteral(".25.DAT"));
        files.push_back(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    QElapsedTimer clock;
    clock.start();
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> writers;
    const int threads = std::min(8, std::max(1, QThread::idealThreadCount()));
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&] {
            for (std::size_t k = next++; k < files.size(); k = next++)
                zd::zoltlink::ExchangeFiles::WriteWhole(
                    folder + QStringLiteral("/plain.%1.DAT").arg(k), files[k], nullptr);
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    return clock.nsecsElapsed() / 1e9;
}

// The lines of a scale list for the scales from `first` on, each taking the
// PLUs `takes` gives it.
QString scaleList(int first, int count, const std::function<QString(int)>& takes)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << Ip(first + i) + QStringLiteral(",0,") + takes(i);
    return lines.join(QStringLiteral("\r\n"));
}

// Changes the price of each PLU as the main program's save does: its row
// and its discount row replaced in one transaction, then its record built
// by the record builder, as the editor has it built after a save.
bool savePrices(const QString& dbPath, const QString& root, const std::vector<int>& plus, int price)
{
    zd::db::Database db;
    if (!db.open(dbPath))
        return false;
    // Every column the row has but its record, which the build writes, and
    // its change mark, which the save leaves at its default.
    QStringList columns;
    for (const QString& column : db.columns(QStringLiteral("PLU"))) {
        if (column.compare(QStringLiteral("KVZBinData"), Qt::CaseInsensitive) != 0 &&
            column.compare(QStringLiteral("Print_Status"), Qt::CaseInsensitive) != 0)
            columns << column;
    }
    const int priceAt = static_cast<int>(columns.indexOf(QStringLiteral("PLU_UPrice")));
    if (priceAt < 0)
        return false;
    const QString names = columns.join(QLatin1Char(','));
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    zd::ScaleTextCodec codec;
    codec.SetCodePageTables(0, 0);
    zd::ErrorReporter::Options options;
    options.showBox = false;
    zd::ErrorReporter reporter(options);
    for (int n : plus) {
        {
            zd::db::Transaction tx(db);
            auto row = db.query(QStringLiteral("SELECT %1 FROM PLU WHERE PLU_No = ?").arg(names), {n});
            if (!row || row->recordCount() != 1)
                return false;
            QVariantList values = row->rows().front();
            values[priceAt] = 1.25 + n % 100 + price;
            if (!db.exec(QStringLiteral("DELETE FROM DISCOUNT WHERE PLU_No = ?"), {n}) ||
                !db.exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = ?"), {n}) ||
                !db.exec(QStringLiteral("INSERT INTO PLU (%1) VALUES (%2)").arg(names, marks), values) || !tx.commit())
                return false;
        }
        if (!zd::records::PluRecordRun().CreatePLUData(db, codec, reporter, root, QStringLiteral("SINGLE"), n).ok())
            return false;
    }
    return true;
}

// The main program's synchronise command on `scales` of one section that
// hold every PLU of a database of `plus` PLUs: the runs after one and after
// 1,000 PLUs' prices were changed, beside the driver alone on the files
// each wrote. False when the database cannot be made.
bool synchronise(int plus, const std::vector<int>& scales, int repeats, bench::Goals& goals)
{
    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return false;
    const QString bin = zd::paths::binDir();
    QFile::link(QStringLiteral(ZD_BIN_DIR "/KVZ"), bin + QStringLiteral("/KVZ"));
    const QString dbPath = dir.path() + QStringLiteral("/Database/ZOLTDESK.mdb");
    if (!Fill(dbPath, plus, static_cast<int>(scales.size())))
        return false;
    zd::zoltlink::KVZTCP link;
    link.CreatePLUData(QStringLiteral("ALL"));
    QJsonArray addresses;
    for (int n : scales)
        addresses.append(Ip(n));
    {
        // What the scales hold, as the library recorded it when they took
        // every PLU.
        zd::db::Database db;
        if (!db.open(dbPath) ||
            !db.exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name) VALUES (1, 'Counter')")) ||
            !db.exec(QStringLiteral("INSERT INTO DEPT_SECT (SECT_No, DEPT_No) VALUES (1, 1)")) ||
            !db.exec(QStringLiteral("INSERT INTO SCALE_PLUDATA (SC_IP, PLU_No, KVZBinData) SELECT s.value, p.PLU_No, "
                                    "p.KVZBinData FROM PLU AS p CROSS JOIN json_each(?) AS s ORDER BY p.PLU_No, s.key"),
                     {QString::fromUtf8(QJsonDocument(addresses).toJson(QJsonDocument::Compact))})) {
            std::fprintf(stderr, "cannot record what the scales hold: %s\n", qPrintable(db.lastError()));
            return false;
        }
    }
    const QString list = scaleList(scales.front(), static_cast<int>(scales.size()), [](int) { return QString(); });
    // As the main program's command calls the library.
    const auto command = [&] {
        link.SyncKVZPLU(list, false);
        link.SyncFTPIngred(list, false);
        link.SyncFTPSPM(list, false);
        link.SyncFTPPLU(list, false);
    };
    // The first finds that every scale holds every line.
    command();

    bench::WindowProbe probe;
    int priceChanges = 0;
    std::printf("synchronise command, %d PLUs, %zu scales of one section that hold them all\n", plus, scales.size());
    for (const int count : {1, std::min(1000, plus)}) {
        std::vector<double> wholes;
        std::vector<double> alones;
        std::vector<double> overs;
        std::vector<double> held;
        bool sentJustThem = true;
        for (int r = 0; r < repeats; ++r) {
            const std::vector<int> chosen = bench::changedPlus(count, plus, r);
            if (!savePrices(dbPath, dir.path(), chosen, ++priceChanges)) {
                std::fprintf(stderr, "cannot save the prices\n");
                return false;
            }
            probe.start();
            QElapsedTimer clock;
            clock.start();
            command();
            const double whole = clock.nsecsElapsed() / 1e6;
            probe.stop();
            bool served = true;
            for (const auto& target : link.LastScaleTargets())
                served = served && target.ExitCode == 0;
            std::multiset<int> lines;
            const double alone = bench::driverAlone(bin, scales, QStringLiteral("25"), &lines) * 1000;
            sentJustThem = sentJustThem && served && lines == bench::linesToEveryScale(chosen, scales.size());
            wholes.push_back(whole);
            alones.push_back(alone);
            overs.push_back(whole - alone);
            held.push_back(probe.longestHeldMs());
        }
        std::printf("%s\n", count == 1 ? "one changed PLU, saved as the main program saves it"
                                       : "1,000 changed PLUs, saved as the main program saves them");
        std::printf("  %-42s %s ms\n", "synchronise command", bench::spread(bench::figuresOf(wholes), "%.0f").c_str());
        std::printf("  %-42s %s ms\n", "reference: the driver alone, same files",
                    bench::spread(bench::figuresOf(alones), "%.0f").c_str());
        goals.check("  command less the driver alone", bench::figuresOf(overs), "ms", "%.0f", "<= 2000 ms (median)",
                    bench::figuresOf(overs).median <= 2000);
        goals.check("  window thread held", bench::figuresOf(held), "ms", "%.1f", "<= 100 ms (max)",
                    bench::figuresOf(held).max <= 100);
        if (!sentJustThem)
            goals.failed("a synchronisation did not send just the changed PLUs to every scale");
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool ownNetwork = bench::enterOwnNetwork();
    // The synchronisation's scales, made before any thread of this process.
    bench::ScaleProcess syncScales;
    if (!syncScales.make()) {
        std::fprintf(stderr, "cannot make the process of the simulated scales\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int sends = argc > 2 ? std::max(7, std::atoi(argv[2])) : 7;
    std::vector<int> syncSizes;
    for (int i = 3; i < argc; ++i)
        syncSizes.push_back(std::max(1, std::atoi(argv[i])));
    if (syncSizes.empty())
        syncSizes = {10000, 100000};
    const std::vector<int> scaleCounts = {1, 10, 100};
    const int maxScales = scaleCounts.back();
    constexpr int kRepeats = 5;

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
    // `records`: how many records scale i of the run takes.
    // `ownFiles`: no two scales take the same PLUs, so the library writes a
    // file for each, which the goal counts beside the driver.
    const auto upload = [&](const char* title, int count, const QString& list, const std::function<int(int)>& records,
                            bool ownFiles) {
        std::vector<double> wholes;
        std::vector<double> libraries;
        std::vector<double> shares;
        std::vector<double> alones;
        std::vector<double> writes;
        std::vector<double> sharesBeyondWriting;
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
                allRecords = allRecords &&
                             sim.records(g_firstScale + i, 0x25).size() == static_cast<std::size_t>(records(i));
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
                if (ownFiles) {
                    // Replacing files, as the library does from its second send on.
                    if (writes.empty())
                        WriteFilesPlainly(bin, g_firstScale, count);
                    const double write = WriteFilesPlainly(bin, g_firstScale, count);
                    writes.push_back(write);
                    sharesBeyondWriting.push_back(100.0 * (whole - driver - write) / whole);
                }
                for (int i = 0; i < count; ++i)
                    sim.clear(g_firstScale + i);
                alones.push_back(RunKvzAlone(bin, args));
            }
        }

        std::printf("%s\n", title);
        bench::printBeside("  WRFPLU", wholes, "  reference: KVZ alone on the same files", alones, "s", "%.3f");
        std::printf("  %-42s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(wholes, alones)), "%.2f").c_str());
        const bench::Figures share = bench::figuresOf(shares);
        char what[64];
        std::snprintf(what, sizeof what, "  library's share, sends 3 to %d", sends);
        if (ownFiles) {
            std::printf("%-44s %s %%\n", what, bench::spread(share, "%.1f").c_str());
            std::printf("  %-42s %s s\n", "reference: the same files written plainly",
                        bench::spread(bench::figuresOf(writes), "%.3f").c_str());
            std::snprintf(what, sizeof what, "  its share beyond writing them, sends 3 to %d", sends);
            const bench::Figures beyond = bench::figuresOf(sharesBeyondWriting);
            goals.check(what, beyond, "%", "%.1f", "under 15 % (100 scales)", beyond.median < 15);
        } else if (count == maxScales) {
            goals.check(what, share, "%", "%.1f", "under 15 % (100 scales)", share.median < 15);
        } else {
            std::printf("%-44s %s %%\n", what, bench::spread(share, "%.1f").c_str());
        }
        std::fflush(stdout);
    };
    for (int count : scaleCounts) {
        char title[64];
        std::snprintf(title, sizeof title, "%3d scale(s), every scale the same PLUs", count);
        upload(title, count, scaleList(g_firstScale, count, [&](int) { return keyText; }),
               [&](int) { return plus; }, false);
    }
    // Each scale leaves out PLUs of its own: no two scales' files are the same.
    std::vector<QStringList> own(maxScales);
    for (int n = 1; n <= plus; ++n) {
        for (int i = 0; i < maxScales; ++i) {
            if (n % maxScales != i)
                own[i] << keys[n - 1];
        }
    }
    upload("100 scales, every scale PLUs of its own", maxScales,
           scaleList(g_firstScale, maxScales, [&](int i) { return own[i].join(QLatin1Char(',')); }),
           [&](int i) { return static_cast<int>(own[i].size()); }, true);
    if (!allServed)
        goals.failed("some scales were not served or missed records");
    sim.stopAll();

    std::vector<int> scales;
    for (int i = 0; i < maxScales; ++i)
        scales.push_back(g_firstScale + i);
    if (!syncScales.listen(scales)) {
        goals.failed("the simulated scales of the synchronisation did not start");
        return goals.finish();
    }
    for (const int size : syncSizes) {
        if (!synchronise(size, scales, kRepeats, goals))
            goals.failed("the synchronisation's database could not be made");
    }
    return goals.finish();
}
