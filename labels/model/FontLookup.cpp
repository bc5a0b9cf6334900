/*
 * Searches the font rows from the front, the first match winning, and falls back to a default
 * instead of failing.
 */
#include "labels/model/FontLookup.h"

#include "labels/model/HexFields.h"

namespace zd::tagcraft {

QString FontCodeOfName(const FontRows& fonts, const QString& name)
{
    for (const FontEntry& f : fonts) {
        if (f.name == name)
            return ZeroPad(2, QString::number(f.code, 16).toUpper());
    }
    // The fallback has two digits like a real code, so an unknown name passes the length check in
    // FormatData and is written as 00.
    return QStringLiteral("00");
}

QString FontNameOfCode(const FontRows& fonts, int code)
{
    for (const FontEntry& f : fonts) {
        if (f.code == code)
            return f.name;
    }
    return fonts.empty() ? QString() : fonts.front().name;
}

int FontIndexOfName(const FontRows& fonts, const QString& name)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].name == name)
            return static_cast<int>(i);
    }
    return 0;
}

const FontEntry* FontRowOfName(const FontRows& fonts, const QString& name)
{
    // Needed before indexing, as FontIndexOfName gives 0 for an empty list too.
    if (fonts.empty())
        return nullptr;
    return &fonts[static_cast<size_t>(FontIndexOfName(fonts, name))];
}

} // namespace zd::tagcraft
