#pragma once
// The read of the PLU file (scale file 25) back into RC_PLU: one driver run
// reads every listed scale, each scale's PLU records are decoded by the PLU
// descriptor and stored with the scale's address in one transaction of its
// own, a PLU read again replacing its row, and afterwards every received row
// is marked against the master table. PLU itself is never changed here.
#include "exchange/link/LinkContext.h"

#include <QString>

#include <functional>

namespace zd::zoltlink {

class Exchange;

class PluRead {
public:
    // With clear, a scale read well loses all its earlier received rows in
    // the transaction that stores its new ones; a scale not read keeps its
    // rows either way. Records numbered 999997 to 999999 are the scale's
    // own and not stored; a record whose key is no PLU number is refused
    // and named with the others.
    static void DownloadKVZPLUFile(LinkContext& context, const QString& scaleList, bool clear);

    // PLU_Compare of every received row: 1 when PLU has no row of its number
    // or the unit price (as single-precision numbers) or the use-by date
    // differs, else 0. Nothing is marked, and false is returned, when PLU
    // or RC_PLU is empty.
    static bool UpdatePLUFromReceived(db::Database& db, const std::function<void()>& yield = {});

private:
    // One message naming every record a read refused (scale, position, why).
    static void ReportRefused(Exchange& exchange, const QStringList& refused);
};

} // namespace zd::zoltlink
