#pragma once
// The two descriptors of the PLU record, read in the order they need: the
// status descriptor "PLU_STATUS.dsc", then the field descriptor "PLU.dsc",
// whose rows look up the kinds of their status items.
#include "exchange/records/KVZDesc.h"
#include "exchange/records/PluStatusBytes.h"
#include "exchange/records/RecordError.h"

#include <optional>

namespace zd::records {

struct PluDescriptors {
    PluStatusBytes status;
    KVZDescTable desc;
    KVZDescIndex index;

    // Both files from <rootDir>/desc; the error of the first that fails.
    std::optional<RecordError> read(const QString& rootDir);
};

} // namespace zd::records
