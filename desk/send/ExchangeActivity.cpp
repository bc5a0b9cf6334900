#include "desk/send/ExchangeActivity.h"

namespace zd::desk {

ExchangeActivity::ExchangeActivity(ExchangeLink& link, QObject* parent) : QObject(parent), m_link(link) {}

void ExchangeActivity::enter()
{
    if (m_running++ == 0)
        emit busyChanged(true);
}

void ExchangeActivity::leave()
{
    if (--m_running == 0)
        emit busyChanged(false);
}

ExchangeActivity::Span::Span(ExchangeActivity& activity) : m_activity(activity) { m_activity.enter(); }
ExchangeActivity::Span::~Span() { m_activity.leave(); }

#define ZD_EXCHANGE_CALL(call)                                                                                    \
    do {                                                                                                          \
        Span span(*this);                                                                                         \
        m_link.call;                                                                                              \
    } while (false)

void ExchangeActivity::WRFPLU(const QString& l) { ZD_EXCHANGE_CALL(WRFPLU(l)); }
void ExchangeActivity::WRFRZ7700PLU(const QString& l) { ZD_EXCHANGE_CALL(WRFRZ7700PLU(l)); }
void ExchangeActivity::WRFPLUByDept(const QString& l) { ZD_EXCHANGE_CALL(WRFPLUByDept(l)); }
void ExchangeActivity::WRFRZ7700PLUByDept(const QString& l) { ZD_EXCHANGE_CALL(WRFRZ7700PLUByDept(l)); }
void ExchangeActivity::WRFALLPLU(const QString& l) { ZD_EXCHANGE_CALL(WRFALLPLU(l)); }
void ExchangeActivity::WRFRZ7700ALLPLU(const QString& l) { ZD_EXCHANGE_CALL(WRFRZ7700ALLPLU(l)); }
void ExchangeActivity::DELFPLU(const QString& l) { ZD_EXCHANGE_CALL(DELFPLU(l)); }
void ExchangeActivity::DELRPLU(const QString& l) { ZD_EXCHANGE_CALL(DELRPLU(l)); }
void ExchangeActivity::SyncKVZPLU(const QString& l, bool h) { ZD_EXCHANGE_CALL(SyncKVZPLU(l, h)); }
void ExchangeActivity::SyncFTPIngred(const QString& l, bool h) { ZD_EXCHANGE_CALL(SyncFTPIngred(l, h)); }
void ExchangeActivity::SyncFTPSPM(const QString& l, bool h) { ZD_EXCHANGE_CALL(SyncFTPSPM(l, h)); }
void ExchangeActivity::SyncFTPPLU(const QString& l, bool h) { ZD_EXCHANGE_CALL(SyncFTPPLU(l, h)); }

#undef ZD_EXCHANGE_CALL

} // namespace zd::desk
