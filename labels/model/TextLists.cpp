/*
 * Sorts lists of texts in place and splits choice texts into entries.
 */
#include "labels/model/TextLists.h"

#include <algorithm>

namespace zd::tagcraft {

void SortStringArray(QStringList& list, const QString& direction)
{
    // Only these spellings count: "Up" matches neither test and the list stays unsorted.
    const bool up = direction == QLatin1String("up") || direction == QLatin1String("UP");
    const bool down = direction == QLatin1String("down") || direction == QLatin1String("DOWN");
    if (!up && !down)
        return;
    // Case-sensitive order of the UTF-16 code units.
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    if (down)
        std::reverse(list.begin(), list.end());
}

QStringList SplitChoiceList(const QString& text)
{
    // Splitting an empty text would give one empty entry instead of none.
    if (text.isEmpty())
        return {};
    return text.split(u'|');
}

} // namespace zd::tagcraft
