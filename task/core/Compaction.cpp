#include "task/core/Compaction.h"

#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>

namespace zd::zoltbot {
namespace {

QString sqliteError(sqlite3* handle)
{
    return handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("the database cannot be opened");
}

// Copies the whole of `source` into the open destination in one
// transaction, pages the destination no longer needs dropped.
bool copyInto(sqlite3* source, sqlite3* destination, QString* error)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        *error = sqliteError(destination);
        return false;
    }
    // The destination's busy handler waits for a writer of another program.
    const int rc = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finish != SQLITE_OK) {
        *error = rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                     ? QStringLiteral("another program is writing to the database")
                     : sqliteError(destination);
        return false;
    }
    return true;
}

} // namespace

QString Compaction::BackupPath(const QString& databasePath)
{
    return QFileInfo(databasePath).dir().filePath(QStringLiteral("backup.mdb"));
}

Compaction::Outcome Compaction::CompactDatabase(const QString& databasePath, bool keepBackup, int busyMs)
{
    Outcome out;
    const QFileInfo info(databasePath);
    if (!info.isFile()) {
        out.error = QStringLiteral("%1 does not exist").arg(databasePath);
        return out;
    }
    out.sizeBefore = info.size();
    db::Database live;
    if (!live.open(databasePath)) {
        out.error = live.lastError();
        return out;
    }
    sqlite3_busy_timeout(live.handle(), busyMs);

    // The new file lies beside the database, on its file system and under
    // its owner's rights, never in a shared temporary folder.
    const QString copyPath = QFileInfo(databasePath).dir().filePath(info.fileName() + QStringLiteral(".compact"));
    QFile::remove(copyPath);
    const auto fail = [&](const QString& why) {
        out.error = why;
        QFile::remove(copyPath);
        return out;
    };
    if (!live.exec(QStringLiteral("VACUUM INTO ?"), {copyPath}))
        return fail(live.lastError());
    QFile::setPermissions(copyPath, QFile::ReadOwner | QFile::WriteOwner);

    db::Database copy;
    if (!copy.open(copyPath))
        return fail(copy.lastError());
    if (copy.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        return fail(QStringLiteral("the compact copy does not pass its check"));
    QString error;
    if (!copyInto(copy.handle(), live.handle(), &error))
        return fail(error);
    copy.close();
    // The log of the copy goes back into the file, which shrinks to its new size.
    live.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    live.close();
    out.sizeAfter = QFileInfo(databasePath).size();

    if (keepBackup) {
        const QString backup = BackupPath(databasePath);
        for (const char* side : {"-wal", "-shm"})
            QFile::remove(copyPath + QLatin1String(side));
        if (std::rename(QFile::encodeName(copyPath).constData(), QFile::encodeName(backup).constData()) != 0) {
            out.error = QStringLiteral("the database is compact; its backup %1 cannot be written").arg(backup);
            QFile::remove(copyPath);
            return out;
        }
    } else {
        QFile::remove(copyPath);
    }
    for (const char* side : {"-wal", "-shm"})
        QFile::remove(copyPath + QLatin1String(side));
    out.ok = true;
    return out;
}

} // namespace zd::zoltbot
