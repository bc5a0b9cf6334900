#pragma once
// The value of one figure of a hexadecimal number, upper or lower case, for
// every reader of hex text in the suite (and of smaller bases: a caller
// compares the value with its base).

namespace zd {

// 0-15, or -1 for a character that is no hex figure.
constexpr int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace zd
