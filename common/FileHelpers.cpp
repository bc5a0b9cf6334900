/*
 * Wraps Qt's file classes in static calls that keep no state between them. FileExists and
 * CopyFiles share one listing step, matchingFiles, which puts a folder's names through
 * matchesPattern, so the pattern rules live in one place. Folder work is recursive: DelDirectory
 * goes down into subfolders, MakeDir goes up to the missing parents. CopyFiles and WriteTextToFile
 * write through QSaveFile, so an existing target keeps its old content until commit() succeeds.
 * ReadFile and WriteTextToFile convert between the ANSI code page and QString.
 */
#include "common/FileHelpers.h"

#include "common/DailyLog.h"
#include "common/ErrorReporter.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace zd {

// A missing file counts as success, as does one whose group and other bits are all clear, so calls
// after a successful one change and log nothing. Mode 0644 becomes 0600, while 0700 passes the
// test and keeps its execute bit.
bool FileHelpers::KeepToOwner(const QString& path, const DailyLog* log)
{
    if (!QFile::exists(path))
        return true;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    if (!(QFile::permissions(path) & others))
        return true;
    const bool tightened =
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    if (log)
        log->Do_Log(tightened ? QStringLiteral("%1 could be read by other users; it is now readable by its owner only.")
                                    .arg(path)
                              : QStringLiteral("%1 can be read by other users and could not be made its owner's only.")
                                    .arg(path));
    return tightened;
}

QString FileHelpers::slashes(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

// Builds a regular expression one character at a time and escapes whatever is not a wildcard, so
// in "*.ini" the dot matches just a dot.
bool FileHelpers::matchesPattern(const QString& name, const QString& pattern)
{
    QString rx;
    rx.reserve(pattern.size() * 2 + 4);
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Without the anchoring, "a.ini" would also accept "data.ini.bak". DotMatchesEverything lets a
    // wildcard cover a line break, which a Unix file name may hold.
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    return re.match(name).hasMatch();
}

namespace {
// Names come back sorted and without their folder. A folder that cannot be listed gives an empty
// list, the same as one without a match.
QStringList matchingFiles(const QString& folder, const QString& pattern, bool withHidden)
{
    QDir::Filters filters = QDir::Files;
    if (withHidden)
        filters |= QDir::Hidden | QDir::System;
    QStringList out;
    const QStringList names = QDir(folder).entryList(filters, QDir::Name);
    for (const QString& name : names) {
        if (FileHelpers::matchesPattern(name, pattern))
            out << name;
    }
    return out;
}
} // namespace

bool FileHelpers::FileExists(const QString& path)
{
    const QString p = slashes(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : p.left(slash));
    const QString name = slash < 0 ? p : p.mid(slash + 1);
    if (name.isEmpty())
        return false;
    return !matchingFiles(folder, name, false).isEmpty();
}

bool FileHelpers::IsDirectory(const QString& path)
{
    return QFileInfo(slashes(path)).isDir();
}

// Stops at the first failure and leaves the files copied before it in place; finding no match is a
// success. The target folder must exist already, since QSaveFile does not create it.
bool FileHelpers::CopyFiles(const QString& sourceFolder, const QString& pattern,
                            const QString& targetFolder, ErrorReporter& reporter)
{
    QString source = slashes(sourceFolder);
    if (!source.endsWith(QLatin1Char('/')))
        source += QLatin1Char('/');
    const QString target = slashes(targetFolder);
    const QString errorSource = QStringLiteral("CopyFiles (") + source + QStringLiteral(", ") +
                                pattern + QStringLiteral(", ") + targetFolder + QLatin1Char(')');
    for (const QString& name : matchingFiles(source, pattern, true)) {
        QFile in(source + name);
        if (!in.open(QIODevice::ReadOnly)) {
            reporter.report(errorSource, in.errorString());
            return false;
        }
        QSaveFile out(target + QLatin1Char('/') + name);
        if (!out.open(QIODevice::WriteOnly)) {
            reporter.report(errorSource, out.errorString());
            return false;
        }
        // Copies in pieces of 65536 bytes, so memory use does not grow with the file. Both breaks
        // leave the verdict to the checks below: a read error shows in in.error(), a failed write
        // makes commit() fail.
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 16);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                break;
            if (out.write(chunk) != chunk.size())
                break;
        }
        // Has to come before commit(), or a source that failed halfway would replace the target
        // with a truncated copy.
        if (in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            reporter.report(errorSource, in.errorString());
            return false;
        }
        if (!out.commit()) {
            reporter.report(errorSource, out.errorString());
            return false;
        }
    }
    return true;
}

// Works depth first because rmdir takes only empty folders. A file that cannot be removed ends the
// work at its level; what was deleted before it stays deleted.
bool FileHelpers::DelDirectory(const QString& path, ErrorReporter& reporter)
{
    if (path.isEmpty())
        return false;
    QString dirPath = slashes(path);
    if (!dirPath.endsWith(QLatin1Char('/')))
        dirPath += QLatin1Char('/');
    const QString errorSource = QStringLiteral("DelDirectory ") + dirPath;
    QDir dir(dirPath);
    if (!dir.exists()) {
        reporter.report(errorSource, QStringLiteral("Path not found"));
        return false;
    }
    // Files (and links, which are removed, never followed) first; folders
    // are gathered and handled once the listing is complete.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QStringList folders;
    for (const QFileInfo& entry : entries) {
        // isDir() follows links, so without the isSymLink() test a link to a folder would be
        // entered and its target emptied.
        if (entry.isDir() && !entry.isSymLink()) {
            folders << entry.absoluteFilePath();
            continue;
        }
        QFile file(entry.absoluteFilePath());
        if (!file.remove()) {
            reporter.report(errorSource, file.errorString());
            return false;
        }
    }
    // The result can be ignored: a subfolder that could not be cleared still exists, so the rmdir
    // below fails and this level returns false as well, with a report of its own.
    for (const QString& folder : folders)
        DelDirectory(folder, reporter);
    if (!QDir().rmdir(dirPath)) {
        reporter.report(errorSource, QStringLiteral("Path/File access error"));
        return false;
    }
    return true;
}

bool FileHelpers::WriteTextToFile(const QString& text, const QString& path, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = codepage::toAnsi(text + QStringLiteral("\r\n"));
    // The chain stops at the first step that fails, and errorString() then holds the reason for
    // the caller.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
    return false;
}

// For "a/b/c" with just "a" present, the call recurses to make "a/b" and then makes "c" in it. The
// recursion ends at an existing parent, or at a path with no slash beyond a leading one.
bool FileHelpers::MakeDir(const QString& path, ErrorReporter& reporter)
{
    QString dirPath = slashes(path);
    // A trailing separator would make the parent search below find the folder itself. The size
    // test keeps "/" from becoming empty.
    if (dirPath.size() > 1 && dirPath.endsWith(QLatin1Char('/')))
        dirPath.chop(1);
    const QString errorSource = QStringLiteral("MakeDir ") + dirPath;
    const QFileInfo info(dirPath);
    if (info.exists()) {
        if (info.isDir())
            return true;
        reporter.report(errorSource, QStringLiteral("A file of that name exists"));
        return false;
    }
    const qsizetype slash = dirPath.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        const QString parent = dirPath.left(slash);
        if (!QFileInfo(parent).exists() && !MakeDir(parent, reporter))
            return false;
    }
    // EEXIST is let through because another process may have made the folder since the check
    // above; the final isDir() then decides. The process umask narrows 0777.
    if (::mkdir(QFile::encodeName(dirPath).constData(), 0777) != 0 && errno != EEXIST) {
        reporter.report(errorSource, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return QFileInfo(dirPath).isDir();
}

QString FileHelpers::ReadFile(const QString& path, ErrorReporter& reporter)
{
    QFile file(slashes(path));
    if (!file.open(QIODevice::ReadOnly)) {
        reporter.report(QStringLiteral("ReadFile ") + path, file.errorString());
        return QString();
    }
    const QByteArray bytes = file.readAll();
    // The error is saved before close(), which resets it. Lines that arrived before a read error
    // are still returned, along with the report.
    const bool failed = file.error() != QFileDevice::NoError;
    const QString error = file.errorString();
    file.close();
    const QString text = codepage::fromAnsi(bytes);
    QString out;
    // CR LF comes first among the alternatives so that it counts as one break. Trimming precedes
    // the ";" test, so the lines "a", "  ;x" and " b" leave "a" and "b".
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        out += line;
        out += QStringLiteral("\r\n");
    }
    if (failed)
        reporter.report(QStringLiteral("ReadFile ") + path, error);
    return out;
}

} // namespace zd
