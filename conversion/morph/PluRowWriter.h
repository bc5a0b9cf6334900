#pragma once
// WritePLUTextFields: writes one converted PLU row into the table PLU. A new
// PLU number is inserted, a known one updated; either way its scale record
// (KVZBinData) is emptied, so that the rebuild at the end of the import
// builds it anew.
//
// A new PLU is refused when the layout writes no price: it would stand in
// the table, and go to the scales, with none.
//
// The columns are the layout's PLU columns (PluColumns), each name checked
// against the table once per import; the statements are prepared once and
// every value is bound. The rows come checked (PluRowCheck), so the writer
// reads only the database.
#include "conversion/morph/PluColumns.h"
#include "conversion/morph/PluRowCheck.h"
#include "platform/db.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace zd::morph {

class PluRowWriter {
public:
    enum class Outcome {
        Inserted,
        Updated,
        NotWritten, // PLU number outside 1 to 999999
        Refused,    // a value does not fit its column or its scale record field: the row is left out
        Failed,     // the database failed
        Unchanged,  // the PLU holds these values already: nothing is written, its record stays
    };

    static constexpr qint32 kHighestPlu = 999999;

    explicit PluRowWriter(db::Database& db);

    // Works out the columns from the layout; false with the reason when an
    // item names a column PLU does not have.
    bool prepare(const FieldLayout& layout, QString* error);
    // The columns prepare() worked out, for the check of the rows to write.
    const PluColumns& columns() const { return m_columns; }

    // Checks the row's values by their columns' forms alone and writes it.
    Outcome WritePLUTextFields(const FieldLayout& layout, const PluRow& row, QString* why);
    // Writes a row checked by a PluRowCheck of columns().
    Outcome write(const CheckedRow& checked, QString* why);

private:
    std::optional<QVariantList> values(const CheckedRow& checked, bool update, const QVariant& storedPrice,
                                       QString* why) const;

    // The update of the columns of m_sets marked written, and of the record.
    QString updateSql(const std::vector<bool>& written) const;
    // That update prepared once; nullptr when it cannot be (the whole row
    // is written then).
    db::Statement* updateOf(const std::vector<bool>& written);

    // Binds the values in order and runs the statement once.
    static bool execute(db::Statement& st, const QVariantList& params);

    db::Database& m_db;
    PluColumns m_columns;
    db::Statement m_select;
    db::Statement m_insert;
    db::Statement m_update; // of every column
    QStringList m_sets;     // the columns an update writes, in the order it binds them
    std::map<std::vector<bool>, db::Statement> m_updates;
};

} // namespace zd::morph
