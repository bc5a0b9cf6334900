// Text helpers shared by every driver command: hex text to bytes and back,
// the argument number rules and the system's error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvz {

// Each character through the C locale's single-character upper-case mapping.
std::string UpperCase(std::string_view text);

// Pairs of characters become bytes, the first giving the high four bits.
// 0-9 count as their value, a-z and A-Z as 10 upward in alphabet order, any
// other character as 0; only an odd length is refused (out is then untouched).
bool HexToBytes(std::string_view text, std::vector<std::uint8_t>& out);

// Two upper-case hex characters per byte, no separators.
std::string BytesToHex(const std::uint8_t* data, std::size_t count);
inline std::string BytesToHex(const std::vector<std::uint8_t>& bytes)
{
    return BytesToHex(bytes.data(), bytes.size());
}

// The byte that the first two characters of a file number text give.
std::uint8_t FileByte(std::string_view fileNumber);

// The operating system's message for an error number ("" when it has none).
std::string ErrorText(int code);

// The leading decimal number of a text as the C library reads it: leading
// blanks skipped, an optional sign, reading stops at the first non-digit,
// no number reads as 0. Saturates instead of overflowing.
long long LeadingNumber(std::string_view text);

// A port argument is usable only between 1 and 65535.
bool IsValidPort(long long port);

// Exactly four decimal parts of one to three figures, each at most 255,
// joined by single dots, with nothing before or after: the only address
// text that may go into a file name.
bool IsDottedIPv4(std::string_view text);

// Between minDigits and maxDigits characters, each 0-9, a-f or A-F.
bool IsHexText(std::string_view text, std::size_t minDigits, std::size_t maxDigits);

// File numbers get one "0" in front when shorter than two characters.
std::string PadFileNumber(std::string text);
// Record numbers get "0" in front until they are eight characters long.
std::string PadRecordNumber(std::string text);

} // namespace kvz
