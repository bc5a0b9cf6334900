#pragma once
// The delimiters offered for delimited host files: the rows of
// CONVERT_DIV_FLAG, whose Div_Flag is what "ConvertFMT.ini" holds as
// DivisionFlag (the delimiter's decimal character code).
#include "platform/db.h"

#include <QString>

#include <optional>
#include <vector>

namespace zd::recaster {

struct Delimiter {
    qint64 ID = 0;
    QString Div_Flag;
    QString Div_Desc;
};

class Delimiters {
public:
    // ReadDivFlagFromDB: every row in ID order; nullopt when the query fails.
    static std::optional<std::vector<Delimiter>> ReadDivFlagFromDB(db::Database& db);

    // The entry to show for a DivisionFlag: the first row whose Div_Flag is
    // exactly that text, else the first row; -1 for an empty list.
    static int shownIndex(const std::vector<Delimiter>& rows, const QString& divisionFlag);

    // The Div_Flag of the row with that ID, read anew so that what is saved
    // is what the table holds now. nullopt with *error empty when the row is
    // gone, with the reason when the query fails.
    static std::optional<QString> flagOf(db::Database& db, qint64 id, QString* error);
};

} // namespace zd::recaster
