// The scale list of the read and delete commands: one entry per distinct
// address text and port, each with the files or records to handle there.
#pragma once

#include <string>
#include <vector>

namespace kvz {

struct ScaleItem {
    std::string fileNumber;    // hex text, at least two characters
    std::string recordNumber;  // hex text, eight characters or more; empty for whole files
};

struct ScaleEntry {
    std::string ip;            // exactly as given: 192.168.1.5 and 192.168.001.005 are two entries
    long long port = 0;        // as read; a value outside 1-65535 fails this entry's job
    std::vector<ScaleItem> items;
};

// Appends the item to the entry of the same address text and port, or a new entry.
void AddScaleFile(std::vector<ScaleEntry>& entries, const std::string& ip, long long port, ScaleItem item);

// Argument groups of three (file number, address, port) or four (file number,
// record number, address, port), in order. The caller has checked the count.
std::vector<ScaleEntry> ParseScaleGroups(const std::vector<std::string>& args, std::size_t groupSize);

// Items in ascending file number order (bytewise), as every job walks them.
void SortItems(ScaleEntry& entry);

} // namespace kvz
