#pragma once
// The compaction of the main database at the change of the business day.
// SQLite writes a compact copy of the database with VACUUM INTO into a new
// file beside it; the copy is checked and then becomes the database's
// content in one transaction through SQLite's online backup, so that other
// programs of the suite that hold the database open go on with it unharmed
// (a file renamed over a database in use would leave them writing into the
// old one). The new file, the copy of the data as it was before, then
// replaces the previous backup "backup.mdb" beside the database by rename.
#include <QString>

namespace zd::zoltbot {

class Compaction {
public:
    struct Outcome {
        bool ok = false;
        QString error;          // why it failed
        qint64 sizeBefore = 0;
        qint64 sizeAfter = 0;
    };

    // A missing database is a failure, not "nothing to do". A program that
    // is writing holds the database at most busyMs before the compaction
    // gives up (it is tried again later).
    static constexpr int kBusyMs = 5000;
    static Outcome CompactDatabase(const QString& databasePath, bool keepBackup, int busyMs = kBusyMs);
    static QString BackupPath(const QString& databasePath);
};

} // namespace zd::zoltbot
