#include "task/core/Compaction.h"

#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>

namespace zd::zoltbot {

QString Compaction::BackupPath(const QString& databasePath)
{
    return QFileInfo(databasePath).dir().filePath(QStringLiteral("backup.mdb"));
}

QString Compaction::CopyPath(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    return info.dir().filePath(info.fileName() + QStringLiteral(".compact"));
}

void Compaction::RemoveLeftovers(const QString& databasePath)
{
    const QString copyPath = CopyPath(databasePath);
    for (const char* side : {"", "-journal", "-wal", "-shm"})
        QFile::remove(copyPath + QLatin1String(side));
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

    // The backup lies beside the database, on its file system and under its
    // owner's rights, never in a shared temporary folder. It is a compact
    // copy of the data as it is now, checked before it counts.
    const QString copyPath = CopyPath(databasePath);
    const auto removeCopy = [&] { RemoveLeftovers(databasePath); };
    removeCopy();
    const auto fail = [&](const QString& why) {
        out.error = why;
        removeCopy();
        return out;
    };
    if (keepBackup) {
        // The copy holds the scales' passwords: it is its owner's only from
        // its first byte (VACUUM INTO fills an empty file), and so is its
        // journal, which takes its mode.
        if (!db::Database::CreateOwnerOnly(copyPath))
            return fail(QStringLiteral("the copy %1 cannot be made").arg(copyPath));
        if (!live.exec(QStringLiteral("VACUUM INTO ?"), {copyPath}))
            return fail(live.lastError());
        db::Database copy;
        if (!copy.open(copyPath))
            return fail(copy.lastError());
        const bool whole = copy.scalar(QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok");
        copy.close();
        if (!whole)
            return fail(QStringLiteral("the compact copy does not pass its check"));
    }
    // The database is compacted in place in one transaction: programs that
    // hold it open go on with it, and what they commit meanwhile waits for
    // the compaction or is in it; nothing is copied back over their writes.
    if (!live.exec(QStringLiteral("VACUUM")))
        return fail(live.lastError());
    // The log goes back into the file, which shrinks to its new size.
    live.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    live.close();
    out.sizeAfter = QFileInfo(databasePath).size();

    if (keepBackup) {
        const QString backup = BackupPath(databasePath);
        if (std::rename(QFile::encodeName(copyPath).constData(), QFile::encodeName(backup).constData()) != 0) {
            out.error = QStringLiteral("the database is compact; its backup %1 cannot be written").arg(backup);
            removeCopy();
            return out;
        }
    }
    removeCopy();
    out.ok = true;
    return out;
}

} // namespace zd::zoltbot
