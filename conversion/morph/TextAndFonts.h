#pragma once
// Cutting a PLU text into scale lines of a fixed length, with one font entry
// per line: "<fonts><TAB><lines>", lines joined by CR, fonts by ",".
#include <QString>

namespace zd::morph {

class TextAndFonts {
public:
    // The text without its end spaces, cut every iMaxLength characters
    // (spaces and line breaks count as characters and stay where they
    // fall); sDefaultFonts once per line. A blank text gives a lone tab. A
    // length below 1 cuts nothing: the text is one line.
    static QString FormatTextAndFonts(const QString& sTxtValue, qint16 iMaxLength, const QString& sDefaultFonts);

    // The two parts of such a result: the fonts before the first tab, the
    // lines after it.
    static void split(const QString& result, QString* fonts, QString* lines);
};

} // namespace zd::morph
