#pragma once
// The two filters of the received-PLU list: the scales and the main groups
// that have received rows, and the list condition the chosen items make.
#include "common/PluPageQuery.h"

#include <QStringList>

namespace zd {
class DbConnections;
}

namespace zd::desk {

class ReceivedPluFilters {
public:
    // "-1:ALL Scale", then "<address>: <description>" of every scale of
    // SCALE that has received rows, by address. Only the first item when
    // the query fails.
    static QStringList FillScaleFilter(DbConnections& db);
    // "-1:ALL MG", then "<number>: <name>" of every main group of MG that
    // received rows name, by number.
    static QStringList FillMGFilter(DbConnections& db);

    // The condition of the chosen items: the text before ":" of each is
    // its key; "-1" (or a main group that reads as -1) leaves it out.
    static PluCondition Condition(const QString& scaleItem, const QString& mainGroupItem);
};

} // namespace zd::desk
