#pragma once
// The PLU columns a host layout writes, worked out once per import from the
// layout and the table: each used item marked as a PLU column that names a
// column of PLU, the later item of a column giving its value, and the PLU
// number always, since an inserted row carries it whether the layout writes
// it or not. The four text columns come from the row's text buffers and the
// record and the change mark are the import's own, so no item writes them.
//
// A value type: the check of a line and the writing of it each keep their
// own copy, whichever thread they run on.
#include "common/Schema.h"

#include <QString>

#include <optional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::morph {

class FieldLayout;

struct PluColumn {
    QString name;               // as the schema spells it
    schema::ColumnKind kind = schema::ColumnKind::Text;
    int item = -1;              // the layout item that gives the value; -1: the PLU number
    bool key = false;           // PLU_No
    bool price = false;         // PLU_UPrice
};

struct PluColumns {
    std::vector<PluColumn> columns;
    bool ingredient = false;     // the layout's PLU_INGREDIENT item is used
    bool specialMessage = false; // the layout's PLU_SPMESSAGE item is used
    bool price = false;          // the layout writes PLU_UPrice

    // nullopt with the reason when an item names a column PLU does not have.
    static std::optional<PluColumns> of(db::Database& db, const FieldLayout& layout, QString* error);
};

} // namespace zd::morph
