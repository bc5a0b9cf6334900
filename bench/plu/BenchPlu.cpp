// What a user waits for at the PLU list and the editor, through the real main
// window on a generated database: 100,000 PLUs in one main group (10,000 in
// another, 1,000 marked deleted), a discount row for every fifth PLU.
//
// Lists: a node pressed in the tree (counted afresh and a page shown) on
// its first, middle and last page, then the pager's turns to those pages;
// name queries typed into the query box in the store and in the main group,
// likewise. Saves: new PLUs typed into the editor and saved, and PLUs with a
// discount opened, changed and saved; a save includes its record build and
// the tree and list update. Every figure is repeated (min / median / max) and
// printed beside its goal where the suite has one; beside each list figure
// with a goal, its plain-SQLite reference: the same count and page
// statements the list ran, through SQLite's own calls on the same
// connection, with the ratio. Exits 1 when a goal is missed.
//
// Usage: bench_plu [PLUs] [saves per kind] [repeats]
#include "bench/support/BenchRoot.h"
#include "bench/support/Figures.h"
#include "bench/support/PlainQuery.h"
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "desk/Program.h"
#include "desk/Startup.h"
#include "desk/main/MainWindow.h"
#include "common/NumberBox.h"
#include "common/PluPageQuery.h"
#include "desk/plu/PluEditor.h"
#include "desk/plu/PluEditorPanel.h"
#include "desk/plu/PluWorkspace.h"
#include "desk/store/StoreTreeView.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using zd::desk::MainWindow;
using zd::desk::PluWorkspace;
using zd::desk::StoreTreeView;

constexpr int kDeleted = 1000;

bool fill(zd::db::Database& db, int plus)
{
    zd::db::Transaction tx(db);
    bool ok = db.exec(QStringLiteral("DELETE FROM STORE")) && db.exec(QStringLiteral("DELETE FROM DEPT")) &&
              db.exec(QStringLiteral("DELETE FROM MG")) && db.exec(QStringLiteral("DELETE FROM PLU")) &&
              db.exec(QStringLiteral("DELETE FROM DISCOUNT"));
    ok = ok && db.exec(QStringLiteral("INSERT INTO STORE (ST_No,ST_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat) "
                                      "VALUES (1,'Shop',2,0,3,7,'EAN',2)"));
    ok = ok && db.exec(QStringLiteral("INSERT INTO DEPT (DP_No,DP_Name,ST_No,BarFormat) VALUES (1,'Fresh',1,-1),(2,'Dry',1,-1)"));
    ok = ok && db.exec(QStringLiteral("INSERT INTO MG (MG_No,DP_No,MG_Name,BarFormat) VALUES (1,1,'Fruit',-1),(2,2,'Bread',-1)"));
    ok = ok && db.exec(QStringLiteral("INSERT OR REPLACE INTO BARCODE_LIST (BAR_Code,BAR_Type,ItemNum,FlagStat,DigitalNum,IsUsed) "
                                      "VALUES (7,'EAN',5,'19',13,1)"));
    zd::db::Statement plu = db.prepare(QStringLiteral(
        "INSERT INTO PLU (PLU_No,PLU_MG,PLU_UPrice,PLU_Cost,PLU_LBFormat1,PLU_BarFormat,PLU_ItemCode,PLU_EANData,"
        "PLU_SBDate,PLU_UBDate,PLU_Tare,PLU_QTY,PLU_CommFonts,PLU_Commodity,PLU_IngreFonts,PLU_Ingredient,"
        "Stat1_Unit,Stat2_PLUStatB2B,Stat2_Discount,PLU_DELETE,KVZBinData) "
        "VALUES (?,?,?,0.75,2,7,?,?,3,5,12,1,'3,3',?,'3',?,0,1,?,?,'')"));
    zd::db::Statement discount = db.prepare(QStringLiteral(
        "INSERT INTO DISCOUNT (PLU_No,Dis_SDate,Dis_STime,Dis_EDate,Dis_ETime,Dis_FirstLIM,Dis_Within1stLIM,"
        "Dis_SecondLIM,Dis_Within2ndLIM,Dis_Type,Dis_MarkDown) "
        "VALUES (?,'2024-12-01','08:00:00','2024-12-31','20:00:00',1.5,0.5,3,1,1,2)"));
    const int others = plus / 10;
    for (int n = 1; n <= plus + others + kDeleted && ok; ++n) {
        const int mg = n <= plus ? 1 : 2;
        const bool isDeleted = n > plus + others;
        const bool discounted = n % 5 == 0 && !isDeleted;
        ok = plu.exec({n, mg, 1.0 + (n % 5000) / 100.0, QString::number(n % 100000),
                       QStringLiteral("2%1000000003").arg(n % 100000, 5, 10, QLatin1Char('0')),
                       QStringLiteral("Item %1\rFresh from the counter").arg(n),
                       QStringLiteral("Milk, salt, cultures, rennet"), discounted ? 1 : 0, isDeleted ? 1 : 0});
        if (ok && discounted)
            ok = discount.exec({n});
    }
    if (!ok) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db.lastError()));
        return false;
    }
    return tx.commit();
}

double msOf(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

class Bench {
public:
    Bench(MainWindow& window, int repeats) : m_window(window), m_repeats(repeats) {}

    bench::Goals goals;

    // The figure against its goal, with the reference beside it: the count
    // and page statements the list ran last, through SQLite alone; for a
    // page read by the ids of a list that counted nothing, the statement
    // that reads those ids through SQLite instead of the count (a name query
    // finds them among the names it keeps).
    void check(const char* what, const std::vector<double>& figures, const char* goalText, double goalMs)
    {
        const zd::PluPageQuery& query = *ws().pageQuery();
        const bool byIds = query.lastCountStatement().isEmpty()
                           && query.lastPageStatement().contains(QStringLiteral(" where rowid in ("));
        std::vector<double> reference;
        for (int i = 0; i < m_repeats; ++i) {
            sqlite3* db = m_window.program().connections.main().handle();
            double ms = bench::plainQueryMs(db, query.lastPageStatement(), query.lastPageParams());
            if (!query.lastCountStatement().isEmpty())
                ms += bench::plainQueryMs(db, query.lastCountStatement(), query.lastCountParams());
            if (byIds)
                ms += bench::plainQueryMs(db, query.lastIdStatement(), query.lastIdParams());
            reference.push_back(ms);
        }
        const bench::Figures f = bench::figuresOf(figures);
        goals.check(what, f, "ms", "%.2f", goalText, f.median < goalMs);
        std::printf("    %-40s %s ms\n",
                    byIds ? "reference: its ids and page, SQLite" : "reference: its last statements, SQLite",
                    bench::spread(bench::figuresOf(reference)).c_str());
        std::printf("    %-40s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(figures, reference))).c_str());
    }

    PluWorkspace& ws() { return *m_window.pluWorkspace(); }
    zd::desk::PluEditorPanel& editor() { return *ws().editor().panel(); }
    template <class W>
    W* find(QWidget* frame, const char* name) { return frame->findChild<W*>(QString::fromLatin1(name)); }

    void press(const QString& key)
    {
        QTreeWidgetItem* node = m_window.storeTree()->findByKey(key);
        m_window.storeTree()->selectNode(node);
        m_window.ListNodePLUs(node);
    }
    // The page box as the user types into it and leaves it.
    void typePage(int page)
    {
        auto* box = find<QLineEdit>(ws().pageFrame(), "txtPageNo");
        box->setText(QString::number(page));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    void typeName(const QString& name)
    {
        auto* box = find<QLineEdit>(ws().queryFrame(), "txtQueryByPLUName");
        box->setText(name);
        emit box->returnPressed();
    }
    int middle() const { return (ws_pageCount() + 1) / 2; }
    int ws_pageCount() const { return m_window.pluWorkspace()->pageCount(); }

    // A list read afresh: another list shown before, on the page that the
    // list then keeps (the page carries over, clamped to the new count).
    bench::Figures fresh(const std::function<void()>& other, const std::function<void()>& list, int page)
    {
        std::vector<double> ms;
        for (int i = 0; i < m_repeats; ++i) {
            other();
            typePage(page);
            ms.push_back(msOf(list));
        }
        return bench::figuresOf(ms);
    }
    std::vector<double> turnTimes(const std::function<void()>& turn)
    {
        std::vector<double> ms;
        for (int i = 0; i < m_repeats; ++i) {
            typePage(1);
            ms.push_back(msOf(turn));
        }
        return ms;
    }
    bench::Figures turns(const std::function<void()>& turn) { return bench::figuresOf(turnTimes(turn)); }

    void lists()
    {
        std::printf("\nPLU lists through the main window, ms (min / median / max of %d)\n", m_repeats);
        struct Node {
            const char* name;
            const char* key;
            const char* other;
            const char* goal; // of the last page read afresh, or nullptr
            double goalMs;
        };
        const Node nodes[] = {
            {"main group", "MG1", "MG2", nullptr, 0},
            {"department", "Dept1", "Dept2", "under 15 ms", 15},
            {"store", "Root", "MG2", nullptr, 0},
        };
        for (const Node& n : nodes) {
            press(QString::fromLatin1(n.key));
            const int pages = ws_pageCount();
            const int mid = (pages + 1) / 2;
            const auto other = [&] { press(QString::fromLatin1(n.other)); };
            const auto list = [&] { press(QString::fromLatin1(n.key)); };
            const bench::Figures first = fresh(other, list, 1);
            const bench::Figures middlePage = fresh(other, list, mid);
            // The other node has fewer pages: its page box takes the last
            // page of this one only after this one was listed there.
            std::vector<double> last;
            for (int i = 0; i < m_repeats; ++i) {
                press(QString::fromLatin1(n.key));
                typePage(pages);
                other();
                typePage(pages);
                last.push_back(msOf(list));
            }
            const bench::Figures lastPage = bench::figuresOf(last);
            std::printf("%-10s pressed, read afresh: page 1 %s, middle %s, last (%d) %s\n", n.name,
                        bench::spread(first).c_str(), bench::spread(middlePage).c_str(), pages,
                        bench::spread(lastPage).c_str());
            if (n.goal)
                check("  last page of a department's list, afresh", last, n.goal, n.goalMs);
            press(QString::fromLatin1(n.key));
            const bench::Figures toMiddle = turns([&] { typePage(mid); });
            const std::vector<double> toLast =
                turnTimes([&] { QTest_click(find<QPushButton>(ws().pageFrame(), "cmdLastPage")); });
            std::printf("%-10s pager: to the middle %s, to the last page %s\n", n.name,
                        bench::spread(toMiddle).c_str(), bench::spread(bench::figuresOf(toLast)).c_str());
            if (n.goal)
                check("  last page of a department's list, pager", toLast, n.goal, n.goalMs);
        }
    }

    void names()
    {
        std::printf("\nName queries typed into the query box, ms (min / median / max of %d)\n", m_repeats);
        struct Query {
            const char* what;
            const char* node;
            const char* name;
        };
        const Query queries[] = {
            {"\"Item 5\" in the store", "Root", "Item 5"},
            {"\"Item 5\" in the main group", "MG1", "Item 5"},
            {"\"Item 9999\" in the main group", "MG1", "Item 9999"},
            {"\"counter\" in the department", "Dept1", "counter"},
        };
        for (const Query& q : queries) {
            press(QString::fromLatin1(q.node));
            typeName(QString::fromLatin1(q.name));
            const int pages = ws_pageCount();
            const int mid = (pages + 1) / 2;
            // A query typed anew is read afresh: other queries first, a long
            // one that is counted and a short one that is kept whole.
            const auto other = [&] {
                typeName(QStringLiteral("Item 7"));
                typeName(QStringLiteral("Item 77777"));
            };
            const auto query = [&] { typeName(QString::fromLatin1(q.name)); };
            std::printf("%s (%d pages)\n", q.what, pages);
            const char* whats[] = {"  page 1, typed anew", "  middle page, typed anew", "  last page, typed anew"};
            int which = 0;
            for (int page : {1, mid, pages}) {
                std::vector<double> ms;
                for (int i = 0; i < m_repeats; ++i) {
                    query();
                    typePage(page);
                    other();
                    typePage(page);
                    ms.push_back(msOf(query));
                }
                check(whats[which++], ms, "under 25 ms", 25);
            }
            query();
            check("  middle page, page box", turnTimes([&] { typePage(mid); }), "under 25 ms", 25);
            check("  last page, pager",
                  turnTimes([&] { QTest_click(find<QPushButton>(ws().pageFrame(), "cmdLastPage")); }), "under 25 ms",
                  25);
        }
    }

    // The first name query after the data changed: a save in this window
    // (a price changed, or a name), or another program's commit of the
    // everyday few changes (ten prices and a name, as a host import writes
    // them). Beside each, one plain LIKE pass over the names through SQLite,
    // measured after it in the same run: what the query would cost without
    // the names kept in memory. The list must count what its condition
    // selects, or the figure means nothing.
    void afterChanges(int firstPlu)
    {
        std::printf("\nThe first name query after a change, ms (min / median / max of %d)\n", m_repeats);
        const QString part = QStringLiteral("Item 5");
        zd::db::Database& main = m_window.program().connections.main();
        const QString likePass = QStringLiteral("select rowid,PLU_No from PLU where PLU_DELETE=0 and PLU_Commodity "
                                                "like ? escape '\\' order by PLU_No");
        const QVariantList likeParams{QStringLiteral("%") + zd::PluPageQuery::escapeLike(part) + u'%'};
        const auto likeMs = [&] { return bench::plainQueryMs(main.handle(), likePass, likeParams); };
        const auto listTrue = [&](const char* what) {
            const int rows = main.scalar(QStringLiteral("select count(*) from PLU where PLU_DELETE=0 and PLU_MG=1 "
                                                        "and PLU_Commodity like ? escape '\\'"),
                                         likeParams)
                                 .toInt();
            if (ws_pageCount() != (rows + 49) / 50)
                goals.failed(what);
        };
        press(QStringLiteral("MG1"));

        std::vector<double> saved;
        std::vector<double> savedReference;
        for (int i = 0; i < m_repeats; ++i) {
            typeName(QStringLiteral("Item 7"));
            const int number = firstPlu + 10 * i;
            ws().OpenPLU(number);
            editor().txtPrice->setText(QStringLiteral("%1.75").arg(3 + i % 5));
            if (i % 2 == 1)
                editor().txtPluName->setText(QStringLiteral("Item 5 renamed %1").arg(number));
            QTest_click(editor().cmdSavePLU);
            saved.push_back(msOf([&] { typeName(part); }));
            listTrue("a name query after a save lists other PLUs than its condition selects");
            savedReference.push_back(likeMs());
        }
        const bench::Figures f = bench::figuresOf(saved);
        goals.check("after a save in this window", f, "ms", "%.2f", "under 25 ms", f.median < 25);
        std::printf("    %-40s %s ms\n", "reference: one LIKE pass, SQLite",
                    bench::spread(bench::figuresOf(savedReference)).c_str());

        zd::db::Database other;
        if (!other.open(main.path())) {
            goals.failed("cannot open the database as another program");
            return;
        }
        zd::db::Statement price = other.prepare(QStringLiteral("update PLU set PLU_UPrice=? where PLU_No=?"));
        zd::db::Statement name = other.prepare(QStringLiteral("update PLU set PLU_Commodity=? where PLU_No=?"));
        std::vector<double> committed;
        std::vector<double> committedReference;
        for (int i = 0; i < m_repeats; ++i) {
            typeName(QStringLiteral("Item 7"));
            const int number = firstPlu + 1 + 10 * i;
            {
                zd::db::Transaction tx(other);
                bool ok = true;
                for (int k = 0; k < 10 && ok; ++k)
                    ok = price.exec({4.5 + i, number + 1000 + 17 * k});
                ok = ok && name.exec({QStringLiteral("Item 5 from the host %1").arg(number), number});
                if (!ok || !tx.commit()) {
                    goals.failed("another program's changes were not written");
                    return;
                }
            }
            committed.push_back(msOf([&] { typeName(part); }));
            listTrue("a name query after another program's commit lists other PLUs than its condition selects");
            committedReference.push_back(likeMs());
        }
        const bench::Figures c = bench::figuresOf(committed);
        const bench::Figures r = bench::figuresOf(committedReference);
        goals.check("after another program's commit", c, "ms", "%.2f", "at most 1.5 x one LIKE pass",
                    c.median <= 1.5 * r.median);
        std::printf("    %-40s %s ms\n", "reference: one LIKE pass, SQLite", bench::spread(r).c_str());
        std::printf("    %-40s %s\n", "ratio",
                    bench::spread(bench::figuresOf(bench::ratiosOf(committed, committedReference))).c_str());
    }

    // Saves through the editor's buttons: each figure is one Save click, its
    // record build and the tree and list update included.
    bool saves(int count, int firstNumber, int discounted)
    {
        std::printf("\nSaves through the editor, %d of each kind\n", count);
        press(QStringLiteral("MG1"));
        std::vector<double> fresh;
        int saved = 0;
        for (int i = 0; i < count; ++i) {
            const int number = firstNumber + i;
            QTest_click(editor().cmdNewPLU);
            editor().txtPluNo->setText(QString::number(number));
            editor().txtItemCode->setText(QString::number(number % 100000));
            editor().txtPrice->setText(QStringLiteral("12.50"));
            editor().txtPluName->setText(QStringLiteral("Saved %1").arg(number));
            fresh.push_back(msOf([&] { QTest_click(editor().cmdSavePLU); }));
            saved += ws().openedPluNo() == number ? 1 : 0;
        }
        std::vector<double> again;
        for (int i = 0; i < count; ++i) {
            const int number = discounted + 5 * i;
            ws().OpenPLU(number);
            editor().txtPrice->setText(QStringLiteral("%1.25").arg(2 + i % 7));
            again.push_back(msOf([&] { QTest_click(editor().cmdSavePLU); }));
        }
        const bench::Figures newOnes = bench::figuresOf(fresh);
        const bench::Figures existing = bench::figuresOf(again);
        std::printf("new PLU, ms per save                         %s\n", bench::spread(newOnes).c_str());
        std::printf("PLU with a discount opened and saved, ms     %s\n", bench::spread(existing).c_str());
        const bench::Figures rateNew{1000 / newOnes.max, 1000 / newOnes.median, 1000 / newOnes.min};
        const bench::Figures rateOld{1000 / existing.max, 1000 / existing.median, 1000 / existing.min};
        goals.check("saves per second, new PLUs", rateNew, "/s", "%.1f", "at least 100/s", rateNew.median >= 100);
        goals.check("saves per second, PLUs with a discount", rateOld, "/s", "%.1f", "at least 100/s",
                    rateOld.median >= 100);
        const int records = m_window.program()
                                .connections.main()
                                .scalar(QStringLiteral("SELECT count(*) FROM PLU WHERE PLU_No>=? AND KVZBinData<>''"),
                                        {firstNumber})
                                .toInt();
        std::printf("saved %d of %d new PLUs, %d with their scale record\n", saved, count, records);
        return saved == count && records == count;
    }

private:
    static void QTest_click(QPushButton* button) { button->click(); }

    MainWindow& m_window;
    int m_repeats;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's placement goes to a settings folder of the run's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int plus = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int saves = argc > 2 ? std::atoi(argv[2]) : 200;
    const int repeats = argc > 3 ? std::max(5, std::atoi(argv[3])) : 9;

    QTemporaryDir dir;
    // BENCH_KEEP keeps the generated root for a look at its query plans.
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("root: %s\n", qPrintable(dir.path()));
    }
    if (!bench::makeRoot(dir))
        return 1;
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

    const double fillMs = msOf([&] {
        if (!fill(program.connections.main(), plus))
            std::exit(1);
    });
    std::printf("filled %d PLUs in main group 1 (%d in main group 2, %d deleted, a discount on every fifth) in %.0f ms\n",
                plus, plus / 10, kDeleted, fillMs);

    MainWindow window(program, [] { return QString(); });
    window.Load();
    window.resize(1366, 768);
    window.show();
    QApplication::processEvents();

    Bench bench(window, repeats);
    bench.lists();
    bench.names();
    bench.afterChanges(5);
    if (!bench.saves(saves, plus + plus / 10 + kDeleted + 1, 5))
        bench.goals.failed("not every new PLU was saved with its record");
    window.close();
    return bench.goals.finish();
}
