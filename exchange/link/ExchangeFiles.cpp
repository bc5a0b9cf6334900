#include "exchange/link/ExchangeFiles.h"

#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zd::zoltlink {
namespace {

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // Written beside the target and renamed over it, so that the driver
    // never finds half a file. No sync to disk: a file lost to a power cut
    // is written again by the next exchange, and a sync per scale would
    // cost more than the driver's whole run.
    QTemporaryFile out(path + QStringLiteral(".XXXXXX"));
    out.setAutoRemove(true);
    if (!out.open() || out.write(bytes) != bytes.size() || !out.flush()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
    out.close();
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    out.setAutoRemove(false);
    return true;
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

bool ExchangeFiles::CopyExchangeFile(const QString& from, const QString& to, QString* error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(from, in.errorString());
        return false;
    }
    return writeWhole(to, in.readAll(), error);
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
