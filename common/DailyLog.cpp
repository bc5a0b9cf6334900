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
} // namespace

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
    if (!QFileInfo(m_folder).isDir())
        return false;
    const QString line = formatLine(now, text) + QStringLiteral("\r\n");
    QByteArray bytes;
    bytes.reserve(2 + line.size() * 2);
    std::lock_guard guard(g_writeLock);
    QFile file(filePath(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (file.size() == 0)
        bytes.append("\xFF\xFE", 2);
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        bytes.append(static_cast<char>(u & 0xFF));
        bytes.append(static_cast<char>(u >> 8));
    }
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok;
}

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
