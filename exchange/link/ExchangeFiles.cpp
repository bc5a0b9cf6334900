#include "exchange/link/ExchangeFiles.h"

#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>
#include <QSaveFile>

namespace zd::zoltlink {
namespace {

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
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
    const QString path = paths::join(folder, ExchangeFileName(address, fileNo));
    return writeWhole(path, codepage::toAnsi(text + QStringLiteral("\r\n")), error);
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
    if (!ReadLines(path, lines))
        return -1;
    return static_cast<qint32>(lines.size());
}

} // namespace zd::zoltlink
