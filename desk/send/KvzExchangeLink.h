#pragma once
// The sending commands' door to the data-exchange class KVZTCP. It uses the
// main window's object when given one, otherwise its own (all objects of a
// thread share one exchange state, so either way one exchange runs at once).
#include "desk/send/ExchangeLink.h"

#include <memory>

namespace zd::zoltlink {
class KVZTCP;
}

namespace zd::desk {

class KvzExchangeLink : public ExchangeLink {
public:
    KvzExchangeLink();
    explicit KvzExchangeLink(zoltlink::KVZTCP& link);
    ~KvzExchangeLink() override;

    void WRFPLU(const QString& scaleList) override;
    void WRFRZ7700PLU(const QString& scaleList) override;
    void WRFPLUByDept(const QString& scaleList) override;
    void WRFRZ7700PLUByDept(const QString& scaleList) override;
    void WRFALLPLU(const QString& scaleList) override;
    void WRFRZ7700ALLPLU(const QString& scaleList) override;
    void DELFPLU(const QString& scaleList) override;
    void DELRPLU(const QString& scaleList) override;
    void SyncKVZPLU(const QString& scaleList, bool hideResult) override;
    void SyncFTPIngred(const QString& scaleList, bool hideResult) override;
    void SyncFTPSPM(const QString& scaleList, bool hideResult) override;
    void SyncFTPPLU(const QString& scaleList, bool hideResult) override;

private:
    std::unique_ptr<zoltlink::KVZTCP> m_own;
    zoltlink::KVZTCP& m_link;
};

} // namespace zd::desk
