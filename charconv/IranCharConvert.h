#pragma once
// Converts texts between Unicode and the Iran System code page in which the
// scales print Persian. Scale bytes travel as QByteArray, Unicode as QString.
#include <QByteArray>
#include <QString>

namespace zd {

class IranCharConvert {
public:
    // Unicode text in reading order -> Iran System glyph codes in the order
    // the scale prints them, left to right.
    QByteArray Uni2IrSys(const QString& sUniCodeChar) const;
    // Iran System glyph codes in visual order -> Unicode text in reading order.
    QString IrSys2Uni(const QByteArray& sIranSysChar) const;
};

// The work behind the class; each call stands alone.
QByteArray UniCode2IranSys(const QString& text);
QString IranSys2UniCode(const QByteArray& bytes);
// Row of the glyph-form table for one UTF-16 unit: 50 for codes 21-7F,
// the letter's row for a listed letter, 36 for everything else.
int UniCode2Num(char16_t c);

} // namespace zd
