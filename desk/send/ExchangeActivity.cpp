/*
 * Forwards each exchange call to the wrapped link inside a Span and notes its outcomes under Send,
 * Delete or Sync before handing them back unchanged. A shared count lets spans nest: busyChanged
 * is emitted when the first one opens and when the last one closes. At that last close the three
 * tallies become one ExchangeSummary and start afresh.
 */
#include "desk/send/ExchangeActivity.h"

namespace zd::desk {

ExchangeActivity::ExchangeActivity(ExchangeLink& link, QObject* parent) : QObject(parent), m_link(link) {}

void ExchangeActivity::enter()
{
    // Only the step from 0 to 1 is announced. Under a command's own Span the count is already 1,
    // so a call inside it goes to 2 and back without a signal.
    if (m_running++ == 0)
        emit busyChanged(true);
}

void ExchangeActivity::leave()
{
    if (--m_running != 0)
        return;
    // The count is 0 by now, so a slot that asks busy() gets false.
    emit busyChanged(false);
    // The indexes follow the order of Operation, and the fields of ExchangeSummary stand in that
    // same order; changing one alone would mix up the kinds.
    const ExchangeSummary summary{m_scales[0].counts(), m_scales[1].counts(), m_scales[2].counts()};
    // Cleared before exchangeEnded, so that counts already told are not added to the next
    // command's.
    for (auto& scales : m_scales)
        scales = ScaleTally();
    if (summary.any())
        emit exchangeEnded(summary);
}

ScaleOutcomes ExchangeActivity::note(Operation operation, const ScaleOutcomes& outcomes)
{
    m_scales[static_cast<int>(operation)].add(outcomes);
    return outcomes;
}

ExchangeActivity::Span::Span(ExchangeActivity& activity) : m_activity(activity) { m_activity.enter(); }
ExchangeActivity::Span::~Span() { m_activity.leave(); }

// The span ends after the call's outcomes are noted, so that the summary
// told at its end counts them.
#define ZD_EXCHANGE_CALL(operation, call)                                                                         \
    {                                                                                                             \
        Span span(*this);                                                                                         \
        return note(Operation::operation, m_link.call);                                                           \
    }

ScaleOutcomes ExchangeActivity::WRFPLU(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFPLU(l)) }
ScaleOutcomes ExchangeActivity::WRFRZ7700PLU(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFRZ7700PLU(l)) }
ScaleOutcomes ExchangeActivity::WRFPLUByDept(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFPLUByDept(l)) }
ScaleOutcomes ExchangeActivity::WRFRZ7700PLUByDept(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFRZ7700PLUByDept(l)) }
ScaleOutcomes ExchangeActivity::WRFALLPLU(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFALLPLU(l)) }
ScaleOutcomes ExchangeActivity::WRFRZ7700ALLPLU(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFRZ7700ALLPLU(l)) }
ScaleOutcomes ExchangeActivity::DELFPLU(const QString& l) { ZD_EXCHANGE_CALL(Delete, DELFPLU(l)) }
ScaleOutcomes ExchangeActivity::DELRPLU(const QString& l) { ZD_EXCHANGE_CALL(Delete, DELRPLU(l)) }
ScaleOutcomes ExchangeActivity::SyncKVZPLU(const QString& l, bool h) { ZD_EXCHANGE_CALL(Sync, SyncKVZPLU(l, h)) }
ScaleOutcomes ExchangeActivity::SyncFTPIngred(const QString& l, bool h) { ZD_EXCHANGE_CALL(Sync, SyncFTPIngred(l, h)) }
ScaleOutcomes ExchangeActivity::SyncFTPSPM(const QString& l, bool h) { ZD_EXCHANGE_CALL(Sync, SyncFTPSPM(l, h)) }
ScaleOutcomes ExchangeActivity::SyncFTPPLU(const QString& l, bool h) { ZD_EXCHANGE_CALL(Sync, SyncFTPPLU(l, h)) }

#undef ZD_EXCHANGE_CALL

} // namespace zd::desk
