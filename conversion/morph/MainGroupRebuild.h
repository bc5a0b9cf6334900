#pragma once
// ReBuildMG: every main group that PLUs use gets its MG row, and the
// department of every such group its DEPT row, so that imported PLUs appear
// in the store tree and their scale records find their barcode and label
// defaults (new rows follow the level above: BarFormat -1).
#include <QString>

namespace zd::db {
class Database;
}

namespace zd::morph {

class MainGroupRebuild {
public:
    // The department of a new main group: the group's number up to 99,
    // otherwise the number of its first two figures (1234 -> 12).
    static qint64 departmentOf(qint64 mainGroup);

    // Creates the missing rows in one transaction; false with the reason
    // when the database fails (nothing is then created).
    static bool ReBuildMG(db::Database& db, QString* error);
};

} // namespace zd::morph
