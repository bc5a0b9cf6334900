#pragma once
// The in-memory form of the descriptor files: one KVZDesc per field line of a
// PLU or fixed-record descriptor, one KVZStatusItem per line of the PLU status
// descriptor. The rows keep the file's order, which is the byte order of the
// record (fields) or the bit order of the status bytes (status items).
#include <QHash>
#include <QString>

#include <vector>

namespace zd::records {

struct KVZDesc {
    QString FieldName;
    qint16 FieldLen = 0;   // bytes in the record; 0 occupies nothing
    QString FieldType;     // type code of the field codec
    qint16 Placement = 0;  // 0 in every record; PLU: non-zero is conditional
    QString StatusName;    // PLU: the status item (and Boolean column) that governs the field
    QString DBColumn;      // empty: the field has no column
    QString DBType;        // "NUM", "TXT", "ASCII_TXT" or "DATE"
    QString FieldValue;    // last decoded value
    QString StatusKind;    // kind of the governing status item as decimal text
    qint16 StatusSet = 0;  // 1 when the governing item has kind 1 and value 1
};

struct KVZStatusItem {
    QString ItemName;
    qint16 ItemKind = 0;   // 1: the bit comes from the PLU column of this name
    qint16 ItemFixed = 0;  // non-zero: the bit is always sent as 0
    qint16 ItemValue = 0;  // the current bit
};

// One field line of an RZ7700 CSV descriptor (RZ7700PLU.dsc, RZ7700INGR.dsc,
// RZ7700SPM.dsc): the field's name, the PLU column that feeds it (empty for a
// field that takes its FixedValue), its length, its format type or marker.
struct RZ7700DescRow {
    QString FieldName;
    QString DBField;
    qint16 Length = 0;     // 0 gives an empty field
    QString DataType;      // "NUM", "ASCII", "DATE", any other text, or a marker
    QString FixedValue;
};

// One field line of a report descriptor (the root's "desc/RZ" folder): the
// fields of a report record in byte order, and which of them go into the
// report's CSV rows.
struct ReportField {
    QString FieldName;
    qint16 ByteLength = 0; // bytes in the record; 0 or less occupies nothing
    QString TypeCode;      // type code of the field codec, or "ITEM_ST"
    QString Column4;       // not used by the conversion
    QString Column5;       // the column's leading number as text; not used
    qint16 OutputFlag = 0; // 1: the field's value goes into the row
};

using KVZDescTable = std::vector<KVZDesc>;
using RZ7700DescTable = std::vector<RZ7700DescRow>;
using ReportFieldTable = std::vector<ReportField>;
// Upper-cased field name -> 1-based row of the PLU descriptor.
using KVZDescIndex = QHash<QString, int>;
using KVZStatusTable = std::vector<KVZStatusItem>;

} // namespace zd::records
