#pragma once
// Prices and weights typed with Persian or Arabic-Indic digits must keep their
// value on the scale: both converters read them as the ASCII digits, which the
// scales' code pages carry.
#include <QChar>

namespace zd::charconv {

inline char16_t FoldEasternDigit(char16_t c)
{
    if (c >= 0x06F0 && c <= 0x06F9)
        return static_cast<char16_t>(u'0' + (c - 0x06F0));
    if (c >= 0x0660 && c <= 0x0669)
        return static_cast<char16_t>(u'0' + (c - 0x0660));
    return c;
}

} // namespace zd::charconv
