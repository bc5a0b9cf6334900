// The preset-key editor's waits on realistic data: a root of 100,000 PLUs
// (the default) and a layout of 120 keys with names on all three pages.
//   - opening the key dialog, which lists every PLU and every function;
//   - writing the key sheet's image for the preview at 600 dots per inch.
// Five runs each, min / median / max in milliseconds.
//
//   bench_keys [plus]
//
// Goals: the key dialog is ready within 1 s; the preview's image is written
// within 3 s.
#include "bench/support/BenchRoot.h"
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "keylayouts/app/frmPLUSelect.h"
#include "keylayouts/model/KeyCopy.h"
#include "keylayouts/model/KeySheet.h"
#include "keylayouts/model/KeyTable.h"
#include "keylayouts/model/PadmapSession.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "bench/support/Figures.h"
#include "bench/support/PlainQuery.h"

#include <QApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

const QString kIp = QStringLiteral("127.0.0.21");

bool Fill(const QString& dbPath, int plus)
{
    zd::db::Database db;
    if (!db.open(dbPath))
        return false;
    zd::db::Transaction tx(db);
    zd::db::Statement plu =
        db.prepare(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_Commodity) VALUES (?, 1, ?)"));
    for (int n = 1; n <= plus; ++n) {
        if (!plu.exec({n, QStringLiteral("Article %1 of the fresh counter").arg(n)}))
            return false;
    }
    if (!db.exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID, SC_PDM_Layout) "
                                "VALUES ('1', 1, ?, 1, 1, 2)"),
                 {kIp}))
        return false;
    zd::db::Statement key = db.prepare(QStringLiteral(
        "INSERT INTO PADMAP (SC_IP, PKEY_No, PKEY_PageNo, PKEY_LayNo, PKEY_KeySwitch, PKEY_Status, PKEY_CSize, "
        "PKEY_Name, PKEY_Refer, Comm_Name) VALUES (?, ?, ?, ?, ?, 0, 0, ?, 0, ?)"));
    for (int page = 1; page <= 3; ++page) {
        for (int n = 1; n <= 120; ++n) {
            const int no = (page - 1) * 256 + n;
            const QString name = QStringLiteral("Art %1").arg(no);
            if (!key.exec({kIp, no, page, n, no, name, name}))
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
    const int plus = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    if (!bench::makeRoot(dir))
        return 1;
    if (!Fill(zd::paths::databasePath(zd::paths::kMainDb), plus)) {
        std::fprintf(stderr, "cannot fill the database\n");
        return 1;
    }
    zd::padmap::PadmapSession session;
    session.OpenLngDBConn(true);
    session.readSettings();
    session.OpenDBConn(true);
    std::printf("preset-key editor, %d PLUs, a layout of 120 keys on 3 pages\n", plus);

    std::vector<double> dialog;
    for (int run = 0; run < 5; ++run) {
        zd::padmap::KeyTable table = zd::padmap::KeyTable::loadPDMContent(session, kIp);
        zd::padmap::frmPLUSelect form(session, table);
        form.m_sScaleIP = kIp;
        form.m_iKeyNo = 5;
        QElapsedTimer timer;
        timer.start();
        // The time from the call until the dialog is shown and can be used.
        QTimer::singleShot(0, &form, [&] {
            dialog.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            form.reject();
        });
        form.Show();
    }
    // The reference: the PLU numbers and names the dialog lists, read
    // through SQLite's own calls.
    std::vector<double> plain;
    {
        zd::db::Database db;
        db.open(zd::paths::databasePath(zd::paths::kMainDb));
        for (int run = 0; run < 5; ++run) {
            plain.push_back(bench::plainQueryMs(
                db.handle(), QStringLiteral("SELECT PLU_No, PLU_Commodity FROM PLU ORDER BY PLU_No"), {}));
        }
    }
    bench::Goals goals;
    const bench::Figures open = bench::figuresOf(dialog);
    goals.check("key dialog ready (lists filled)", open, "ms", "%.0f", "1000 ms", open.median <= 1000);
    std::printf("  %-42s %s ms\n", "reference: its PLUs read, SQLite", bench::spread(bench::figuresOf(plain), "%.0f").c_str());
    std::printf("  %-42s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(dialog, plain))).c_str());

    const auto layout = zd::padmap::KeyLayout::LoadPDMLayout(session, kIp);
    if (!layout) {
        std::fprintf(stderr, "no layout\n");
        return 1;
    }
    const auto font = zd::padmap::CaptionFont::read(session);
    std::vector<double> image;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        // As the preview does it: one query for the keys, then the image.
        const auto keys = zd::padmap::KeySheet::readKeys(session, kIp);
        if (!zd::padmap::KeySheet::writeImage(dir.filePath(QStringLiteral("sheet.tif")), 600,
                                              zd::padmap::KeySheet::layout(*layout), keys, {},
                                              font ? font->toFont() : QFont(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        image.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    // The reference: a blank image of the same size written to the same
    // kind of file, the least a preview image costs.
    std::vector<double> blank;
    {
        QImage probe;
        probe.load(dir.filePath(QStringLiteral("sheet.tif")));
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            QImage empty(probe.size(), QImage::Format_RGB32);
            empty.fill(Qt::white);
            empty.save(dir.filePath(QStringLiteral("blank.tif")));
            blank.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    const bench::Figures written = bench::figuresOf(image);
    goals.check("preview image at 600 dpi", written, "ms", "%.0f", "3000 ms", written.median <= 3000);
    std::printf("  %-42s %s ms\n", "reference: a blank image of its size", bench::spread(bench::figuresOf(blank), "%.0f").c_str());
    std::printf("  %-42s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(image, blank))).c_str());
    return goals.finish();
}
