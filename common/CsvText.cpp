/*
 * Puts quotes round a text only when needed: a"b becomes "a""b", a b stays.
 */
#include "common/CsvText.h"

namespace zd {

QString CsvText::field(const QString& text)
{
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n'))
        return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

} // namespace zd
