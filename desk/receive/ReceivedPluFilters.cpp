/*
 * Builds the entries of the two filter lists and turns the chosen entries back into a list
 * condition. Both lists go through fill, which writes key, colon and name; Condition relies on
 * that form when it cuts the key off again.
 */
#include "desk/receive/ReceivedPluFilters.h"

#include "common/DbConnections.h"
#include "common/TextNumbers.h"

namespace zd::desk {
namespace {

QStringList fill(DbConnections& db, const QString& first, const QString& sql)
{
    QStringList items{first};
    const auto rows = db.QueryZoltDB(sql);
    if (!rows)
        return items;
    for (const QVariantList& row : rows->rows())
        items << row.value(0).toString() + QStringLiteral(": ") + row.value(1).toString();
    return items;
}

} // namespace

QStringList ReceivedPluFilters::FillScaleFilter(DbConnections& db)
{
    return fill(db, QStringLiteral("-1:ALL Scale"),
                QStringLiteral("SELECT SC_IP, SC_Dest FROM SCALE WHERE SC_IP IN (SELECT SC_IP FROM RC_PLU GROUP BY "
                               "SC_IP) ORDER BY SC_IP"));
}

QStringList ReceivedPluFilters::FillMGFilter(DbConnections& db)
{
    return fill(db, QStringLiteral("-1:ALL MG"),
                QStringLiteral("SELECT MG_No, MG_Name FROM MG WHERE MG_No IN (SELECT PLU_MG FROM RC_PLU GROUP BY "
                               "PLU_MG) ORDER BY MG_No"));
}

PluCondition ReceivedPluFilters::Condition(const QString& scaleItem, const QString& mainGroupItem)
{
    const QString scale = scaleItem.section(u':', 0, 0);
    // The main group key is a number: "12: Fruit" gives 12, and the first entry "-1:ALL MG" gives
    // -1, which adds no part below.
    const qint64 mainGroup = static_cast<qint16>(
        TextNumbers::roundHalfEven(TextNumbers::leadingNumber(mainGroupItem.section(u':', 0, 0))));
    QStringList parts;
    QVariantList params;
    // Values are bound in the order of their question marks, scale before main group. With both
    // left out the condition is empty.
    if (scale != u"-1" && !scale.isEmpty()) {
        parts << QStringLiteral("SC_IP = ?");
        params << scale;
    }
    if (mainGroup != -1) {
        parts << QStringLiteral("PLU_MG = ?");
        params << mainGroup;
    }
    return PluCondition(parts.join(QStringLiteral(" AND ")), params);
}

} // namespace zd::desk
