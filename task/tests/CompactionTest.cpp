// The compaction at the change of the business day: a compact copy becomes
// the database's content, the data stays whole, programs that hold the
// database open go on with it, and the copy from before is kept beside it.
#include "TaskFixture.h"

#include "task/core/Compaction.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <atomic>
#include <thread>

namespace tasktest {
namespace {

// Fills PLU with rows large enough for the file size to tell something, and compares row counts
// through connections opened before and after a compaction.
class CompactionTest : public TaskTest {
protected:
    void Fill(int from, int to)
    {
        // One transaction for the whole range, so that thousands of inserts do not each commit on
        // their own.
        zd::db::Transaction t(db);
        const QString text(400, QLatin1Char('x'));
        for (int n = from; n <= to; ++n)
            Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity, KVZBinData) VALUES (?, ?, ?)"), {n, text, text});
        // A failed ASSERT leaves only Fill; the calling test goes on.
        ASSERT_TRUE(t.commit());
    }
    // Measures the main file alone; pages still in the write-ahead log are not counted.
    qint64 Size() { return QFileInfo(root.mainDb()).size(); }
};

TEST_F(CompactionTest, TheDatabaseShrinksKeepsItsRowsAndItsUsersGoOn)
{
    Fill(1, 3000);
    // Moves the logged pages into the main file and empties the log, so that Size() sees the rows.
    Exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // SQLite normally keeps the pages freed by a delete in the file, which is the space the
    // compaction can win back.
    Exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No > 100"));
    Exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const qint64 before = Size();

    // db stays open across the compaction, as the main program's would.
    const Compaction::Outcome out = Compaction::CompactDatabase(root.mainDb(), true);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    // 100 of 3000 rows are left, about a thirtieth; the limit of a third leaves room for the rest
    // of the schema.
    EXPECT_LT(Size(), before / 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 100);
    // Written through the connection from before the compaction. The new connection below must
    // count it, 100 + 1 = 101, which shows that both work on the same file.
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No) VALUES (5000)"));

    zd::db::Database other;
    ASSERT_TRUE(other.open(root.mainDb()));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU")).toInt(), 101);
    EXPECT_EQ(other.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    // The backup beside it holds the data as it was.
    const QString backup = Compaction::BackupPath(root.mainDb());
    EXPECT_EQ(QFileInfo(backup).dir(), QFileInfo(root.mainDb()).dir());
    zd::db::Database old;
    ASSERT_TRUE(old.open(backup));
    // 100, not 101: the row 5000 came after the backup was made.
    EXPECT_EQ(old.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU")).toInt(), 100);
    EXPECT_EQ(QFile::permissions(backup) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    old.close();
    EXPECT_TRUE(QDir(QFileInfo(backup).path()).entryList({QStringLiteral("*.compact*")}).isEmpty());
}

TEST_F(CompactionTest, ASecondCompactionReplacesTheBackupUnlessNoneIsAsked)
{
    Fill(1, 10);
    ASSERT_TRUE(Compaction::CompactDatabase(root.mainDb(), true).ok);
    Fill(11, 20);
    ASSERT_TRUE(Compaction::CompactDatabase(root.mainDb(), true).ok);
    // Opens the backup anew at each call, because a compaction in between may have replaced it.
    const auto backupCount = [&] {
        zd::db::Database old;
        EXPECT_TRUE(old.open(Compaction::BackupPath(root.mainDb())));
        return old.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU")).toInt();
    };
    EXPECT_EQ(backupCount(), 20);
    Fill(21, 30);
    ASSERT_TRUE(Compaction::CompactDatabase(root.mainDb(), false).ok);
    // Still the 20 rows of the second compaction, although the table now holds 30.
    EXPECT_EQ(backupCount(), 20);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 30);
}

TEST_F(CompactionTest, AMissingDatabaseIsAFailure)
{
    const Compaction::Outcome out = Compaction::CompactDatabase(root.file(QStringLiteral("Database/none.mdb")), true);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("does not exist")));
    // Opening a missing SQLite file can create it, so the failure must not leave an empty database
    // behind.
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("Database/none.mdb"))));
}

TEST_F(CompactionTest, AWriterHoldingTheDatabaseMakesItFailAndLeavesItWhole)
{
    Fill(1, 50);
    zd::db::Database writer;
    ASSERT_TRUE(writer.open(root.mainDb()));
    // Takes the write lock at once. The commit comes on this same thread after the call returns,
    // so the compaction cannot outwait the writer.
    ASSERT_TRUE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(writer.exec(QStringLiteral("INSERT INTO PLU (PLU_No) VALUES (999)")));
    const Compaction::Outcome out = Compaction::CompactDatabase(root.mainDb(), true, 200);
    EXPECT_FALSE(out.ok);
    ASSERT_TRUE(writer.exec(QStringLiteral("COMMIT")));
    // The 50 filled rows and the writer's 999: the failed compaction did not cost the open
    // transaction its row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 51);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A program that commits while the compaction works (here one that began
// writing before it and commits once the compaction has made its copy)
// keeps what it wrote.
TEST_F(CompactionTest, AWriteCommittedWhileTheCompactionWorksIsKept)
{
    Fill(1, 200);
    const QString copy = root.mainDb() + QStringLiteral(".compact");
    const QString backup = Compaction::BackupPath(root.mainDb());
    // The thread below takes an existing backup as a sign that the copy was made; an old one would
    // end its wait at once.
    QFile::remove(backup);
    zd::db::Database writer;
    ASSERT_TRUE(writer.open(root.mainDb()));
    ASSERT_TRUE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(writer.exec(QStringLiteral("INSERT INTO PLU (PLU_No) VALUES (999)")));

    std::atomic<bool> sawCopy{false};
    std::thread commit([&] {
        QDeadlineTimer deadline(20000);
        // A missing file has size 0, so the wait ends at a copy with content. The backup counts
        // too, in case the copy came and went between two looks.
        while (!deadline.hasExpired() && QFileInfo(copy).size() == 0 && !QFileInfo::exists(backup))
            QThread::msleep(2);
        // False when the time ran out. The commit follows either way, so that the writer does not
        // block the compaction for good.
        sawCopy = !deadline.hasExpired();
        writer.exec(QStringLiteral("COMMIT"));
    });
    // The limit of 30000 lies above the thread's 20000, so the commit comes before the compaction
    // gives up.
    const Compaction::Outcome out = Compaction::CompactDatabase(root.mainDb(), true, 30000);
    // Must come before the ASSERT below: returning with an unjoined std::thread ends the program.
    // The thread also uses writer, which may be closed only afterwards.
    commit.join();
    writer.close();
    EXPECT_TRUE(sawCopy);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = 999")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 201);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace
} // namespace tasktest
