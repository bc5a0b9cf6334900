#pragma once
// The departments and main groups that imported PLUs need. Every program
// that imports PLUs (the data-exchange library, the main program, the
// host-file conversion) creates them by this one rule.
#include <QString>
#include <QVariantList>

namespace zd::db {
class Database;
}

namespace zd::records {

class MainGroupRows {
public:
    // The department of a main group that has no row yet: the group's own
    // number up to 99, else the number of its first two figures (1234 -> 12).
    static qint64 DepartmentFor(qint64 mainGroup);

    // BarFormat, Bar_Type and LabFormat of a store made where there was none:
    // the first EAN format and the first label format in use (-1, Null and 0
    // when there are none), as the property dialogs propose them.
    static QVariantList StoreDefaults(db::Database& db);

    // For every main group the PLUs use (1 and above: no group or
    // department 0 is ever made for a PLU that carries no group): a group without an MG row gets one
    // ("MG" and its number) under DepartmentFor; a department missing for a
    // group gets a DEPT row ("Dept" and its number) in the shop's store.
    // Where there is no store yet, one is made ("Store1", StoreDefaults) and
    // the groups' departments without a store join it. New departments and
    // groups follow the level above (BarFormat -1). The caller's transaction,
    // if any, holds the changes. False with the reason on a database error.
    static bool ReBuildMG(db::Database& db, QString* error = nullptr);
};

} // namespace zd::records
