/*
 * Gives one scope in two forms: SQL text with its bound values for statements, and a set of main
 * group numbers that rows in memory are tested against. conditionText and conditionParams belong
 * together, since the first holds as many "?" as the second gives values. groups reads a
 * department's numbers once, and holds then answers from that copy.
 */
#include "common/PluScope.h"

#include "common/DbConnections.h"

#include <algorithm>

namespace zd {

QString PluScope::listedCondition()
{
    return QStringLiteral("PLU_DELETE=0");
}

QString PluScope::conditionText() const
{
    switch (kind) {
    case Kind::Store:
        return QString();
    case Kind::Department:
        return QStringLiteral("PLU_MG in ( select MG_no from MG where DP_no=? )");
    case Kind::MainGroup:
        return QStringLiteral("PLU_MG=?");
    }
    return QString();
}

QVariantList PluScope::conditionParams() const
{
    if (kind == Kind::Store)
        return {};
    return {number};
}

bool PluScope::Groups::holds(bool hasGroup, qint64 group) const
{
    // A department without main groups leaves the list empty, so no row passes, just as the
    // subquery then selects none.
    return m_all || (hasGroup && std::find(m_numbers.cbegin(), m_numbers.cend(), group) != m_numbers.cend());
}

std::optional<PluScope::Groups> PluScope::groups(DbConnections& db) const
{
    Groups groups;
    switch (kind) {
    case Kind::Store:
        groups.m_all = true;
        break;
    case Kind::Department:
        // The main groups conditionText's subquery selects; a value of
        // another kind equals no PLU's main group.
        if (!db.QueryZoltDBRows(QStringLiteral("select MG_no from MG where DP_no=?"), {number},
                                [&](const db::Statement& row) {
                                    if (row.columnKind(0) == db::Statement::Kind::Integer)
                                        groups.m_numbers.push_back(row.columnInt64(0));
                                }))
            return std::nullopt;
        break;
    case Kind::MainGroup:
        groups.m_numbers.push_back(number);
        break;
    }
    return groups;
}

} // namespace zd
