/*
 * Parses comma-separated descriptor lines into rows and stops at the first bad one. read decodes
 * the file from the ANSI code page and hands the text to parse. The output is cleared before the
 * file is opened, so a failed open leaves no rows from an earlier call.
 */
#include "common/ListDescriptor.h"

#include "common/TextNumbers.h"
#include "platform/codepage.h"

#include <QFile>

namespace zd {

std::optional<QString> ListDescriptor::read(const QString& path, std::vector<ListDescriptorRow>* rows)
{
    rows->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
    return parse(codepage::fromAnsi(file.readAll()), rows);
}

std::optional<QString> ListDescriptor::parse(const QString& text, std::vector<ListDescriptorRow>* rows)
{
    rows->clear();
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the CR that splitting at LF leaves on lines ending in CR LF.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        QStringList cols = line.split(u',');
        for (QString& c : cols)
            c = c.trimmed();
        // The reported number counts skipped lines too, so it is the line's place in the file.
        // Columns after the ninth are ignored.
        if (cols.size() < 9)
            return QStringLiteral("Line %1 has %2 columns; a descriptor line needs 9.").arg(i + 1).arg(cols.size());
        const auto width = TextNumbers::wholeNumber(cols[1], -32768, 32767);
        const auto placement = TextNumbers::wholeNumber(cols[3], -32768, 32767);
        if (!width || !placement)
            return QStringLiteral("Line %1: the second and fourth columns must be whole numbers.").arg(i + 1);
        ListDescriptorRow row;
        row.name = cols[0];
        row.width = static_cast<int>(*width);
        row.type = cols[2];
        row.placement = static_cast<int>(*placement);
        row.statusItem = cols[4];
        row.column = cols[5];
        row.displayType = cols[6];
        // The last two columns are read leniently: without a usable number they become 0, which
        // for this one means not shown, and the line is kept.
        row.shown = static_cast<int>(TextNumbers::leadingWhole(cols[7], -32768, 32767).value_or(0));
        row.listWidth = static_cast<int>(TextNumbers::leadingWhole(cols[8], -32768, 32767).value_or(0));
        rows->push_back(row);
    }
    return std::nullopt;
}

QStringList ListDescriptor::columns(const std::vector<ListDescriptorRow>& rows)
{
    QStringList out;
    for (const ListDescriptorRow& r : rows)
        out << r.column;
    return out;
}

} // namespace zd
