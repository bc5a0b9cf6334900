/*
 * Maps type numbers to names and to record lengths in the format data; kNames is indexed by type
 * number, so its order must follow the enum FieldType.
 */
#include "labels/model/FieldTypes.h"

#include <array>

namespace zd::tagcraft {
namespace {
constexpr std::array<const char*, kFieldTypeCount> kNames = {
    "B1", "B2", "B3", "B4", "B5", "C1", "C2", "C3", "C4", "N1", "TEXT", "SHOPNAME"};
}

int GetFieldType(const QString& typeName, bool* known)
{
    const QString upper = typeName.toUpper();
    for (int i = 0; i < kFieldTypeCount; ++i) {
        if (upper == QLatin1String(kNames[static_cast<size_t>(i)])) {
            if (known)
                *known = true;
            return i;
        }
    }
    if (known)
        *known = false;
    return B1;
}

QString FieldTypeName(int type)
{
    if (type < 0 || type >= kFieldTypeCount)
        return QString();
    return QString::fromLatin1(kNames[static_cast<size_t>(type)]);
}

int FormatDataLength(int type)
{
    switch (type) {
    case C1:
        return 28;
    case C3:
        return 52;
    case C4:
        return 36;
    case N1:
        return 16;
    default:
        // Twelve characters for x, y and attribute word and twelve for the type's own values make
        // 24.
        return type >= 0 && type < kFieldTypeCount ? 24 : 0;
    }
}

bool UsesFont(int type)
{
    // Relies on C1 to N1 being consecutive numbers, 5 to 9.
    return (type >= C1 && type <= N1) || IsTextType(type);
}

bool IsTextType(int type)
{
    return type == TEXT || type == SHOPNAME;
}

} // namespace zd::tagcraft
