#pragma once
// A name query: the PLUs whose names hold a typed part (ASCII letters
// compared without case, as contains_text compares them), within a scope.
// It is stated here once and answered two ways that must select the same
// PLUs, side by side: as an SQL condition, which a list in any order runs,
// and from the names kept in memory, which a list in PLU number order is
// found among without a pass over the table.
#include "common/KeptPluNames.h"
#include "common/PluScope.h"
#include "platform/db.h"

#include <QString>
#include <QVariantList>

namespace zd {

class DbConnections;

struct PluNameQuery {
    QString part;
    PluScope scope;

    bool operator==(const PluNameQuery&) const = default;

    // The SQL condition on table PLU, with "?" for its values.
    QString conditionText() const;
    QVariantList conditionParams() const;

    // Calls found(i) for every kept name the query selects, in PLU number
    // order; false (reported) when the scope cannot be read. The kept names
    // hold only the PLUs that PluScope::listedCondition lists.
    template <class Found>
    bool findKept(DbConnections& db, const KeptPluNames& names, Found&& found) const;
};

template <class Found>
bool PluNameQuery::findKept(DbConnections& db, const KeptPluNames& names, Found&& found) const
{
    const std::optional<PluScope::Groups> groups = scope.groups(db);
    if (!groups)
        return false;
    const db::TextFinder finder(part.toUtf8());
    names.find(finder, [&](size_t i) {
        // contains_text finds nothing in a Null name.
        if (names.hasName(i) && groups->holds(names.hasGroup(i), names.group(i)))
            found(i);
    });
    return true;
}

} // namespace zd
