/*
 * Runs the database layer against real files in temporary folders: bound values, paging,
 * transactions, schema lookups, file rights, read-only opening, whole-database copies and the
 * contains_text SQL function. Tests on the fixture begin with an open database holding one empty
 * table T; the others make their own files, because how a file is opened is what they check. Where
 * it matters what a connection keeps or sees, a second Database is opened on the same path and
 * commits behind the first one's back. ASSERT stands on steps that later lines build on, EXPECT on
 * the facts under test.
 */
#include "platform/db.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd::db;

namespace {
// A new fixture is built for each test, so rows never carry over. dir is declared before db, so db
// is destroyed first and the folder is removed only after the connection object is gone.
struct DbFixture : ::testing::Test {
    QTemporaryDir dir;
    Database db;
    void SetUp() override
    {
        // The second argument allows a missing file to be created; without it, opening a missing
        // file fails.
        ASSERT_TRUE(db.open(dir.filePath("t.mdb"), true)) << db.lastError().toStdString();
        // NOCASE on Name makes plain "=" comparisons ignore ASCII case, which the first test
        // relies on.
        ASSERT_TRUE(db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Used INTEGER, D TEXT)"));
    }
};
} // namespace

TEST_F(DbFixture, BoundValuesAreStoredAsTheSuiteStoresThem)
{
    // The quote and the semicolon travel as a bound value, so they are data and not SQL. The bool
    // is expected back as 1 and the date as ISO text.
    ASSERT_TRUE(db.exec("INSERT INTO T VALUES (?,?,?,?)", {1, "O'Brien; DROP TABLE T", true, QDate(2026, 12, 17)}));
    auto rs = db.query("SELECT * FROM T WHERE Name = ?", {"o'brien; drop table t"});
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->recordCount(), 1);
    // Field names are matched without regard to case: "name" finds Name and "USED" finds Used. An
    // unknown field gives a null value instead of an error.
    EXPECT_EQ(rs->text("name"), "O'Brien; DROP TABLE T");
    EXPECT_EQ(rs->integer("USED"), 1);
    EXPECT_EQ(rs->text("D"), "2026-12-17");
    EXPECT_EQ(rs->value(0).toInt(), 1);
    EXPECT_TRUE(rs->value("NoSuchField").isNull());
}

TEST_F(DbFixture, RecordsetPagesAndMoves)
{
    // 23 rows with a page size of 10 make pages of 10, 10 and 3 rows, so the last page is a
    // partial one.
    for (int i = 1; i <= 23; ++i)
        ASSERT_TRUE(db.exec("INSERT INTO T (ID, Name) VALUES (?, ?)", {i, QString("n%1").arg(i)}));
    auto rs = db.query("SELECT ID FROM T ORDER BY ID");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->recordCount(), 23);
    rs->setPageSize(10);
    EXPECT_EQ(rs->pageCount(), 3);
    // Pages count from 1. Page 3 starts after 2 * 10 rows, so the current record is ID 21, and 21,
    // 22 and 23 remain before the end.
    rs->setAbsolutePage(3);
    EXPECT_EQ(rs->absolutePage(), 3);
    EXPECT_EQ(rs->value("ID").toInt(), 21);
    int seen = 0;
    while (!rs->eof()) {
        ++seen;
        rs->moveNext();
    }
    EXPECT_EQ(seen, 3);
    // A page beyond the last leaves the recordset at its end, and moveFirst must still bring it
    // back to the first row.
    rs->setAbsolutePage(4);
    EXPECT_TRUE(rs->eof());
    rs->moveFirst();
    EXPECT_EQ(rs->value(0).toInt(), 1);
    rs->moveLast();
    EXPECT_EQ(rs->value(0).toInt(), 23);

    // A query that finds no rows still succeeds: the recordset exists, stands at its end and has
    // no pages. Only a failed query gives none.
    auto empty = db.query("SELECT ID FROM T WHERE ID < 0");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->eof());
    EXPECT_EQ(empty->pageCount(), 0);
}

TEST_F(DbFixture, FailuresAreReportedNotHidden)
{
    EXPECT_FALSE(db.query("SELEC nonsense"));
    EXPECT_FALSE(db.lastError().isEmpty());
    // One placeholder and no value must fail, not insert a NULL.
    EXPECT_FALSE(db.exec("INSERT INTO T (ID) VALUES (?)", {}));  // parameter count
    EXPECT_FALSE(db.exec("INSERT INTO Missing VALUES (1)"));
}

TEST_F(DbFixture, TransactionRollsBackUnlessCommitted)
{
    {
        Transaction tx(db);
        ASSERT_TRUE(tx.isActive());
        // The scope ends without a commit, so destroying tx has to undo this row; the count of 0
        // after it shows that.
        db.exec("INSERT INTO T (ID) VALUES (1)");
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T").toInt(), 0);
    {
        Transaction outer(db);
        db.exec("INSERT INTO T (ID) VALUES (1)");
        {
            // A transaction begun inside another undoes only its own work. Row 2 goes when inner
            // ends uncommitted, while row 1 stays with outer and is kept by its commit, so the
            // list of IDs is "1".
            Transaction inner(db);
            db.exec("INSERT INTO T (ID) VALUES (2)");
        }
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(db.scalar("SELECT group_concat(ID) FROM T").toString(), "1");
}

TEST_F(DbFixture, SchemaNamesAreCheckedCaseBlind)
{
    EXPECT_TRUE(db.tableExists("t"));
    EXPECT_FALSE(db.tableExists("T; drop"));
    // The answer is the spelling from the schema, not the caller's. Text that is no column of the
    // table gives an empty string, so nothing of it reaches a statement built from the answer.
    EXPECT_EQ(db.checkedColumn("T", "name"), "Name");
    EXPECT_TRUE(db.checkedColumn("T", "Name) --").isEmpty());
}

TEST(Db, OpeningAFileThatIsNotADatabaseFails)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("bad.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // SQLite itself does not read a file until it is first used, so open has to touch the content
    // to notice that these bytes are no database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database db;
    EXPECT_FALSE(db.open(dir.filePath("bad.mdb")));
    EXPECT_FALSE(db.open(dir.filePath("missing.mdb")));
}

namespace {
// Mask of all the group and other bits. A file's rights ANDed with it are empty when only the
// owner has any.
QFile::Permissions others()
{
    return QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
        | QFile::ExeOther;
}
} // namespace

// The databases hold password hashes: a new one and its -wal and -shm files
// are the owner's only while they are written, and an older one that others
// could read is closed to them when it is opened.
TEST(DbPermissions, DatabasesAndTheirLogsAreTheOwnersOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.mdb");
    Database db;
    ASSERT_TRUE(db.open(path, true)) << db.lastError().toStdString();
    ASSERT_TRUE(db.exec("CREATE TABLE T (A INTEGER)"));
    ASSERT_TRUE(db.exec("INSERT INTO T VALUES (1)"));
    // Checked while the connection is open, since SQLite normally deletes the -wal and -shm files
    // when the last connection closes.
    for (const QString& file : {path, path + "-wal", path + "-shm"}) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & others(), QFile::Permissions()) << file.toStdString();
    }
    // Closing folds the log into the main file, so the plain file copy below is a complete
    // database.
    db.close();

    const QString old = dir.filePath("old.mdb");
    ASSERT_TRUE(QFile::copy(path, old));
    // Gives group and others read access, as an older file may have; opening it must take that
    // away and leave the owner's own right.
    ASSERT_TRUE(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(db.open(old));
    EXPECT_EQ(QFile::permissions(old) & others(), QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(old) & QFile::ReadOwner);
    EXPECT_EQ(QFile::permissions(old + "-shm") & others(), QFile::Permissions());
}

TEST_F(DbFixture, ColumnsAreReadOncePerConnectionAndFollowSchemaChanges)
{
    // Only the difference counts, since earlier calls may already have read columns. Five lookups
    // in mixed case may add one read of the schema.
    const int before = db.columnReads();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(db.checkedColumn("t", "NAME"), "Name");
    EXPECT_EQ(db.columnReads(), before + 1);

    // Changed through this connection: the kept names are forgotten.
    ASSERT_TRUE(db.exec("ALTER TABLE T ADD COLUMN Extra TEXT"));
    EXPECT_EQ(db.checkedColumn("T", "extra"), "Extra");
    EXPECT_TRUE(db.columns("T").contains("Extra"));

    // Changed by another connection: a name not kept is looked up again.
    Database other;
    ASSERT_TRUE(other.open(db.path()));
    ASSERT_TRUE(other.exec("ALTER TABLE T ADD COLUMN Later INTEGER"));
    EXPECT_EQ(db.checkedColumn("T", "later"), "Later");
    EXPECT_TRUE(db.checkedColumn("T", "NoSuchColumn").isEmpty());

    // A table made after a miss is found.
    EXPECT_TRUE(db.columns("U").isEmpty());
    // The earlier empty answer for U must not be remembered, or the table just made by the other
    // connection would stay unknown.
    ASSERT_TRUE(other.exec("CREATE TABLE U (A INT)"));
    EXPECT_EQ(db.columns("U"), QStringList{"A"});
}

TEST_F(DbFixture, TypedReadsAndBindsMatchTheVariantForms)
{
    ASSERT_TRUE(db.exec("INSERT INTO T VALUES (1, 'Grüße', 7, NULL)"));
    // The literal 2.5 supplies a Real column, which T lacks. Columns are numbered from 0 when
    // read, while the bind calls below count parameters from 1.
    Statement st = db.prepare("SELECT ID, Name, Used, D, 2.5 FROM T");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnKind(0), Statement::Kind::Integer);
    EXPECT_EQ(st.columnInt64(0), 1);
    EXPECT_EQ(st.columnKind(1), Statement::Kind::Text);
    EXPECT_EQ(st.columnText(1), QString::fromUtf8("Grüße"));
    EXPECT_EQ(QString::fromUtf8(st.columnUtf8(1)), QString::fromUtf8("Grüße"));
    EXPECT_TRUE(st.isNull(3));
    // SQL NULL comes back as a null QString, which Qt keeps apart from an empty one.
    EXPECT_TRUE(st.columnText(3).isNull());
    EXPECT_EQ(st.columnKind(4), Statement::Kind::Real);
    EXPECT_EQ(st.columnDouble(4), 2.5);

    Statement up = db.prepare("UPDATE T SET Name=?, D=? WHERE ID=?");
    ASSERT_TRUE(up.bindUtf8(1, "0A1B"));
    // A default view has no data pointer, yet it must be stored as empty text and not as NULL;
    // typeof(D) is "text" below, where a NULL would give "null".
    ASSERT_TRUE(up.bindUtf8(2, QByteArrayView()));
    ASSERT_TRUE(up.bindInt64(3, 1));
    ASSERT_TRUE(up.run());
    EXPECT_EQ(db.changes(), 1);
    auto rs = db.query("SELECT Name, D, typeof(D) FROM T");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->text("Name"), "0A1B");
    EXPECT_EQ(rs->value(2).toString(), "text");
}

TEST_F(DbFixture, ChangeStampMovesOnEveryCommitOfAnyConnection)
{
    const auto first = db.changeStamp();
    ASSERT_TRUE(first.isValid());
    // Without a commit in between, two stamps must be equal, or callers would see changes that
    // never happened.
    EXPECT_EQ(db.changeStamp(), first);
    ASSERT_TRUE(db.exec("INSERT INTO T (ID) VALUES (1)"));
    // SQLite's data_version moves only for commits of other connections, so the stamp cannot rest
    // on that alone: this connection's own insert has to move it too.
    const auto own = db.changeStamp();
    EXPECT_NE(own, first);
    Database other;
    ASSERT_TRUE(other.open(db.path()));
    ASSERT_TRUE(other.exec("INSERT INTO T (ID) VALUES (2)"));
    EXPECT_NE(db.changeStamp(), own);
}

// Reads inside a read transaction see one state of the file, whatever
// another connection commits meanwhile, and keep no writer waiting; inside a
// transaction of the connection it leaves that one to its owner.
TEST_F(DbFixture, AReadTransactionSeesOneStateAndKeepsNoWriterWaiting)
{
    ASSERT_TRUE(db.exec("INSERT INTO T (ID) VALUES (1)"));
    Database other;
    ASSERT_TRUE(other.open(db.path()));
    const auto rows = [&] { return db.scalar("SELECT count(*) FROM T").toInt(); };
    {
        ReadTransaction state(db);
        // This read comes before the other connection writes. SQLite may fix a transaction's view
        // only at its first read, so the order matters.
        EXPECT_EQ(rows(), 1);
        // The write must succeed at once although the read transaction is open, and the count
        // after it must still be 1.
        ASSERT_TRUE(other.exec("INSERT INTO T (ID) VALUES (2)"));
        EXPECT_EQ(rows(), 1);
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(rows(), 2);
    {
        Transaction tx(db);
        ASSERT_TRUE(db.exec("INSERT INTO T (ID) VALUES (3)"));
        {
            ReadTransaction state(db);
            // The third row is not committed yet, but this connection sees its own changes: rows
            // 1, 2 and 3.
            EXPECT_EQ(rows(), 3);
        }
        // The end of the inner read transaction must not have ended tx, which started first.
        EXPECT_TRUE(db.inTransaction());
    }
    EXPECT_EQ(rows(), 2) << "the transaction's owner rolled it back";
}

// A database chosen by the user is read, never changed: not its bytes, not
// its journal mode, not its rights.
TEST(DbReadOnly, AReadOnlyConnectionReadsAndLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("source.mdb");
    {
        // The scope closes the writing connection, so its log is folded in before the file's bytes
        // are recorded for comparison.
        Database db;
        ASSERT_TRUE(db.open(path, true)) << db.lastError().toStdString();
        ASSERT_TRUE(db.exec("CREATE TABLE T (A TEXT)"));
        ASSERT_TRUE(db.exec("INSERT INTO T VALUES ('kept')"));
    }
    // Group read access is the mark to watch: an ordinary open removes it, a read-only one must
    // leave it.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    Database ro;
    ASSERT_TRUE(ro.openReadOnly(path)) << ro.lastError().toStdString();
    EXPECT_TRUE(ro.isReadOnly());
    EXPECT_EQ(ro.scalar("SELECT A FROM T").toString(), "kept");
    EXPECT_FALSE(ro.exec("INSERT INTO T VALUES ('changed')"));
    EXPECT_FALSE(ro.exec("DROP TABLE T"));
    // Nothing is made beside it either.
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
    ro.close();
    EXPECT_FALSE(ro.isReadOnly());
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    after.close();

    // While a writer holds it open, its newest rows are in its log: a
    // read-only connection reads them there.
    {
        Database writer;
        // This ordinary open also closes the file to the group, which is why the rights are set
        // again before the last read-only open.
        ASSERT_TRUE(writer.open(path));
        ASSERT_TRUE(writer.exec("INSERT INTO T VALUES ('logged')"));
        ASSERT_TRUE(ro.openReadOnly(path));
        // One row from the main file and one still in the writer's log make 2.
        EXPECT_EQ(ro.scalar("SELECT COUNT(*) FROM T").toInt(), 2);
        ro.close();
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // With the writer gone, the same 2 rows must be found without its help.
    ASSERT_TRUE(ro.openReadOnly(path));
    EXPECT_EQ(ro.scalar("SELECT COUNT(*) FROM T").toInt(), 2);
    ro.close();

    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadGroup);
}

TEST(DbReadOnly, AFileThatIsNotADatabaseOrIsMissingIsRefused)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("text.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Standard Jet DB, or anything but SQLite\n");
    f.close();
    Database db;
    EXPECT_FALSE(db.openReadOnly(dir.filePath("text.mdb")));
    // A refused open must leave the object closed, with the reason in lastError, so that it can be
    // tried again.
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_FALSE(db.openReadOnly(dir.filePath("missing.mdb")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.mdb")));
}

// The online backup copies what the source's connection has committed,
// also while it still lies in the source's write-ahead log, and replaces
// every table of the target.
TEST(DbBackup, CopyFromReplacesTheTargetWithTheSourcesCommittedRows)
{
    QTemporaryDir dir;
    Database live;
    ASSERT_TRUE(live.open(dir.filePath("live.mdb"), true));
    ASSERT_TRUE(live.exec("CREATE TABLE T (A INTEGER)"));
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(live.exec("INSERT INTO T VALUES (?)", {i}));
    // Makes sure the source really works with a log; otherwise the copy would not be tested
    // against one.
    ASSERT_TRUE(QFileInfo(dir.filePath("live.mdb-wal")).size() > 0);

    Database copy;
    ASSERT_TRUE(copy.open(dir.filePath("copy.mdb"), true));
    // This table exists only in the target, so its absence afterwards shows that the copy replaces
    // and does not merge.
    ASSERT_TRUE(copy.exec("CREATE TABLE Old (B INTEGER)"));
    ASSERT_TRUE(copy.copyFrom(live)) << copy.lastError().toStdString();
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM T").toInt(), 500);
    EXPECT_FALSE(copy.tableExists("Old"));
    EXPECT_EQ(copy.columns("T"), QStringList{"A"});

    // And back: the live connection sees the restored rows at once.
    ASSERT_TRUE(copy.exec("DELETE FROM T WHERE A >= 10"));
    ASSERT_TRUE(live.copyFrom(copy)) << live.lastError().toStdString();
    EXPECT_EQ(live.scalar("SELECT count(*) FROM T").toInt(), 10);

    Database ro;
    ASSERT_TRUE(ro.openReadOnly(dir.filePath("copy.mdb")));
    // A target that is read-only, or was never opened, refuses the copy, and the read-only one
    // keeps its 10 rows.
    EXPECT_FALSE(ro.copyFrom(live));
    EXPECT_EQ(ro.scalar("SELECT count(*) FROM T").toInt(), 10);
    Database closed;
    EXPECT_FALSE(closed.copyFrom(live));
}

// contains_text stands in for "LIKE '%part%'" in the name queries, so both
// must find the same rows, whatever the names and parts hold.
TEST_F(DbFixture, ContainsTextAnswersAsLikeWithTheTextBetweenWildcards)
{
    // QVariant lets a case hold a null or a number as well as text; 12345 is searched as "12345".
    struct Case {
        QVariant text;
        QVariant part;
    };
    // "aaab" with "aab" needs a restart: the match begun at the first letter fails at the third,
    // and the one begun at the second succeeds.
    const Case cases[] = {
        {"Item 5", "item 5"},
        {"ITEM 51", "m 5"},
        {"Item 15", "Item 5"},
        {"Item 5", "Item 50"},
        {"Käse Äpfel", "äpfel"},   // LIKE folds ASCII letters only
        {"Käse Äpfel", "Äpfel"},
        {"Käse Äpfel", "KÄSE"},
        {"Käse", "käse"},
        {"50% off", "0% O"},
        {"50x off", "0% o"},        // a wildcard in the part is a plain character
        {"a_b", "a_b"},
        {"axb", "a_b"},
        {"back\\slash", "K\\S"},
        {"Item 5\rFresh", "5\rfr"},
        {"Item", ""},
        {"", ""},
        {"", "a"},
        {QVariant(), "a"},
        {"a", QVariant()},
        {12345, "234"},
        {12.5, ".5"},
        {"aaab", "aab"},
        {"abc", "abcd"},
    };
    for (const Case& c : cases) {
        QVariant pattern;
        // A null part leaves the pattern null, so LIKE answers NULL, and contains_text must do the
        // same.
        if (!c.part.isNull()) {
            QString escaped;
            // Escapes what LIKE treats specially, so that "0% O" becomes the pattern "%0\% O%" and
            // its percent sign matches only itself.
            for (QChar ch : c.part.toString()) {
                if (ch == u'\\' || ch == u'%' || ch == u'_')
                    escaped += u'\\';
                escaped += ch;
            }
            pattern = u'%' + escaped + u'%';
        }
        const QString what = c.text.toString() + " / " + c.part.toString();
        auto rs = db.query("SELECT contains_text(?,?) AS found, ? LIKE ? ESCAPE '\\' AS liked",
                           {c.text, c.part, c.text, pattern});
        ASSERT_TRUE(rs) << db.lastError().toStdString();
        // Nulls are compared apart, because toInt turns a null into 0 and would hide the
        // difference between "not found" and "unknown".
        EXPECT_EQ(rs->value("found").isNull(), rs->value("liked").isNull()) << what.toStdString();
        EXPECT_EQ(rs->value("found").toInt(), rs->value("liked").toInt()) << what.toStdString();
        // TextFinder must agree with the SQL function. Its answer is a plain bool with no room for
        // NULL, so the null cases are left out.
        if (!c.text.isNull() && !c.part.isNull()) {
            const TextFinder finder(c.part.toString().toUtf8());
            EXPECT_EQ(finder.foundIn(c.text.toString().toUtf8()), rs->value("liked").toInt() == 1) << what.toStdString();
        }
    }
}
