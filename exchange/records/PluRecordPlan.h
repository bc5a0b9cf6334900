#pragma once
// How the records of a run are laid out: each row of the PLU descriptor
// decided once per run (a status text, a column through its codec, or a rule
// of its own), matched to its place in the run's selection. Every column is
// checked against the schema before the selection names it.
#include "exchange/records/FieldCodec.h"
#include "exchange/records/KVZDesc.h"
#include "exchange/records/PluColumns.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::records {

struct PluRecordPlan : PluColumns {
    // What a descriptor row contributes.
    enum class Part {
        Status1,   // PLUStatus1
        Status2,   // PLUStatus2
        Status3,   // PLUStatus3 (conditional)
        Status4,   // PLUStatus4 (conditional)
        Nothing,   // the EAN flags: their byte is part of the barcode data
        Value,     // the column's value through the field's codec
        Text,      // a text block with the line fonts of the row before (conditional)
        LabFormat, // the PLU's label format, or its main group's for -1 (conditional)
        BarFormat, // the PLU's barcode format, or its main group's for -1 (conditional)
        EanData,   // the PLU's barcode data, or its main group's for -1 (conditional)
        Discount,  // the PLU's discount block (conditional)
    };

    struct Field {
        Part part = Part::Value;
        bool conditional = false;
        int column = -1;       // value column in the selected row
        int fontColumn = -1;   // Text: the fonts column
        int statusColumn = -1; // conditional: the governing Boolean column
        int width = 0;
        FieldKind kind = FieldKind::Unknown;
        QString name;
        QString type;
        // The field of a Null value, encoded once per run: most columns of
        // most PLUs are Null, and the encoding of the text that stands in
        // for Null never changes within a run. Null when it cannot be
        // encoded, so that every record reports why.
        QByteArray ofNull;
        // What the field writes may hold other characters than hex digits.
        bool mayHoldOther = false;

        // The text that stands in for a Null value: the NUL character in a
        // conditional field and in the barcode data, "0" elsewhere.
        QStringView nullText() const
        {
            static constexpr char16_t kNul = 0;
            return conditional || part == Part::EanData ? QStringView(&kNul, 1) : QStringView(u"0");
        }
        // How many figures the codec writes: the PLU's own barcode data fills
        // the flags byte as well.
        int codecWidth() const { return part == Part::EanData ? width + 1 : width; }
    };
    std::vector<Field> fields;
    std::vector<std::pair<int, int>> status; // kind-1 items: (item, column; -1 always set)
    int no = -1;
    int deleted = -1;
    int mainGroup = -1;
    int labFormat = -1;
    int barFormat = -1;
    int itemCode = -1;

    // The plan of the descriptor desc; nullptr, with *fault saying why, when
    // the descriptor cannot be used. A kind-1 status item whose Boolean
    // column the table lacks is named in *absentStatus: its bit is sent set
    // and the fields it governs are in every record, so the record stays
    // readable.
    static std::unique_ptr<PluRecordPlan> compile(db::Database& db, const KVZDescTable& desc,
                                                  const KVZStatusTable& statusItems, const FieldCodec& codec,
                                                  QString* fault, QStringList* absentStatus);

    // "SELECT <the columns> FROM PLU<where> ORDER BY PLU_No"; with the rowid
    // after the columns when asked for.
    QString selectText(const QString& where, bool withRowid = false) const;

private:
    // A governing status column; -1 (always set) when the table lacks it.
    int statusColumnFor(db::Database& db, const QString& name, QStringList* absent);
};

} // namespace zd::records
