/*
 * Turns flat argument groups into scale entries, merging groups that share address text and port,
 * and puts an entry's items in file number order.
 */
#include "ScaleEntry.h"

#include "TextUtil.h"

#include <algorithm>

namespace kvz {

void AddScaleFile(std::vector<ScaleEntry>& entries, const std::string& ip, long long port, ScaleItem item)
{
    for (ScaleEntry& entry : entries) {
        if (entry.port == port && entry.ip == ip) {
            entry.items.push_back(std::move(item));
            return;
        }
    }
    entries.push_back(ScaleEntry {ip, port, {std::move(item)}});
}

std::vector<ScaleEntry> ParseScaleGroups(const std::vector<std::string>& args, std::size_t groupSize)
{
    std::vector<ScaleEntry> entries;
    // Takes complete groups only: with groupSize 3, seven arguments give groups at 0 and 3, and
    // the seventh is ignored.
    for (std::size_t i = 0; i + groupSize <= args.size(); i += groupSize) {
        ScaleItem item;
        item.fileNumber = PadFileNumber(args[i]);
        if (groupSize == 4)
            item.recordNumber = PadRecordNumber(args[i + 1]);
        const std::string& ip = args[i + groupSize - 2];
        const long long port = LeadingNumber(args[i + groupSize - 1]);
        AddScaleFile(entries, ip, port, std::move(item));
    }
    return entries;
}

void SortItems(ScaleEntry& entry)
{
    // Stable, so records of the same file keep the order in which the arguments named them.
    std::stable_sort(entry.items.begin(), entry.items.end(),
                     [](const ScaleItem& a, const ScaleItem& b) { return a.fileNumber < b.fileNumber; });
}

} // namespace kvz
