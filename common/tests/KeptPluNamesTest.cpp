#include "common/DbConnections.h"
#include "common/KeptPluNames.h"
#include "platform/db.h"
#include "tests/support/TempRoot.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <tuple>
#include <vector>

using namespace zd;

namespace {

// Who writes a change: this program's connection, another program of the
// suite, or a program that only shares the file (the sqlite3 shell): a
// plain SQLite connection without the suite's functions.
enum class Writer { Own, Other, Plain };

class KeptPluNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_db.InitDBConnection(true));
        ASSERT_TRUE(m_other.open(m_db.main().path()));
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(m_db.main().path()).constData(), &m_plain, SQLITE_OPEN_READWRITE,
                                  nullptr),
                  SQLITE_OK);
        sqlite3_busy_timeout(m_plain, 5000);
        db::Transaction tx(m_db.main());
        db::Statement st =
            m_db.main().prepare("insert into PLU (PLU_No, PLU_MG, PLU_Commodity, PLU_DELETE) values (?,?,?,?)");
        for (int n = 1; n <= 300; ++n)
            ASSERT_TRUE(st.exec({n, n % 3 + 1, QString("Item %1 Käse").arg(n), n % 50 == 0 ? 1 : 0}));
        ASSERT_TRUE(tx.commit());
    }
    void TearDown() override { sqlite3_close(m_plain); }

    void write(Writer writer, const QString& sql, const QVariantList& params = {})
    {
        switch (writer) {
        case Writer::Own:
        case Writer::Other: {
            db::Database& db = writer == Writer::Own ? m_db.main() : m_other;
            ASSERT_TRUE(params.isEmpty() ? db.execScript(sql) : db.exec(sql, params))
                << sql.toStdString() << ": " << db.lastError().toStdString();
            break;
        }
        case Writer::Plain: {
            ASSERT_TRUE(params.isEmpty());
            char* error = nullptr;
            ASSERT_EQ(sqlite3_exec(m_plain, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
                << (error ? error : "");
            break;
        }
        }
    }

    bool update(KeptPluNames& names) { return names.update(m_db, m_db.main().changeStamp()); }

    // Everything the names hold, for comparison with a fresh read.
    using Entry = std::tuple<qint64, qint32, bool, qint64, bool, QByteArray>;
    static std::vector<Entry> entries(const KeptPluNames& names)
    {
        std::vector<Entry> out;
        for (size_t i = 0; i < names.size(); ++i)
            out.emplace_back(names.row(i), names.number(i), names.hasGroup(i), names.hasGroup(i) ? names.group(i) : 0,
                             names.hasName(i), names.name(i).toByteArray());
        return out;
    }
    static std::vector<qint32> found(const KeptPluNames& names, const char* part)
    {
        std::vector<qint32> out;
        const db::TextFinder finder{QByteArrayView(part)};
        names.find(finder, [&](size_t i) {
            if (names.hasName(i))
                out.push_back(names.number(i));
        });
        return out;
    }
    // What the SQL condition of a name query selects.
    std::vector<qint32> selected(const char* part)
    {
        std::vector<qint32> out;
        db::Statement st = m_db.main().prepare(
            "select PLU_No from PLU where contains_text(PLU_Commodity,?) and PLU_DELETE=0 order by PLU_No");
        st.bind({QString::fromUtf8(part)});
        while (st.step())
            out.push_back(static_cast<qint32>(st.columnInt64(0)));
        return out;
    }
    // The kept names hold what a fresh read gives, and find what SQL selects.
    void expectTrue(const KeptPluNames& kept, const std::string& what)
    {
        KeptPluNames fresh;
        ASSERT_TRUE(update(fresh)) << what;
        EXPECT_EQ(entries(kept), entries(fresh)) << what;
        for (const char* part : {"item 1", "käse", "new", "7"})
            EXPECT_EQ(found(kept, part), selected(part)) << what << ", part " << part;
    }

    test::TempRoot m_root;
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_reporter};
    db::Database m_other;
    sqlite3* m_plain = nullptr;
};

} // namespace

// After a save here or another program's commit, only the PLUs the change
// log names are read again; the names then hold what a fresh read holds,
// whoever wrote the change and however it was written.
TEST_F(KeptPluNamesTest, ChangesByEveryWriterAreMergedAsAFreshReadHoldsThem)
{
    KeptPluNames kept;
    ASSERT_TRUE(update(kept));
    ASSERT_EQ(kept.wholeReads(), 1);
    struct Change {
        const char* what;
        Writer writer;
        const char* sql;
        size_t merged; // PLUs read again; every PLU of the table where it is kEvery
    };
    constexpr size_t kEvery = static_cast<size_t>(-1);
    const Change changes[] = {
        {"a name changed here", Writer::Own, "update PLU set PLU_Commodity='Item new' where PLU_No=10", 1},
        {"a save: the row deleted and written anew", Writer::Own,
         "delete from PLU where PLU_No=11; insert into PLU (PLU_No, PLU_MG, PLU_Commodity) values (11, 2, 'new 11')",
         1},
        {"a PLU added between others", Writer::Own,
         "insert into PLU (PLU_No, PLU_MG, PLU_Commodity) values (1000, 1, 'x'); "
         "delete from PLU where PLU_No=12; insert into PLU (PLU_No, PLU_MG, PLU_Commodity) values (12, 1, 'Item 12')",
         2},
        {"a PLU before the first and one after the last", Writer::Other,
         "insert into PLU (PLU_No, PLU_MG, PLU_Commodity) values (0, 1, 'Item 1 zero'), (5000, 1, 'Item 1 last')", 2},
        {"names changed by another program", Writer::Other,
         "update PLU set PLU_Commodity='new '||PLU_No where PLU_No between 20 and 29", 10},
        {"a name changed by the sqlite3 shell", Writer::Plain,
         "update PLU set PLU_Commodity='Shell new' where PLU_No=30", 1},
        {"a main group changed, one made a text, one Null", Writer::Plain,
         "update PLU set PLU_MG=3 where PLU_No=31; update PLU set PLU_MG='2x' where PLU_No=32; "
         "update PLU set PLU_MG=null where PLU_No=33",
         3},
        {"a name made Null", Writer::Other, "update PLU set PLU_Commodity=null where PLU_No=34", 1},
        {"marked deleted and back", Writer::Plain,
         "update PLU set PLU_DELETE=1 where PLU_No=35; update PLU set PLU_DELETE=0 where PLU_No=50", 2},
        {"deleted", Writer::Other, "delete from PLU where PLU_No in (36, 37)", 2},
        {"a PLU renumbered", Writer::Plain, "update PLU set PLU_No=2000 where PLU_No=38", 2},
        {"written over by INSERT OR REPLACE", Writer::Plain,
         "insert or replace into PLU (PLU_No, PLU_MG, PLU_Commodity, PLU_DELETE) values (39, 1, 'Item 1 replaced', 0)",
         1},
        {"one PLU changed many times", Writer::Other,
         "update PLU set PLU_Commodity='a' where PLU_No=40; update PLU set PLU_Commodity='b' where PLU_No=40; "
         "update PLU set PLU_Commodity='Item 1 new' where PLU_No=40",
         1},
        {"a price changed", Writer::Other, "update PLU set PLU_UPrice=9.5 where PLU_No=41", 0},
        {"a whole row written again with its own name", Writer::Plain,
         "update PLU set PLU_Commodity=PLU_Commodity, PLU_MG=PLU_MG, PLU_UPrice=2 where PLU_No=42", 0},
        {"every PLU gone", Writer::Other, "delete from PLU", kEvery},
        {"PLUs again", Writer::Own,
         "insert into PLU (PLU_No, PLU_MG, PLU_Commodity) values (1, 1, 'Item 1 new'), (3, 2, 'item 7 new')", 2},
    };
    for (const Change& c : changes) {
        const size_t merged = c.merged == kEvery
            ? static_cast<size_t>(m_db.main().scalar("select count(*) from PLU").toLongLong())
            : c.merged;
        write(c.writer, QString::fromUtf8(c.sql));
        ASSERT_TRUE(update(kept)) << c.what;
        EXPECT_EQ(kept.wholeReads(), 1) << c.what;
        EXPECT_EQ(kept.lastMerged(), merged) << c.what;
        expectTrue(kept, c.what);
    }
}

// Where the log cannot tell what changed, every name is read again, and the
// rows the names point to are the rows as they now stand.
TEST_F(KeptPluNamesTest, EveryNameIsReadAgainWhenTheLogCannotTellWhatChanged)
{
    struct Case {
        const char* what;
        Writer writer;
        const char* sql;
    };
    const Case cases[] = {
        // A VACUUM may give rows other row ids.
        {"a VACUUM after deletes", Writer::Plain, "delete from PLU where PLU_No < 100; vacuum"},
        {"more changes than the log keeps", Writer::Other,
         "with recursive n(i) as (select 1 union all select i+1 from n where i < 10001) "
         "insert into PLU (PLU_No, PLU_MG, PLU_Commodity) select 100000+i, 1, 'Item 7 new '||i from n"},
        {"the table made anew without its triggers", Writer::Plain,
         "create table PLU2 as select * from PLU; drop table PLU; alter table PLU2 rename to PLU; "
         "update PLU set PLU_Commodity='new' where PLU_No=202"},
    };
    for (const Case& c : cases) {
        KeptPluNames kept;
        ASSERT_TRUE(update(kept)) << c.what;
        write(c.writer, QString::fromUtf8(c.sql));
        ASSERT_TRUE(update(kept)) << c.what;
        EXPECT_EQ(kept.wholeReads(), 2) << c.what;
        expectTrue(kept, c.what);
    }
    // Without its triggers the log tells nothing: a change that it misses
    // is still found.
    KeptPluNames kept;
    ASSERT_TRUE(update(kept));
    write(Writer::Other, "update PLU set PLU_Commodity='Item 1 new' where PLU_No=250");
    ASSERT_TRUE(update(kept));
    EXPECT_EQ(kept.wholeReads(), 2);
    expectTrue(kept, "a change after the triggers were lost");
}

// Names read inside a transaction that is then rolled back are not kept:
// the rollback moves no stamp, and the changes it undid are not in the log.
TEST_F(KeptPluNamesTest, NamesReadInsideATransactionRolledBackAreNotKept)
{
    KeptPluNames kept;
    ASSERT_TRUE(update(kept));
    {
        db::Transaction tx(m_db.main());
        write(Writer::Own, "update PLU set PLU_Commodity='Item 1 undone' where PLU_No=60");
        ASSERT_TRUE(update(kept));
        EXPECT_EQ(found(kept, "undone"), std::vector<qint32>{60});
    }
    write(Writer::Other, "update PLU set PLU_Commodity='Item 1 other' where PLU_No=61");
    ASSERT_TRUE(update(kept));
    expectTrue(kept, "after the rollback");
    EXPECT_TRUE(found(kept, "undone").empty());
    // From a whole read outside the transaction, changes are merged again.
    const int reads = kept.wholeReads();
    write(Writer::Plain, "update PLU set PLU_Commodity='Item 1 shell' where PLU_No=62");
    ASSERT_TRUE(update(kept));
    EXPECT_EQ(kept.wholeReads(), reads);
    EXPECT_EQ(kept.lastMerged(), 1u);
    expectTrue(kept, "a change after the rollback");
}
