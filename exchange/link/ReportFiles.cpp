/*
 * Supplies the report path with its folders, INI values and file names, and puts finished text on
 * disk. LoadRZSettings comes first, because CSVFolder and the header lookup need the "Scale.ini"
 * path it fills in. WriteScaleFile writes under a temporary name and gives the final name by a
 * rename, so a collecting program never meets a half-written file. No state is kept between calls,
 * and failures are handed back as text for the caller to report.
 */
#include "exchange/link/ReportFiles.h"

#include "common/FileHelpers.h"
#include "common/IniValues.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zd::zoltlink {

RZSettings ReportFiles::LoadRZSettings(QString* error)
{
    RZSettings settings;
    settings.RootFolder = paths::rootDir();
    settings.ProgramFolder = paths::binDir();
    settings.DefaultCSVFolder = paths::join(settings.RootFolder, QString::fromLatin1(paths::kCsvDir));
    settings.ScaleIniPath = paths::join(settings.RootFolder, QString::fromLatin1(paths::kScaleIni));
    // The test of the pointer stands last so that the folder is made even for a caller that passes
    // no "error".
    if (!QFileInfo::exists(settings.DefaultCSVFolder) && !QDir().mkdir(settings.DefaultCSVFolder) && error)
        *error = QStringLiteral("The folder %1 cannot be made.").arg(settings.DefaultCSVFolder);
    return settings;
}

QString ReportFiles::ReadINIValue(const QString& section, const QString& key, const QString& file)
{
    return IniValues::GetFromINI(section, key, file, 1024, IniValues::Cleaning::CleanLineBreaks);
}

QString ReportFiles::CSVFolder(const RZSettings& settings)
{
    const QString folder = ReadINIValue(QStringLiteral("Global"), QStringLiteral("SavingCSVFilesFolder"),
                                        settings.ScaleIniPath);
    // Blanks count only for this test; a folder that is set is returned untrimmed.
    return folder.trimmed().isEmpty() ? settings.DefaultCSVFolder : folder;
}

QStringList ReportFiles::sDirTraversalDir(const QString& folder, const QString& pattern)
{
    QStringList names;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Links to folders or devices are no report files.
        if (!entry.isFile())
            continue;
        // Trailing NULs and blanks are cut before the match, so that they cannot keep a name from
        // fitting a pattern such as "*.DAT".
        const QString name = RTrimNulls(entry.fileName());
        if (FileHelpers::matchesPattern(name, pattern))
            names << name;
    }
    return names;
}

QString ReportFiles::RTrimNulls(const QString& text)
{
    qsizetype end = text.size();
    // "AB" followed by a blank and a NUL gives "AB"; a text of such characters alone ends at 0 and
    // gives an empty text.
    while (end > 0 && (text[end - 1] == QChar(0) || text[end - 1] == u' '))
        --end;
    return text.left(end);
}

QString ReportFiles::TimeStamp(const QDateTime& when)
{
    // The fixed width of 14 digits makes names with the same beginning sort by time.
    return when.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString ReportFiles::WriteScaleFile(const QString& text, const QString& folder, const QString& stem,
                                    const QString& extension, QString* error)
{
    if (!QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("The folder %1 does not exist.").arg(folder);
        return QString();
    }
    const QByteArray bytes = codepage::toAnsi(text + QStringLiteral("\r\n"));
    // The part file's name matches no "*.csv" pattern of a program that
    // collects the finished files.
    const QString part = paths::join(folder, stem + QStringLiteral(".") + extension + QStringLiteral(".part"));
    QFile out(part);
    // A short write counts as a failure, and so does a failed flush: QFile buffers, so a full disk
    // may show only there.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(part, out.errorString());
        // The file is closed before it is removed, because Windows does not delete a file that is
        // open in the usual way.
        out.close();
        QFile::remove(part);
        return QString();
    }
    out.close();
    // The first try is the bare stem, the next "_2", the last "_9999".
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("_%1").arg(n);
        const QString path = paths::join(folder, name + QStringLiteral(".") + extension);
        if (QFileInfo::exists(path))
            continue;
        // A rename never replaces a file that appeared meanwhile.
        if (QFile::rename(part, path))
            return path;
        // A failed rename with the name still free has another cause than a clash, and further
        // numbers would not help. If the name is taken by now, the next number is tried.
        if (!QFileInfo::exists(path))
            break;
    }
    if (error)
        *error = QStringLiteral("%1 cannot be renamed to a free name in %2.").arg(part, folder);
    QFile::remove(part);
    return QString();
}

} // namespace zd::zoltlink
