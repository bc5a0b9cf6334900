#pragma once
// The sending commands' door to the data-exchange class KVZTCP. It uses the
// main window's object when given one, otherwise its own (all objects of a
// thread share one exchange state, so either way one exchange runs at once).
// Each call reads back what its own exchange did on each scale.
#include "desk/send/ExchangeLink.h"

#include <functional>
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

    ScaleOutcomes WRFPLU(const QString& scaleList) override;
    ScaleOutcomes WRFRZ7700PLU(const QString& scaleList) override;
    ScaleOutcomes WRFPLUByDept(const QString& scaleList) override;
    ScaleOutcomes WRFRZ7700PLUByDept(const QString& scaleList) override;
    ScaleOutcomes WRFALLPLU(const QString& scaleList) override;
    ScaleOutcomes WRFRZ7700ALLPLU(const QString& scaleList) override;
    ScaleOutcomes DELFPLU(const QString& scaleList) override;
    ScaleOutcomes DELRPLU(const QString& scaleList) override;
    ScaleOutcomes SyncKVZPLU(const QString& scaleList, bool hideResult) override;
    ScaleOutcomes SyncFTPIngred(const QString& scaleList, bool hideResult) override;
    ScaleOutcomes SyncFTPSPM(const QString& scaleList, bool hideResult) override;
    ScaleOutcomes SyncFTPPLU(const QString& scaleList, bool hideResult) override;

    // The plain addresses of a scale list's lines.
    static QSet<QString> addressesOf(const QString& scaleList);

private:
    // Runs the call and reads its scales back from the driver's table or,
    // for the FTP model's calls, from the FTP table.
    ScaleOutcomes run(const QString& scaleList, bool ftp, const std::function<void()>& call);

    std::unique_ptr<zoltlink::KVZTCP> m_own;
    zoltlink::KVZTCP& m_link;
};

} // namespace zd::desk
