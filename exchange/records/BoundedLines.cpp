#include "exchange/records/BoundedLines.h"

#include <QFile>

namespace zd::records {

BoundedLines::Result BoundedLines::read(const QString& fileName, qsizetype maxLineBytes)
{
    Result result;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString());
        return result;
    }
    QByteArray line;
    qint64 length = 0;    // bytes of the current line, kept or not
    bool dropped = false; // the current line went past the bound
    bool lastCr = false;  // its last byte so far is a CR
    auto endLine = [&] {
        if (line.endsWith('\r'))
            line.chop(1);
        // Counted as an editor shows the line: without its line break.
        if (dropped)
            result.tooLong.append({static_cast<int>(result.lines.size() + 1), lastCr ? length - 1 : length});
        result.lines.append(dropped ? QByteArray() : line);
        line.clear();
        length = 0;
        dropped = false;
        lastCr = false;
    };
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray chunk;
    bool any = false;
    while (true) {
        chunk = file.read(kChunk);
        if (chunk.isEmpty())
            break;
        any = true;
        qsizetype from = 0;
        while (from < chunk.size()) {
            const qsizetype newline = chunk.indexOf('\n', from);
            const qsizetype end = newline < 0 ? chunk.size() : newline;
            const qsizetype n = end - from;
            length += n;
            if (n > 0)
                lastCr = chunk.at(end - 1) == '\r';
            if (!dropped) {
                if (line.size() + n > maxLineBytes + 1) { // +1: a CR before the LF
                    dropped = true;
                    line.clear();
                    line.squeeze();
                } else {
                    line.append(chunk.constData() + from, n);
                }
            }
            if (newline < 0)
                break;
            endLine();
            from = newline + 1;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString());
        return result;
    }
    // A last line without its line break is a line too; a file that ends
    // with a line break has no empty line after it.
    if (any && (length > 0 || dropped))
        endLine();
    result.ok = true;
    return result;
}

} // namespace zd::records
