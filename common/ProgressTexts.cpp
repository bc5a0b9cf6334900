/*
 * Builds a progress window's text from labels and two counts, and the percentage from the counts.
 */
#include "common/ProgressTexts.h"

#include <cmath>

namespace zd {

QString ProgressTexts::text(int n, int total) const
{
    QString out = title + QStringLiteral("...\r\n");
    if (!file.isEmpty())
        out += file + QStringLiteral("\r\n");
    return out + currentLabel + QString::number(n) + QString(10, u' ') + totalLabel + QString::number(total);
}

QString ProgressTexts::percent(int n, int total)
{
    if (total <= 0)
        return QStringLiteral("100%");
    // 1 of 8 is 12.5 and rounds up to "13%".
    return QString::number(std::lround(100.0 * n / total)) + u'%';
}

} // namespace zd
