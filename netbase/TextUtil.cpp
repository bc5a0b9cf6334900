/*
 * These helpers keep no state of their own between calls: they convert text to bytes or numbers
 * and back, and check or pad arguments. Hex conversion is lenient and the file byte rests on it,
 * whereas the hex and address checks reject what does not fit, so a caller that needs strict hex
 * has to run the check first. Characters are cast to unsigned char before the C character
 * functions, which are undefined for other negative values.
 */
#include "TextUtil.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace kvz {

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 0;
}

} // namespace

bool HexToBytes(std::string_view text, std::vector<std::uint8_t>& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.reserve(out.size() + text.size() / 2);
    // Letters past F can push the sum over 255, and the cast keeps the low eight bits: "ZZ" gives
    // 35 * 16 + 35 = 595, stored as 83. Bytes are appended, so earlier content of out stays in
    // front.
    for (std::size_t i = 0; i < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
    return true;
}

std::string BytesToHex(const std::uint8_t* data, std::size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0x0F];
    }
    return out;
}

// Characters after the second are ignored: "0A3" gives 0x0A. Text that is too short gives 0, the
// same as "00".
std::uint8_t FileByte(std::string_view fileNumber)
{
    std::vector<std::uint8_t> bytes;
    // A file number is padded to at least two characters before it gets here.
    if (fileNumber.size() < 2 || !HexToBytes(fileNumber.substr(0, 2), bytes))
        return 0;
    return bytes[0];
}

std::string ErrorText(int code)
{
    char buffer[256] = {0};
    // The GNU strerror_r returns the text, which may not be in the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

long long LeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Up to this bound one more digit fits whatever it is. Beyond it the result is pinned to
        // LLONG_MAX and the remaining digits are skipped.
        if (value > (LLONG_MAX - 9) / 10) {
            value = LLONG_MAX;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
            break;
        }
        value = value * 10 + (text[i] - '0');
    }
    // Negating cannot overflow, since value is between 0 and LLONG_MAX; the lowest result is
    // therefore -LLONG_MAX.
    return negative ? -value : value;
}

bool IsValidPort(long long port)
{
    return port >= 1 && port <= 65535;
}

bool IsDottedIPv4(std::string_view text)
{
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        int value = 0;
        std::size_t figures = 0;
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            // Stopping at the fourth figure keeps value at 999 or below, so a long run cannot
            // overflow it before the test against 255. Leading zeros are accepted: "001" counts as
            // 1.
            if (++figures > 3)
                return false;
            value = value * 10 + (text[pos] - '0');
        }
        if (figures == 0 || value > 255)
            return false;
    }
    return pos == text.size();
}

bool IsHexText(std::string_view text, std::size_t minDigits, std::size_t maxDigits)
{
    if (text.size() < minDigits || text.size() > maxDigits)
        return false;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::string PadFileNumber(std::string text)
{
    if (text.size() < 2)
        text = "0" + text;
    return text;
}

std::string PadRecordNumber(std::string text)
{
    if (text.size() < 8)
        text.insert(0, 8 - text.size(), '0');
    return text;
}

} // namespace kvz
