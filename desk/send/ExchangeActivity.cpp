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
    if (--m_running != 0)
        return;
    emit busyChanged(false);
    const int sent = static_cast<int>(m_scales[0].size());
    const int deleted = static_cast<int>(m_scales[1].size());
    const int synchronised = static_cast<int>(m_scales[2].size());
    for (auto& scales : m_scales)
        scales.clear();
    if (sent + deleted + synchronised > 0)
        emit exchangeEnded(sent, deleted, synchronised);
}

void ExchangeActivity::note(Operation operation, const QString& scaleList)
{
    QSet<QString>& scales = m_scales[static_cast<int>(operation)];
    for (const QString& line : scaleList.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QString address = line.section(QLatin1Char(','), 0, 0).trimmed();
        if (!address.isEmpty())
            scales.insert(address);
    }
}

ExchangeActivity::Span::Span(ExchangeActivity& activity) : m_activity(activity) { m_activity.enter(); }
ExchangeActivity::Span::~Span() { m_activity.leave(); }

#define ZD_EXCHANGE_CALL(operation, call)                                                                         \
    do {                                                                                                          \
        Span span(*this);                                                                                         \
        note(Operation::operation, l);                                                                            \
        m_link.call;                                                                                              \
    } while (false)

void ExchangeActivity::WRFPLU(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFPLU(l)); }
void ExchangeActivity::WRFRZ7700PLU(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFRZ7700PLU(l)); }
void ExchangeActivity::WRFPLUByDept(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFPLUByDept(l)); }
void ExchangeActivity::WRFRZ7700PLUByDept(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFRZ7700PLUByDept(l)); }
void ExchangeActivity::WRFALLPLU(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFALLPLU(l)); }
void ExchangeActivity::WRFRZ7700ALLPLU(const QString& l) { ZD_EXCHANGE_CALL(Send, WRFRZ7700ALLPLU(l)); }
void ExchangeActivity::DELFPLU(const QString& l) { ZD_EXCHANGE_CALL(Delete, DELFPLU(l)); }
void ExchangeActivity::DELRPLU(const QString& l) { ZD_EXCHANGE_CALL(Delete, DELRPLU(l)); }
void ExchangeActivity::SyncKVZPLU(const QString& l, bool h) { ZD_EXCHANGE_CALL(Sync, SyncKVZPLU(l, h)); }
void ExchangeActivity::SyncFTPIngred(const QString& l, bool h) { ZD_EXCHANGE_CALL(Sync, SyncFTPIngred(l, h)); }
void ExchangeActivity::SyncFTPSPM(const QString& l, bool h) { ZD_EXCHANGE_CALL(Sync, SyncFTPSPM(l, h)); }
void ExchangeActivity::SyncFTPPLU(const QString& l, bool h) { ZD_EXCHANGE_CALL(Sync, SyncFTPPLU(l, h)); }

#undef ZD_EXCHANGE_CALL

} // namespace zd::desk
