#pragma once
// Fonts by name and by code in the font list (common's FontList rows, in
// Font_Code order). Records name their fonts; the label data carries codes.
#include "common/FontList.h"

#include <QString>
#include <vector>

namespace zd::tagcraft {

using FontRows = std::vector<FontEntry>;

// Two upper-case hexadecimal digits of the Font_Code of the first row with
// that name (exact, case-sensitive); "00" when no row has it. A code above
// FF gives more digits: the writers refuse it.
QString FontCodeOfName(const FontRows& fonts, const QString& name);
// The name of the first row with that code; the first row's name when none
// has it; empty for an empty list.
QString FontNameOfCode(const FontRows& fonts, int code);
// The index of the first row with that name; 0 when none has it.
int FontIndexOfName(const FontRows& fonts, const QString& name);
// The row FontIndexOfName picks, or nullptr for an empty list.
const FontEntry* FontRowOfName(const FontRows& fonts, const QString& name);

} // namespace zd::tagcraft
