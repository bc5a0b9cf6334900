// The backup store's rules: folder names, the list, the backup through
// SQLite's online backup, the pruning and the restore.
#include "VaultFixture.h"

#include "common/FileHelpers.h"
#include "tests/support/LogText.h"

#include <QFileInfo>
#include <QStringConverter>
#include <QUuid>

#include <sys/stat.h>

namespace {

using namespace vaulttest;
using zd::vault::BackupStore;

TEST(BackupNames, AFolderNameIsADateOfThreeNumericParts)
{
    struct Case {
        const char* name;
        QDate date;
    };
    const Case cases[] = {
        {"2026-03-01", QDate(2026, 3, 1)},
        {"2026_03_01", QDate(2026, 3, 1)},
        {"2025-13-01", QDate(2026, 1, 1)},
        {"2026-02-30", QDate(2026, 3, 2)},
        {"2026-00-10", QDate(2025, 12, 10)},
        {"2026-03-00", QDate(2026, 2, 28)},
        {"2026-ab-01", QDate()},
        {"2026-3-01", QDate()},
        {"2026-03-011", QDate()},
        {"2026-03-1a", QDate()},
        {"backup-old", QDate()},
        {"", QDate()},
    };
    for (const Case& c : cases) {
        const auto date = BackupStore::DateOfName(QString::fromLatin1(c.name));
        EXPECT_EQ(date.value_or(QDate()), c.date) << c.name;
    }
}

class Backups : public VaultTest {};

TEST_F(Backups, ABackupCopiesTheLiveDatabaseIntoTheDaysFolderUnderTheProgramFolder)
{
    // Another program holds the database open with rows still in its log.
    zd::db::Database other;
    ASSERT_TRUE(other.open(root.mainDb()));
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity) VALUES (3, 'Plums')")));
    ASSERT_GT(QFileInfo(root.mainDb() + QStringLiteral("-wal")).size(), 0);

    BackupStore store = Store();
    EXPECT_EQ(store.storeFolder(), StoreFolder());
    ASSERT_TRUE(store.BackupDB(kToday)) << Shown();
    const QString folder = StoreFolder() + QStringLiteral("/2026-03-01");
    EXPECT_EQ(store.folderOf(kToday), folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"ZOLTDESK.mdb"});
    EXPECT_EQ(PluNumbers(folder + QStringLiteral("/ZOLTDESK.mdb")), (QList<int>{1, 2, 3}));
    // Only the main database is backed up.
    EXPECT_EQ(QDir(StoreFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"2026-03-01"});

    // A second backup of the day replaces the first.
    ASSERT_TRUE(other.exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = 1")));
    ASSERT_TRUE(store.BackupDB(kToday)) << Shown();
    EXPECT_EQ(PluNumbers(folder + QStringLiteral("/ZOLTDESK.mdb")), (QList<int>{2, 3}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"ZOLTDESK.mdb"});
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
}

TEST_F(Backups, TheBackupFolderSettingIsTheBase)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(session->setDBBackupDir(elsewhere.path()));
    EXPECT_EQ(session->DBBackupDir(), elsewhere.path() + u'/');
    BackupStore store = Store();
    EXPECT_EQ(store.storeFolder(), elsewhere.path() + QStringLiteral("/ZOLTCOREDB_BAK"));
    ASSERT_TRUE(store.BackupDB(kToday)) << Shown();
    EXPECT_EQ(PluNumbers(elsewhere.path() + QStringLiteral("/ZOLTCOREDB_BAK/2026-03-01/ZOLTDESK.mdb")),
              (QList<int>{1, 2}));
    EXPECT_FALSE(QFileInfo::exists(StoreFolder()));
}

TEST_F(Backups, ABackupThatWroteNothingFailsAndLeavesTheDaysEarlierCopy)
{
    BackupStore store = Store();
    ASSERT_TRUE(store.BackupDB(kToday));
    const QString copy = store.folderOf(kToday) + QStringLiteral("/ZOLTDESK.mdb");

    // The live database gone: nothing to copy.
    db.close();
    ASSERT_TRUE(QFile::rename(root.mainDb(), root.mainDb() + QStringLiteral(".away")));
    EXPECT_FALSE(store.BackupDB(kToday));
    EXPECT_FALSE(store.BackupDB(kToday.addDays(-1)));
    // An empty database in its place is no backup either.
    {
        zd::db::Database empty;
        ASSERT_TRUE(empty.open(root.mainDb(), true));
    }
    EXPECT_FALSE(store.BackupDB(kToday));
    const auto shown = zd::MessageBoxes::history();
    ASSERT_EQ(shown.size(), 3) << Shown();
    EXPECT_EQ(shown.last().source, QStringLiteral("BackupDB "));
    EXPECT_TRUE(shown.last().text.contains(QStringLiteral("not a main database"))) << Shown();

    EXPECT_EQ(PluNumbers(copy), (QList<int>{1, 2}));
    EXPECT_EQ(QDir(store.folderOf(kToday)).entryList(QDir::Files | QDir::Hidden), QStringList{"ZOLTDESK.mdb"});
    // No folder for a day whose backup failed: it would be offered for a restore.
    EXPECT_FALSE(QFileInfo::exists(store.folderOf(kToday.addDays(-1))));
    EXPECT_EQ(store.List().size(), 1u);

    // The failures went into the main program's daily log.
    const QString log = root.file(QStringLiteral("bin/log/Zoltdesk_2026-03-01.log"));
    ASSERT_TRUE(QFile::exists(log));
    EXPECT_TRUE(zd::test::LogFileText(log).contains(QStringLiteral("BackupDB :    ")));
}

TEST_F(Backups, PruningDeletesDatedFoldersMoreThanThirtyDaysAwayAndNothingElse)
{
    struct Case {
        const char* name;
        bool kept;
    };
    const Case cases[] = {
        {"2026-01-30", true},   // 30 days before
        {"2026-01-29", false},  // 31 days before
        {"2025-06-01", false},
        {"2026-03-31", true},   // 30 days ahead
        {"2026-04-01", false},  // 31 days ahead
        {"2026-ab-01", true},
        {"2026-1-300", true},
        {"2026-01-011", true},
        {"old backups", true},
        {"2020-01-01x", true},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(QDir().mkpath(StoreFolder() + u'/' + QString::fromLatin1(c.name) + QStringLiteral("/sub")));
    // A file named like an old date is no backup folder.
    QFile file(StoreFolder() + QStringLiteral("/2020-01-02"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The backup just made is never deleted, whatever its date says.
    const QString keep = MakeBackup(QStringLiteral("2019-05-05"));

    BackupStore store = Store();
    EXPECT_EQ(store.DelOutdatedDBBackup(kToday, keep), 3);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(StoreFolder() + u'/' + QString::fromLatin1(c.name)), c.kept) << c.name;
    EXPECT_TRUE(QFileInfo::exists(file.fileName()));
    EXPECT_TRUE(QFileInfo::exists(keep + QStringLiteral("/ZOLTDESK.mdb")));
}

TEST_F(Backups, PruningNeverReachesThroughALinkNamedLikeAnOldDay)
{
    // A link in the store, named like an old backup, to a folder elsewhere.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QFile precious(elsewhere.path() + QStringLiteral("/precious.txt"));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    ASSERT_TRUE(QDir().mkpath(StoreFolder()));
    const QString link = StoreFolder() + QStringLiteral("/2020-01-03");
    ASSERT_TRUE(QFile::link(elsewhere.path(), link));
    MakeBackup(QStringLiteral("2020-01-04"));

    BackupStore store = Store();
    EXPECT_EQ(store.DelOutdatedDBBackup(kToday, QString()), 1);
    EXPECT_TRUE(QFileInfo::exists(precious.fileName()));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(StoreFolder() + QStringLiteral("/2020-01-04")));
}

TEST_F(Backups, TheListHoldsTheFiftyNewestBackupsNewestFirst)
{
    const auto folderWithDatabase = [&](const QString& name) {
        const QString folder = StoreFolder() + u'/' + name;
        QFile file(folder + QStringLiteral("/ZOLTDESK.mdb"));
        return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly);
    };
    for (int i = 0; i < 55; ++i)
        ASSERT_TRUE(folderWithDatabase(kToday.addDays(-i).toString("yyyy-MM-dd")));
    ASSERT_TRUE(folderWithDatabase(QStringLiteral("2027-ab-01")));
    const auto list = Store().List();
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list.front().date, kToday);
    EXPECT_EQ(list.front().path, StoreFolder() + QStringLiteral("/2026-03-01"));
    EXPECT_EQ(list.back().date, kToday.addDays(-49));
    EXPECT_TRUE(Store().List(3).size() == 3u);
}

// Two backups killed while they copied: one on a day that already had its
// backup, one on a fresh day, whose folder then holds no database. The list
// offers neither; the next backup removes the copies and the empty folder.
TEST_F(Backups, WhatKilledBackupsLeftGoesAtTheNextBackupAndAFolderWithoutADatabaseIsNotOffered)
{
    const QString earlier = MakeBackup(QStringLiteral("2026-02-27"));
    const QString fresh = StoreFolder() + QStringLiteral("/2026-02-28");
    const QString notes = StoreFolder() + QStringLiteral("/2026-02-26");
    ASSERT_TRUE(QDir().mkpath(fresh));
    ASSERT_TRUE(QDir().mkpath(notes));
    const auto leave = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto temporary = [](const QString& folder) {
        return folder + QStringLiteral("/.ZOLTDESK.mdb.%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128));
    };
    for (const QString& folder : {earlier, fresh}) {
        const QString copy = temporary(folder);
        leave(copy, QByteArray(4096, 'c'));
        leave(copy + QStringLiteral("-wal"), QByteArray(8192, 'w'));
        leave(copy + QStringLiteral("-shm"), QByteArray(32768, 's'));
    }
    // Not what a backup leaves: kept.
    leave(notes + QStringLiteral("/notes.txt"), "kept");
    leave(earlier + QStringLiteral("/.ZOLTDESK.mdb.mine.tmp"), "kept");

    BackupStore store = Store();
    const auto listed = store.List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().path, earlier);

    ASSERT_TRUE(store.BackupDB(kToday)) << Shown();
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(QDir(earlier).entryList(QDir::Files | QDir::Hidden),
              QStringList({".ZOLTDESK.mdb.mine.tmp", "ZOLTDESK.mdb"}));
    EXPECT_EQ(QDir(notes).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
    EXPECT_EQ(PluNumbers(earlier + QStringLiteral("/ZOLTDESK.mdb")), (QList<int>{1, 2}));
    const auto after = store.List();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after.front().path, store.folderOf(kToday));
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
}

TEST_F(Backups, ARestoreWritesTheBackupIntoTheLiveDatabaseThatOthersHoldOpen)
{
    const QString folder = MakeBackup(QStringLiteral("2026-02-20"));
    // Beside the main database, a users database that must not come back.
    ASSERT_TRUE(QFile::copy(root.usersDb(), folder + QStringLiteral("/Users.mdb")));
    zd::db::Database users;
    ASSERT_TRUE(users.open(root.usersDb()));
    ASSERT_TRUE(users.exec(QStringLiteral("INSERT INTO Users (UserName, Password, Type) VALUES ('new', '', 'USER')")));

    Exec(QStringLiteral("DELETE FROM PLU"));
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No) VALUES (9)"));
    ASSERT_TRUE(Store().RestoreDB(folder)) << Shown();
    // The test's own connection, open all along, reads the restored rows.
    EXPECT_EQ(Plus(), 2);
    EXPECT_EQ(PluNumbers(root.mainDb()), (QList<int>{1, 2}));
    EXPECT_EQ(users.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = 'new'")).toInt(), 1);
}

// The copies hold the scales' operating-mode passwords: under a session's
// usual umask, and from a live database that an older root left readable
// by others, the day's copy and the restored database are their owner's only.
TEST_F(Backups, TheBackupAndTheRestoredDatabaseAreTheirOwnersOnly)
{
    const mode_t before = ::umask(022);
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    db.close();
    ASSERT_TRUE(QFile::setPermissions(root.mainDb(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                         QFile::ReadOther));
    BackupStore store = Store();
    ASSERT_TRUE(store.BackupDB(kToday)) << Shown();
    const QString copy = store.folderOf(kToday) + QStringLiteral("/ZOLTDESK.mdb");
    EXPECT_EQ(QFile::permissions(copy) & others, QFile::Permissions());

    ASSERT_TRUE(QFile::setPermissions(root.mainDb(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                         QFile::ReadOther));
    ASSERT_TRUE(store.RestoreDB(store.folderOf(kToday))) << Shown();
    for (const QString& file : QDir(QFileInfo(root.mainDb()).path()).entryList({QStringLiteral("ZOLTDESK.mdb*")}))
        EXPECT_EQ(QFile::permissions(QFileInfo(root.mainDb()).dir().filePath(file)) & others, QFile::Permissions())
            << file.toStdString();
    ::umask(before);
}

// The restore is what a shop turns to when the database is gone: the live
// file is made from the backup, whole and its owner's only, and a log the
// lost file left behind is not read into it.
TEST_F(Backups, ARestoreMakesAMissingLiveDatabaseFromTheBackup)
{
    struct Case {
        const char* name;
        bool keepLog;    // the lost file's log stays beside where it was
        bool dropFolder; // the whole database folder is gone
    };
    const Case cases[] = {
        {"the file removed", false, false},
        {"the file removed, its log left", true, false},
        {"the database folder removed", false, true},
    };
    const mode_t before = ::umask(022);
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    const QString live = root.mainDb();
    const QString folder = MakeBackup(QStringLiteral("2026-02-20"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.open(live));
        Exec(QStringLiteral("DELETE FROM PLU"));
        Exec(QStringLiteral("INSERT INTO PLU (PLU_No) VALUES (9)"));
        QByteArray log;
        if (c.keepLog) {
            QFile wal(live + QStringLiteral("-wal"));
            ASSERT_TRUE(wal.open(QIODevice::ReadOnly));
            log = wal.readAll();
            ASSERT_FALSE(log.isEmpty());
        }
        db.close();
        if (c.dropFolder)
            ASSERT_TRUE(QDir(QFileInfo(live).path()).removeRecursively());
        ASSERT_TRUE(!QFileInfo::exists(live) || QFile::remove(live));
        if (c.keepLog) {
            QFile wal(live + QStringLiteral("-wal"));
            ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
            ASSERT_EQ(wal.write(log), log.size());
        }

        zd::MessageBoxes::clearHistory();
        bool made = false;
        ASSERT_TRUE(Store().RestoreDB(folder, &made)) << Shown();
        EXPECT_TRUE(made);
        EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
        EXPECT_EQ(PluNumbers(live), (QList<int>{1, 2}));
        EXPECT_EQ(QFile::permissions(live) & others, QFile::Permissions());
        zd::db::Database check;
        ASSERT_TRUE(check.open(live));
        EXPECT_EQ(check.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        check.close();
        // Nothing of the copy in the making stays beside it.
        for (const QString& name : QDir(QFileInfo(live).path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(BackupStore::IsTemporaryCopy(name)) << name.toStdString();
    }
    ::umask(before);
}

// A backup that cannot be restored leaves a missing live file missing, with
// nothing half-made in its place.
TEST_F(Backups, AFailedRestoreMakesNoLiveDatabase)
{
    const QString truncated = MakeBackup(QStringLiteral("2026-02-21"));
    {
        QFile cut(truncated + QStringLiteral("/ZOLTDESK.mdb"));
        ASSERT_TRUE(cut.resize(cut.size() / 2));
    }
    db.close();
    ASSERT_TRUE(QFile::remove(root.mainDb()));
    bool made = true;
    EXPECT_FALSE(Store().RestoreDB(truncated, &made));
    EXPECT_FALSE(made);
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
    EXPECT_TRUE(zd::MessageBoxes::history().first().source.startsWith(QStringLiteral("RestoreDB")));
    EXPECT_FALSE(QFileInfo::exists(root.mainDb()));
    EXPECT_EQ(QDir(QFileInfo(root.mainDb()).path()).entryList({QStringLiteral("*ZOLTDESK.mdb*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(Backups, ARestoreOfAnythingButASuiteDatabaseChangesNothing)
{
    QTemporaryDir dir;
    const QString languageOnly = dir.filePath(QStringLiteral("lang"));
    ASSERT_TRUE(QDir().mkpath(languageOnly));
    {
        zd::db::Database copy;
        zd::db::Database language;
        ASSERT_TRUE(language.open(root.languageDb()));
        ASSERT_TRUE(copy.open(languageOnly + QStringLiteral("/ZOLTDESK.mdb"), true));
        ASSERT_TRUE(copy.copyFrom(language));
    }
    const QString notADatabase = dir.filePath(QStringLiteral("text"));
    ASSERT_TRUE(QDir().mkpath(notADatabase));
    QFile text(notADatabase + QStringLiteral("/ZOLTDESK.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(8192, 'x'));
    text.close();

    // A backup cut short, as by a full disk or a copy broken off.
    const QString truncated = MakeBackup(QStringLiteral("2026-02-21"));
    {
        QFile cut(truncated + QStringLiteral("/ZOLTDESK.mdb"));
        ASSERT_GT(cut.size(), 8192);
        ASSERT_TRUE(cut.resize(cut.size() / 2));
    }

    for (const QString& folder : {languageOnly, notADatabase, truncated, dir.filePath(QStringLiteral("empty"))}) {
        zd::MessageBoxes::clearHistory();
        EXPECT_FALSE(Store().RestoreDB(folder)) << folder.toStdString();
        ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
        EXPECT_TRUE(zd::MessageBoxes::history().first().source.startsWith(QStringLiteral("RestoreDB")));
        EXPECT_EQ(PluNumbers(root.mainDb()), (QList<int>{1, 2}));
    }
}

} // namespace
