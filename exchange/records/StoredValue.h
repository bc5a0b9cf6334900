#pragma once
// How the record layer reads the values it takes from database rows.
#include <QVariant>

namespace zd::records {

class StoredValue {
public:
    // A stored number as a 16-bit value; Null, text and numbers outside the
    // range give 0, as a failed conversion left it.
    static qint16 toShort(const QVariant& value);
    // Booleans are stored as 0 and 1 and read as "non-zero is true"; Null is false.
    static bool isTrue(const QVariant& value);
    // The -1 that means "take the main group's value"; Null is not -1.
    static bool isMinusOne(const QVariant& value);
};

} // namespace zd::records
