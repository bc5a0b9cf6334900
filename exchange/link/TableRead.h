#pragma once
// Reads of fixed-record files from the listed scales into a table: one
// driver run reads the file from every scale, and each scale's records are
// decoded by the table's descriptor and stored with the scale's address in
// one transaction of its own. A scale whose read failed, whose data file
// is empty or unreadable, or one of whose records cannot be stored keeps
// every row it had; with the clear flag a scale read well loses its old rows
// in the same transaction that stores its new ones.
#include "exchange/link/LinkContext.h"

#include <QString>

namespace zd::zoltlink {

// One table a read method fills.
struct ReadSpec {
    const char* descriptor;  // file in the root's "desc" folder
    const char* fileNo;      // the scale file, two hex characters
    const char* table;
    // Scales whose model writes "RZ210" reports decode by "RZ210_" and the
    // descriptor's name.
    bool modelCheck = false;
    // PADMAP: page and layout numbers from PKEY_No, the key's name from its PLU.
    bool presetKeys = false;
};

class TableRead {
public:
    static void DownloadKVZFixedFile(LinkContext& context, const QString& scaleList, bool clear, const ReadSpec& read);

    // The preset-key columns derived from PKEY_No: its high byte is the
    // page, its low byte the layout.
    static void PageAndLayout(qint32 keyNo, int* page, int* layout);
};

} // namespace zd::zoltlink
