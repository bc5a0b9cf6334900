#pragma once
// Upload of a master-data table to the listed scales: each selected row
// becomes one record laid out by the table's descriptor file, the records of
// each scale go into its exchange file, and one driver run writes all files.
#include "exchange/link/LinkContext.h"
#include "exchange/records/FieldCodec.h"

#include <QString>

namespace zd::zoltlink {

// One table a write method sends.
struct TableSpec {
    const char* descriptor;  // file in the root's "desc" folder
    const char* fileNo;      // the scale file, two hex characters
    const char* table;
    const char* keyColumn;   // the column the line's keys select
    bool presetKeys = false; // PADMAP: the scale's own rows, preset-key records
    bool holdsSecret = false; // its records carry passwords: no file stays after the run
};

class TableUpload {
public:
    // Keys on a line select rows by the key column; a line without keys
    // sends every row. The preset-key table always sends the rows of the
    // scale's own address. A scale whose records cannot all be built is left
    // out of the run, and the error is reported.
    static void UploadKVZFixedFile(LinkContext& context, const QString& scaleList, const TableSpec& upload,
                                   bool hide);

    // The decimal places of the settings, for the records built to send.
    static records::CodecSettings EncodeSettings(const LinkContext& context);

    // A JSON array of the numbers, bound as one value: the selection then
    // takes any number of keys without splicing them into the statement.
    static QString NumberList(const QList<qint64>& numbers);
};

} // namespace zd::zoltlink
