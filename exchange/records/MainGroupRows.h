#pragma once
// The departments and main groups that imported PLUs need. Every program
// that imports PLUs (the data-exchange library, the main program, the
// host-file conversion) creates them by this one rule.
#include <QString>

namespace zd::db {
class Database;
}

namespace zd::records {

class MainGroupRows {
public:
    // The department of a main group that has no row yet: the group's own
    // number up to 99, else the number of its first two figures (1234 -> 12).
    static qint64 DepartmentFor(qint64 mainGroup);

    // For every main group the PLUs use: a group without an MG row gets one
    // ("MG" and its number) under DepartmentFor; a department missing for a
    // group gets a DEPT row ("Dept" and its number) in the shop's store. New
    // rows follow the level above (BarFormat -1). The caller's transaction,
    // if any, holds the changes. False with the reason on a database error.
    static bool ReBuildMG(db::Database& db, QString* error = nullptr);
};

} // namespace zd::records
