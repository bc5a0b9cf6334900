/*
 * Runs the driver's delete commands, each call on an Exchange of its own: open it, parse the scale
 * list, set the phase, then finish with DELF or DELR.
 */
#include "exchange/link/ScaleDelete.h"

#include "exchange/link/Exchange.h"

namespace zd::zoltlink {

bool ScaleDelete::DELKVZFile(LinkContext& context, const QString& scaleList, const QString& fileNo, bool hide)
{
    Exchange exchange(context, QStringLiteral("DELKVZFile(%1,%2)").arg(scaleList, fileNo));
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyScaleParameter(scaleList))
        return false;
    exchange.SetPhase(PhaseDeleting);
    exchange.ShowResultWindow(hide);
    exchange.FinishCommunition(QStringLiteral("DELF"), fileNo);
    return true;
}

void ScaleDelete::DELKVZRecord(LinkContext& context, const QString& scaleList, const QString& fileNo, bool hide)
{
    Exchange exchange(context, QStringLiteral("DELKVZRecord(%1,%2)").arg(scaleList, fileNo));
    if (!exchange.InitCommunition(hide, true))
        return;
    if (!exchange.AnalyScaleParameter(scaleList)) {
        // This function returns nothing, so a refused list reaches the caller through the context;
        // DELKVZFile returns false for the same case.
        context.LastDriverResult = false;
        return;
    }
    exchange.SetPhase(PhaseDeleting);
    exchange.FinishCommunition(QStringLiteral("DELR"), fileNo);
}

} // namespace zd::zoltlink
