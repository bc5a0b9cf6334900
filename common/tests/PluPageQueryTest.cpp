/*
 * These tests run PluPageQuery against a real database in a temporary root and check the pages it
 * puts into a PluPageModel. A call takes a condition, a wanted page and the grid's sort order,
 * fills the grid with that page and writes back the clamped page and the page count. The query
 * object remembers its last condition, and "redo" repeats it, so the order of calls within a test
 * matters. Several tests compare the faster ways of reading, by ids, from the end or from names
 * kept in memory, with a plain reading of the same list, since the shown rows must not depend on
 * the way taken.
 */
#include "common/DbConnections.h"
#include "common/PluFieldTable.h"
#include "common/PluPageQuery.h"
#include "platform/db.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

using namespace zd;

namespace {
// The members are built in the order they are declared and destroyed in reverse: the connections
// use the reporter, and the grid and the query use the fields, so the order must stay. Pages hold
// 50 rows unless a test sets another size.
class PluPageQueryTest : public ::testing::Test {
protected:
    // A fatal failure here keeps GoogleTest from running the test body, so the tests need not
    // check the root or the connection again.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_db.InitDBConnection(true));
    }

    // PLUs 1..count in main group mg, price = number, name "Item <n>".
    void addPlus(int from, int count, int mg = 1)
    {
        // Numbers start at from: addPlus(100, 60) writes 100 to 159. The cost n % 3 gives equal
        // values on purpose, for the sort tests. PLU_DELETE is left to the column's default, which
        // must be 0 for the rows to be listed.
        db::Transaction tx(m_db.main());
        db::Statement st = m_db.main().prepare(
            "insert into PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_Commodity, PLU_Cost) values (?,?,?,?,?)");
        for (int n = from; n < from + count; ++n)
            ASSERT_TRUE(st.exec({n, mg, n, QString("Item %1").arg(n), n % 3}));
        ASSERT_TRUE(tx.commit());
    }
    // The numbers of the page now in the grid, not of the whole list.
    QList<qint64> shownNumbers() const
    {
        QList<qint64> out;
        for (int r = 0; r < m_grid.recordCount(); ++r)
            out << m_grid.pluNoAt(r);
        return out;
    }
    // Takes the condition by value, because GetPLUPage may change the one it is given; tests that
    // look at that change call it directly. page is both the wish and the answer. The first PLU
    // number is returned only when first is set, otherwise 0.
    qint32 list(PluCondition condition, int& page, int& count, bool remember = true, bool first = false)
    {
        return m_query.GetPLUPage(m_grid, page, count, condition, remember, first);
    }

    test::TempRoot m_root;
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_reporter};
    PluFieldTable m_fields;
    PluPageModel m_grid{m_fields};
    PluPageQuery m_query{m_db, m_fields, 50};
};
} // namespace

TEST_F(PluPageQueryTest, PagesAreCountedAndClampedAndReadOneByOne)
{
    addPlus(1, 120);
    struct Case {
        const char* what;
        int asked;
        int shown;
        qint64 firstRow;
        int rows;
    };
    // 120 rows in pages of 50 make three pages of 50, 50 and 20 rows; any page asked for is
    // brought into 1 to 3.
    const Case cases[] = {
        {"first page", 1, 1, 1, 50},
        {"middle page", 2, 2, 51, 50},
        {"last page holds the rest", 3, 3, 101, 20},
        {"page 0 shows page 1", 0, 1, 1, 50},
        {"a negative page shows page 1", -4, 1, 1, 50},
        {"a page beyond the last shows the last", 9, 3, 101, 20},
    };
    for (const Case& c : cases) {
        int page = c.asked;
        int count = 0;
        EXPECT_EQ(list({}, page, count), 0) << c.what;
        EXPECT_EQ(page, c.shown) << c.what;
        EXPECT_EQ(count, 3) << c.what;
        ASSERT_EQ(m_grid.recordCount(), c.rows) << c.what;
        EXPECT_EQ(m_grid.pluNoAt(0), c.firstRow) << c.what;
        EXPECT_EQ(m_grid.record(0).size(), PluFieldTable::kMainCount) << c.what;
    }
    // Only the page's rows are read.
    EXPECT_TRUE(m_query.lastPageStatement().endsWith(" limit ? offset ?"));
}

// A list in PLU number order is read a page at a time from the index: a
// query not yet counted reads the page asked for and counts the rows after
// it, a counted one reads a page from the nearer end, a list that fits on one
// page is kept as its ids, and a list whose places were asked for reads its
// pages by their ids. Whichever way, the pages, their count and the first PLU
// are those of the whole list.
TEST_F(PluPageQueryTest, PagesInNumberOrderAreTheWholeListWhicheverWayTheyAreRead)
{
    // Numbers with gaps, written out of order, some deleted, some in
    // another main group.
    for (int n = 237; n >= 1; --n) {
        // The numbers are 3 to 711 in steps of 3. Of the 237 rows 33 go to main group 2 and 21 are
        // marked deleted, 3 of them in both, which leaves 216 listed, 30 of them in group 2.
        const int mg = n % 7 == 0 ? 2 : 1;
        ASSERT_TRUE(m_db.main().exec("insert into PLU (PLU_No, PLU_MG, PLU_Commodity, PLU_DELETE) values (?,?,?,?)",
                                     {n * 3, mg, QString("Item %1").arg(n), n % 11 == 0 ? 1 : 0}));
    }
    // The reference: the full list read by one plain statement, past PluPageQuery. The brackets
    // keep the deleted filter in force for the whole condition.
    const auto whole = [&](const PluCondition& c) {
        QList<qint64> out;
        const QString where = c.isEmpty() ? QString() : "(" + c.text() + ") and ";
        auto rs = m_db.main().query("select PLU_No from PLU where " + where + "PLU_DELETE=0 order by PLU_No", c.params());
        for (const auto& row : rs->rows())
            out << row.value(0).toLongLong();
        return out;
    };
    struct Case {
        const char* what;
        PluCondition condition;
        int pageSize;
    };
    // The sizes are chosen for their edges. The whole store gives 5 pages, group 2 gives 30 pages
    // of one row, PLU_No<60 leaves 18 rows on a page of 50, and numbers up to 12 in group 1 are
    // exactly 4 rows on a page of 4.
    const Case cases[] = {
        {"the whole store", {}, 50},
        {"a main group", {"PLU_MG=?", {1}}, 50},
        {"pages of one row", {"PLU_MG=?", {2}}, 1},
        {"a name", {"PLU_Commodity like ? escape '\\'", {"%Item 1%"}}, 20},
        {"a list of one page", {"PLU_No<?", {60}}, 50},
        {"a list that fills its page", {"PLU_No<=? and PLU_MG=1", {12}}, 4},
        {"an empty list", {"PLU_MG=?", {9}}, 50},
    };
    for (const Case& c : cases) {
        const QList<qint64> all = whole(c.condition);
        // Rounded up: (216 + 49) / 50 is 5. An empty list still counts as one page.
        const int pages = all.isEmpty() ? 1 : static_cast<int>((all.size() + c.pageSize - 1) / c.pageSize);
        // mid() stops at the end of the list, so a short last page and an empty list need no case
        // of their own. first is that of the whole list, whatever page is shown.
        const auto expectPage = [&](int page, int shownPage, int count, qint32 first, const std::string& how) {
            EXPECT_EQ(count, pages) << c.what << ", " << how;
            EXPECT_EQ(shownPage, page) << c.what << ", " << how;
            EXPECT_EQ(shownNumbers(), all.mid((page - 1) * c.pageSize, c.pageSize)) << c.what << ", " << how;
            EXPECT_EQ(first, all.isEmpty() ? 0 : all.front()) << c.what << ", " << how;
        };
        m_query.setPageSize(c.pageSize);
        // Each page asked for first, and a page beyond the end.
        for (int asked = pages + 2; asked >= 0; --asked) {
            int page = 1;
            int count = 0;
            // Another condition in between replaces the remembered one, so each page below is
            // asked of a query that has not been counted yet. Without it only the first round
            // would take that way.
            list({"PLU_MG=?", {99}}, page, count);
            page = asked;
            const qint32 first = list(c.condition, page, count, true, true);
            expectPage(qBound(1, asked, pages), page, count, first, "asked first for page " + std::to_string(asked));
        }
        // Then every page of the counted list, in both directions.
        for (int turn = 1; turn <= 2 * pages; ++turn) {
            // Goes up and back down: with 3 pages the order is 1, 2, 3, 3, 2, 1, so the last page
            // is also asked for twice in a row.
            const int asked = turn <= pages ? turn : 2 * pages - turn + 1;
            int page = asked;
            int count = 0;
            const qint32 first = list(PluCondition::redo(), page, count, true, true);
            expectPage(asked, page, count, first, "turned to page " + std::to_string(asked));
            // Only a list shorter than its page must be kept whole; one that fills its page
            // exactly is not held to this.
            if (!all.isEmpty() && all.size() < c.pageSize)
                EXPECT_TRUE(m_query.lastPageStatement().contains(" where rowid in (")) << c.what << ": kept whole";
        }
        // And once its places were asked for, by its ids.
        if (!all.isEmpty()) {
            // Positions count from 0, so the last PLU stands at size - 1. Asking for one switches
            // the query to reading by ids, which is why this comes after the turning loop: before
            // it, that loop would test this way instead.
            EXPECT_EQ(m_query.rememberedPosition(static_cast<qint32>(all.back())), all.size() - 1) << c.what;
            for (int asked = pages; asked >= 1; --asked) {
                int page = asked;
                int count = 0;
                const qint32 first = list(PluCondition::redo(), page, count, true, true);
                expectPage(asked, page, count, first, "by ids, page " + std::to_string(asked));
                EXPECT_TRUE(m_query.lastPageStatement().contains(" where rowid in (")) << c.what;
            }
        }
    }
    // The last page of a long counted list was read from its end.
    m_query.setPageSize(10);
    // 216 rows in pages of 10 make 22 pages, the last with 6 rows. The first call counts the list,
    // so that the redo of the last page can start from the end. Its rows must be turned round
    // again: the last one shown is the highest number, 711.
    int page = 1;
    int count = 0;
    list({}, page, count);
    page = count;
    list(PluCondition::redo(), page, count);
    EXPECT_TRUE(m_query.lastPageStatement().contains(" order by PLU_No DESC limit ? offset ?"));
    EXPECT_EQ(m_grid.pluNoAt(m_grid.recordCount() - 1), whole({}).back());
}

TEST_F(PluPageQueryTest, OddRowsOfAPageAreTinted)
{
    addPlus(1, 120);
    int page = 3;
    int count = 0;
    list({}, page, count);
    ASSERT_EQ(m_grid.recordCount(), 20);
    for (int r = 0; r < m_grid.recordCount(); ++r) {
        // An invalid colour means the row has none of its own. Page 3 begins at place 100, an even
        // one, so counting from the page or from the whole list tints the same rows.
        EXPECT_EQ(m_grid.recordColor(r).isValid(), r % 2 == 1) << "row " << r;
        if (r % 2 == 1) {
            EXPECT_EQ(m_grid.recordColor(r), QColor(230, 230, 255));
        }
    }
    // Rows 102, 104, ... of the whole list are the tinted ones on page 3.
    EXPECT_EQ(m_grid.pluNoAt(1), 102);
}

TEST_F(PluPageQueryTest, DeletedPlusAreNeverListedNorCounted)
{
    addPlus(1, 60);
    ASSERT_TRUE(m_db.QueryZoltDB("update PLU set PLU_DELETE=1 where PLU_No<=11").has_value());
    int page = 9;
    int count = 0;
    // 49 of the 60 rows remain, which fit on one page; were the deleted ones counted there would
    // be two. Page 9 is clamped to it, and the first PLU is 12, not 1.
    EXPECT_EQ(list({}, page, count, true, true), 12);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(m_grid.recordCount(), 49);
    EXPECT_EQ(m_grid.pluNoAt(0), 12);

    // Also under a condition of the caller's.
    page = 1;
    list({"PLU_No<?", {20}}, page, count);
    EXPECT_EQ(shownNumbers(), QList<qint64>({12, 13, 14, 15, 16, 17, 18, 19}));
    // The brackets matter for a condition with an "or": without them the deleted filter would bind
    // to its last part only.
    EXPECT_TRUE(m_query.rememberedPluStatement().contains("Where (PLU_No<?) and PLU_DELETE=0"));
}

TEST_F(PluPageQueryTest, AnEmptyResultIsPageOneOfOne)
{
    addPlus(1, 5);
    int page = 4;
    int count = 7;
    // Both values passed in are stale, so the 1 of 1 below must have been written by the call.
    EXPECT_EQ(list({"PLU_MG=?", {99}}, page, count, true, true), 0);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(m_grid.recordCount(), 0);
}

TEST_F(PluPageQueryTest, RedoRepeatsTheRememberedQueryOnTheClampedPage)
{
    // One row more than two full pages, so that page 3 hangs on PLU 101 alone.
    addPlus(1, 101);
    int page = 3;
    int count = 0;
    list({"PLU_MG=?", {1}}, page, count);
    ASSERT_EQ(page, 3);
    ASSERT_EQ(m_grid.recordCount(), 1);

    // The only row of the last page goes: a refresh shows the page before.
    ASSERT_TRUE(m_db.QueryZoltDB("delete from PLU where PLU_No=101").has_value());
    // The word is taken in any letter case. page is set back to 3 each round, since the call
    // before has clamped it to 2.
    for (const char* word : {"redo", "REDO", "Redo"}) {
        PluCondition redo{word, {}};
        page = 3;
        // Called directly, not through list(), so that the caller's own condition can be looked at
        // afterwards.
        m_query.GetPLUPage(m_grid, page, count, redo, true, false);
        EXPECT_EQ(page, 2) << word;
        EXPECT_EQ(count, 2) << word;
        EXPECT_EQ(m_grid.pluNoAt(0), 51) << word;
        EXPECT_EQ(redo.text(), QString(word)) << "the caller's condition stays";
    }

    // A query that is not remembered leaves the remembered one in place.
    page = 1;
    // Remember is off: this one-row list is shown, yet the redo after it must bring back the 50
    // rows of main group 1.
    list({"PLU_No=?", {7}}, page, count, false);
    EXPECT_EQ(shownNumbers(), QList<qint64>({7}));
    page = 1;
    list(PluCondition::redo(), page, count);
    EXPECT_EQ(m_grid.recordCount(), 50);
}

TEST_F(PluPageQueryTest, RedoBeforeAnyQueryClearsTheConditionAndListsEverything)
{
    addPlus(1, 3);
    ASSERT_TRUE(m_db.QueryZoltDB("update PLU set PLU_DELETE=1 where PLU_No=2").has_value());
    PluCondition redo = PluCondition::redo();
    int page = 1;
    int count = 0;
    // With nothing to repeat, "redo" is emptied in the caller's condition and works as no
    // condition at all. The deleted filter still applies, so PLU 2 is missing.
    m_query.GetPLUPage(m_grid, page, count, redo, false, false);
    EXPECT_TRUE(redo.text().isEmpty());
    EXPECT_EQ(shownNumbers(), QList<qint64>({1, 3}));
    EXPECT_TRUE(m_query.rememberedPluStatement().isEmpty()) << "remember flag not set";

    // The call above has emptied the word, so it must be set again.
    redo = PluCondition::redo();
    m_query.GetPLUPage(m_grid, page, count, redo, true, false);
    EXPECT_TRUE(m_query.rememberedPluStatement().endsWith(" where PLU_DELETE=0 "));
}

TEST_F(PluPageQueryTest, WithoutASortColumnTheListIsInPluNumberOrder)
{
    // Written out of order, and PLU 2 written anew as a save does.
    addPlus(3, 2);
    // The rows end up written in the order 3, 4, 1, 2. A list that merely followed the order of
    // writing would show that instead of 1 to 4.
    addPlus(1, 2, 2);
    m_db.main().exec("delete from PLU where PLU_No=2");
    addPlus(2, 1);
    int page = 1;
    int count = 0;
    EXPECT_EQ(list({}, page, count, true, true), 1);
    EXPECT_EQ(shownNumbers(), QList<qint64>({1, 2, 3, 4}));
    m_query.setPageSize(3);
    page = 2;
    list(PluCondition::redo(), page, count);
    EXPECT_EQ(shownNumbers(), QList<qint64>({4}));

    // Rows a sort column leaves equal follow their PLU numbers too.
    m_grid.setSortColumns({{7, true}});
    page = 1;
    list({}, page, count);
    // Only PLU 1 is in main group 2; PLU 2 was written anew into group 1 with 3 and 4. The three
    // equal rows fill the page in number order and PLU 1 falls to the next page.
    EXPECT_EQ(shownNumbers(), QList<qint64>({2, 3, 4}));
}

TEST_F(PluPageQueryTest, TheSortOrderOfTheGridOrdersTheQuery)
{
    addPlus(1, 9);
    // Cost is n % 3: sort by cost, then by price descending.
    m_grid.setSortColumns({{13, true}, {2, false}});
    // In a sort column true is ascending and false descending; the numbers are field positions,
    // here 13 for the cost and 2 for the price.
    EXPECT_EQ(PluPageQuery::orderPart(m_fields, m_grid.sortColumns()), " order by PLU_Cost ,PLU_UPrice DESC");
    int page = 1;
    int count = 0;
    EXPECT_EQ(list({}, page, count, true, true), 9) << "the first row of the whole sorted result";
    EXPECT_TRUE(m_query.rememberedPluStatement().endsWith(" order by PLU_Cost ,PLU_UPrice DESC"));
    // Cost 0 has 9, 6, 3, cost 1 has 7, 4, 1 and cost 2 has 8, 5, 2, each by falling price.
    EXPECT_EQ(shownNumbers(), QList<qint64>({9, 6, 3, 7, 4, 1, 8, 5, 2}));

    m_query.setPageSize(4);
    page = 2;
    list(PluCondition::redo(), page, count);
    EXPECT_EQ(count, 3);
    // Page 2 of four rows skips 9, 6, 3, 7 of the order above and cuts across the cost groups, so
    // the sort must come before the paging.
    EXPECT_EQ(shownNumbers(), QList<qint64>({4, 1, 8, 5}));
}

TEST_F(PluPageQueryTest, APlusPositionInTheRememberedListGivesItsPage)
{
    // A position needs a remembered list; before the first query there is none, and the answer is
    // empty, not 0, which would be the first place.
    EXPECT_FALSE(m_query.rememberedPosition(1).has_value()) << "nothing remembered yet";
    addPlus(1, 9);
    addPlus(20, 3, 2);
    // Cost is n % 3: sort by cost, then by price descending, as the pages show it.
    m_grid.setSortColumns({{13, true}, {2, false}});
    int page = 1;
    int count = 0;
    list({QStringLiteral("PLU_MG=?"), {1}}, page, count);
    const QList<qint64> order = {9, 6, 3, 7, 4, 1, 8, 5, 2};
    // The places follow the sort order, not the numbers: PLU 9 is at 0 and PLU 2 at 8.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(m_query.rememberedPosition(static_cast<qint32>(order[i])), i) << order[i];
    EXPECT_FALSE(m_query.rememberedPosition(20).has_value()) << "another main group";
    EXPECT_FALSE(m_query.rememberedPosition(99).has_value()) << "no such PLU";
    // Changed past the query, without notePluChanged(), so the answer must not rest on places
    // found before the change.
    ASSERT_TRUE(m_db.main().exec("update PLU set PLU_DELETE=1 where PLU_No=4"));
    EXPECT_FALSE(m_query.rememberedPosition(4).has_value()) << "a deleted PLU is not listed";
}

TEST_F(PluPageQueryTest, HeaderClicksBuildTheSortOrder)
{
    struct Click {
        int field;
        bool ctrl;
    };
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        QList<PluSortColumn> order;
    };
    // Each first click sorts ascending. In the fourth row the same column clicked again turns to
    // descending; in the third a ctrl click on a column already in the order leaves it as it is.
    // Field 79 is one past the last position.
    const Case cases[] = {
        {"a plain click sorts by that column alone", {{2, false}, {13, false}}, {{13, true}}},
        {"ctrl adds a column in the order clicked", {{2, false}, {13, true}, {1, true}}, {{2, true}, {13, true}, {1, true}}},
        {"a column is not added twice", {{2, false}, {13, true}, {2, true}}, {{2, true}, {13, true}}},
        {"the only sort column clicked again turns", {{2, false}, {2, false}}, {{2, false}}},
        {"a column outside the table is ignored", {{2, false}, {79, true}}, {{2, true}}},
    };
    for (const Case& c : cases) {
        // A grid of its own for each case, since the order builds up from click to click.
        PluPageModel grid(m_fields);
        int changes = 0;
        QObject::connect(&grid, &PluPageModel::sortOrderChanged, [&] { ++changes; });
        for (const Click& k : c.clicks)
            grid.clickHeader(k.field, k.ctrl);
        EXPECT_EQ(grid.sortColumns(), c.order) << c.what;
        // Only that changes are signalled is required, not how often: an ignored click may or may
        // not signal.
        EXPECT_GT(changes, 0) << c.what;
    }
}

TEST_F(PluPageQueryTest, LikeValuesMatchPercentAndUnderscoreThemselves)
{
    addPlus(1, 3);
    ASSERT_TRUE(m_db.QueryZoltDB("update PLU set PLU_Commodity=? where PLU_No=1", {"50% off"}).has_value());
    ASSERT_TRUE(m_db.QueryZoltDB("update PLU set PLU_Commodity=? where PLU_No=2", {"50 pieces off"}).has_value());
    ASSERT_TRUE(m_db.QueryZoltDB("update PLU set PLU_Commodity=? where PLU_No=3", {"a_b and O'Neil\\"}).has_value());
    struct Case {
        const char* typed;
        QList<qint64> found;
    };
    // Typed "50%" must find only PLU 1; taken as a wildcard it would find "50 pieces off" too.
    // "\\" is a single backslash, the escape character itself, and PLU 3 ends with one. The quote
    // in O'Neil needs no escaping, because the value is bound.
    const Case cases[] = {{"50%", {1}}, {"%", {1}}, {"_", {3}}, {"O'Neil", {3}}, {"\\", {3}}, {"off", {1, 2}}};
    for (const Case& c : cases) {
        int page = 1;
        int count = 0;
        // The outer percent signs are added after escaping, so they alone work as wildcards.
        list({"PLU_Commodity like ? escape '\\'", {"%" + PluPageQuery::escapeLike(c.typed) + "%"}}, page, count);
        EXPECT_EQ(shownNumbers(), c.found) << c.typed;
    }
}

TEST_F(PluPageQueryTest, AFailingStatementLeavesTheGridEmptyAndThePageAsItWas)
{
    addPlus(1, 80);
    int page = 2;
    int count = 2;
    list({}, page, count);
    ASSERT_EQ(m_grid.recordCount(), 30);
    // Taken before the failing call, so that only its own report is counted below.
    const int reports = m_reporter.reportCount();
    page = 5;
    count = 9;
    // The values 5 and 9 are ones no successful call could leave here, so finding them again
    // proves that page and count were not touched. The grid is emptied all the same, so that the
    // 30 old rows do not pass for the new result.
    EXPECT_EQ(list({"No_Such_Column=?", {1}}, page, count, true, true), 0);
    EXPECT_EQ(page, 5);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(m_grid.recordCount(), 0);
    EXPECT_GT(m_reporter.reportCount(), reports);
    EXPECT_TRUE(m_reporter.lastSource().startsWith("QueryZoltDB "));
}

TEST_F(PluPageQueryTest, ReceivedRowsHaveTheirOwnQueryNoDeletedFilterAndTheCompareColour)
{
    addPlus(1, 2);
    db::Statement st = m_db.main().prepare(
        "insert into RC_PLU (SC_IP, PLU_No, PLU_MG, PLU_Compare, PLU_DELETE) values (?,?,?,?,?)");
    // The columns are those of the insert: the first scale has PLU 7, compared and marked deleted,
    // and PLU 8, neither. The other scale's rows must stay out of the list.
    const QVariantList rows[] = {
        {"192.168.0.5", 7, 1, 1, 1}, {"192.168.0.5", 8, 1, 0, 0}, {"192.168.0.6", 7, 1, 1, 0}, {"192.168.0.6", 9, 2, 0, 0}};
    for (const auto& r : rows)
        ASSERT_TRUE(st.exec(r));

    int page = 1;
    int count = 0;
    PluCondition byScale{"SC_IP=?", {"192.168.0.5"}};
    // Received rows are remembered apart from the PLU list: the PLU statement checked below is
    // still empty after this call. The compare colour shows in row 0, while row 1, not compared,
    // has the usual tint of odd rows.
    m_query.GetReceivedPLUPage(m_grid, page, count, byScale, true, false);
    ASSERT_EQ(m_grid.recordCount(), 2) << "a deleted mark does not hide received rows";
    EXPECT_EQ(m_grid.recordColor(0), QColor(255, 255, 128));
    EXPECT_EQ(m_grid.recordColor(1), QColor(230, 230, 255));
    EXPECT_EQ(m_query.rememberedReceivedStatement(),
              "select " + PluPageQuery::fieldList(m_fields, "RC_PLU") + " from RC_PLU  Where SC_IP=?");
    EXPECT_TRUE(m_query.rememberedPluStatement().isEmpty());

    // Two rows in pages of one make two pages, so page 3 is clamped to 2 and shows PLU 8. The redo
    // must repeat the scale's condition; without it there would be four pages.
    m_query.setPageSize(1);
    page = 3;
    PluCondition redo = PluCondition::redo();
    m_query.GetReceivedPLUPage(m_grid, page, count, redo, true, false);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(m_grid.recordCount(), 1);
    EXPECT_EQ(m_grid.pluNoAt(0), 8);
    // 79 field names have 78 commas between them.
    EXPECT_EQ(PluPageQuery::fieldList(m_fields, "PLU").count(','), 78);
}

// A save noted by the list takes the PLU in, out or in place without the
// list being read again; whatever happens, the pages show what a fresh read
// shows, also when another connection changed the table meanwhile.
TEST_F(PluPageQueryTest, ANotedChangeOfOnePluKeepsTheListTrue)
{
    // The 120 rows of main group 1 make three pages of 50. The changes below add up from case to
    // case but keep the list between 120 and 122 rows, so it has three pages throughout.
    addPlus(1, 60);
    addPlus(100, 60);
    addPlus(200, 5, 2);
    // Gives the condition again instead of "redo", so that a list already held has to be
    // recognised by its condition.
    const auto listed = [&](int page) {
        int count = 0;
        list({QStringLiteral("PLU_MG=?"), {1}}, page, count);
        return std::make_pair(count, shownNumbers());
    };
    // The whole list as a query of its own reads it.
    const auto fresh = [&] {
        // A new query has nothing kept from earlier calls, and with pages of 1000 the whole list
        // fits on one. Using its own grid and query leaves what m_query remembers untouched.
        PluPageModel grid(m_fields);
        PluPageQuery query(m_db, m_fields, 1000);
        PluCondition condition{QStringLiteral("PLU_MG=?"), {1}};
        int page = 1;
        int count = 0;
        query.GetPLUPage(grid, page, count, condition, true, false);
        QList<qint64> out;
        for (int r = 0; r < grid.recordCount(); ++r)
            out << grid.pluNoAt(r);
        return out;
    };
    struct Change {
        const char* what;
        const char* sql;
        QVariantList params;
        qint32 pluNo;
        bool byAnother;
    };
    // In the last case the PLU noted is 7, while the one removed by the other connection is 100:
    // noting a change must not make the list count as up to date for what others did.
    const Change changes[] = {
        {"a new PLU in the middle of the list", "insert into PLU (PLU_No, PLU_MG) values (?, 1)", {80}, 80, false},
        {"a new PLU elsewhere", "insert into PLU (PLU_No, PLU_MG) values (?, 2)", {81}, 81, false},
        {"a PLU moved into the list", "update PLU set PLU_MG=1 where PLU_No=?", {201}, 201, false},
        {"a PLU moved out of the list", "update PLU set PLU_MG=2 where PLU_No=?", {3}, 3, false},
        {"a PLU marked deleted", "update PLU set PLU_DELETE=1 where PLU_No=?", {50}, 50, false},
        {"a PLU before the first", "insert into PLU (PLU_No, PLU_MG) values (?, 1)", {0}, 0, false},
        {"another connection's change meanwhile", "delete from PLU where PLU_No=?", {100}, 7, true},
    };
    for (const Change& c : changes) {
        listed(1);
        // Taken after the list was read and before the change, so that notePluChanged() can judge
        // what has happened since. Taken later, it would already include another connection's
        // change.
        const db::Database::ChangeStamp before = m_db.main().changeStamp();
        if (c.byAnother) {
            db::Database other;
            ASSERT_TRUE(other.open(m_db.main().path()));
            ASSERT_TRUE(other.exec(QString::fromLatin1(c.sql), c.params));
        } else {
            ASSERT_TRUE(m_db.main().exec(QString::fromLatin1(c.sql), c.params)) << c.what;
        }
        // Comes after the change is stored, since the PLU's place depends on its row as it now
        // stands. After PLU 80 is added behind 1 to 60, for example, its position is 60.
        m_query.notePluChanged(c.pluNo, before);
        const QList<qint64> whole = fresh();
        QList<qint64> paged;
        int pages = 0;
        for (int page = 1; page <= 3; ++page) {
            const auto [count, shown] = listed(page);
            pages = count;
            // A page beyond the last is clamped and would add the last page's rows a second time.
            if (page <= count)
                paged += shown;
        }
        EXPECT_EQ(pages, (whole.size() + 49) / 50) << c.what;
        EXPECT_EQ(paged, whole) << c.what;
        // indexOf() gives -1 for a PLU not in the list, which must answer to an empty position:
        // PLU 3 after it moves to main group 2, for example.
        const qsizetype at = whole.indexOf(c.pluNo);
        EXPECT_EQ(m_query.rememberedPosition(c.pluNo), at >= 0 ? std::optional<qint64>(at) : std::nullopt)
            << c.what;
    }
}

// A condition within a scope lists only the scope's PLUs: one that holds an
// "or" stays whole, and a name query in the store takes the scope in, so that
// it is still answered from the kept names.
TEST_F(PluPageQueryTest, AConditionWithinAScopeListsOnlyTheScopesPlus)
{
    addPlus(1, 20);
    addPlus(100, 20, 2);
    // Departments are reached through the main group: PLUs 1 to 20 are in department 1 and 100 to
    // 119 in department 2.
    ASSERT_TRUE(m_db.main().exec("insert into MG (MG_No, DP_No, MG_Name) values (1,1,'A'),(2,2,'B')"));
    // Writes out runs of numbers with both ends included: {10, 19} gives ten of them.
    const auto numbers = [](std::initializer_list<std::pair<qint64, qint64>> runs) {
        QList<qint64> out;
        for (const auto& [first, last] : runs) {
            for (qint64 n = first; n <= last; ++n)
                out << n;
        }
        return out;
    };
    using Kind = PluScope::Kind;
    // One PLU from each main group. In main group 2 only 105 may remain; without brackets round
    // the "or", PLU 5 would be listed as well.
    const PluCondition either{QStringLiteral("PLU_No=? or PLU_No=?"), {5, 105}};
    const PluCondition name = PluCondition::names({QStringLiteral("Item 1")});
    struct Case {
        const char* what;
        PluCondition condition;
        PluScope scope;
        QList<qint64> listed;
        bool fromKeptNames;
    };
    // "Item 1" is part of the names of 1, 10 to 19 and 100 to 119. The last row limits a name that
    // already has a scope: the two scopes have no PLU in common, so the list is empty, and the
    // second one is not taken into the name query.
    const Case cases[] = {
        {"an \"or\" in a main group", either, {Kind::MainGroup, 2}, {105}, false},
        {"an \"or\" in a department", either, {Kind::Department, 1}, {5}, false},
        {"an \"or\" in the store", either, {}, {5, 105}, false},
        {"a name in a main group", name, {Kind::MainGroup, 2}, numbers({{100, 119}}), true},
        {"a name in a department", name, {Kind::Department, 1}, numbers({{1, 1}, {10, 19}}), true},
        {"a name in the store", name, {}, numbers({{1, 1}, {10, 19}, {100, 119}}), true},
        {"a name in a main group, then in a department",
         PluCondition::names({QStringLiteral("Item 1"), {Kind::MainGroup, 2}}), {Kind::Department, 1}, {}, false},
    };
    for (const Case& c : cases) {
        const PluCondition scoped = c.condition.within(c.scope);
        // name() tells which way is taken: with a value the kept names answer, without one the
        // condition goes through SQL.
        EXPECT_EQ(scoped.name().has_value(), c.fromKeptNames) << c.what;
        int page = 1;
        int count = 0;
        list(scoped, page, count);
        EXPECT_EQ(shownNumbers(), c.listed) << c.what;
    }
}

// A name query in PLU number order is answered from the names kept in
// memory; its pages must be those the same condition gives through SQL, in
// every scope, and follow a change made meanwhile by any connection.
TEST_F(PluPageQueryTest, ANameQueryFromTheKeptNamesListsWhatItsConditionSelects)
{
    // Numbers 1 to 130 are in main group 1, 200 to 239 in group 2 and 300 to 319 in group 3.
    // Groups 1 and 2 belong to department 1, group 3 to department 2.
    addPlus(1, 130);
    addPlus(200, 40, 2);
    addPlus(300, 20, 3);
    ASSERT_TRUE(m_db.main().exec("insert into MG (MG_No, DP_No, MG_Name) values (1,1,'A'),(2,1,'B'),(3,2,'C')"));
    // Contents on which a comparison in memory could part from SQL: a name that is null, one
    // stored as a number, letters outside ASCII in both cases, deleted rows, and main groups that
    // are null, text or a fraction.
    const struct {
        const char* sql;
        QVariantList params;
    } edits[] = {
        {"update PLU set PLU_Commodity=null where PLU_No=?", {12}},
        {"update PLU set PLU_Commodity=? where PLU_No=13", {"ITEM 1 Käse"}},
        {"update PLU set PLU_Commodity=? where PLU_No=14", {"käse ÄPFEL"}},
        {"update PLU set PLU_Commodity=? where PLU_No=15", {QVariant(4711)}},
        {"update PLU set PLU_DELETE=1 where PLU_No in (?, 110, 210)", {11}},
        {"update PLU set PLU_MG=null where PLU_No=?", {16}},
        {"update PLU set PLU_MG=? where PLU_No=17", {"2x"}},
        {"update PLU set PLU_MG=? where PLU_No=18", {2.5}},
    };
    for (const auto& e : edits)
        ASSERT_TRUE(m_db.main().exec(QString::fromLatin1(e.sql), e.params)) << e.sql;

    using Scope = PluScope::Kind;
    const auto condition = [](const QString& part, Scope scope, qint64 number) {
        return PluCondition::names({part, {scope, number}});
    };
    // Every page of the list, and the list's number of pages.
    const auto whole = [&](PluCondition c) {
        // pages starts at 1 and is set by the first call, which extends the loop to the real
        // count. shown is a copy, so that clamping cannot disturb the loop.
        QList<qint64> out;
        int pages = 1;
        for (int page = 1; page <= pages; ++page) {
            int shown = page;
            list(c, shown, pages);
            out << shownNumbers();
        }
        return std::make_pair(out, pages);
    };
    struct Case {
        const char* part;
        Scope scope;
        qint64 number;
    };
    // "71" must be found inside the number 4711. Main group 9 and department 7 do not exist and
    // must give empty lists, which still count as one page.
    const Case cases[] = {
        {"Item 1", Scope::Store, 0},      {"item 1", Scope::Department, 1}, {"ITEM 1", Scope::MainGroup, 2},
        {"käse", Scope::Store, 0},        {"Äpfel", Scope::Store, 0},      {"äpfel", Scope::Store, 0},
        {"71", Scope::Store, 0},          {"Item", Scope::Department, 2},  {"Item", Scope::MainGroup, 9},
        {"1", Scope::Department, 7},      {"m 2", Scope::MainGroup, 1},    {"no such name", Scope::Store, 0},
        {"Item 3", Scope::Store, 0},
    };
    for (const Case& c : cases) {
        const PluCondition named = condition(QString::fromUtf8(c.part), c.scope, c.number);
        // The same condition without the name query, which SQL answers.
        const PluCondition bySql(named.text(), named.params());
        // No letter rule is written down here: whether "äpfel" finds "ÄPFEL" is settled by what
        // SQL gives, and the kept names must agree.
        const auto expected = whole(bySql);
        const auto found = whole(named);
        EXPECT_EQ(found.first, expected.first) << c.part << " scope " << static_cast<int>(c.scope);
        EXPECT_EQ(found.second, expected.second) << c.part;
    }
    // The comparisons mean something only when the lists are not empty.
    EXPECT_GT(whole(condition("Item 1", Scope::Store, 0)).first.size(), 30);

    // A name changed through another connection, and one through this one,
    // show at once.
    {
        // The block ends the other connection before the list is asked again. Nothing is noted to
        // the query, so it has to find out by itself that its kept names are out of date.
        db::Database other;
        ASSERT_TRUE(other.open(m_db.main().path()));
        ASSERT_TRUE(other.exec("update PLU set PLU_Commodity='Item 1 new' where PLU_No=230"));
    }
    EXPECT_TRUE(whole(condition("1 new", Scope::Store, 0)).first == QList<qint64>{230});
    ASSERT_TRUE(m_db.main().exec("update PLU set PLU_Commodity='Item 1 newer' where PLU_No=5"));
    // "Item 1 newer" contains "1 new" too, so PLU 5 joins 230.
    EXPECT_TRUE((whole(condition("1 new", Scope::Store, 0)).first == QList<qint64>{5, 230}));
    // Only the MG table changes, no PLU row. Before this, "Item 30" in department 1 was PLU 30
    // alone; group 3 now brings in 300 to 309, so the kept names must follow changes of the main
    // groups as well.
    ASSERT_TRUE(m_db.main().exec("update MG set DP_No=1 where MG_No=3"));
    // A main group moved to another department takes its PLUs along.
    EXPECT_EQ(whole(condition("Item 30", Scope::Department, 1)).first,
              (QList<qint64>{30, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309}));
}
