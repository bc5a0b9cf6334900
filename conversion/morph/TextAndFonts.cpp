/*
 * Packs a text, cut into pieces, and its font list into one tab-separated string, and takes such a
 * string apart again.
 */
#include "conversion/morph/TextAndFonts.h"

#include "common/TextBlanks.h"

namespace zd::morph {

QString TextAndFonts::FormatTextAndFonts(const QString& sTxtValue, qint16 iMaxLength, const QString& sDefaultFonts)
{
    const QString rest = TextBlanks::trim(sTxtValue);
    // At least 1, so the loop always advances. Ten characters at length 4 give pieces of 4, 4 and
    // 2 and three font entries.
    const qsizetype step = iMaxLength < 1 ? qMax<qsizetype>(rest.size(), 1) : iMaxLength;
    QString lines;
    QString fonts;
    for (qsizetype from = 0; from < rest.size(); from += step) {
        if (from > 0) {
            lines += u'\r';
            fonts += u',';
        }
        lines += rest.mid(from, step);
        fonts += sDefaultFonts;
    }
    return fonts + u'\t' + lines;
}

void TextAndFonts::split(const QString& result, QString* fonts, QString* lines)
{
    const qsizetype tab = result.indexOf(u'\t');
    *fonts = tab < 0 ? result : result.left(tab);
    *lines = tab < 0 ? QString() : result.mid(tab + 1);
}

} // namespace zd::morph
