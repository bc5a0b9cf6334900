#include "tools/zoltvault/BackupStore.h"

#include "common/ErrorReporter.h"
#include "common/FileHelpers.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <unistd.h>

namespace zd::vault {
namespace {

bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The tables every main database of the suite has had.
const char* const kCoreTables[] = {"STORE", "DEPT", "MG", "PLU", "SCALE"};

// Removes a copy in the making and its logs.
void removeCopy(const QString& temp)
{
    for (const QString& f : {temp, temp + QStringLiteral("-wal"), temp + QStringLiteral("-shm")})
        QFile::remove(f);
}

// Copies the database into the new file temp as one file, whole once
// closed, since a restore reads it and the programs open it without a log
// beside it. refuse, when given, may refuse what was copied before it is
// closed; a copy that failed names fromName, when given, after its reason.
// The reason the copy cannot serve, or the empty text.
QString copyWhole(db::Database& from, const QString& temp, const std::function<QString(db::Database&)>& refuse,
                  const QString& fromName)
{
    QString problem;
    {
        db::Database copy;
        if (!copy.open(temp, true))
            problem = copy.lastError();
        else if (!copy.copyFrom(from))
            problem = copy.lastError() + (fromName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(fromName));
        else if (refuse)
            problem = refuse(copy);
        if (problem.isEmpty() && !copy.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
            problem = copy.lastError();
    }
    // Closing the copy folded its log into the file; a log left beside it
    // would mean the file is not whole.
    if (problem.isEmpty() && (QFileInfo::exists(temp + QStringLiteral("-wal")) || QFileInfo(temp).size() == 0))
        problem = QStringLiteral("the copy %1 was not completed").arg(temp);
    return problem;
}

} // namespace

BackupStore::BackupStore(const QString& dbBackupDir, const QString& programFolder, QString liveDatabase,
                         ErrorReporter& reporter)
    : m_store(paths::join(dbBackupDir.trimmed().isEmpty() ? programFolder : dbBackupDir.trimmed(),
                          QString::fromLatin1(kStoreName))),
      m_live(std::move(liveDatabase)),
      m_reporter(reporter)
{
}

std::optional<QDate> BackupStore::DateOfName(const QString& name)
{
    if (name.size() != 10)
        return std::nullopt;
    const QStringView view(name);
    const QStringView year = view.mid(0, 4);
    const QStringView month = view.mid(5, 2);
    const QStringView day = view.mid(8, 2);
    if (!allDigits(year) || !allDigits(month) || !allDigits(day))
        return std::nullopt;
    // Month 0 is December of the year before, day 0 the last of the month before.
    const QDate date = QDate(year.toInt(), 1, 1).addMonths(month.toInt() - 1).addDays(day.toInt() - 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString BackupStore::folderOf(const QDate& day) const
{
    return paths::join(m_store, day.toString(QStringLiteral("yyyy-MM-dd")));
}

std::vector<BackupFolder> BackupStore::List(int limit) const
{
    std::vector<BackupFolder> out;
    const QFileInfoList entries = QDir(m_store).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const auto date = DateOfName(entry.fileName());
        if (date && HoldsDatabase(entry.filePath()))
            out.push_back({*date, entry.filePath()});
    }
    std::sort(out.begin(), out.end(), [](const BackupFolder& a, const BackupFolder& b) {
        return a.date != b.date ? a.date > b.date : a.path > b.path;
    });
    if (static_cast<int>(out.size()) > limit)
        out.resize(static_cast<size_t>(limit));
    return out;
}

bool BackupStore::HoldsDatabase(const QString& folder)
{
    return QFileInfo(paths::resolveCaseInsensitive(folder, QString::fromLatin1(kDatabaseName))).isFile();
}

bool BackupStore::IsTemporaryCopy(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.%1\\.[0-9a-f]{32}\\.tmp(-wal|-shm|-journal)?$")
            .arg(QRegularExpression::escape(QString::fromLatin1(kDatabaseName))));
    return pattern.match(name).hasMatch();
}

QString BackupStore::temporaryCopyFor(const QString& target)
{
    const QFileInfo info(target);
    return paths::join(info.path(), QStringLiteral(".%1.%2.tmp")
                                        .arg(QString::fromLatin1(kDatabaseName),
                                             QUuid::createUuid().toString(QUuid::Id128)));
}

bool BackupStore::removeTemporaryCopies(const QString& path, const QString& source)
{
    QDir folder(path);
    bool removed = true;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsTemporaryCopy(name) && !folder.remove(name)) {
            m_reporter.report(source, QStringLiteral("%1 cannot be removed").arg(folder.filePath(name)));
            removed = false;
        }
    }
    return removed;
}

void BackupStore::RemoveLeftovers()
{
    const QFileInfoList entries = QDir(m_store).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !DateOfName(entry.fileName()))
            continue;
        removeTemporaryCopies(entry.filePath(), QStringLiteral("BackupDB "));
        // Only an empty folder goes: one holding anything else is kept.
        if (!HoldsDatabase(entry.filePath()))
            QDir().rmdir(entry.filePath());
    }
}

bool BackupStore::IsSuiteDatabase(db::Database& database, QString* why)
{
    const QString check = database.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (check != QLatin1String("ok")) {
        *why = check.isEmpty() ? database.lastError() : check;
        return false;
    }
    for (const char* table : kCoreTables) {
        if (!database.tableExists(QString::fromLatin1(table))) {
            *why = QStringLiteral("the file has no table %1: it is not a main database of the suite")
                       .arg(QString::fromLatin1(table));
            return false;
        }
    }
    return true;
}

bool BackupStore::BackupDB(const QDate& today)
{
    const QString source = QStringLiteral("BackupDB ");
    RemoveLeftovers();
    const QString folder = folderOf(today);
    if (!FileHelpers::MakeDir(folder, m_reporter))
        return false;
    const QString target = paths::join(folder, QString::fromLatin1(kDatabaseName));
    const QString temp = temporaryCopyFor(target);
    const auto fail = [&](const QString& why) {
        removeCopy(temp);
        // A day's folder made for nothing would be listed as a backup.
        QDir().rmdir(folder);
        m_reporter.report(source, why);
        return false;
    };

    QString problem;
    {
        db::Database live;
        // An existing file only: a missing database is nothing to back up.
        if (!live.open(m_live, false))
            problem = live.lastError();
        else
            problem = copyWhole(
                live, temp,
                [this](db::Database& copy) {
                    QString why;
                    return IsSuiteDatabase(copy, &why) ? QString() : why + QStringLiteral(" (%1)").arg(m_live);
                },
                m_live);
    }
    if (!problem.isEmpty())
        return fail(problem);
    // A log of an earlier copy of the day must not be read with the new one.
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QStringLiteral("%1 cannot replace %2").arg(temp, target));
    QFile::remove(temp + QStringLiteral("-shm"));
    return true;
}

int BackupStore::DelOutdatedDBBackup(const QDate& today, const QString& keep)
{
    int deleted = 0;
    const QString keptPath = QFileInfo(keep).absoluteFilePath();
    const QFileInfoList entries = QDir(m_store).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link is no backup of ours: following it would delete what it points to.
        if (entry.isSymLink())
            continue;
        const auto date = DateOfName(entry.fileName());
        if (!date || std::abs(date->daysTo(today)) <= kKeptDays || entry.absoluteFilePath() == keptPath)
            continue;
        if (FileHelpers::DelDirectory(entry.filePath(), m_reporter))
            ++deleted;
    }
    return deleted;
}

bool BackupStore::RestoreDB(const QString& folder, bool* madeLive)
{
    if (madeLive)
        *madeLive = false;
    const QString file = paths::resolveCaseInsensitive(folder, QString::fromLatin1(kDatabaseName));
    const QString source = QStringLiteral("RestoreDB (%1)").arg(file);
    db::Database backup;
    if (!backup.openReadOnly(file)) {
        m_reporter.report(source, backup.lastError());
        return false;
    }
    QString why;
    if (!IsSuiteDatabase(backup, &why)) {
        m_reporter.report(source, why);
        return false;
    }
    // A link left where the file was is not followed: the file is missing.
    if (!QFileInfo(m_live).isSymLink() && !QFileInfo::exists(m_live)) {
        if (!makeLiveFrom(backup, source))
            return false;
        if (madeLive)
            *madeLive = true;
        return true;
    }
    db::Database live;
    if (!live.open(m_live, false) || !live.copyFrom(backup)) {
        m_reporter.report(source, live.lastError());
        return false;
    }
    return true;
}

// The whole copy is made under a name of its own and only then given the
// live name, so a copy cut short never stands where the programs look, and
// a live file that appeared meanwhile is never replaced.
bool BackupStore::makeLiveFrom(db::Database& backup, const QString& source)
{
    const QString folder = QFileInfo(m_live).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_reporter.report(source, QStringLiteral("The folder %1 cannot be made").arg(folder));
        return false;
    }
    // Only one backup tool runs at a time: a copy found there was cut short.
    if (!removeTemporaryCopies(folder, source))
        return false;
    const QString temp = temporaryCopyFor(m_live);
    const auto fail = [&](const QString& why) {
        removeCopy(temp);
        m_reporter.report(source, QStringLiteral("%1 was missing and could not be made from the backup: %2")
                                      .arg(m_live, why));
        return false;
    };
    if (const QString problem = copyWhole(backup, temp, {}, {}); !problem.isEmpty())
        return fail(problem);
    // A log left by the file that went would be read into the new one.
    for (const QString& log : {m_live + QStringLiteral("-wal"), m_live + QStringLiteral("-shm"),
                               m_live + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(log) && !QFile::remove(log))
            return fail(QStringLiteral("the log %1 of the missing file cannot be removed").arg(log));
    }
    if (::link(QFile::encodeName(temp).constData(), QFile::encodeName(m_live).constData()) != 0) {
        const int error = errno;
        return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-shm"));
    return true;
}

} // namespace zd::vault
