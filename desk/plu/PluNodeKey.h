#pragma once
// What a store tree node stands for, told by its key alone: "Root" the
// store, "Dept<n>" a department, "MG<n>" a main group, compared without
// regard to case.
#include "common/PluScope.h"

#include <QString>

#include <optional>

namespace zd::desk {

class PluNodeKey {
public:
    enum class Kind { None, Store, Dept, MainGroup };

    static bool IsStoreNode(const QString& key);
    static bool IsDeptNode(const QString& key);
    static bool IsMainGroupNode(const QString& key);
    static Kind kind(const QString& key);
    // The number after the prefix ("Dept12" gives 12); 0 when none.
    static int number(const QString& key);
    // The PLUs the node lists; nullopt for a key of no node.
    static std::optional<PluScope> scope(const QString& key);
};

} // namespace zd::desk
