/*
 * Sorts a tree node by the prefix of its key, reads the number behind that prefix, and joins both
 * into the scope of PLUs to list. What follows the prefix is not checked when sorting, so "Roots"
 * also counts as the store.
 */
#include "desk/plu/PluNodeKey.h"

#include "common/TextNumbers.h"

namespace zd::desk {

bool PluNodeKey::IsStoreNode(const QString& key)
{
    return !key.isEmpty() && key.left(4).toUpper() == QLatin1String("ROOT");
}

bool PluNodeKey::IsDeptNode(const QString& key)
{
    return !key.isEmpty() && key.left(4).toUpper() == QLatin1String("DEPT");
}

bool PluNodeKey::IsMainGroupNode(const QString& key)
{
    return !key.isEmpty() && key.left(2).toUpper() == QLatin1String("MG");
}

PluNodeKey::Kind PluNodeKey::kind(const QString& key)
{
    if (IsStoreNode(key))
        return Kind::Store;
    if (IsDeptNode(key))
        return Kind::Dept;
    if (IsMainGroupNode(key))
        return Kind::MainGroup;
    return Kind::None;
}

int PluNodeKey::number(const QString& key)
{
    int prefix = 0;
    switch (kind(key)) {
    case Kind::Dept:
        prefix = 4;
        break;
    case Kind::MainGroup:
        prefix = 2;
        break;
    default:
        // Store keys and unknown keys carry no number.
        return 0;
    }
    // The prefix length decides where reading starts: "MG7" is cut after 2 characters and gives 7,
    // "Dept12" after 4 and gives 12.
    return static_cast<int>(TextNumbers::roundHalfEven(TextNumbers::leadingNumber(key.mid(prefix))));
}

std::optional<PluScope> PluNodeKey::scope(const QString& key)
{
    switch (kind(key)) {
    case Kind::Store:
        return PluScope{};
    case Kind::Dept:
        return PluScope{PluScope::Kind::Department, number(key)};
    case Kind::MainGroup:
        return PluScope{PluScope::Kind::MainGroup, number(key)};
    case Kind::None:
        break;
    }
    return std::nullopt;
}

} // namespace zd::desk
