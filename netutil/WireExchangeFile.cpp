/*
 * Decodes one line of hex text into records or bare keys, one per call. Open stores the line and
 * puts the position at its start. NextRecord and NextKey both read through Take, which moves the
 * position only when the asked characters were all there and decoded. A record that breaks off
 * after its header leaves the position behind that header, so a further call would not start at a
 * record boundary.
 */
#include "WireExchangeFile.h"

#include "TextUtil.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace zd::zoltwire {

namespace {

constexpr std::size_t kKeyCharacters = 8;
constexpr std::size_t kLengthCharacters = 4;
constexpr std::size_t kHeaderBytes = 6;

} // namespace

std::string ExchangeFileName(const std::string& addressText, long long fileNumber)
{
    return "RZ" + addressText + "F" + std::to_string(fileNumber) + ".DAT";
}

bool ExchangeFileReader::Open(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without a line end the search gives npos, and substr then keeps the whole text.
    text_ = text.substr(0, text.find_first_of("\r\n"));
    position_ = 0;
    return true;
}

bool ExchangeFileReader::Take(std::size_t count, std::vector<std::uint8_t>& bytes)
{
    // The position never passes the end of the text, so this difference cannot wrap.
    if (text_.size() - position_ < count)
        return false;
    const std::string_view part(text_.data() + position_, count);
    for (char c : part) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // Decoding goes to a local first, so a failure leaves the caller's bytes as they were.
    std::vector<std::uint8_t> decoded;
    if (!kvz::HexToBytes(part, decoded))
        return false;
    bytes.insert(bytes.end(), decoded.begin(), decoded.end());
    position_ += count;
    return true;
}

ExchangeFileReader::Item ExchangeFileReader::NextRecord(std::vector<std::uint8_t>& record)
{
    record.clear();
    if (position_ == text_.size())
        return Item::End;
    if (!Take(kKeyCharacters + kLengthCharacters, record))
        return Item::Incomplete;
    // High byte first: bytes 00 0A give 10, so 4 more bytes, or 8 characters, follow. A length of
    // 6 is a complete record without data. The test against the header size must come first,
    // because the unsigned subtraction would wrap below 6.
    const std::size_t length = (static_cast<std::size_t>(record[4]) << 8) | record[5];
    if (length < kHeaderBytes || !Take(2 * (length - kHeaderBytes), record)) {
        record.clear();
        return Item::Incomplete;
    }
    return Item::Complete;
}

ExchangeFileReader::Item ExchangeFileReader::NextKey(std::vector<std::uint8_t>& key)
{
    key.clear();
    if (position_ == text_.size())
        return Item::End;
    if (!Take(kKeyCharacters, key)) {
        key.clear();
        return Item::Incomplete;
    }
    return Item::Complete;
}

} // namespace zd::zoltwire
