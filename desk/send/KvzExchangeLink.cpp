/*
 * Passes each call on to a KVZTCP object and sorts the scales it served into took, failed and left
 * out. All calls go through run(), which takes the exchange count, makes the call and then asks
 * for the targets recorded since that count. Where there are none to read, the addresses of the
 * given list are reported as not run.
 */
#include "desk/send/KvzExchangeLink.h"

#include "exchange/link/KVZTCP.h"
#include "exchange/link/ScaleTargets.h"

namespace zd::desk {
namespace {

// Gives addresses from the list and from the target tables one form, so that the same scale
// matches when sets from several calls are merged. Text that PlainIPv4 cannot turn into an address
// is kept trimmed.
QString plainAddress(const QString& address)
{
    const QString plain = zoltlink::PlainIPv4(address);
    return plain.isEmpty() ? address.trimmed() : plain;
}

} // namespace

// m_own is declared before m_link and so is built first; the reference needs the object to exist.
KvzExchangeLink::KvzExchangeLink() : m_own(std::make_unique<zoltlink::KVZTCP>()), m_link(*m_own) {}
// The caller keeps ownership here, and its object must outlive this one.
KvzExchangeLink::KvzExchangeLink(zoltlink::KVZTCP& link) : m_link(link) {}
// Defined here because the header only forward-declares KVZTCP, and unique_ptr needs the full type
// to delete it.
KvzExchangeLink::~KvzExchangeLink() = default;

QSet<QString> KvzExchangeLink::addressesOf(const QString& scaleList)
{
    QSet<QString> addresses;
    for (const zoltlink::ScaleListLine& line : zoltlink::ParseScaleList(scaleList).lines) {
        if (!line.address.isEmpty())
            addresses.insert(plainAddress(line.address));
    }
    return addresses;
}

ScaleOutcomes KvzExchangeLink::run(const QString& scaleList, bool ftp, const std::function<void()>& call)
{
    // Must be read before the call, or the targets of this exchange could not be told from earlier
    // ones.
    const quint64 before = m_link.ExchangeCount();
    call();
    ScaleOutcomes outcomes;
    const auto targets = m_link.ScaleTargetsSince(before, ftp);
    // No result differs from an empty one: an empty list of targets leaves all four sets empty.
    if (!targets) {
        outcomes.notRun = addressesOf(scaleList);
        return outcomes;
    }
    for (const zoltlink::ScaleTarget& target : *targets) {
        const QString address = plainAddress(target.SC_IP);
        // InRun is tested first, so the exit code of a scale left out of the run is never taken
        // for success.
        if (!target.InRun)
            outcomes.leftOut.insert(address);
        else if (target.ExitCode == 0)
            outcomes.took.insert(address);
        else
            outcomes.failed.insert(address);
    }
    return outcomes;
}

ScaleOutcomes KvzExchangeLink::WRFPLU(const QString& l) { return run(l, false, [&] { m_link.WRFPLU(l); }); }
// The flag has to match the table the wrapped method fills: true here and for the SyncFTP calls,
// false for SyncKVZPLU.
ScaleOutcomes KvzExchangeLink::WRFRZ7700PLU(const QString& l) { return run(l, true, [&] { m_link.WRFRZ7700PLU(l); }); }
ScaleOutcomes KvzExchangeLink::WRFPLUByDept(const QString& l) { return run(l, false, [&] { m_link.WRFPLUByDept(l); }); }
ScaleOutcomes KvzExchangeLink::WRFRZ7700PLUByDept(const QString& l)
{
    return run(l, true, [&] { m_link.WRFRZ7700PLUByDept(l); });
}
ScaleOutcomes KvzExchangeLink::WRFALLPLU(const QString& l) { return run(l, false, [&] { m_link.WRFALLPLU(l); }); }
ScaleOutcomes KvzExchangeLink::WRFRZ7700ALLPLU(const QString& l)
{
    return run(l, true, [&] { m_link.WRFRZ7700ALLPLU(l); });
}
ScaleOutcomes KvzExchangeLink::DELFPLU(const QString& l) { return run(l, false, [&] { m_link.DELFPLU(l); }); }
ScaleOutcomes KvzExchangeLink::DELRPLU(const QString& l) { return run(l, false, [&] { m_link.DELRPLU(l); }); }
ScaleOutcomes KvzExchangeLink::SyncKVZPLU(const QString& l, bool hide)
{
    return run(l, false, [&] { m_link.SyncKVZPLU(l, hide); });
}
ScaleOutcomes KvzExchangeLink::SyncFTPIngred(const QString& l, bool hide)
{
    return run(l, true, [&] { m_link.SyncFTPIngred(l, hide); });
}
ScaleOutcomes KvzExchangeLink::SyncFTPSPM(const QString& l, bool hide)
{
    return run(l, true, [&] { m_link.SyncFTPSPM(l, hide); });
}
ScaleOutcomes KvzExchangeLink::SyncFTPPLU(const QString& l, bool hide)
{
    return run(l, true, [&] { m_link.SyncFTPPLU(l, hide); });
}

} // namespace zd::desk
