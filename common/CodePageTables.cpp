#include "common/CodePageTables.h"

namespace zd {
namespace {

// The published mappings of the code pages joined through Unicode, with the
// characters that have no counterpart as blanks. A few entries deliberately
// differ from the published join, because the scales and the PC side have
// always exchanged these letters this way:
// - DOS 852 149 (capital L with caron) reads as 190 (small l with caron) and
//   150 (small l with caron) as a blank; 170 (not sign) reads as a blank.
// - Windows 1250 190 (small l with caron) goes to the scale as 149;
//   160 (no-break space), 172 (not sign), 173 (soft hyphen) and 188 (capital
//   L with caron) go as blanks.
// - DOS 866 252 (numero sign), 253 (currency sign) and 255 (no-break space)
//   read as blanks; Windows 1251 160 (no-break space) goes as a blank.

// DOS 852 -> Windows 1250 (text read from a scale)
constexpr CodePageTable kScaleToAnsi852 = {
    199, 252, 233, 226, 228, 249, 230, 231, 179, 235, 213, 245, 238, 143, 196, 198,  // 128-143
    201, 197, 229, 244, 246, 190,  32, 140, 156, 214, 220, 141, 157, 163, 215, 232,  // 144-159
    225, 237, 243, 250, 165, 185, 142, 158, 202, 234,  32, 159, 200, 186, 171, 187,  // 160-175
     32,  32,  32,  32,  32, 193, 194, 204, 170,  32,  32,  32,  32, 175, 191,  32,  // 176-191
     32,  32,  32,  32,  32,  32, 195, 227,  32,  32,  32,  32,  32,  32,  32, 164,  // 192-207
    240, 208, 207, 203, 239, 210, 205, 206, 236,  32,  32,  32,  32, 222, 217,  32,  // 208-223
    211, 223, 212, 209, 241, 242, 138, 154, 192, 218, 224, 219, 253, 221, 254, 180,  // 224-239
    173, 189, 178, 161, 162, 167, 247, 184, 176, 168, 255, 251, 216, 248,  32, 160,  // 240-255
};

// Windows 1250 -> DOS 852 (text sent to a scale)
constexpr CodePageTable kAnsiToScale852 = {
     32,  32,  32,  32,  32,  32,  32,  32,  32,  32, 230,  32, 151, 155, 166, 141,  // 128-143
     32,  32,  32,  32,  32,  32,  32,  32,  32,  32, 231,  32, 152, 156, 167, 171,  // 144-159
     32, 243, 244, 157, 207, 164,  32, 245, 249,  32, 184, 174,  32,  32,  32, 189,  // 160-175
    248,  32, 242, 136, 239,  32,  32,  32, 247, 165, 173, 175,  32, 241, 149, 190,  // 176-191
    232, 181, 182, 198, 142, 145, 143, 128, 172, 144, 168, 211, 183, 214, 215, 210,  // 192-207
    209, 227, 213, 224, 226, 138, 153, 158, 252, 222, 233, 235, 154, 237, 221, 225,  // 208-223
    234, 160, 131, 199, 132, 146, 134, 135, 159, 130, 169, 137, 216, 161, 140, 212,  // 224-239
    208, 228, 229, 162, 147, 139, 148, 246, 253, 133, 163, 251, 129, 236, 238, 250,  // 240-255
};

// DOS 866 -> Windows 1251 (text read from a scale)
constexpr CodePageTable kScaleToAnsi866 = {
    192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207,  // 128-143
    208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223,  // 144-159
    224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239,  // 160-175
     32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  // 176-191
     32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  // 192-207
     32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  // 208-223
    240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,  // 224-239
    168, 184, 170, 186, 175, 191, 161, 162, 176,  32, 183,  32,  32,  32,  32,  32,  // 240-255
};

// Windows 1251 -> DOS 866 (text sent to a scale)
constexpr CodePageTable kAnsiToScale866 = {
     32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  // 128-143
     32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  // 144-159
     32, 246, 247,  32, 253,  32,  32,  32, 240,  32, 242,  32,  32,  32,  32, 244,  // 160-175
    248,  32,  32,  32,  32,  32,  32, 250, 241, 252, 243,  32,  32,  32,  32, 245,  // 176-191
    128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143,  // 192-207
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159,  // 208-223
    160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175,  // 224-239
    224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239,  // 240-255
};

CodePageTables g_programTables{kScaleToAnsi852, kAnsiToScale852, kScaleToAnsi866, kAnsiToScale866};

} // namespace

CodePageTables BuildCodePageTables()
{
    CodePageTables tables;
    tables.ScaleToAnsiTable0 = kScaleToAnsi852;
    tables.AnsiToScaleTable0 = kAnsiToScale852;
    tables.ScaleToAnsiTable1 = kScaleToAnsi866;
    tables.AnsiToScaleTable1 = kAnsiToScale866;
    return tables;
}

void InitCodepageTables()
{
    g_programTables = BuildCodePageTables();
}

const CodePageTables& ProgramCodepageTables()
{
    return g_programTables;
}

} // namespace zd
