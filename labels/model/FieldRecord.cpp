/*
 * Packs the quarter turn and the print status into one attribute word and compares two records
 * member by member.
 */
#include "labels/model/FieldRecord.h"

namespace zd::tagcraft {

void FieldRecord::setAngleIndex(int quarterTurns)
{
    // Masking with 3 wraps the turns: 5 gives 1 and -1 gives 3. One turn with status 7 makes 16384
    // + 112 = 16496.
    lAttribute = ((quarterTurns & 3) * 16384) | (lAttribute & 16383);
}

void FieldRecord::setPrintStatus(int status)
{
    // The status fills bits 4 to 6; the turn above them stays.
    lAttribute = ((status & 7) * 16) | (lAttribute & ~qint32(16383));
}

bool FieldRecordsEqual(const FieldRecord& a, const FieldRecord& b)
{
    return a.strLogoSize == b.strLogoSize && a.bUsed == b.bUsed && a.sngX == b.sngX && a.sngY == b.sngY &&
           a.lAttribute == b.lAttribute && a.sngHeight == b.sngHeight && a.sngWidth == b.sngWidth &&
           a.iReserved == b.iReserved && a.dblThickness == b.dblThickness &&
           a.iImageNumber == b.iImageNumber && a.iNumOfFigures == b.iNumOfFigures &&
           a.iLineCount == b.iLineCount && a.strText == b.strText && a.strFont == b.strFont;
}

} // namespace zd::tagcraft
