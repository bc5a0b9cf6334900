#pragma once
// The effective barcode and label defaults of every main group. Stores,
// departments and main groups carry the same six values; a department or
// main group whose BarFormat is -1 (or Null) takes all six, as one set, from
// the level above. LoadMGProperties resolves that once per main group.
#include "exchange/records/RecordError.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::records {

struct MGProperty {
    qint16 MainGroup = 0;
    qint16 Flag1 = 0;
    qint16 Flag2 = 0;
    qint16 BarFlag = 0;
    qint16 BarFormat = 0; // -1 only when the store itself holds -1
    QString Bar_Type;     // "0" when the source column is Null
    qint16 LabFormat = 0;
};

class MainGroupProperties {
public:
    // Empties and refills the table from MG, DEPT and STORE. A main group
    // whose department or store row is missing still gets a row, with zeros
    // and an empty Bar_Type. Returns the error of a failed selection of MG.
    std::optional<RecordError> LoadMGProperties(db::Database& db);

    // The main group's row, or nullptr when MG has no such main group.
    const MGProperty* find(qint16 mainGroup) const;

    const std::vector<MGProperty>& MGPropertyTable() const { return m_table; }

private:
    std::vector<MGProperty> m_table;
    QHash<qint16, int> m_index; // MGPropertyIndex: main group -> 0-based row
};

} // namespace zd::records
