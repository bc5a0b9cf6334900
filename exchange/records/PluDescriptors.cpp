/*
 * Loads the status items, then passes them to the reader that fills the field table and its index.
 */
#include "exchange/records/PluDescriptors.h"

#include "exchange/records/DescriptorReader.h"

namespace zd::records {

std::optional<RecordError> PluDescriptors::read(const QString& rootDir)
{
    auto error = DescriptorReader::ReadKVZStatFile(DescriptorReader::descPath(rootDir, QStringLiteral("PLU_STATUS.dsc")),
                                                   status.items);
    // Skipped when the status read fails, so desc and index then keep their earlier contents.
    if (!error)
        error = DescriptorReader::ReadKVZPLUDescFile(DescriptorReader::descPath(rootDir, QStringLiteral("PLU.dsc")),
                                                     status.items, desc, index);
    return error;
}

} // namespace zd::records
