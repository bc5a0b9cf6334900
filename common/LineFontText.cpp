/*
 * Packs lines and font codes into one text and unpacks them again; a lone CR inside a line or a
 * comma inside a code comes back as an extra entry.
 */
#include "common/LineFontText.h"

namespace zd {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QChar kCr = u'\r';
} // namespace

std::optional<LineFontText> LineFontText::split(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(kCrLf);
    if (parts.size() != 2)
        return std::nullopt;
    LineFontText out;
    out.lines = parts.at(0).split(kCr);
    // Splitting an empty text would yield one empty code instead of none.
    if (!parts.at(1).isEmpty())
        out.codes = parts.at(1).split(u',');
    return out;
}

QString LineFontText::join(const QStringList& lines, const QStringList& codes)
{
    if (lines.isEmpty())
        return QString();
    return lines.join(kCr) + kCrLf + codes.join(u',');
}

QString LineFontText::combine(const QString& text, const QString& fonts)
{
    return text + kCrLf + fonts;
}

QString LineFontText::firstLine(const QString& text)
{
    const qsizetype at = text.indexOf(kCr);
    return at < 0 ? text : text.left(at);
}

} // namespace zd
