#pragma once
// The older driver's exchange files: "RZ<address>F<file>.DAT" in the working
// folder, one run of hex text (two characters a byte) with the records, or
// for the record delete the keys, back to back. Reading stops at the first
// line end.
#include <cstdint>
#include <string>
#include <vector>

namespace zd::zoltwire {

// RZ192.168.1.30F5.DAT for file 5 of 192.168.1.30.
std::string ExchangeFileName(const std::string& addressText, long long fileNumber);

class ExchangeFileReader {
public:
    enum class Item { End, Complete, Incomplete };

    // Reads the file up to its first line end; false when it cannot be opened.
    bool Open(const std::string& path);

    // The next record: its 4-byte key, its 2-byte whole length L, then L - 6
    // bytes. Incomplete when the text ends inside it, when L is below 6 or
    // when a character of it is not a hex digit; nothing of such a record is
    // handed out.
    Item NextRecord(std::vector<std::uint8_t>& record);
    // The next 4-byte key, under the same rules.
    Item NextKey(std::vector<std::uint8_t>& key);

private:
    // The next count characters as bytes; false when fewer remain or one is
    // not a hex digit.
    bool Take(std::size_t count, std::vector<std::uint8_t>& bytes);

    std::string text_;
    std::size_t position_ = 0;
};

} // namespace zd::zoltwire
