// How much memory each program of the suite holds once started and settled,
// on a root of 100,000 PLUs (records and FTP-model lines built, a discount on
// every fifth PLU, scales that do not answer) against the same program on an
// empty root, started the same way in the same run. Every program is started
// as a user starts it, under an X server of the benchmark's own; where it
// asks for a login, the administrator of a fresh root logs in. Its resident
// memory is read once it shows a window and has stopped growing.
//
// Goal: no program holds more than 64 MB more on the full root than on the
// empty one, until the user asks for all the PLUs. Exits 1 when a program
// misses it or could not be measured.
//
//   bench_memory [PLUs] [runs] [program ...]   (default 100000, 5, every program)
//
// Needs Xvfb and xdotool.
#include "bench/support/Figures.h"
#include "bench/support/OwnNetwork.h"
#include "common/ErrorReporter.h"
#include "common/RootMaker.h"
#include "common/ScaleTextCodec.h"
#include "exchange/records/PluRecordRun.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kGoalMegabytes = 64;

struct Program {
    const char* name;
    bool login;         // asks for a user first
    const char* folder; // where it lies in the root
    std::vector<double> empty = {};
    std::vector<double> full = {};
};

// The program folders of a root: the build's programs and libraries, linked
// so that each program takes that root as its own.
bool layPrograms(const QString& root)
{
    const QDir from(QStringLiteral(ZD_BIN_DIR "/.."));
    QDirIterator it(from.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = from.relativeFilePath(source);
        if (!relative.startsWith(QStringLiteral("bin/")) && !relative.startsWith(QStringLiteral("BGD/")))
            continue;
        const QString target = zd::paths::join(root, relative);
        QDir().mkpath(QFileInfo(target).path());
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0
            && !QFile::copy(source, target)) {
            std::fprintf(stderr, "cannot lay %s into the root\n", qPrintable(source));
            return false;
        }
    }
    return true;
}

bool makeRoot(const QString& root)
{
    if (!QDir().mkpath(root) || !layPrograms(root))
        return false;
    zd::RootMaker maker(root, zd::paths::join(root, QStringLiteral("bin/share")));
    if (!maker.make()) {
        std::fprintf(stderr, "cannot make a root: %s\n", qPrintable(maker.errorString()));
        return false;
    }
    return true;
}

bool fill(const QString& root, int plus)
{
    zd::db::Database db;
    if (!db.open(zd::paths::join(root, QStringLiteral("Database/ZOLTDESK.mdb"))))
        return false;
    zd::db::Transaction tx(db);
    bool ok = db.exec(QStringLiteral("INSERT INTO STORE (ST_No,ST_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat) "
                                     "VALUES (1,'Shop',2,1,0,0,'EAN',3)"));
    for (int d = 1; d <= 10 && ok; ++d) {
        ok = db.exec(QStringLiteral("INSERT INTO DEPT (DP_No,DP_Name,ST_No,BarFormat,Bar_Type,LabFormat) "
                                    "VALUES (?,?,1,-1,'EAN',-1)"),
                     {d, QStringLiteral("Department %1").arg(d)});
        for (int m = 0; m < 10 && ok; ++m) {
            ok = db.exec(QStringLiteral("INSERT INTO MG (MG_No,DP_No,MG_Name,BarFormat,Bar_Type,LabFormat) "
                                        "VALUES (?,?,?,-1,'EAN',-1)"),
                         {d * 10 + m, d, QStringLiteral("Group %1").arg(d * 10 + m)});
        }
    }
    zd::db::Statement plu = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No,PLU_MG,PLU_UPrice,PLU_LBFormat1,PLU_LBFormat2,PLU_BarFormat,PLU_ItemCode,"
        "PLU_EANData,PLU_SBDate,PLU_UBDate,PLU_CommFonts,PLU_Commodity,PLU_IngreFonts,PLU_Ingredient,"
        "Stat1_Unit,Stat2_Discount,KVZBinData) "
        "VALUES (?,?,?,-1,0,-1,?,?,3,5,'3,4',?,'2',?,?,?,'')"));
    zd::db::Statement discount = db.prepare(QStringLiteral(
        "INSERT INTO DISCOUNT (PLU_No,Dis_SDate,Dis_STime,Dis_EDate,Dis_ETime,Dis_FirstLIM,Dis_Type,Dis_MarkDown) "
        "VALUES (?,'2024-12-01','08:00:00','2024-12-31','20:00:00',1.5,1,2)"));
    for (int n = 1; n <= plus && ok; ++n) {
        ok = plu.exec({n, 10 + n % 100, 1.0 + (n % 5000) / 100.0, QString::number(n % 100000),
                       QStringLiteral("2100%1").arg(n % 100000, 5, 10, QLatin1Char('0')) + QStringLiteral("00001"),
                       QStringLiteral("Article %1\rFresh from the counter").arg(n),
                       QStringLiteral("Milk, salt, cultures, rennet"), n % 3 == 0, n % 5 == 0});
        if (ok && n % 5 == 0)
            ok = discount.exec({n});
    }
    // Scales that do not answer: nothing listens on these addresses.
    zd::db::Statement scale = db.prepare(
        QStringLiteral("INSERT INTO SCALE (SC_No,SECT_No,SC_IP,SC_Used,SC_MODEL_ID) VALUES (?,1,?,1,1)"));
    for (int s = 1; s <= 3 && ok; ++s)
        ok = scale.exec({QString::number(s), QStringLiteral("127.0.0.%1").arg(240 + s)});
    if (!ok || !tx.commit()) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db.lastError()));
        return false;
    }
    // The records and lines, as the main program's rebuild stores them.
    zd::ScaleTextCodec codec;
    codec.SetCodePageTables(0, 0);
    zd::ErrorReporter::Options options;
    options.showBox = false;
    zd::ErrorReporter reporter(options);
    return zd::records::PluRecordRun().CreatePLUData(db, codec, reporter, root, QStringLiteral("ALL")).records.completed;
}

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

QString xdotool(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The X server of the run, on a display number that no server holds now,
// chosen at run time.
class XServer {
public:
    bool start(const QProcessEnvironment& env)
    {
        for (int n = 400 + static_cast<int>(::getpid() % 400), tries = 0; tries < 20; ++n, ++tries) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_display = QStringLiteral(":%1").arg(n);
            m_server.setProgram(QStringLiteral("Xvfb"));
            m_server.setArguments({m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                                   QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            m_server.setStandardOutputFile(QProcess::nullDevice());
            m_server.setStandardErrorFile(QProcess::nullDevice());
            m_server.start();
            if (!m_server.waitForStarted(10000))
                return false;
            QProcessEnvironment mine = env;
            mine.insert(QStringLiteral("DISPLAY"), m_display);
            // Ready once a client gets an answer; gone when another server
            // took the number first.
            for (int wait = 0; wait < 100 && m_server.state() == QProcess::Running; ++wait) {
                QProcess probe;
                probe.setProcessEnvironment(mine);
                probe.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
                if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                    return true;
                m_server.waitForFinished(100);
            }
            m_server.kill();
            m_server.waitForFinished(3000);
        }
        return false;
    }
    ~XServer()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    const QString& display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

struct Measure {
    double megabytes = -1;
    QString fault;
};

// Starts the program on the root, logs in where it asks, and reads its
// resident memory once it shows a window and has not grown for two seconds.
Measure measure(const Program& program, const QString& root, const QProcessEnvironment& env)
{
    Measure out;
    QProcess process;
    process.setProcessEnvironment(env);
    const QString folder = zd::paths::join(root, QString::fromLatin1(program.folder));
    process.setProgram(zd::paths::join(folder, QString::fromLatin1(program.name)));
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(10000)) {
        out.fault = QStringLiteral("does not start");
        return out;
    }
    const QString pid = QString::number(process.processId());
    bool loggedIn = !program.login;
    bool shown = false;
    double last = -1;
    QElapsedTimer steady;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 90000) {
        if (process.waitForFinished(250)) {
            out.fault = QStringLiteral("ended by itself (status %1)").arg(process.exitCode());
            return out;
        }
        const QStringList windows =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid}, env)
                .split(u'\n', Qt::SkipEmptyParts);
        if (windows.isEmpty())
            continue;
        if (!loggedIn) {
            // The login window comes first: the administrator of a fresh
            // root, without a password.
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.first(), QStringLiteral("type"),
                     QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("admin")},
                    env);
            xdotool({QStringLiteral("key"), QStringLiteral("Return")}, env);
            loggedIn = true;
            QThread::msleep(500);
            continue;
        }
        shown = true;
        const double now = residentMegabytes(process.processId());
        if (last < 0 || now - last > 0.5 || last - now > 0.5) {
            last = now;
            steady.start();
        } else if (steady.elapsed() >= 2000) {
            out.megabytes = now;
            break;
        }
    }
    if (out.megabytes < 0)
        out.fault = shown ? QStringLiteral("kept growing") : QStringLiteral("showed no window");
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const bool ownNetwork = bench::enterOwnNetwork();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int plus = args.size() > 1 ? args[1].toInt() : 100000;
    const int runs = args.size() > 2 ? std::max(5, args[2].toInt()) : 5;
    const QStringList only = args.mid(3);

    std::vector<Program> programs = {
        {"Zoltdesk", true, "bin"},    {"Repricer", true, "bin"},    {"Itemlister", false, "bin"},
        {"Padmap", false, "bin"},     {"Tagcraft", false, "bin"},   {"Report", false, "bin"},
        {"Zoltbot", false, "BGD"},    {"Codeweave", false, "bin"},  {"Zolttongue", false, "bin"},
        {"Zoltvault", false, "bin"},  {"Zoltkeeper", true, "bin"},  {"Tallysheet", false, "bin"},
        {"Recaster", false, "bin"},
    };
    if (!only.isEmpty()) {
        std::erase_if(programs, [&](const Program& p) { return !only.contains(QString::fromLatin1(p.name)); });
    }

    // The roots lie beside the build's programs, so that they can be linked.
    QTemporaryDir dir(QStringLiteral(ZD_BUILD_DIR "/bench-memory-XXXXXX"));
    // BENCH_KEEP keeps the roots for a closer look at a program.
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("roots: %s\n", qPrintable(dir.path()));
    }
    const QString empty = dir.filePath(QStringLiteral("empty"));
    const QString full = dir.filePath(QStringLiteral("full"));
    QElapsedTimer timer;
    timer.start();
    if (!dir.isValid() || !makeRoot(empty) || !makeRoot(full) || !fill(full, plus))
        return 1;
    std::printf("roots made, %d PLUs with their records in the full one, in %.1f s%s\n", plus, timer.elapsed() / 1000.0,
                ownNetwork ? "" : " (no network of its own: the scales' addresses may answer)");
    std::fflush(stdout);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    XServer x;
    if (!x.start(env)) {
        std::fprintf(stderr, "cannot start Xvfb, or xdotool is missing\n");
        return 1;
    }
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                    QFileDevice::ExeOwner);
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), dir.path());

    bench::Goals goals;
    for (int run = 1; run <= runs; ++run) {
        for (Program& p : programs) {
            for (const auto& [root, into] : {std::pair{empty, &p.empty}, std::pair{full, &p.full}}) {
                const Measure m = measure(p, root, env);
                if (!m.fault.isEmpty()) {
                    goals.failed(std::string(p.name) + " on the " + (root == empty ? "empty" : "full") + " root: " +
                                 m.fault.toStdString());
                    continue;
                }
                into->push_back(m.megabytes);
            }
            if (!p.empty.empty() && !p.full.empty()) {
                std::printf("run %d: %-11s empty root %6.1f MB, full root %6.1f MB\n", run, p.name, p.empty.back(),
                            p.full.back());
                std::fflush(stdout);
            }
        }
    }

    std::printf("\nmin / median / max over %d runs, resident MB once settled\n", runs);
    for (const Program& p : programs) {
        if (p.empty.empty() || p.full.empty())
            continue;
        std::printf("%s\n", p.name);
        bench::printBeside("  on a root of PLUs", p.full, "  reference: on an empty root", p.empty, "MB", "%.1f");
        const bench::Figures more = bench::figuresOf(
            [&] {
                std::vector<double> d;
                for (std::size_t i = 0; i < p.full.size() && i < p.empty.size(); ++i)
                    d.push_back(p.full[i] - p.empty[i]);
                return d;
            }());
        const bench::Figures ratio = bench::figuresOf(bench::ratiosOf(p.full, p.empty));
        std::printf("  %-42s %s\n", "ratio", bench::spread(ratio, "%.2f").c_str());
        goals.check("  more on the root of PLUs", more, "MB", "%.1f", "at most 64 MB", more.median <= kGoalMegabytes);
    }
    return goals.finish();
}
