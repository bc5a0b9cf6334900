#pragma once
// The scales print Central European and Cyrillic texts in the DOS code pages
// 852 and 866, while the PC keeps them in the Windows code pages 1250 and
// 1251. Four fixed tables map the upper half (codes 128-255) between them,
// one per language and direction. Entry i stands for the source code 128 + i
// and holds the target code, or 32 (a blank) where the target has no such
// character.
#include <array>
#include <cstdint>

namespace zd {

using CodePageTable = std::array<std::uint8_t, 128>;

struct CodePageTables {
    CodePageTable ScaleToAnsiTable0; // table 1: DOS 852 -> Windows 1250, text read from a scale
    CodePageTable AnsiToScaleTable0; // table 2: Windows 1250 -> DOS 852, text sent to a scale
    CodePageTable ScaleToAnsiTable1; // table 3: DOS 866 -> Windows 1251, text read from a scale
    CodePageTable AnsiToScaleTable1; // table 4: Windows 1251 -> DOS 866, text sent to a scale

    bool operator==(const CodePageTables&) const = default;
};

// The four tables with their fixed values.
CodePageTables BuildCodePageTables();

// Builds the program-wide tables anew, replacing any earlier content. Start-up
// calls it once; nothing else writes them.
void InitCodepageTables();

// The program-wide tables; readers index a table with the character code
// minus 128.
const CodePageTables& ProgramCodepageTables();

} // namespace zd
