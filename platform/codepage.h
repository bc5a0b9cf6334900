#pragma once
// The PC's "ANSI" code page. Windows took it from the system; here it is the
// setting AnsiCodePage (default windows-1252). Single-byte code pages map
// every byte 00-FF to one character and back, so bytes survive a round trip
// through text even where the code page leaves a code undefined.
// Double-byte code pages (GBK, Shift-JIS, Big5, EUC-KR, ...) pair a lead byte
// with the byte after it into one character; a lead byte without a known
// pair stands for itself, as a single byte does.
#include <QByteArray>
#include <QString>

namespace zd::codepage {

// Selects the code page by its iconv name ("windows-1252", "CP1250", ...).
// Returns false (and keeps the current one) when the name is unknown.
bool setAnsiCodePage(const QString& name);
QString ansiCodePage();

QByteArray toAnsi(const QString& text);
// The text's ANSI bytes as toAnsi gives them, one per UTF-16 unit, written to
// out; false (with out partly written) when a character of a double-byte code
// page takes more than one byte, which only toAnsi writes.
bool writeSingleBytes(char* out, QStringView text);
// True when every character of the text has a code in the ANSI code page,
// so that toAnsi writes no "?" in its place.
bool canEncode(const QString& text);
QString fromAnsi(const QByteArray& bytes);

// The ANSI code of one character, as Visual Basic's Asc gave it: the byte of
// the character in the ANSI code page, or '?' (63) when it has none.
int ansiCode(QChar c);
QChar ansiChar(int code);

} // namespace zd::codepage
