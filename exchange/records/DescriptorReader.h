#pragma once
// Reads the descriptor files of the root's "desc" folder: the PLU descriptor,
// the fixed-record descriptors and the PLU status descriptor. A reader fills
// the table it is given; on an error it stops at the offending line, keeps
// the complete rows before it and says why in the returned error.
#include "exchange/records/KVZDesc.h"
#include "exchange/records/RecordError.h"

#include <optional>

namespace zd::records {

class DescriptorReader {
public:
    // The path of a descriptor file under <root>/desc, each part matched
    // without regard to case ("Padmap.dsc" finds "PADMAP.dsc").
    static QString descPath(const QString& rootDir, const QString& fileName);

    // The status descriptor: name, kind, (unused), fixed. The numbers are read
    // leniently: the leading whole number of the column, 0 when there is none.
    static std::optional<RecordError> ReadKVZStatFile(const QString& path, KVZStatusTable& table);

    // The PLU descriptor. Each row's StatusKind is looked up in the status
    // table, which must therefore be read first. A second row with the same
    // field name (compared without case) stops the reading.
    static std::optional<RecordError> ReadKVZPLUDescFile(const QString& path, const KVZStatusTable& status,
                                                         KVZDescTable& table, KVZDescIndex& index);

    // A fixed-record descriptor; StatusKind is "1" on every row.
    static std::optional<RecordError> ReadKVZFixedDescFile(const QString& path, KVZDescTable& table);

    // The three CSV descriptors of the RZ7700 model: field name, PLU column,
    // length (the leading number of the column, rounded), data type, fixed
    // value; columns after the fifth are ignored. A line of fewer than five
    // columns, or a length outside the 16-bit range, stops the reading.
    static std::optional<RecordError> ReadRz7700PLUDescFile(const QString& path, RZ7700DescTable& table);
    static std::optional<RecordError> ReadRZ7700IngredDescFile(const QString& path, RZ7700DescTable& table);
    static std::optional<RecordError> ReadRZ7700SPMDescFile(const QString& path, RZ7700DescTable& table);

    // A report descriptor: field name, width, type code, two columns the
    // conversion does not use, output flag; further columns are ignored. The
    // width and the flag are read leniently, like the status descriptor's
    // numbers. A second row with the same field name (compared without case)
    // stops the reading.
    static std::optional<RecordError> ReadRZDescFile(const QString& path, ReportFieldTable& table,
                                                     KVZDescIndex& index);

    // The same readers on text already in memory (tests, tools); path only
    // names the source in errors.
    static std::optional<RecordError> parseStatus(const QString& text, const QString& path, KVZStatusTable& table);
    static std::optional<RecordError> parseFields(const QString& text, const QString& path, bool plu,
                                                  const KVZStatusTable* status, KVZDescTable& table,
                                                  KVZDescIndex* index);
    static std::optional<RecordError> parseRz7700(const QString& text, const QString& source, RZ7700DescTable& table);
    static std::optional<RecordError> parseReportFields(const QString& text, const QString& path,
                                                        ReportFieldTable& table, KVZDescIndex& index);
};

} // namespace zd::records
