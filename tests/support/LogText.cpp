#include "tests/support/LogText.h"

#include <QFile>
#include <QStringDecoder>

namespace zd::test {

QString LogFileText(const QString& path, bool* hadMark)
{
    if (hadMark)
        *hadMark = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The mark is kept by the decoder so that it can be told.
    QStringDecoder decode(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decode(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
        if (hadMark)
            *hadMark = true;
    }
    return text;
}

QStringList LogFileLines(const QString& path)
{
    return LogFileText(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace zd::test
