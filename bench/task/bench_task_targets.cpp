// How long the background task takes on its window thread, in every
// interval block, to choose the scales that lack traceability data:
// 100 used scales and 10,000 traceability rows (half of them without a
// stored digest), every scale holding every row already, so that no scale
// is chosen and every row of every scale has to be looked at.
//
//   bench_task_targets [rows] [scales] [runs]   (default 10000, 100, 7)
#include "bench/support/BenchRoot.h"
#include "bench/support/Figures.h"
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "exchange/link/TraceSync.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "task/core/ScaleSync.h"
#include "task/core/TaskFolders.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskTexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Not used by this program: the choice alone is measured.
class NoExchange : public zd::zoltbot::ScaleExchange {
public:
    void SyncKVZPLU(const QString&) override {}
    void SyncTraceData(const QString&) override {}
    void RDFTracerabilityTran(const QString&) override {}
    bool GetShellEndStatus() override { return false; }
    qint32 ExportTraceDataToCSV() override { return 0; }
};

QString Ip(int n)
{
    return QStringLiteral("127.0.%1.%2").arg(n / 200 + 1).arg(n % 200 + 10);
}

bool Fill(zd::db::Database& db, int rows, int scales)
{
    zd::db::Transaction tx(db);
    zd::db::Statement trace = db.prepare(QStringLiteral(
        "INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE, MD5DATA) "
        "VALUES (?, ?, ?, ?)"));
    std::vector<QString> digests;
    for (int n = 1; n <= rows; ++n) {
        const QString code = QStringLiteral("%1").arg(n * 7919 % 1000000, 10, 10, QLatin1Char('0'));
        const QString date = QDate(2024, 1, 1).addDays(n % 300).toString(Qt::ISODate);
        const QVariant md5 = n % 2 ? QVariant(QStringLiteral("D%1").arg(n, 31, 10, QLatin1Char('0'))) : QVariant();
        if (!trace.exec({n, code, date, md5}))
            return false;
        digests.push_back(zd::zoltlink::TraceSync::RowDigest(md5, n, code, date));
    }
    zd::db::Statement scale = db.prepare(
        QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES (?, 1, ?, 1, 1)"));
    zd::db::Statement sent = db.prepare(
        QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP, TRACEABILITY_No, MD5DATA) VALUES (?, ?, ?)"));
    for (int s = 0; s < scales; ++s) {
        if (!scale.exec({QString::number(s + 1), Ip(s)}))
            return false;
        for (int n = 1; n <= rows; ++n) {
            if (!sent.exec({Ip(s), n, digests[n - 1]}))
                return false;
        }
    }
    return tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int scales = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const int runs = argc > 3 ? std::max(3, std::atoi(argv[3])) : 7;

    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return 1;
    const zd::zoltbot::TaskFolders folders = zd::zoltbot::TaskFolders::under(dir.path(), zd::paths::binDir());
    zd::db::Database db;
    zd::db::Database language;
    if (!db.open(folders.mainDb) || !language.open(folders.languageDb) || !Fill(db, rows, scales)) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    zd::zoltbot::TaskLog log(folders.logFolder);
    zd::zoltbot::TaskTexts texts(language, QStringLiteral("English"), &log.reporter());
    NoExchange exchange;
    zd::zoltbot::ScaleSync sync(db, exchange, folders.programFolder, log, texts);

    std::printf("%d traceability rows (half without a digest), %d scales holding all of them\n", rows, scales);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QString chosen = sync.TraceTargets();
        ms.push_back(clock.nsecsElapsed() / 1e6);
        if (!chosen.isEmpty()) {
            std::fprintf(stderr, "scales chosen although all are up to date\n");
            return 1;
        }
    }
    const bench::Figures f = bench::figuresOf(ms);
    // The window thread must not stall noticeably at every interval block.
    bench::printAgainstGoal("choosing the scales for traceability data", f, "ms", "%.1f", "< 100 ms",
                            f.median < 100);
    return 0;
}
