#pragma once
// Reads and writes the rows the property dialogs edit: a main group, a
// department or the store, each with its name and its six barcode and label
// defaults. A number already in use is refused; so is a new number for a
// department or main group that other rows still refer to, since those rows
// would be left pointing at nothing. A department created while main groups
// are not in use gets its one main group in the same transaction.
#include "desk/store/PropertyRules.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace zd {
class DbConnections;
class ErrorReporter;
}

namespace zd::desk {

struct PropertyRow {
    int number = 0;
    QString name;
    BarcodeDefaults defaults;
};

class PropertyStore {
public:
    enum class SaveResult {
        Saved,
        NumberExists,   // another row has the number
        NumberInUse,    // other rows refer to the old number
        Failed,         // a statement failed (reported)
    };

    explicit PropertyStore(DbConnections& db);

    // The main group or department of that number, or the first store row;
    // nullopt when there is none or the query failed (reported).
    std::optional<PropertyRow> read(PropertyLevel level, int number = 0);

    SaveResult saveMainGroup(bool addNew, int oldId, int deptId, int number, const QString& name,
                             const BarcodeDefaults& defaults);
    // withMainGroup: a new department gets one main group of that name (so
    // it has one while main groups are not in use).
    SaveResult saveDept(bool addNew, int oldId, int storeId, int number, const QString& name,
                        const BarcodeDefaults& defaults, bool withMainGroup = false,
                        const QString& mainGroupName = QString());
    // Every store row takes the values; the system keeps one store.
    SaveResult saveStore(const QString& name, const BarcodeDefaults& defaults);

    // The store number kept in the settings file: the typed text's leading
    // number (0 when there is none) as decimal text. A failed write is
    // reported.
    static bool writeStoreId(const QString& iniPath, const QString& typed, ErrorReporter& reporter);
    static QString readStoreId(const QString& iniPath);

private:
    std::optional<bool> exists(const QString& sql, int number);
    SaveResult update(const QString& sql, const QVariantList& params);

    DbConnections& m_db;
};

} // namespace zd::desk
