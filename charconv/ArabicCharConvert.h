#pragma once
// Converts texts between Unicode and the scales' Arabic glyph code page (the
// glyphs of IBM code page 864, with lam-alef ligatures and the digits at
// B0-B9). Scale bytes travel as QByteArray, Unicode as QString.
#include <QByteArray>
#include <QString>

namespace zd {

class ArabicCharConvert {
public:
    // Glyph codes in visual order -> Unicode text in reading order.
    QString ArabSys2Uni(const QByteArray& sArb1256SysChar) const;
    // Unicode text in reading order -> glyph codes, in visual order when the
    // text holds Arabic letters.
    QByteArray Uni2ArabSys(const QString& sUniCodeChar) const;
};

// The work behind the class. forceReverse puts the result into visual order
// even when the text holds no Arabic letter; the class passes false.
QByteArray UniCode2ArabSys(const QString& text, bool forceReverse);
QString ArabSys2UniCode(const QByteArray& bytes, bool forceReverse);

bool IsDualJoining(char16_t c);
bool IsRightJoining(char16_t c);

} // namespace zd
