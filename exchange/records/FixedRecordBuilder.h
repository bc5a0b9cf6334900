#pragma once
// Records of the fixed tables (departments, main groups, preset keys,
// barcode formats, scroll messages, passwords, texts, clerks, traceability,
// discount blocks): the descriptor read last lays out every record, one
// record per selected row. A field is written when its row has a width, a
// placement of 0 and a column; a text field ("ASCII_TXT") takes its line font
// codes from the column of the descriptor row before it.
//
// A row whose record cannot be built (a value that does not fit its field) is
// left out and its error kept; the records of the other rows are built.
#include "exchange/records/FieldCodec.h"
#include "exchange/records/KVZDesc.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace zd::db {
class Database;
class Recordset;
}

namespace zd::records {

class RowValues;

class FixedRecordBuilder {
public:
    FixedRecordBuilder(const FieldCodec& codec, const KVZDescTable& desc);

    // Lets the host's event loop run every tenth record of long tables.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

    struct Result {
        QString text;                   // the records joined by CR LF, none after the last
        int records = 0;                // records in text
        std::vector<RecordError> errors; // rows left out, and a failed selection
        bool ok() const { return errors.empty(); }
    };

    // With withLength, every record carries after its first four bytes a
    // 2-byte length field that counts the whole record, itself included.
    Result sKVZFixedData(db::Database& db, const QString& sql, const QVariantList& params, bool withLength) const;
    // The preset-key form: every field is encoded with its own width and type,
    // and the key-switch field (column PKEY_KeySwitch) as BCD when the row's
    // PKEY_Status is 0, as HEX otherwise.
    Result sKVZPDMData(db::Database& db, const QString& sql, const QVariantList& params, bool withLength) const;

    // The record of the recordset's current row.
    std::optional<QString> CreateKVZFixedData(const db::Recordset& rs, bool withLength, RecordError* error) const;

    // The written fields matched to a row's columns once, for many rows.
    struct Field {
        int column = -1;     // in the row
        int fontColumn = -1; // text fields: the column of the row before
        int width = 0;
        FieldKind kind = FieldKind::Unknown;
        QString name;
        QString type;
        bool keySwitch = false;
    };
    struct Plan {
        std::vector<Field> fields;
        int statusColumn = -1; // PKEY_Status, preset-key form only
        bool presetKeys = false;
    };
    // Fails when the descriptor names a column the row lacks.
    std::optional<Plan> plan(const QStringList& columns, bool presetKeys, RecordError* error) const;
    // One record, as hex digits, from the values of one row.
    std::optional<QByteArray> build(const Plan& plan, const RowValues& row, bool withLength, QString* why) const;

    // Inserts the length field after the first four bytes.
    std::optional<QString> withLengthField(const QString& record, QString* why) const;
    static bool isHexRecord(const QString& record);

private:
    bool encodeFields(const Plan& plan, const RowValues& row, HexWriter& out, bool* checkHex, QString* why) const;
    Result run(db::Database& db, const QString& sql, const QVariantList& params, bool withLength,
               bool presetKeys) const;

    const FieldCodec& m_codec;
    const KVZDescTable& m_desc;
    std::function<void()> m_yield;
    mutable qsizetype m_sizeHint = 64;
};

} // namespace zd::records
