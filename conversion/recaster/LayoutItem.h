#pragma once
// One field item of the host-file layout (a CONVERT_FILE_FORMAT row of file
// 37) as the set-up tool opens, edits and saves it, and the rules of which
// of its fields can be edited.
#include "platform/db.h"

#include <QString>

#include <optional>

namespace zd::recaster {

struct LayoutItem {
    qint64 ID = 0;            // 0: no item opened yet
    QString ItemName;
    QString Desc;
    QString ItemInDBName;
    bool Used = false;
    int DivisionFlag = 0;     // field number in a delimited line
    int FixedPosValue = 0;    // start position in a fixed-width line
    int FixedPosLen = 0;
    QString DefValue;
    bool Display = false;
    QString FieldsType;       // "FIXED": an item whose use cannot be switched

    bool opened() const { return ID != 0; }
    // The barcode flag items take several default values separated by ",".
    bool takesSeveralDefaults() const;
};

// What the edit fields of the window hold, as typed.
struct ItemInput {
    QString ItemName;
    QString Desc;
    QString DivisionFlag;
    QString FixedPosValue;
    QString FixedPosLen;
    QString DefValue;
    bool Used = false;
    bool Display = false;

    bool operator==(const ItemInput&) const = default;
};

// Which edit fields of the current item can be used.
struct ItemFieldStates {
    bool name = false;
    bool desc = false;
    bool defValue = false;
    bool divisionFlag = false;   // the field number and its up-down
    bool fixedPos = false;       // the start position, the length and their up-downs

    // An item in use edits its name, description and default, and the
    // position fields of the file's type; an item not in use edits none.
    static ItemFieldStates of(bool used, bool fixedWidth);
    // "used" and "display" can be switched unless the item is FIXED.
    static bool switchable(const LayoutItem& item);
};

class LayoutItems {
public:
    explicit LayoutItems(db::Database& db) : m_db(db) {}

    // EditItemSet's read: the item with that ID. nullopt with *error empty
    // when there is no such row of file 37, with the reason when the query
    // fails.
    std::optional<LayoutItem> EditItemSet(qint64 id, QString* error);

    // The item as SaveItemToDB stores it from what the fields hold: an
    // empty name keeps the stored one, a default value loses its line
    // breaks, and a field number, start position or length must be a whole
    // number from 0 to 32767 (a decimal comma reads as a point). A value
    // that is not is named in *refused (the field: "DivisionFlag",
    // "FixedPosValue" or "FixedPosLen") and nothing comes back.
    static std::optional<LayoutItem> prepare(const LayoutItem& current, const ItemInput& input, QString* refused);

    // SaveItemToDB's update of the row with the item's ID; false with the
    // reason when it fails or the row is gone.
    bool SaveItemToDB(const LayoutItem& item, QString* error);

    // Field numbers, start positions and lengths of every item back to 0;
    // names, descriptions, defaults and flags stay.
    bool resetPositions(QString* error);

    // The whole number a position field holds, or nullopt.
    static std::optional<int> positionValue(const QString& text);

private:
    db::Database& m_db;
};

} // namespace zd::recaster
