#pragma once
// A converted line's values in the forms their PLU columns take, each with
// the reason it is refused: a text that does not read as its column's kind,
// or a value its scale record field cannot carry. Worked out without the
// database, from the line's layout values alone, so that an import checks
// the next lines on a thread of its own while one is written.
#include "conversion/morph/PluColumns.h"
#include "conversion/morph/PluRowConverter.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace zd::records {
class PluFieldCheck;
}

namespace zd::morph {

struct CheckedValue {
    QVariant value;
    QString refusal;        // "COLUMN (item): why", empty when the value fits
    bool zeroPrice = false; // the price column without a price: an update keeps the stored one
};

struct CheckedRow {
    PluRow row;
    std::vector<CheckedValue> values; // by column of PluColumns; the key's is unused
    QString textRefusal;              // the first ingredient or message text that does not fit
};

class PluRowCheck {
public:
    // Without a record check only the columns' forms are checked. The
    // record check must outlive this one.
    PluRowCheck(PluColumns columns, const records::PluFieldCheck* record);

    const PluColumns& columns() const { return m_columns; }

    // The row of a line whose values the layout holds.
    CheckedRow check(const FieldLayout& layout, PluRow row) const;

    // The value bound for one item's text in a column of that kind; nullopt
    // (with the reason) when the text does not fit.
    static std::optional<QVariant> columnValue(schema::ColumnKind kind, const QString& dataType, const QString& text,
                                               QString* why);

private:
    // Why a value cannot become its scale record field; empty when it can.
    QString recordProblem(const QString& column, const QVariant& value) const;
    // Why the item's price is refused, quoting the text as the line gave it,
    // when no price could be read from it.
    static std::optional<QString> unreadPrice(const PluRow& row, int item);

    PluColumns m_columns;
    const records::PluFieldCheck* m_record = nullptr;
};

} // namespace zd::morph
