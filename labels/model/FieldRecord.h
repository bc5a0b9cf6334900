#pragma once
// One field of a label document: where it sits, how it is turned, what it
// prints. Lengths are millimetres in single precision, as the layout file
// keeps them; the label data turns them into printer dots.
#include <QString>

#include <array>

namespace zd::tagcraft {

inline constexpr int kMaxTextLines = 20;
// The attribute word of a new field: no rotation, print status 7.
inline constexpr qint32 kNewFieldAttribute = 112;

struct FieldRecord {
    bool bUsed = false;       // placed on the label
    float sngX = 0;           // anchor corner, from the label's left edge
    float sngY = 0;           // anchor corner, from the label's bottom edge (y grows upward)
    qint32 lAttribute = 0;    // quarter turns x 16384 + print status x 16
    float sngHeight = 0;      // in the field's own, unturned frame
    float sngWidth = 0;
    int iReserved = 0;        // carried through files and compared, never edited
    QString strLogoSize;      // B2: an entry of the logo-size list
    double dblThickness = 0;  // B3: line thickness
    int iImageNumber = 0;     // B4
    int iNumOfFigures = 0;    // B5 and N1
    int iLineCount = 0;       // text lines in use, 0 to 20
    std::array<QString, kMaxTextLines> strFont{}; // font of line k at [k - 1], a Font_Name
    std::array<QString, kMaxTextLines> strText{}; // text of line k at [k - 1]

    // Quarter turns counter-clockwise: 0 to 3 for a well-formed word.
    int angleIndex() const { return lAttribute / 16384; }
    int printStatus() const { return (lAttribute & 112) / 16; }
    void setAngleIndex(int quarterTurns);
    void setPrintStatus(int status);
};

// Every member equal, the 20 fonts and texts included (also those above the
// line count); lengths compare exactly.
bool FieldRecordsEqual(const FieldRecord& a, const FieldRecord& b);

} // namespace zd::tagcraft
