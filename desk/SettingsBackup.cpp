#include "desk/SettingsBackup.h"

#include "common/ErrorReporter.h"
#include "common/FileHelpers.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace zd::desk {

namespace {
const QString kSettingsPattern = QStringLiteral("*.ini");

bool allDigits(QStringView part)
{
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The failing helper's own description becomes the text of the caller's one
// report, so that a failure shows one box titled with the caller's name.
ErrorReporter quietReporter()
{
    ErrorReporter::Options options;
    options.showBox = false;
    return ErrorReporter(options);
}
} // namespace

SettingsBackup::SettingsBackup(QString programFolder, ErrorReporter& reporter)
    : m_programFolder(std::move(programFolder)), m_reporter(reporter)
{
}

QString SettingsBackup::backupRoot() const
{
    return paths::join(m_programFolder, QString::fromLatin1(paths::kSettingsBackupDir));
}

std::optional<QDate> SettingsBackup::backupDate(const QString& name)
{
    if (name.size() != 10)
        return std::nullopt;
    const QStringView v(name);
    if (!allDigits(v.mid(0, 4)) || !allDigits(v.mid(5, 2)) || !allDigits(v.mid(8, 2)))
        return std::nullopt;
    const int year = v.mid(0, 4).toInt();
    const int month = v.mid(5, 2).toInt();
    const int day = v.mid(8, 2).toInt();
    // Month 13 is January of the next year, day 0 the last day of the month
    // before, as the date was always built from these numbers.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool SettingsBackup::BackupSettings()
{
    const QString source = QStringLiteral("BackupSettings ");
    const QDate today = Clock::today();
    ErrorReporter quiet = quietReporter();
    if (!FileHelpers::MakeDir(backupRoot(), quiet)) {
        m_reporter.report(source, quiet.lastDescription());
        return false;
    }
    const QString dayFolder = paths::join(backupRoot(), today.toString(QStringLiteral("yyyy-MM-dd")));
    if (QFileInfo::exists(dayFolder))
        return true;
    if (!FileHelpers::MakeDir(dayFolder, quiet)) {
        m_reporter.report(source, quiet.lastDescription());
        return false;
    }
    // A copy that fails is reported by the copy itself; the start goes on
    // with what was copied.
    FileHelpers::CopyFiles(m_programFolder, kSettingsPattern, dayFolder, m_reporter);
    return true;
}

std::optional<QList<SettingsBackup::Entry>> SettingsBackup::listBackups(QString* error) const
{
    const QString root = backupRoot();
    const QFileInfo info(root);
    if (!info.isDir() || !info.isReadable()) {
        if (error)
            *error = info.exists() ? QStringLiteral("Permission denied: %1").arg(root)
                                   : QStringLiteral("Path not found: %1").arg(root);
        return std::nullopt;
    }
    QList<Entry> out;
    const QFileInfoList entries = QDir(root).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        if (const auto date = backupDate(entry.fileName()))
            out.append(Entry{*date, entry.absoluteFilePath()});
    }
    return out;
}

bool SettingsBackup::DelOutdatedSettings()
{
    QString error;
    const auto entries = listBackups(&error);
    if (!entries) {
        m_reporter.report(QStringLiteral("DelOutdatedSettings "), error);
        return false;
    }
    const QDate today = Clock::today();
    QStringList outdated;
    for (const Entry& entry : *entries) {
        if (qAbs(entry.date.daysTo(today)) > kKeepDays)
            outdated << entry.path;
    }
    // A folder that cannot be removed is reported by the deletion; the start
    // goes on and the next start tries again.
    for (const QString& path : outdated)
        FileHelpers::DelDirectory(path, m_reporter);
    return true;
}

bool SettingsBackup::RestoreSettings(const QString& backupFolder)
{
    return FileHelpers::CopyFiles(backupFolder, kSettingsPattern, m_programFolder, m_reporter);
}

} // namespace zd::desk
