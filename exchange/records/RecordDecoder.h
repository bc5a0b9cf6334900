#pragma once
// Decodes records read back from scales into the FieldValue of their
// descriptor rows: fixed records (departments, main groups, totals,
// transactions, preset keys, scale data) field after field, and PLU records,
// whose conditional fields are present only while their status item is set.
//
// A record comes from a scale or a file and is not trusted: every field is
// cut out of the record with its bounds checked, a record that ends early
// leaves the fields beyond its end empty, and a length byte that points
// past the end of a text block stops at the end. What went wrong is given
// back in the outcome; the values decoded so far stay in the table.
#include "exchange/records/FieldCodec.h"
#include "exchange/records/KVZDesc.h"
#include "exchange/records/PluStatusBytes.h"

#include <QStringList>

#include <vector>

namespace zd::records {

// One column of a decoded record, ready for an insert.
struct DecodedColumn {
    QString column;   // DBColumn as the descriptor writes it
    QString dbType;   // the descriptor's stored-as form: NUM, TXT, ASCII_TXT, DATE
    QString fieldType;
    QString value;
};

class RecordDecoder {
public:
    explicit RecordDecoder(const FieldCodec& codec);
    const FieldCodec& codec() const { return m_codec; }

    struct Outcome {
        // Empty when the record was whole and every field decoded.
        QStringList problems;
        // False when the record is no hex text of whole bytes: nothing of it
        // should be stored.
        bool readable = true;
        bool ok() const { return readable && problems.isEmpty(); }
    };

    // PLU records of these numbers are the scale's own and never stored.
    static constexpr qint64 kFirstReservedPlu = 999997;
    static constexpr qint64 kLastReservedPlu = 999999;
    // The record's number: the figures at the start of its first eight
    // characters, read as a decimal number (0 when there are none).
    static qint64 RecordKey(const QString& record);
    // False for the scale's own records only: a key past them is no PLU
    // number, and the record goes on to be refused, and named, as the
    // check finds it.
    static bool IsStorablePlu(const QString& record)
    {
        const qint64 key = RecordKey(record);
        return key < kFirstReservedPlu || key > kLastReservedPlu;
    }

    // A fixed record: the rows of placement 0 in order, each FieldLen bytes.
    // An "ASCII_TXT" row (exactly so written) decodes the first line of its
    // text block and gives its font codes to the row before it.
    Outcome AnalyseScaleData(const QString& record, KVZDescTable& table) const;

    // A preset-key record: a fixed record whose key switch (the row of
    // column PKEY_KeySwitch) is read by the key's status, as the record
    // builder writes it: BCD for a PLU key (PKEY_Status 0), HEX for a
    // function key, whatever the descriptor says. So a key read back is the
    // key that was sent.
    Outcome AnalysePresetKey(const QString& record, KVZDescTable& table) const;

    // A PLU record. The status bytes at bytes 6 to 10 of the record set
    // items 1-16 and 25-48; items 17-24 and from 49 on start at 0 for every
    // record and are set by the "PLU_STATUSB" and "PLU_STATUS2B" fields when
    // the record carries them. Conditional rows whose item is clear take no
    // bytes and are left empty.
    Outcome AnalyseKVZPLU(const QString& record, KVZDescTable& table, PluStatusBytes& status) const;

    // Report records (the report CSV files): each record becomes one row of
    // values, each followed by ",", in descriptor order; only fields of
    // output flag 1 give a value, but every field uses up its width. An
    // "ASCII_TXT" field (so written) gives its font code, "," and the text
    // of its first line, with no "," after the text. With itemStatusColumn
    // an "ITEM_ST" field adds, whatever its flag, "1" or "0" (the bit of
    // value 4 of its first byte) and ",".
    struct ReportRows {
        QString rows;        // each row followed by CR LF
        int records = 0;     // rows in it
        int skipped = 0;     // the scale's own records (keys from 00999997 on)
        // "record N: ..." for each record that is no hex text (left out) or
        // that was not whole (its row holds what could be decoded).
        QStringList problems;
    };
    // The rows of a report file's text: nothing when it is empty or begins
    // with "E2", the scale's end-of-file answer. Lines are split at line
    // feeds; lines that are blank or read "E2" are no records. A record's
    // key is its first eight characters as hex figures (a key that is not
    // eight hex figures makes the line no record).
    ReportRows AnalyseFixedData(const QString& data, const ReportFieldTable& fields, bool itemStatusColumn) const;
    Outcome AnalyseReportRecord(const QString& record, const ReportFieldTable& fields, bool itemStatusColumn,
                                QString& row) const;
    // Report records from this key on are the scale's own and left out.
    static constexpr quint32 kFirstReservedReportKey = 0x00999997;

    // The columns of the decoded record that a row stores: rows with a
    // column, a placement of 0 or more and a value (a 0 is a value).
    static std::vector<DecodedColumn> storedColumns(const KVZDescTable& table);

private:
    // AnalyseScaleData; raw, when given, gets each row's hex figures (empty
    // for the rows that take none).
    Outcome decodeFixed(const QString& record, KVZDescTable& table, std::vector<QString>* raw) const;

    const FieldCodec& m_codec;
};

} // namespace zd::records
