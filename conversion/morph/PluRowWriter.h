#pragma once
// WritePLUTextFields: writes one converted PLU row into the table PLU. A new
// PLU number is inserted, a known one updated; either way its scale record
// (KVZBinData) is emptied, so that the rebuild at the end of the import
// builds it anew.
//
// A new PLU is refused when the layout writes no price: it would stand in
// the table, and go to the scales, with none.
//
// The columns are the layout's items that are used and marked as PLU
// columns (the four text columns excepted: they come from the row's text
// buffers). Each name is checked against the table once per import, and the
// statements are prepared once; every value is bound.
#include "common/Schema.h"
#include "conversion/morph/FieldLayout.h"
#include "conversion/morph/PluRowConverter.h"
#include "platform/db.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace zd::records {
class PluFieldCheck;
}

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

    // Values are also checked as the PLU's scale record needs them (from the
    // file or from a conversion script alike); without a check only the
    // columns' forms are.
    void setCheck(const records::PluFieldCheck* check) { m_check = check; }

    // Works out the columns from the layout; false with the reason when an
    // item names a column PLU does not have.
    bool prepare(const FieldLayout& layout, QString* error);

    Outcome WritePLUTextFields(const FieldLayout& layout, const PluRow& row, QString* why);

    // A line's values in the forms their columns take, each with the reason
    // it is refused, worked out without the database: an import makes the
    // next lines ready on a thread of its own while one is written. Needs
    // only the layout's values of this line and the check, which stay
    // untouched meanwhile.
    struct ReadyValue {
        QVariant value;
        QString refusal;        // "COLUMN (item): why", empty when the value fits
        bool zeroPrice = false; // the price column without a price: an update keeps the stored one
    };
    struct ReadyRow {
        PluRow row;
        std::vector<ReadyValue> values; // by column; the key's is unused
        QString textRefusal;            // the first ingredient or message text that does not fit
    };
    ReadyRow ready(const FieldLayout& layout, PluRow row) const;
    // Writes a line made ready by ready(), as WritePLUTextFields does.
    Outcome write(const ReadyRow& ready, QString* why);

    // The value bound for one item's text in a column of that kind; nullopt
    // (with the reason) when the text does not fit.
    static std::optional<QVariant> columnValue(schema::ColumnKind kind, const QString& dataType, const QString& text,
                                               QString* why);

private:
    struct Column {
        QString name;               // as the schema spells it
        schema::ColumnKind kind = schema::ColumnKind::Text;
        int item = -1;              // the layout item that gives the value; -1: the PLU number
        bool key = false;           // PLU_No
        bool price = false;         // PLU_UPrice
    };

    std::optional<QVariantList> values(const ReadyRow& ready, bool update, const QVariant& storedPrice,
                                       QString* why) const;

    // The update of the columns of m_sets marked written, and of the record.
    QString updateSql(const std::vector<bool>& written) const;
    // That update prepared once; nullptr when it cannot be (the whole row
    // is written then).
    db::Statement* updateOf(const std::vector<bool>& written);

    // Binds the values in order and runs the statement once.
    static bool execute(db::Statement& st, const QVariantList& params);

    // Why a value cannot become its scale record field; empty when it can.
    QString recordProblem(const QString& column, const QVariant& value) const;
    // Why the item's price is refused, quoting the text as the line gave it,
    // when no price could be read from it.
    static std::optional<QString> unreadPrice(const PluRow& row, int item);

    db::Database& m_db;
    const records::PluFieldCheck* m_check = nullptr;
    std::vector<Column> m_columns;
    bool m_ingredient = false;
    bool m_specialMessage = false;
    bool m_hasPrice = false;    // the layout writes PLU_UPrice
    db::Statement m_select;
    db::Statement m_insert;
    db::Statement m_update; // of every column
    QStringList m_sets;     // the columns an update writes, in the order it binds them
    std::map<std::vector<bool>, db::Statement> m_updates;
};

} // namespace zd::morph
