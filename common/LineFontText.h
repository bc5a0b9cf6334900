#pragma once
// A multi-line scale text with one font code per line, as one text: the
// lines joined by CR, then CR LF, then the font codes joined by ",". The PLU
// texts (commodity, ingredient, special message) travel to the text editor
// and back in this form; the database keeps the two parts in two columns.
#include <QString>
#include <QStringList>

#include <optional>

namespace zd {

struct LineFontText {
    QStringList lines;
    QStringList codes;

    // Splits a text holding exactly one CR LF; nullopt for any other text
    // (empty, no CR LF, more than one). An empty code part gives no codes.
    static std::optional<LineFontText> split(const QString& text);

    // The lines joined by CR, CR LF, the codes joined by ","; the empty text
    // when there is no line.
    static QString join(const QStringList& lines, const QStringList& codes);

    // The two parts of a pending text and its fonts, as the editor gets them.
    static QString combine(const QString& text, const QString& fonts);

    // The part before the first CR, or the whole text when it has none.
    static QString firstLine(const QString& text);
};

} // namespace zd
