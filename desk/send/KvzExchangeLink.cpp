#include "desk/send/KvzExchangeLink.h"

#include "exchange/link/KVZTCP.h"

namespace zd::desk {

KvzExchangeLink::KvzExchangeLink() : m_own(std::make_unique<zoltlink::KVZTCP>()), m_link(*m_own) {}
KvzExchangeLink::KvzExchangeLink(zoltlink::KVZTCP& link) : m_link(link) {}
KvzExchangeLink::~KvzExchangeLink() = default;

void KvzExchangeLink::WRFPLU(const QString& l) { m_link.WRFPLU(l); }
void KvzExchangeLink::WRFRZ7700PLU(const QString& l) { m_link.WRFRZ7700PLU(l); }
void KvzExchangeLink::WRFPLUByDept(const QString& l) { m_link.WRFPLUByDept(l); }
void KvzExchangeLink::WRFRZ7700PLUByDept(const QString& l) { m_link.WRFRZ7700PLUByDept(l); }
void KvzExchangeLink::WRFALLPLU(const QString& l) { m_link.WRFALLPLU(l); }
void KvzExchangeLink::WRFRZ7700ALLPLU(const QString& l) { m_link.WRFRZ7700ALLPLU(l); }
void KvzExchangeLink::DELFPLU(const QString& l) { m_link.DELFPLU(l); }
void KvzExchangeLink::DELRPLU(const QString& l) { m_link.DELRPLU(l); }
void KvzExchangeLink::SyncKVZPLU(const QString& l, bool hide) { m_link.SyncKVZPLU(l, hide); }
void KvzExchangeLink::SyncFTPIngred(const QString& l, bool hide) { m_link.SyncFTPIngred(l, hide); }
void KvzExchangeLink::SyncFTPSPM(const QString& l, bool hide) { m_link.SyncFTPSPM(l, hide); }
void KvzExchangeLink::SyncFTPPLU(const QString& l, bool hide) { m_link.SyncFTPPLU(l, hide); }

} // namespace zd::desk
