/*
 * Finds the PLUs marked as changed, works out by joins which scales in use sell them, and writes
 * one text line per scale for two send callbacks. Upload() stops when the list cannot be built or
 * nothing is marked; otherwise it logs before it sends. The row callback depends on the query's
 * order: the rows of a scale must arrive together for its line to be built in one pass.
 */
#include "tools/repricer/MarkedPluUpload.h"

#include "common/DailyLog.h"
#include "common/DbConnections.h"
#include "exchange/link/ScaleTargets.h"
#include "tools/repricer/RepricerStore.h"

#include <QSet>

namespace zd::repricer {

std::optional<MarkedPluUpload::Plan> MarkedPluUpload::BuildScaleList(DbConnections& db)
{
    // A marked PLU that no scale sells still comes back (without a scale),
    // so that one statement also tells whether anything is marked.
    const QString sql = QStringLiteral(
        "select SCALE.rowid, SCALE.SC_IP, PLU.PLU_No from PLU "
        "left join MG on MG.MG_No = PLU.PLU_MG "
        "left join DEPT_SECT on DEPT_SECT.DEPT_No = MG.DP_No "
        "left join SCALE_SECT on SCALE_SECT.SECT_No = DEPT_SECT.SECT_No "
        "left join SCALE on SCALE.SECT_No = SCALE_SECT.SECT_No and SCALE.SC_Used <> 0 "
        "where PLU.Print_Status = ? "
        "order by SCALE_SECT.SECT_No, SCALE.rowid, PLU.PLU_No");
    Plan plan;
    QSet<qint64> marked;
    qint64 lineScale = -1;
    // True while the current scale's line still lacks its CR LF. A rejected address leaves it
    // false, so that scale's remaining rows add nothing.
    bool lineOpen = false;
    const bool read = db.QueryZoltDBRows(sql, {RepricerStore::kChanged}, [&](const db::Statement& row) {
        const qint64 pluNo = row.columnInt64(2);
        // A PLU comes back once per scale that sells it; the set counts it once.
        marked.insert(pluNo);
        if (row.isNull(0))
            return;
        const qint64 scale = row.columnInt64(0);
        if (scale != lineScale) {
            if (lineOpen)
                plan.scaleList += QStringLiteral("\r\n");
            lineScale = scale;
            const QString address = row.columnText(1);
            lineOpen = zoltlink::IsDottedIPv4(address);
            if (!lineOpen) {
                plan.skippedAddresses << address;
                return;
            }
            plan.scaleList += address + QLatin1Char(',') + QString::number(zoltlink::DefaultPort(address));
            ++plan.scales;
        }
        if (lineOpen)
            plan.scaleList += QLatin1Char(',') + QString::number(pluNo);
    });
    if (!read)
        return std::nullopt;
    // The callback closes a line only when the next scale begins, so the last one is closed here.
    if (lineOpen)
        plan.scaleList += QStringLiteral("\r\n");
    plan.markedPlus = static_cast<int>(marked.size());
    return plan;
}

bool MarkedPluUpload::Upload(DbConnections& db, const DailyLog& log, const Exchange& exchange)
{
    const std::optional<Plan> plan = BuildScaleList(db);
    if (!plan)
        return false;
    if (plan->markedPlus == 0)
        return true;
    log.Do_Log(QStringLiteral("g_dllKVZ.WRFPLU ") + plan->scaleList);
    for (const QString& address : plan->skippedAddresses)
        log.Do_Log(QStringLiteral("g_dllKVZ.WRFPLU leaves out the scale '%1': not a dotted IPv4 address").arg(address));
    if (plan->scaleList.isEmpty())
        return true;
    // An unset callback is skipped. The sends return nothing, so the result below says only that
    // the list was built.
    if (exchange.WRFRZ7700PLU)
        exchange.WRFRZ7700PLU(plan->scaleList);
    if (exchange.WRFPLU)
        exchange.WRFPLU(plan->scaleList);
    return true;
}

} // namespace zd::repricer
