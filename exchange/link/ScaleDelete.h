#pragma once
// Deletes on the scales the driver serves: a whole file (DELF) or the listed
// records of a file (DELR). Nothing is read from or written to the database.
#include "exchange/link/LinkContext.h"

#include <QString>

namespace zd::zoltlink {

class ScaleDelete {
public:
    // Every record of the file on every listed scale; keys are not used.
    // True when the driver ran: the scale table then holds each scale's
    // exit code.
    static bool DELKVZFile(LinkContext& context, const QString& scaleList, const QString& fileNo, bool hide);
    // The records listed on each line (keys of value 0 are skipped). The
    // result window shows from the start. With no key at all no driver
    // runs and the last driver result is False.
    static void DELKVZRecord(LinkContext& context, const QString& scaleList, const QString& fileNo, bool hide);
};

} // namespace zd::zoltlink
