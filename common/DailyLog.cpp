/*
 * Writes log lines as UTF-16LE to a file named after the day. Do_Log() takes one of two paths: a
 * plain log opens and closes the file for each line, while a log from keptOpen() holds a shared
 * OpenFile and opens it again when it is closed, the day has changed or the file is gone. Both
 * paths take the same lock and write the byte-order mark only into an empty file.
 */
#include "common/DailyLog.h"

#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace zd {
namespace {
// Lines of one process go out one at a time, so two threads never mix
// their bytes; other programs append whole lines with one write each.
std::mutex g_writeLock;

// Splitting each code unit by hand puts the low byte first on a machine of either byte order:
// U+4E2D becomes 2D 4E.
QByteArray utf16Line(const QString& line, bool withMark)
{
    QByteArray bytes;
    bytes.reserve(2 + line.size() * 2);
    if (withMark)
        bytes.append("\xFF\xFE", 2);
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        bytes.append(static_cast<char>(u & 0xFF));
        bytes.append(static_cast<char>(u >> 8));
    }
    return bytes;
}
} // namespace

struct DailyLog::OpenFile {
    QFile file;
    QDate day;
};

DailyLog DailyLog::keptOpen(QString folder, QString prefix, QString separator)
{
    DailyLog log(std::move(folder), std::move(prefix), std::move(separator));
    // Only this marks the log as kept open; the file itself is opened by the first Do_Log().
    log.m_open = std::make_shared<OpenFile>();
    return log;
}

DailyLog::DailyLog(QString folder, QString prefix, QString separator)
    : m_folder(std::move(folder)), m_prefix(std::move(prefix)), m_separator(std::move(separator))
{
}

DailyLog DailyLog::inProgramFolder(const QString& prefix)
{
    return DailyLog(paths::join(paths::binDir(), QString::fromLatin1(paths::kLogDir)), prefix);
}

DailyLog DailyLog::inRootFolder(const QString& prefix)
{
    return DailyLog(paths::join(paths::rootDir(), QString::fromLatin1(paths::kLogDir)), prefix);
}

QString DailyLog::filePath(const QDate& day) const
{
    return paths::join(m_folder, m_prefix + m_separator + day.toString(QStringLiteral("yyyy-MM-dd")) +
                                     QStringLiteral(".log"));
}

QString DailyLog::formatLine(const QDateTime& when, const QString& text)
{
    return QLatin1Char('[') + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral("]  ") + text;
}

bool DailyLog::Do_Log(const QString& text) const
{
    if (isNull())
        return false;
    const QDateTime now = Clock::now();
    const QString line = formatLine(now, text) + QStringLiteral("\r\n");
    std::lock_guard guard(g_writeLock);
    if (m_open) {
        OpenFile& open = *m_open;
        const QString path = filePath(now.date());
        // On Unix-like systems a deleted file stays writable through its handle, so without the
        // check by name the lines would go where nobody can read them.
        if (!open.file.isOpen() || open.day != now.date() || !QFileInfo::exists(path)) {
            open.file.close();
            if (!QFileInfo(m_folder).isDir() && !QDir().mkpath(m_folder))
                return false;
            open.file.setFileName(path);
            if (!open.file.open(QIODevice::WriteOnly | QIODevice::Append))
                return false;
            // Set only after a successful open; after a failure the file stays closed, so the next
            // line tries again.
            open.day = now.date();
        }
        const QByteArray bytes = utf16Line(line, open.file.size() == 0);
        // Flushed at once: another program may read the log meanwhile.
        return open.file.write(bytes) == bytes.size() && open.file.flush();
    }
    if (!QFileInfo(m_folder).isDir())
        return false;
    QFile file(filePath(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = utf16Line(line, file.size() == 0);
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok;
}

// A kept-open log finds the file gone at its next line and starts a new one, mark included.
bool DailyLog::restartDay() const
{
    if (isNull())
        return true;
    const QString path = filePath(Clock::today());
    if (!QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}

} // namespace zd
