// The PLU list and the PLU save on a generated database: 100,000 PLUs in one
// main group (a thousand more marked deleted, and some in another group),
// page 1 and the last page of the main group, its department and the store,
// then 1,000 PLUs saved through the editor's save path (collect, the
// one-transaction write, the scale record, the list refresh).
// Usage: bench_plu [PLUs] [saves] [page repeats]
#include "common/PluPageModel.h"
#include "common/PluPageQuery.h"
#include "common/RootMaker.h"
#include "desk/Program.h"
#include "desk/Startup.h"
#include "desk/plu/NumberBox.h"
#include "desk/plu/PluEditor.h"
#include "desk/plu/PluWorkspace.h"
#include "platform/db.h"
#include "common/ScaleTextCodec.h"
#include "exchange/records/PluRecordBuilder.h"
#include <functional>
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

bool fill(zd::db::Database& db, int plus)
{
    zd::db::Transaction tx(db);
    bool ok = db.exec(QStringLiteral("DELETE FROM STORE")) && db.exec(QStringLiteral("DELETE FROM DEPT")) &&
              db.exec(QStringLiteral("DELETE FROM MG")) && db.exec(QStringLiteral("DELETE FROM PLU"));
    ok = ok && db.exec(QStringLiteral("INSERT INTO STORE (ST_No,ST_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat) "
                                      "VALUES (1,'Shop',2,0,3,7,'EAN',2)"));
    ok = ok && db.exec(QStringLiteral("INSERT INTO DEPT (DP_No,DP_Name,ST_No,BarFormat) VALUES (1,'Fresh',1,-1),(2,'Dry',1,-1)"));
    ok = ok && db.exec(QStringLiteral("INSERT INTO MG (MG_No,DP_No,MG_Name,BarFormat) VALUES (1,1,'Fruit',-1),(2,2,'Bread',-1)"));
    ok = ok && db.exec(QStringLiteral("INSERT OR REPLACE INTO BARCODE_LIST (BAR_Code,BAR_Type,ItemNum,FlagStat,DigitalNum,IsUsed) "
                                      "VALUES (7,'EAN',5,'19',13,1)"));
    const QString record(240, u'A');
    zd::db::Statement plu = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No,PLU_MG,PLU_UPrice,PLU_Cost,PLU_LBFormat1,PLU_BarFormat,PLU_ItemCode,PLU_EANData,"
        "PLU_SBDate,PLU_UBDate,PLU_Tare,PLU_QTY,PLU_CommFonts,PLU_Commodity,PLU_IngreFonts,PLU_Ingredient,"
        "Stat1_Unit,Stat2_PLUStatB2B,PLU_DELETE,KVZBinData) "
        "VALUES (?,?,?,0.75,2,7,?,?,3,5,12,1,'3,3',?,'3',?,0,1,?,?)"));
    const int others = plus / 10;
    const int deleted = 1000;
    for (int n = 1; n <= plus + others + deleted && ok; ++n) {
        const int mg = n <= plus ? 1 : 2;
        const bool isDeleted = n > plus + others;
        ok = plu.exec({n, isDeleted ? 1 : mg, 1.0 + (n % 5000) / 100.0, QString::number(n % 100000),
                       QStringLiteral("2%1000000003").arg(n % 100000, 5, 10, QLatin1Char('0')),
                       QStringLiteral("Item %1\rFresh from the counter").arg(n),
                       QStringLiteral("Milk, salt, cultures, rennet"), isDeleted ? 1 : 0, record});
    }
    if (!ok) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db.lastError()));
        return false;
    }
    return tx.commit();
}

double msPerPage(zd::PluPageQuery& query, zd::PluPageModel& grid, const zd::PluCondition& condition, bool last,
                 int repeats, int* pageShown, int* pages)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i) {
        zd::PluCondition c = condition;
        int page = last ? 1 << 30 : 1;
        int count = 1;
        query.GetPLUPage(grid, page, count, c, true, false);
        *pageShown = page;
        *pages = count;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / repeats;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int saves = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 20;

    QTemporaryDir dir;
    // BENCH_KEEP keeps the generated root for a look at its query plans.
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("root: %s\n", qPrintable(dir.path()));
    }
    zd::RootMaker maker(dir.path(), QStringLiteral(ZD_BIN_DIR "/share"));
    if (!maker.make()) {
        std::fprintf(stderr, "cannot make a root: %s\n", qPrintable(maker.errorString()));
        return 1;
    }
    zd::paths::setRootDir(dir.path());
    zd::ini::writeString(zd::paths::mainIniPath(), QStringLiteral("Setting"), QStringLiteral("PLUPageSize"),
                         QStringLiteral("50"));
    zd::desk::Startup startup(nullptr, nullptr);
    if (!startup.InitApplication()) {
        std::fprintf(stderr, "cannot start the program on the root\n");
        return 1;
    }
    zd::desk::Program& program = startup.program();
    program.reporter.setShowBox(false);
    program.setUser(QStringLiteral("admin"), QStringLiteral("bench"));

    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!fill(program.connections.main(), plus))
        return 1;
    std::printf("filled %d PLUs in main group 1 (and %d elsewhere, 1000 deleted) in %.0f ms\n", plus, plus / 10,
                static_cast<double>(fillTimer.elapsed()));

    zd::PluPageModel grid(program.fieldTable);
    zd::PluPageQuery query(program.connections, program.fieldTable, 50);
    struct Node {
        const char* name;
        zd::PluCondition condition;
    };
    const Node nodes[] = {
        {"main group", {QStringLiteral("PLU_MG=?"), {1}}},
        {"department", {QStringLiteral("PLU_MG in ( select MG_no from MG where DP_no=? )"), {1}}},
        {"store", {}},
    };
    for (const Node& node : nodes) {
        int shown = 0;
        int pages = 0;
        const double first = msPerPage(query, grid, node.condition, false, repeats, &shown, &pages);
        const double last = msPerPage(query, grid, node.condition, true, repeats, &shown, &pages);
        std::printf("%-10s page 1: %7.2f ms   last page (%d of %d): %7.2f ms\n", node.name, first, shown, pages,
                    last);
    }
    {
        zd::PluCondition byName{QStringLiteral("PLU_Commodity like ? escape '\\' and PLU_MG=?"), {QStringLiteral("%Item 9999%"), 1}};
        int shown = 0;
        int pages = 0;
        const double ms = msPerPage(query, grid, byName, false, repeats, &shown, &pages);
        std::printf("name query in the main group: %7.2f ms (%d pages)\n", ms, pages);
    }

    zd::ScaleTextCodec codec;
    QWidget window;
    zd::desk::PluWorkspace workspace(program, &window);
    workspace.ListNodePLUs(QStringLiteral("MG1"));
    zd::desk::PluEditorPanel* panel = workspace.editor().panel();
    QElapsedTimer saveTimer;
    saveTimer.start();
    int saved = 0;
    for (int i = 0; i < saves; ++i) {
        const int number = plus + plus / 10 + 1000 + 1 + i;
        workspace.setCurrentMainGroup(1);
        workspace.NewPLU();
        panel->txtPluNo->setText(QString::number(number));
        panel->txtItemCode->setText(QString::number(number % 100000));
        panel->txtPrice->setText(QStringLiteral("12.50"));
        panel->txtPluName->setText(QStringLiteral("Saved %1").arg(number));
        if (workspace.SavePLU())
            ++saved;
    }
    const double seconds = static_cast<double>(saveTimer.nsecsElapsed()) / 1e9;
    std::printf("saved %d of %d PLUs through the editor in %.2f s: %.1f saves per second\n", saved, saves, seconds,
                saved / seconds);
    // Where a save's time goes: the reset of New, the list refresh and the
    // record build, each on its own.
    auto timed = [&](const char* what, const std::function<void()>& step) {
        QElapsedTimer t;
        t.start();
        const int n = 50;
        for (int i = 0; i < n; ++i)
            step();
        std::printf("  %-28s %7.2f ms\n", what, static_cast<double>(t.nsecsElapsed()) / 1e6 / n);
    };
    std::printf("parts of a save:\n");
    timed("New (editor reset)", [&] { workspace.NewPLU(); });
    timed("list refresh", [&] { workspace.RefreshPLUList(); });
    timed("scale record of one PLU", [&] {
        zd::records::PluRecordBuilder builder(program.connections.main(), codec, program.reporter, program.rootFolder);
        builder.CreatePLUData(QStringLiteral("SINGLE"), plus + plus / 10 + 1001);
    });
    const QString built = program.connections.main()
                              .scalar(QStringLiteral("SELECT count(*) FROM PLU WHERE PLU_No>? AND KVZBinData<>''"),
                                      {plus + plus / 10 + 1000})
                              .toString();
    std::printf("records built for the saved PLUs: %s\n", qPrintable(built));
    return saved == saves ? 0 : 1;
}
