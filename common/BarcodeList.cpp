/*
 * Reads the barcode formats in use from the database into a vector that replaces the earlier list.
 * The filter becomes a bound parameter of the query, and the result is walked once, with the
 * number columns passing through whole() so that an unreadable one does not fail the load.
 */
#include "common/BarcodeList.h"

#include "common/DbConnections.h"
#include "common/TextNumbers.h"

#include <limits>

namespace zd {
namespace {
// NULL, or text from which no whole number within the 32-bit range can be read, becomes 0.
int whole(const QVariant& v)
{
    if (v.isNull())
        return 0;
    const auto n = TextNumbers::leadingWhole(v.toString(), std::numeric_limits<qint32>::min(),
                                             std::numeric_limits<qint32>::max());
    return n ? static_cast<int>(*n) : 0;
}
} // namespace

bool BarcodeList::LoadBarcodeList(DbConnections& db, Filter filter)
{
    // Cleared before the query, so a failed load leaves an empty list and not the former one.
    m_rows.clear();
    QString sql = QStringLiteral(
        "select BAR_Code,EAN_Data,MAPPING_RZ7700_Code,BAR_Type,ItemNum,FlagStat,DigitalNum,Descriptions "
        "from BARCODE_LIST where IsUsed<>0");
    QVariantList params;
    // The filter excludes one type instead of asking for the other: NoItf binds "ITF" and keeps
    // "EAN" along with whatever further types there are.
    if (filter != Filter::All) {
        sql += QStringLiteral(" and BAR_Type<>?");
        params << (filter == Filter::NoItf ? QStringLiteral("ITF") : QStringLiteral("EAN"));
    }
    // The order fixes each format's index, which FillBarcodeFormatCombo shows as the entry's
    // number.
    sql += QStringLiteral(" order by BAR_Type,BAR_Code");
    auto rs = db.QueryZoltDB(sql, params);
    if (!rs)
        return false;
    m_rows.reserve(static_cast<size_t>(rs->recordCount()));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        BarcodeFormat f;
        f.barCode = whole(rs->value(QStringLiteral("BAR_Code")));
        f.itemNum = whole(rs->value(QStringLiteral("ItemNum")));
        f.digitalNum = whole(rs->value(QStringLiteral("DigitalNum")));
        f.eanData = rs->text(QStringLiteral("EAN_Data"));
        f.descriptions = rs->text(QStringLiteral("Descriptions"));
        f.barType = rs->text(QStringLiteral("BAR_Type"));
        f.flagStat = rs->text(QStringLiteral("FlagStat"));
        m_rows.push_back(std::move(f));
    }
    return true;
}

} // namespace zd
