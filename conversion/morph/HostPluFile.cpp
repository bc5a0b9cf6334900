#include "conversion/morph/HostPluFile.h"

#include "common/TextBlanks.h"

namespace zd::morph {

QStringList HostPluFile::rawLines(const QString& text)
{
    // Hosts on other systems end their lines with LF alone; cut at CR LF only,
    // such a file would be one line and import nothing. A CR that ends no
    // line stays part of its text.
    QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].endsWith(u'\r'))
            lines[i].chop(1);
    }
    return lines;
}

QStringList HostPluFile::cells(const QString& line, const Options& options)
{
    QStringList out = line.split(options.separator);
    if (out.size() > options.columns)
        out.erase(out.begin() + qMax(options.columns, 0), out.end());
    for (QString& cell : out)
        cell.remove(u'\t');
    return out;
}

HostLines HostPluFile::read(const QString& text, const Options& options)
{
    HostLines out;
    const QStringList raw = rawLines(text);
    // The last line is complete when the text ends with its line break (the
    // last raw line is then the empty text behind it).
    const bool incomplete = options.leaveIncompleteLast && !raw.last().isEmpty();
    const qsizetype usable = incomplete ? raw.size() - 1 : raw.size();
    out.incompleteLeft = incomplete;

    if (!options.delimited) {
        out.total = static_cast<qint32>(raw.size());
        for (qsizetype i = 0; i < usable; ++i) {
            const qint32 number = static_cast<qint32>(i);
            if (options.usePointer && number < options.pointer)
                continue;
            if (raw[i].isEmpty())
                continue;
            HostLine line;
            line.number = number;
            line.fileLine = number + 1;
            line.text = raw[i];
            out.rows.push_back(std::move(line));
        }
        out.pointer = static_cast<qint32>(raw.size() - 1);
        return out;
    }

    qint32 collected = 0;
    const qsizetype first = qMax(options.startLineNo, 0);
    for (qsizetype i = first; i < usable; ++i) {
        const QString& line = raw[i];
        if (TextBlanks::trim(line).isEmpty())
            continue;
        ++collected;
        if (options.usePointer && collected < options.pointer)
            continue;
        if (!line.contains(options.separator))
            continue;
        HostLine row;
        row.number = collected;
        row.fileLine = static_cast<qint32>(i) + 1;
        if (options.cellsLater)
            row.text = line;
        else
            row.cells = cells(line, options);
        out.rows.push_back(std::move(row));
    }
    out.total = collected;
    // A file without data leaves the pointer where it was.
    out.pointer = collected == 0 ? options.pointer : collected + 1;
    return out;
}

} // namespace zd::morph
