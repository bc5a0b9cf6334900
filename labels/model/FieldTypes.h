#pragma once
// The twelve field types of a label slot. The numbers are what the layout
// file stores and what decides a slot's record in the label format data.
#include <QString>

namespace zd::tagcraft {

enum FieldType : int {
    B1 = 0, // frame: position and size only
    B2 = 1, // logo: logo size
    B3 = 2, // line: thickness; travels by its two corners
    B4 = 3, // picture: image number
    B5 = 4, // barcode: number of figures
    C1 = 5,
    C2 = 6,
    C3 = 7,
    C4 = 8, // C1 to C4: PLU texts, font of line 1
    N1 = 9, // number: font of line 1 and number of figures fix its size
    TEXT = 10,     // label text lines (text data, file 38)
    SHOPNAME = 11, // shop-name lines (shop-name data, file 3D)
};

inline constexpr int kFieldTypeCount = 12;

// The type number of a type name (letter case ignored). A name outside the
// list gives B1 and sets *known to false; the caller reports it.
int GetFieldType(const QString& typeName, bool* known = nullptr);

// "B1" ... "SHOPNAME"; empty for a number outside 0..11.
QString FieldTypeName(int type);

// The fixed length, in hexadecimal characters, of a slot's record in the
// label format data: C1 28, C3 52, C4 36, N1 16, every other type 24; 0 for a
// number outside 0..11.
int FormatDataLength(int type);

// C1..C4, N1, TEXT and SHOPNAME carry the font of their first line.
bool UsesFont(int type);
// TEXT and SHOPNAME carry text lines.
bool IsTextType(int type);

} // namespace zd::tagcraft
