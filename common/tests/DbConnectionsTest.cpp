/*
 * Runs DbConnections on database files in a temporary root: opening and closing the language, main
 * and users databases together, queries with bound parameters, and the search for the lowest free
 * key. Failures come back as false, an empty result or -1, while the details go to the reporter
 * and its log, so the tests look at both. Each test makes its own connections and must call
 * InitDBConnection(true) before it queries. The clock is fixed so that the stamps in the log lines
 * can be compared.
 */
#include "common/DbConnections.h"
#include "platform/clock.h"
#include "tests/support/LogText.h"
#include "tests/support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zd;

namespace {
class DbConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        Clock::setFixed(QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9)));
    }
    void TearDown() override { Clock::reset(); }

    QString logText(const QString& name) const
    {
        return test::LogFileText(m_root.file("bin/log/" + name));
    }

    test::TempRoot m_root;
    // Writes to the folder that logText reads, bin/log under the root, so it is declared after the
    // root. False keeps message boxes from appearing.
    ErrorReporter m_reporter{{DailyLog::inProgramFolder("Zoltdesk"), "Zoltdesk", false}};
};
} // namespace

TEST_F(DbConnectionsTest, OpensAllThreeClosesThemAndOpensThemAnew)
{
    DbConnections conn(m_reporter);
    ASSERT_TRUE(conn.InitDBConnection(true));
    EXPECT_TRUE(conn.language().isOpen());
    EXPECT_TRUE(conn.main().isOpen());
    EXPECT_TRUE(conn.users().isOpen());
    EXPECT_TRUE(conn.language().tableExists("tbl_LANGUAGE"));
    EXPECT_TRUE(conn.main().tableExists("PLU"));
    EXPECT_TRUE(conn.users().tableExists("Users"));

    // The same call with false closes all three and also returns true, so the result tells success
    // and not whether anything is open.
    EXPECT_TRUE(conn.InitDBConnection(false));
    EXPECT_FALSE(conn.language().isOpen());
    EXPECT_FALSE(conn.main().isOpen());
    EXPECT_FALSE(conn.users().isOpen());

    ASSERT_TRUE(conn.InitDBConnection(true));
    // A query proves that the reopened connection works, beyond its open flag.
    EXPECT_TRUE(conn.QueryZoltDB("select count(*) from PLU").has_value());
    EXPECT_EQ(m_reporter.reportCount(), 0);
}

TEST_F(DbConnectionsTest, AFailedOpenStopsAtTheFirstMissingDatabase)
{
    ASSERT_TRUE(QFile::remove(m_root.file("Database/Users.mdb")));
    DbConnections conn(m_reporter);
    EXPECT_FALSE(conn.InitDBConnection(true));
    // The order is language, main, users. The two opened before the failure stay open, so a false
    // result does not mean that everything is closed.
    EXPECT_TRUE(conn.language().isOpen());
    EXPECT_TRUE(conn.main().isOpen());
    EXPECT_FALSE(conn.users().isOpen());
    EXPECT_EQ(m_reporter.lastSource(), "InitDBConnection");
    // Only the start is compared, because the text after the four spaces is the database's own
    // message.
    EXPECT_TRUE(logText("Zoltdesk_2015-03-05.log").startsWith("[2015-03-05 14:07:09]  InitDBConnection:    "));
    // The file was not made by the failed open.
    EXPECT_FALSE(QFile::exists(m_root.file("Database/Users.mdb")));
}

TEST_F(DbConnectionsTest, QueryZoltDBBindsItsParametersAndReportsFailures)
{
    DbConnections conn(m_reporter);
    ASSERT_TRUE(conn.InitDBConnection(true));
    auto inserted = conn.QueryZoltDB("insert into MG (MG_No, DP_No, MG_Name) values (?, ?, ?)",
                                     {7, 1, QStringLiteral("O'Brien's")});
    ASSERT_TRUE(inserted.has_value());
    // A statement that yields no rows still returns a value, so success must be read from
    // has_value() and not from the record count.
    EXPECT_EQ(inserted->recordCount(), 0);

    auto rs = conn.QueryZoltDB("select MG_No, MG_Name from MG where MG_Name = ?", {QStringLiteral("o'brien's")});
    ASSERT_TRUE(rs.has_value());
    ASSERT_EQ(rs->recordCount(), 1);   // names compare without regard to case
    EXPECT_EQ(rs->integer("MG_No"), 7);
    EXPECT_EQ(rs->text("MG_Name"), "O'Brien's");

    EXPECT_FALSE(conn.QueryZoltDB("select from where").has_value());
    // The source holds the whole statement, which lets a log entry be traced to its query.
    EXPECT_EQ(m_reporter.lastSource(), "QueryZoltDB select from where");
    EXPECT_FALSE(m_reporter.lastDescription().isEmpty());
    // The current source is back to the title, while lastSource() keeps the failed one.
    EXPECT_EQ(m_reporter.source(), "Zoltdesk");
    EXPECT_TRUE(logText("Zoltdesk_2015-03-05.log")
                    .startsWith("[2015-03-05 14:07:09]  QueryZoltDB select from where:    "));
}

TEST_F(DbConnectionsTest, TheLoggingVariantWritesEveryStatementFirst)
{
    // The dialog library's build: statements and errors in <root>/log.
    ASSERT_TRUE(QDir(m_root.file("log")).exists());
    // This log lies in the root's own log folder, apart from the bin/log used by the other tests.
    const DailyLog log = DailyLog::inRootFolder("Zoltcore");
    ErrorReporter reporter({log, "Zoltdesk", false});
    // Passing the log as well turns statement logging on; without it only failures are written.
    // The log is declared first and so outlives the connections that point to it.
    DbConnections conn(reporter, &log);
    ASSERT_TRUE(conn.InitDBConnection(true));
    conn.QueryZoltDB("select SC_IP from SCALE where SC_IP = ?", {QStringLiteral("192.168.1.27")});
    conn.QueryZoltDB("select nothing from nowhere");

    const QString path = m_root.file("log/Zoltcore_2015-03-05.log");
    ASSERT_TRUE(QFile::exists(path));
    const QStringList lines = test::LogFileLines(path);
    // One line for the first statement and two for the second, first as a statement and then as an
    // error. Opening the databases adds none.
    ASSERT_EQ(lines.size(), 3);
    // The logged text shows the bound value in quotes in place of the question mark, so the line
    // reads as a complete statement.
    EXPECT_EQ(lines[0], "[2015-03-05 14:07:09]  QueryZoltDB select SC_IP from SCALE where SC_IP = '192.168.1.27'");
    EXPECT_EQ(lines[1], "[2015-03-05 14:07:09]  QueryZoltDB select nothing from nowhere");
    EXPECT_TRUE(lines[2].startsWith("[2015-03-05 14:07:09]  QueryZoltDB select nothing from nowhere:    "));
}

TEST_F(DbConnectionsTest, FindMinUnusedIDGivesTheFirstGapFromOne)
{
    DbConnections conn(m_reporter);
    ASSERT_TRUE(conn.InitDBConnection(true));
    struct Case {
        const char* what;
        const char* column;     // column of MG that holds the keys
        QVariantList keys;
        int expected;
    };
    // The answer is the smallest number from 1 up that is not a key. For 1, 1, 2, 4 the repeated 1
    // is passed over and 3 is free. As text, "10" sorts before "2", so a scan in text order would
    // stop at 2; compared as numbers, the keys 1, 2, 10 give 3.
    const Case cases[] = {
        {"gap at 4", "MG_No", {1, 2, 3, 5}, 4},
        {"no gap", "MG_No", {1, 2, 3}, 4},
        {"gap at 3", "MG_No", {1, 2, 4}, 3},
        {"empty table", "MG_No", {}, 1},
        {"1 missing", "MG_No", {2, 3}, 1},
        {"keys stored as text", "MG_Name", {"1", "2", "4"}, 3},
        {"duplicates hide no gap", "DP_No", {1, 1, 2, 4}, 3},
        {"zero and NULL are not keys", "DP_No", {0, QVariant(), 1, 2}, 3},
        {"text sorted before numbers", "MG_Name", {"10", "2", "1"}, 3},
    };
    // When another column holds the keys, MG_No still gets a distinct number for each row, which
    // lets the tested column repeat values or hold NULL.
    int nextRow = 1000;
    for (const auto& c : cases) {
        ASSERT_TRUE(conn.QueryZoltDB("delete from MG").has_value());
        for (const QVariant& key : c.keys) {
            if (QString(c.column) == "MG_No")
                conn.QueryZoltDB("insert into MG (MG_No) values (?)", {key});
            else
                conn.QueryZoltDB(QString("insert into MG (MG_No, %1) values (?, ?)").arg(c.column), {nextRow++, key});
        }
        EXPECT_EQ(conn.FindMinUnusedID("MG", c.column), c.expected) << c.what;
        // Names are checked without regard to case.
        EXPECT_EQ(conn.FindMinUnusedID("mg", QString(c.column).toLower()), c.expected) << c.what;
    }
    // An empty table is an ordinary case with the answer 1, not an error.
    EXPECT_EQ(m_reporter.reportCount(), 0);
}

TEST_F(DbConnectionsTest, FindMinUnusedIDRefusesNamesOutsideTheSchema)
{
    DbConnections conn(m_reporter);
    ASSERT_TRUE(conn.InitDBConnection(true));
    struct Case { const char* table; const char* column; };
    // Table and column names cannot be bound like values, so a name that is not in the schema is
    // refused, including one that carries further SQL.
    const Case cases[] = {
        {"NO_SUCH_TABLE", "MG_No"},
        {"MG", "NoSuchColumn"},
        {"MG; drop table MG", "MG_No"},
        {"MG", "MG_No from MG; --"},
    };
    for (const auto& c : cases) {
        // Free keys start at 1, so -1 cannot be mistaken for one.
        EXPECT_EQ(conn.FindMinUnusedID(c.table, c.column), -1) << c.table;
        EXPECT_EQ(m_reporter.lastSource(),
                  QString("FindMinUnusedID (%1, %2)").arg(c.table, c.column));
    }
    // The third case names a drop of this very table; that it still exists shows that the text was
    // not run.
    EXPECT_TRUE(conn.main().tableExists("MG"));
}
