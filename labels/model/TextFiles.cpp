/*
 * Reads and writes whole text files for the label data. ReadTextLines does the decoding and line
 * splitting; ReadJoinedLines builds on it and turns its error into a report, while IsFileBlank
 * reads for itself and counts an unreadable file as blank without reporting it.
 */
#include "labels/model/TextFiles.h"

#include "common/ErrorReporter.h"
#include "common/FileHelpers.h"
#include "common/TextBlanks.h"
#include "platform/codepage.h"

#include <QFile>

namespace zd::tagcraft {

bool IsFileBlank(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return true;
    return TextBlanks::trim(codepage::fromAnsi(bytes)).isEmpty();
}

std::optional<QStringList> ReadTextLines(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading fails, so only error() tells a cut-off read
    // from a complete one.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // "a", CR LF, "b", CR LF splits into three pieces, the last one empty and removed below; an
    // empty file ends up with no lines.
    QStringList lines = codepage::fromAnsi(bytes).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // A final line end closes the last line; it starts no new one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ReadJoinedLines(const QString& path, ErrorReporter* reporter)
{
    QString error;
    const std::optional<QStringList> lines = ReadTextLines(path, &error);
    if (!lines) {
        if (reporter)
            reporter->report(QStringLiteral("ReadJoinedLines (") + path + u')', error);
        return QString();
    }
    // Nothing is put between the lines: "ab" and "cd" become "abcd".
    return lines->join(QString());
}

bool WriteTextFile(const QString& path, const QString& text, ErrorReporter* reporter, const QString& source)
{
    QString error;
    if (FileHelpers::WriteTextToFile(text, path, &error))
        return true;
    if (reporter)
        reporter->report(source, error);
    return false;
}

} // namespace zd::tagcraft
