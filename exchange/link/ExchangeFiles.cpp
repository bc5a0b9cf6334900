#include "exchange/link/ExchangeFiles.h"

#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zd::zoltlink {
namespace {

bool failed(QString* error, const QString& path, int code)
{
    if (error)
        *error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)));
    return false;
}

// Gives the whole file at `temp` the name `path`. The old file goes first:
// ext4 writes out and waits for a file renamed over another (its guard for
// programs that never sync), which costs more than the driver's run to many
// scales. Between the two steps the name is missing, never half written, and
// the driver only starts after.
bool removeOldThenRename(const QByteArray& temp, const QString& path, QString* error)
{
    const QByteArray target = QFile::encodeName(path);
    if (::unlink(target.constData()) != 0 && errno != ENOENT) {
        const int removed = errno;
        ::unlink(temp.constData());
        return failed(error, path, removed);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int renamed = errno;
        ::unlink(temp.constData());
        return failed(error, path, renamed);
    }
    return true;
}

// Writes a file beside the target through `fill` and gives it the target's
// name, so that the driver never finds half a file. No sync to disk: a file
// lost to a power cut is written again by the next exchange, and a sync per
// scale would cost more than the driver's whole run.
template <class Fill>
bool replaceWhole(const QString& path, Fill&& fill, QString* error)
{
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return failed(error, path, errno);
    const int code = fill(fd);
    if (::close(fd) != 0 && code == 0) {
        const int closed = errno;
        ::unlink(temp.constData());
        return failed(error, path, closed);
    }
    if (code != 0) {
        ::unlink(temp.constData());
        return failed(error, path, code);
    }
    return removeOldThenRename(temp, path, error);
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    return replaceWhole(
        path,
        [&bytes](int fd) {
            qsizetype done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return n < 0 ? errno : EIO;
                done += n;
            }
            return 0;
        },
        error);
}

} // namespace

QString ExchangeFiles::ExchangeFileName(const QString& address, const QString& fileNo)
{
    return address + QLatin1Char('.') + fileNo + QStringLiteral(".DAT");
}

QString ExchangeFiles::JoinRecords(const QStringList& records)
{
    return records.join(QStringLiteral("\r\n"));
}

bool ExchangeFiles::WriteKVZScaleFile(const QString& text, const QString& address, const QString& folder,
                                      const QString& fileNo, QString* error)
{
    return WriteExchangeBytes(EncodeText(text + QStringLiteral("\r\n")), address, folder, fileNo, error);
}

bool ExchangeFiles::WriteExchangeBytes(const QByteArray& bytes, const QString& address, const QString& folder,
                                       const QString& fileNo, QString* error)
{
    return writeWhole(paths::join(folder, ExchangeFileName(address, fileNo)), bytes, error);
}

QByteArray ExchangeFiles::EncodeText(const QString& text)
{
    // Records are hex text: plain ASCII, the same in every ANSI code page.
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return codepage::toAnsi(text);
    }
    return text.toLatin1();
}

QByteArray ExchangeFiles::EncodeRecords(const QStringList& records)
{
    qsizetype size = 2;
    for (const QString& record : records)
        size += record.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i > 0)
            bytes.append("\r\n", 2);
        bytes.append(EncodeText(records.at(i)));
    }
    bytes.append("\r\n", 2);
    return bytes;
}

bool ExchangeFiles::WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeWhole(path, bytes, error);
}

qint32 ExchangeFiles::RecordLineCount(const QByteArray& bytes)
{
    // The lines after the last byte of text are empty; its own line is one
    // more than the line breaks before it. Found by memchr, since a run
    // counts the lines of every scale's file of megabytes.
    const char* const begin = bytes.constData();
    const char* end = begin + bytes.size();
    while (end > begin && (end[-1] == '\n' || end[-1] == '\r'))
        --end;
    if (end == begin)
        return 0;
    qint32 line = 1;
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at)
        ++line;
    return line;
}

bool ExchangeFiles::CopyExchangeFile(const QString& from, const QString& to, QString* error)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(from, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The kernel copies the bytes from file to file; they never pass
    // through the library.
    const bool ok = replaceWhole(
        to,
        [in](int out) {
            for (;;) {
                const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
                if (n == 0)
                    return 0;
                if (n > 0)
                    continue;
                if (errno == EINTR)
                    continue;
                if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
                    return errno;
                break;
            }
            // A file system that cannot copy in the kernel: read and write.
            char buffer[1 << 16];
            for (;;) {
                const ssize_t got = ::read(in, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return errno;
                if (got == 0)
                    return 0;
                for (ssize_t done = 0; done < got;) {
                    const ssize_t n = ::write(out, buffer + done, static_cast<size_t>(got - done));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        return n < 0 ? errno : EIO;
                    done += n;
                }
            }
        },
        error);
    ::close(in);
    return ok;
}

bool ExchangeFiles::ShareExchangeFile(const QString& from, const QString& to, QString* error)
{
    // A second name for the file costs nothing, where a copy for each of a
    // hundred scales costs the kernel more than the rest of the library's
    // work together. It is made beside the target first, so that a missing
    // file leaves the target as it was.
    QByteArray temp = QFile::encodeName(to) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return failed(error, to, errno);
    ::close(fd);
    ::unlink(temp.constData());
    // A file system without hard links, or no file to link: a copy of its
    // own, which reports what is wrong.
    if (::link(QFile::encodeName(from).constData(), temp.constData()) != 0)
        return CopyExchangeFile(from, to, error);
    return removeOldThenRename(temp, to, error);
}

bool ExchangeFiles::ChResultFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray first = file.readLine();
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    return !first.isEmpty();
}

QString ExchangeFiles::FileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1:%2").arg(static_cast<quint64>(info.st_dev)).arg(static_cast<quint64>(info.st_ino));
}

bool ExchangeFiles::ReadLines(const QString& path, QStringList& lines, QString* error)
{
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QString text = codepage::fromAnsi(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.isEmpty())
        return true;
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    lines = text.split(QLatin1Char('\n'));
    return true;
}

qint32 ExchangeFiles::TxtLineCount(const QString& path)
{
    QStringList lines;
    ReadLines(path, lines);
    return static_cast<qint32>(lines.size());
}

} // namespace zd::zoltlink
