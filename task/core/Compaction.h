#pragma once
// The compaction of the main database at the change of the business day.
// SQLite compacts the database in place in one transaction (VACUUM), so
// that other programs of the suite that hold the database open go on with
// it unharmed and nothing they commit meanwhile is lost (a file renamed over
// a database in use would leave them writing into the old one). Before it,
// VACUUM INTO writes a compact copy of the data as it was into a new file
// beside the database; once the compaction is done that copy replaces the
// previous backup "backup.mdb" beside the database by rename.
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
    // The compact copy beside the database while it is made.
    static QString CopyPath(const QString& databasePath);
    // Removes the compact copy, its journal and log, that a compaction cut
    // short (the task killed) left behind; the task does so at its start.
    static void RemoveLeftovers(const QString& databasePath);
};

} // namespace zd::zoltbot
