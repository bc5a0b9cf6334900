#pragma once
// What the sending commands ask of the data-exchange object: the PLU write,
// delete and synchronisation methods, each taking a scale list. Every call
// returns when the exchange has ended; what it did per scale is shown in the
// data-exchange object's own result window and is not read here.
//
// KvzExchangeLink is the real one (KVZTCP); tests put a recorder here.
#include <QString>

namespace zd::desk {

class ExchangeLink {
public:
    virtual ~ExchangeLink() = default;

    virtual void WRFPLU(const QString& scaleList) = 0;
    virtual void WRFRZ7700PLU(const QString& scaleList) = 0;
    virtual void WRFPLUByDept(const QString& scaleList) = 0;
    virtual void WRFRZ7700PLUByDept(const QString& scaleList) = 0;
    virtual void WRFALLPLU(const QString& scaleList) = 0;
    virtual void WRFRZ7700ALLPLU(const QString& scaleList) = 0;
    virtual void DELFPLU(const QString& scaleList) = 0;
    virtual void DELRPLU(const QString& scaleList) = 0;
    // hideResult false shows the result window.
    virtual void SyncKVZPLU(const QString& scaleList, bool hideResult) = 0;
    virtual void SyncFTPIngred(const QString& scaleList, bool hideResult) = 0;
    virtual void SyncFTPSPM(const QString& scaleList, bool hideResult) = 0;
    virtual void SyncFTPPLU(const QString& scaleList, bool hideResult) = 0;
};

} // namespace zd::desk
