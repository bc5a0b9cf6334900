// The background task's work cycle as it runs in the shop: the real task
// window and session with the background builds of both libraries, the real
// driver and simulated scales on loopback (in a process of their own, as
// real scales are), 100,000 PLUs of 273-byte records and 10,000
// traceability records of today (a cycle keeps them) for 100 scales that all
// take every PLU.
//
// Measured through the window's own timer, each figure repeated:
// - the first cycle, which sends everything to every scale and records it;
// - the steady state, interval blocks with nothing to send;
// - the cycle after one PLU's price was changed, and after 1,000 PLUs'
//   prices were, each saved as the main program saves a PLU (its row and
//   discount row replaced in one transaction, then its record rebuilt);
// for each the longest time the window thread did not answer (a timer of
// its own, every 5 ms; the goal holds against the time the program held the
// thread, the time it only waited for a processor of a busy machine taken
// out, and both are printed) and the cycle's time. Beside them the
// references of the same run: the same probe while the window is idle, a
// plain SQLite read of every PLU record (what a cycle must at least look at
// to notice a change), a plain SQLite insert of the rows the first cycle
// records, and for the changed PLUs the driver alone sending the same
// exchange files to the same scales right after each cycle. The program
// ends with 1 when a goal is missed.
//
//   bench_task [PLUs] [scales] [traceability rows] [repeats] [first-cycle repeats]
//   (default 100000 100 10000 5 1; the first cycle at full size takes
//   minutes; "bench_task 10000 100 10000 5 5" repeats it at 10,000 PLUs)
//
// It runs in a network namespace of its own when the machine allows it, and
// in any case takes scale addresses that nothing listens on.
#include "ScaleSimulator.h"
#include "bench/support/BenchRoot.h"
#include "bench/support/ChangedPlus.h"
#include "bench/support/DriverAlone.h"
#include "bench/support/Figures.h"
#include "bench/support/ScaleProcess.h"
#include "bench/support/WindowProbe.h"
#include "common/MessageBoxes.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "task/core/ScaleSync.h"
#include "task/core/TaskFolders.h"
#include "task/core/TaskSession.h"
#include "task/window/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <set>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRecordBytes = 273;
constexpr double kBlockGoalMs = 100;
constexpr double kSteadyGoalMs = 1000;
// A changed price reaches every scale within this much more than the
// driver alone takes to send it.
constexpr double kChangedOverDriverGoalMs = 2000;

// Once, through the test's own wrapper: a loopback of our own.
void enterOwnNetwork(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("ZD_BENCH_OWN_NETWORK"))
        return;
    const QByteArray script = ZD_SOURCE_DIR "/tests/support/own-network";
    if (!QFile::exists(QString::fromLocal8Bit(script)))
        return;
    qputenv("ZD_BENCH_OWN_NETWORK", "1");
    std::vector<char*> args;
    args.push_back(const_cast<char*>("sh"));
    args.push_back(const_cast<char*>(script.constData()));
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv("/bin/sh", args.data());
    // Without the wrapper it runs where it is.
}

// Scale numbers whose address and port nothing listens on now.
std::vector<int> freeScales(int wanted)
{
    std::vector<int> out;
    for (int n = 2; n <= 254 && static_cast<int>(out.size()) < wanted; ++n) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            break;
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(scalesim::ScaleSimulator::port(n)));
        a.sin_addr.s_addr = htonl((127u << 24) | static_cast<uint32_t>(n));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            out.push_back(n);
        ::close(fd);
    }
    return out;
}

// A PLU's record; another price gives another record.
QString recordOf(int plu, int price = 0)
{
    QString hex = QStringLiteral("%1%2").arg(plu, 8, 10, QLatin1Char('0')).arg(kRecordBytes, 4, 16, QLatin1Char('0'));
    hex.reserve(kRecordBytes * 2);
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 6; i < kRecordBytes; ++i) {
        const int b = (i * 31 + plu * 7 + (i < 10 ? price : 0)) & 0xFF;
        hex += QLatin1Char(digits[b >> 4]);
        hex += QLatin1Char(digits[b & 15]);
    }
    return hex;
}

bool fill(zd::db::Database& db, int plus, const std::vector<int>& scales, int traces, const QDate& today)
{
    zd::db::Transaction tx(db);
    bool ok = db.exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name) VALUES (1, 'Counter')"));
    for (int d = 1; d <= 10 && ok; ++d) {
        ok = db.exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (?, ?, 1)"),
                     {d, QStringLiteral("Dept %1").arg(d)}) &&
             db.exec(QStringLiteral("INSERT INTO DEPT_SECT (SECT_No, DEPT_No) VALUES (1, ?)"), {d});
        for (int m = 0; m < 10 && ok; ++m)
            ok = db.exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (?, ?, ?)"),
                         {d * 10 + m, d, QStringLiteral("Group %1").arg(d * 10 + m)});
    }
    zd::db::Statement plu = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No, PLU_MG, KVZBinData, PLU_DELETE, Print_Status) VALUES (?, ?, ?, 0, 1)"));
    for (int n = 1; n <= plus && ok; ++n)
        ok = plu.exec({n, 10 + n % 100, recordOf(n)});
    zd::db::Statement scale = db.prepare(QStringLiteral(
        "INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES (?, 1, ?, 1, 1)"));
    for (int n : scales) {
        if (ok)
            ok = scale.exec({QString::number(n), QString::fromStdString(scalesim::ScaleSimulator::address(n))});
    }
    zd::db::Statement trace = db.prepare(QStringLiteral(
        "INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE, MD5DATA) "
        "VALUES (?, ?, ?, ?)"));
    for (int n = 1; n <= traces && ok; ++n)
        ok = trace.exec({n, QStringLiteral("%1").arg(n * 7919 % 1000000, 10, 10, QLatin1Char('0')),
                         today.toString(Qt::ISODate), QStringLiteral("D%1").arg(n, 31, 10, QLatin1Char('0'))});
    ok = ok && db.exec(QStringLiteral("INSERT INTO REAL_TIME_TASK (FulldataTime, StartTime, EndTime, IntervalTime, "
                                      "AutoRun) VALUES ('08:00:00', '06:00:00', '23:00:00', 1, 0)"));
    if (!ok) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db.lastError()));
        return false;
    }
    return tx.commit();
}

// Changes the price of each PLU as the main program's save does: its row
// and its discount row replaced in one transaction, then its record
// rebuilt and stored in a transaction of its own.
bool savePrices(const QString& path, const std::vector<int>& plus, int price)
{
    zd::db::Database db;
    if (!db.open(path))
        return false;
    zd::db::Statement dropDiscount = db.prepare(QStringLiteral("DELETE FROM DISCOUNT WHERE PLU_No = ?"));
    zd::db::Statement dropPlu = db.prepare(QStringLiteral("DELETE FROM PLU WHERE PLU_No = ?"));
    zd::db::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_DELETE) VALUES (?, ?, ?, 0)"));
    zd::db::Statement record = db.prepare(
        QStringLiteral("UPDATE PLU SET KVZBinData = ?, PLU_UPDate = ?, PLU_UPTime = ? WHERE PLU_No = ?"));
    for (int n : plus) {
        {
            zd::db::Transaction tx(db);
            if (!dropDiscount.exec({n}) || !dropPlu.exec({n}) || !insert.exec({n, 10 + n % 100, 1.25 + price}) ||
                !tx.commit())
                return false;
        }
        zd::db::Transaction tx(db);
        const QDateTime now = QDateTime::currentDateTime();
        if (!record.exec({recordOf(n, price), now.date().toString(Qt::ISODate),
                          now.time().toString(QStringLiteral("hh:mm:ss")), n}) ||
            !tx.commit())
            return false;
    }
    return true;
}

double secondsOf(sqlite3* db, const char* sql)
{
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        bytes += sqlite3_column_bytes(statement, 3) + sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    if (bytes < 0)
        std::printf("\n");
    return clock.nsecsElapsed() / 1e9;
}

// Every PLU record read once by SQLite's own calls.
double plainRecordRead(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const double s = secondsOf(db, "SELECT PLU_No, PLU_MG, PLU_DELETE, KVZBinData FROM PLU");
    sqlite3_close(db);
    return s;
}

// The rows the first cycle must record, inserted by SQLite's own calls into
// a table of the same form in a scratch file, in one transaction.
double plainConfirmationInsert(const QString& folder, const std::vector<int>& scales, int plus, int traces)
{
    const QString path = QDir(folder).filePath(QStringLiteral("reference.db"));
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE P (SC_IP TEXT COLLATE NOCASE NOT NULL, PLU_No INTEGER "
                     "NOT NULL, KVZBinData TEXT, UNIQUE (SC_IP, PLU_No)); CREATE TABLE T (SC_IP TEXT COLLATE NOCASE, "
                     "TRACEABILITY_No INTEGER, MD5DATA TEXT); CREATE INDEX TI ON T (SC_IP, TRACEABILITY_No)",
                 nullptr, nullptr, nullptr);
    std::vector<std::string> records;
    records.reserve(plus);
    for (int n = 1; n <= plus; ++n)
        records.push_back(recordOf(n).toStdString());
    QElapsedTimer clock;
    clock.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* p = nullptr;
    sqlite3_stmt* t = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO P VALUES (?, ?, ?)", -1, &p, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?, ?, ?)", -1, &t, nullptr);
    const std::string digest(32, 'D');
    for (int n : scales) {
        const std::string ip = scalesim::ScaleSimulator::address(n);
        for (int i = 0; i < plus; ++i) {
            sqlite3_bind_text(p, 1, ip.data(), static_cast<int>(ip.size()), SQLITE_STATIC);
            sqlite3_bind_int(p, 2, i + 1);
            sqlite3_bind_text(p, 3, records[i].data(), static_cast<int>(records[i].size()), SQLITE_STATIC);
            sqlite3_step(p);
            sqlite3_reset(p);
        }
        for (int i = 1; i <= traces; ++i) {
            sqlite3_bind_text(t, 1, ip.data(), static_cast<int>(ip.size()), SQLITE_STATIC);
            sqlite3_bind_int(t, 2, i);
            sqlite3_bind_text(t, 3, digest.data(), static_cast<int>(digest.size()), SQLITE_STATIC);
            sqlite3_step(t);
            sqlite3_reset(t);
        }
    }
    sqlite3_finalize(p);
    sqlite3_finalize(t);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double s = clock.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    for (const char* side : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(side));
    return s;
}

struct Cycle {
    double heldMs = 0;     // the window thread held, processor waits taken out
    double gapMs = 0;      // the longest gap as seen
    double waitMs = 0;     // of it, waiting for a processor
    double eventMs = 0;    // the longest single event
    double cycleMs = 0;
};

void printRatio(const char* what, const bench::Figures& f, const bench::Figures& reference)
{
    std::printf("%-44s %.2f (median against median)\n", what, reference.median > 0 ? f.median / reference.median : 0);
}

} // namespace

int main(int argc, char** argv)
{
    enterOwnNetwork(argc, argv);
    const int plus = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int scaleCount = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 250) : 100;
    const int traces = argc > 3 ? std::max(0, std::atoi(argv[3])) : 10000;
    const int repeats = argc > 4 ? std::max(5, std::atoi(argv[4])) : 5;
    const int firstRuns = argc > 5 ? std::max(1, std::atoi(argv[5])) : 1;
    const int changedMany = std::min(1000, plus);

    const std::vector<int> scales = freeScales(scaleCount);
    if (static_cast<int>(scales.size()) < scaleCount) {
        std::fprintf(stderr, "only %zu free scale addresses on this machine\n", scales.size());
        return 1;
    }
    // Before any thread of this process starts.
    bench::ScaleProcess sim;
    if (!sim.make() || !sim.listen(scales)) {
        std::fprintf(stderr, "cannot start the simulated scales\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return 1;
    const QString bin = zd::paths::binDir();
    QFile::remove(QDir(bin).filePath(QStringLiteral("KVZ")));
    if (!QFile::link(QStringLiteral(ZD_BIN_DIR "/KVZ"), QDir(bin).filePath(QStringLiteral("KVZ")))) {
        std::fprintf(stderr, "cannot place the driver in %s\n", qPrintable(bin));
        return 1;
    }
    // The clock of the task runs from 10:00 of today and jumps a minute
    // ahead before every measured cycle, so that each tick is an interval.
    const QDateTime base(QDate::currentDate(), QTime(10, 0));
    QElapsedTimer wall;
    wall.start();
    std::atomic<qint64> jumped {0};
    zd::Clock::setSource([&] { return base.addMSecs(wall.elapsed()).addSecs(jumped.load()); });

    const zd::zoltbot::TaskFolders folders = zd::zoltbot::TaskFolders::under(dir.path(), bin);
    {
        zd::db::Database db;
        if (!db.open(folders.mainDb) || !fill(db, plus, scales, traces, base.date()))
            return 1;
    }
    // Everything on: host files that exist and stay as they are, the
    // traceability work, no FTP server.
    const QString full = QDir(dir.path()).filePath(QStringLiteral("CSV/full.dat"));
    const QString update = QDir(dir.path()).filePath(QStringLiteral("CSV/PLUUPD.dat"));
    for (const QString& path : {full, update}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
    }
    zd::ini::writeString(folders.mainIni, QStringLiteral("Setting"), QStringLiteral("TransferMode"),
                         QStringLiteral("0"));
    zd::ini::writeString(folders.mainIni, QStringLiteral("Setting"), QStringLiteral("EnableTraceability"),
                         QStringLiteral("1"));
    zd::ini::writeString(folders.convertIni, QStringLiteral("ConvertCunstomData"), QStringLiteral("FullDataFileName"),
                         full);
    zd::ini::writeString(folders.convertIni, QStringLiteral("ConvertCunstomData"),
                         QStringLiteral("UpdateDataFileName"), update);

    std::printf("%d PLUs of %d-byte records, %d scales on simulated loopback scales, %d traceability records\n", plus,
                kRecordBytes, scaleCount, traces);
    std::fflush(stdout);

    zd::zoltbot::frmMain::trayAvailable = [] { return false; };
    zd::zoltbot::TaskSession session(folders, zd::zoltbot::TaskSession::LibraryParts());
    zd::zoltbot::frmMain window(session);
    window.quitApplication = [] {};
    window.load();
    window.show();
    bool ended = false;
    const auto windowsEnd = session.cycleEnded;
    session.cycleEnded = [&] {
        ended = true;
        if (windowsEnd)
            windowsEnd();
    };
    window.StartAction();
    bench::WindowProbe probe;
    // The window's timer fires once at once, then at its own pace again.
    bool fastTick = false;
    QObject::connect(window.timer(), &QTimer::timeout, [&] {
        if (fastTick) {
            fastTick = false;
            window.timer()->start(zd::zoltbot::frmMain::kTickMs);
        }
    });
    // The window thread sleeps until an event comes, as under the window's
    // own loop: a timed processEvents() returns at once when nothing is
    // pending, and the thread would spin and take a processor from the cycle.
    QTimer wake;
    wake.setInterval(20);
    wake.start();
    const auto waitUntil = [](const std::function<bool()>& done) {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };

    // One interval block through the window's timer.
    const auto runCycle = [&]() -> Cycle {
        waitUntil([&] { return !session.busy(); });
        jumped += 60;
        ended = false;
        app.longestNs = 0;
        probe.start();
        QElapsedTimer clock;
        clock.start();
        fastTick = true;
        window.timer()->start(0);
        waitUntil([&] { return ended; });
        Cycle c;
        c.cycleMs = clock.nsecsElapsed() / 1e6;
        probe.stop();
        c.heldMs = probe.longestHeldMs();
        c.gapMs = probe.longestMs();
        c.waitMs = probe.longestWaitMs();
        c.eventMs = app.longestNs / 1e6;
        return c;
    };
    const auto resetToNothingSent = [&] {
        zd::db::Database db;
        return db.open(folders.mainDb) && db.exec(QStringLiteral("DELETE FROM SCALE_PLUDATA")) &&
               db.exec(QStringLiteral("DELETE FROM SCALE_TRDATA"));
    };

    struct Series {
        std::vector<double> held, gap, wait, event, cycle;
        void add(const Cycle& c)
        {
            held.push_back(c.heldMs);
            gap.push_back(c.gapMs);
            wait.push_back(c.waitMs);
            event.push_back(c.eventMs);
            cycle.push_back(c.cycleMs);
        }
    };
    Series first;
    for (int i = 0; i < firstRuns; ++i) {
        if (i > 0 && !resetToNothingSent())
            return 1;
        const Cycle c = runCycle();
        first.add(c);
        std::printf("  first cycle %d: %.0f ms; window thread held at most %.1f ms (longest gap %.1f ms, %.1f ms of "
                    "it waiting for a processor; longest event %.1f ms)\n",
                    i + 1, c.cycleMs, c.heldMs, c.gapMs, c.waitMs, c.eventMs);
        std::fflush(stdout);
    }
    const QString sent = session.log().statusLines().join(u'\n');
    const bool everythingSent = !sent.contains(QStringLiteral("The scale driver did not end normally")) &&
                                sent.count(QStringLiteral(": Done")) >= 2 * scaleCount;
    Series steady;
    const int linesBefore = session.log().statusLines().size();
    for (int i = 0; i < repeats; ++i)
        steady.add(runCycle());
    const QStringList steadyLines = session.log().statusLines().mid(linesBefore);
    const bool nothingSent = !steadyLines.join(u'\n').contains(QStringLiteral("Sending"));

    // Prices changed and saved, then the cycle that sends them, then the
    // driver alone on the files that cycle wrote. Each repeat changes other
    // PLUs, spread over the table as a price list spreads them.
    struct Changed {
        Series cycles;
        std::vector<double> driver;
        std::vector<double> over;
        bool sentJustThem = true;
    };
    int priceChanges = 0;
    const auto changedCycles = [&](int count) {
        Changed out;
        for (int r = 0; r < repeats; ++r) {
            const std::vector<int> chosen = bench::changedPlus(count, plus, r);
            if (!savePrices(folders.mainDb, chosen, ++priceChanges)) {
                std::fprintf(stderr, "cannot save the prices\n");
                std::exit(1);
            }
            const int before = session.log().statusLines().size();
            const Cycle c = runCycle();
            const QString said = session.log().statusLines().mid(before).join(u'\n');
            std::multiset<int> lines;
            const double alone = bench::driverAlone(bin, scales, QStringLiteral("25"), &lines) * 1000;
            const std::multiset<int> expected = bench::linesToEveryScale(chosen, scales.size());
            const bool sentJustThem = lines == expected && said.count(QStringLiteral(": Done")) == scaleCount &&
                                      !said.contains(QStringLiteral("The scale driver did not end normally"));
            if (!sentJustThem)
                std::printf("  the cycle sent %zu lines where %zu were due, %lld scales done\n", lines.size(),
                            expected.size(), static_cast<long long>(said.count(QStringLiteral(": Done"))));
            out.sentJustThem = out.sentJustThem && sentJustThem;
            out.cycles.add(c);
            out.driver.push_back(alone);
            out.over.push_back(c.cycleMs - alone);
            std::printf("  %d changed: cycle %.0f ms, driver alone %.0f ms; window thread held at most %.1f ms\n",
                        count, c.cycleMs, alone, c.heldMs);
            std::fflush(stdout);
        }
        return out;
    };
    const Changed one = changedCycles(1);
    const Changed many = changedCycles(changedMany);

    // The references of this run.
    std::vector<double> idleHeld;
    std::vector<double> idleGap;
    std::vector<double> recordRead;
    for (int i = 0; i < repeats; ++i) {
        probe.start();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        probe.stop();
        idleHeld.push_back(probe.longestHeldMs());
        idleGap.push_back(probe.longestMs());
        recordRead.push_back(plainRecordRead(folders.mainDb) * 1000);
    }
    const double insertMs = plainConfirmationInsert(dir.path(), scales, plus, traces) * 1000;

    window.StopAction();
    window.requestQuit();

    using bench::figuresOf;
    std::printf("\n%-44s %s\n", "", "min / median / max");
    const bool firstHeldMet = figuresOf(first.held).max <= kBlockGoalMs;
    const bool steadyHeldMet = figuresOf(steady.held).max <= kBlockGoalMs;
    const bool steadyCycleMet = figuresOf(steady.cycle).median < kSteadyGoalMs;
    const auto line = [](const char* what, const std::vector<double>& values, const char* format) {
        std::printf("%-44s %s ms\n", what, bench::spread(figuresOf(values), format).c_str());
    };
    bench::printAgainstGoal("first cycle: window thread held", figuresOf(first.held), "ms", "%.1f",
                            "<= 100 ms (max)", firstHeldMet);
    line("  longest gap as seen", first.gap, "%.1f");
    line("  of it waiting for a processor", first.wait, "%.1f");
    line("  longest single event", first.event, "%.1f");
    bench::printAgainstGoal("steady state: window thread held", figuresOf(steady.held), "ms", "%.1f",
                            "<= 100 ms (max)", steadyHeldMet);
    line("  longest gap as seen", steady.gap, "%.1f");
    line("  of it waiting for a processor", steady.wait, "%.1f");
    line("  longest single event", steady.event, "%.1f");
    line("  reference: the same probe, window idle", idleHeld, "%.1f");
    line("  reference: its longest gap as seen", idleGap, "%.1f");
    printRatio("  steady-state hold against idle", figuresOf(steady.held), figuresOf(idleHeld));
    bench::printAgainstGoal("steady state: cycle with nothing to send", figuresOf(steady.cycle), "ms", "%.0f",
                            "< 1000 ms", steadyCycleMet);
    line("  reference: plain read of every PLU record", recordRead, "%.0f");
    printRatio("  steady cycle against the plain read", figuresOf(steady.cycle), figuresOf(recordRead));
    line("first cycle: everything sent and recorded", first.cycle, "%.0f");
    std::printf("%-44s %.0f ms\n", "  reference: plain insert of what it records", insertMs);
    std::printf("%-44s %.2f\n", "  first cycle against the plain insert",
                insertMs > 0 ? figuresOf(first.cycle).median / insertMs : 0);
    bool changedMet = true;
    const auto changedLines = [&](const char* what, const Changed& c) {
        const bool heldMet = figuresOf(c.cycles.held).max <= kBlockGoalMs;
        const bool overMet = figuresOf(c.over).median <= kChangedOverDriverGoalMs;
        changedMet = changedMet && heldMet && overMet && c.sentJustThem;
        std::printf("%s\n", what);
        line("  cycle", c.cycles.cycle, "%.0f");
        line("  reference: the driver alone, same files", c.driver, "%.0f");
        bench::printAgainstGoal("  cycle less the driver alone", figuresOf(c.over), "ms", "%.0f",
                                "<= 2000 ms (median)", overMet);
        bench::printAgainstGoal("  window thread held", figuresOf(c.cycles.held), "ms", "%.1f", "<= 100 ms (max)",
                                heldMet);
        line("    longest gap as seen", c.cycles.gap, "%.1f");
        line("    of it waiting for a processor", c.cycles.wait, "%.1f");
        line("    longest single event", c.cycles.event, "%.1f");
        if (!c.sentJustThem)
            std::printf("  a cycle did not send just the changed PLUs to every scale: the figures above do not "
                        "count\n");
    };
    changedLines("one changed PLU, saved as the main program saves it", one);
    char manyWhat[80];
    std::snprintf(manyWhat, sizeof manyWhat, "%s changed PLUs, saved as the main program saves them",
                  changedMany == 1000 ? "1,000" : QByteArray::number(changedMany).constData());
    changedLines(manyWhat, many);
    if (!everythingSent)
        std::printf("the first cycle did not reach every scale: the figures above do not count\n");
    if (!nothingSent)
        std::printf("a steady-state cycle sent something: the figures above do not count\n");
    return firstHeldMet && steadyHeldMet && steadyCycleMet && changedMet && everythingSent && nothingSent ? 0 : 1;
}
