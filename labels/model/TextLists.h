#pragma once
// Lists of texts the designer keeps: the drop-down lists read from the
// language table and the sorted list of field names.
#include <QString>
#include <QStringList>

namespace zd::tagcraft {

// Sorts in place by character codes: "up" or "UP" ascending, "down" or
// "DOWN" descending; any other direction leaves the list as it was.
void SortStringArray(QStringList& list, const QString& direction);

// The entries of a language text split at "|"; an empty text gives no entry.
QStringList SplitChoiceList(const QString& text);

} // namespace zd::tagcraft
