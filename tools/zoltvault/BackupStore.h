#pragma once
// The backups of the main database: one folder per day named "yyyy-mm-dd"
// in "ZOLTCOREDB_BAK" under the backup base (the setting DBBackupDir, or the
// program folder when it is blank), each holding "ZOLTDESK.mdb".
//
// A backup never copies the file of a live database: it reads the database
// through SQLite's online backup into a temporary file beside the target,
// checks that file and only then renames it over the day's copy. A restore
// takes only the main database of a backup, checks it, and writes it into
// the live database through the same backup, all or nothing, so programs
// that hold the database open see the restored rows and nothing torn. When
// the live database is missing, the restore makes it from the backup: a
// whole copy, its owner's only, put in place under the live name at once.
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace zd {
class ErrorReporter;
namespace db {
class Database;
}
} // namespace zd

namespace zd::vault {

struct BackupFolder {
    QDate date;
    QString path;  // the folder, without a trailing separator
};

class BackupStore {
public:
    static constexpr const char* kStoreName = "ZOLTCOREDB_BAK";
    static constexpr const char* kDatabaseName = "ZOLTDESK.mdb";
    static constexpr int kListed = 50;
    static constexpr int kKeptDays = 30;

    // dbBackupDir: the setting as stored; programFolder: the base when it is
    // blank; liveDatabase: the main database to back up and restore into.
    BackupStore(const QString& dbBackupDir, const QString& programFolder, QString liveDatabase,
                ErrorReporter& reporter);

    const QString& storeFolder() const { return m_store; }

    // The date a folder name stands for: ten characters, the year in the
    // first four, the month in the sixth and seventh and the day in the last
    // two, each all digits; a month or day out of range rolls over into the
    // next or previous month or year. Nothing for any other name.
    static std::optional<QDate> DateOfName(const QString& name);

    // The backup folders that hold a database, newest first, at most
    // `limit`. A folder a backup cut short left without one is no backup.
    std::vector<BackupFolder> List(int limit = kListed) const;
    static bool HoldsDatabase(const QString& folder);

    // BackupDB: the day's copy of the live database, replacing an earlier
    // one of the same day. Failures are reported; false then, and an earlier
    // copy of the day stays as it was. Before it, what backups cut short
    // left in the store goes (RemoveLeftovers).
    bool BackupDB(const QDate& today);
    // Removes the temporary copies (with their logs) that killed backups
    // left in the dated folders, and each dated folder left empty by that.
    // Only one backup tool runs at a time, so no copy is in use.
    void RemoveLeftovers();
    // Whether the name is one of a backup's temporary copy or its log.
    static bool IsTemporaryCopy(const QString& name);
    // The folder BackupDB writes for that day.
    QString folderOf(const QDate& day) const;

    // DelOutdatedDBBackup: deletes every backup folder dated more than 30
    // days before or after today, except `keep` (the backup just made).
    // Gives the number deleted; a folder that cannot be deleted is reported.
    int DelOutdatedDBBackup(const QDate& today, const QString& keep);

    // Whether the folder's database is a main database of the suite that
    // SQLite finds sound; why not in *why.
    static bool IsSuiteDatabase(db::Database& database, QString* why);

    // Writes the main database of the backup folder into the live database,
    // or makes the live database from it when that file is missing (then
    // *madeLive is set). Failures are reported; false then, and the live
    // database is as it was (still missing when it was).
    bool RestoreDB(const QString& folder, bool* madeLive = nullptr);
    const QString& liveDatabase() const { return m_live; }

private:
    // A new file beside `target` for a copy in the making, named so that
    // RemoveLeftovers knows it.
    static QString temporaryCopyFor(const QString& target);
    // Removes what copies cut short left in the folder; false when one stays.
    bool removeTemporaryCopies(const QString& folder, const QString& source);
    bool makeLiveFrom(db::Database& backup, const QString& source);

    QString m_store;
    QString m_live;
    ErrorReporter& m_reporter;
};

} // namespace zd::vault
