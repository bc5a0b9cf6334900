#pragma once
// What the sending commands ask of the data-exchange object: the PLU write,
// delete and synchronisation methods, each taking a scale list. Every call
// returns when the exchange has ended, with what it did on each scale; the
// data-exchange object's own result window shows the same per scale.
//
// KvzExchangeLink is the real one (KVZTCP); tests put a recorder here.
#include <QSet>
#include <QString>

namespace zd::desk {

// The scales of one call by their plain addresses.
struct ScaleOutcomes {
    // Took the call's data: the driver's or the FTP put's outcome was 0.
    QSet<QString> took;
    // Were in the run and did not take it: no connection, no answer,
    // refused, stopped.
    QSet<QString> failed;
    // Were left out of the run: nothing to send them, or their file could
    // not be made (said by the exchange itself).
    QSet<QString> leftOut;
    // The call ran no exchange on its list (refused while another ran, or
    // its databases could not be opened): every address of the list, of
    // which none is known to have taken anything from this call.
    QSet<QString> notRun;
};

class ExchangeLink {
public:
    virtual ~ExchangeLink() = default;

    virtual ScaleOutcomes WRFPLU(const QString& scaleList) = 0;
    virtual ScaleOutcomes WRFRZ7700PLU(const QString& scaleList) = 0;
    virtual ScaleOutcomes WRFPLUByDept(const QString& scaleList) = 0;
    virtual ScaleOutcomes WRFRZ7700PLUByDept(const QString& scaleList) = 0;
    virtual ScaleOutcomes WRFALLPLU(const QString& scaleList) = 0;
    virtual ScaleOutcomes WRFRZ7700ALLPLU(const QString& scaleList) = 0;
    virtual ScaleOutcomes DELFPLU(const QString& scaleList) = 0;
    virtual ScaleOutcomes DELRPLU(const QString& scaleList) = 0;
    // hideResult false shows the result window.
    virtual ScaleOutcomes SyncKVZPLU(const QString& scaleList, bool hideResult) = 0;
    virtual ScaleOutcomes SyncFTPIngred(const QString& scaleList, bool hideResult) = 0;
    virtual ScaleOutcomes SyncFTPSPM(const QString& scaleList, bool hideResult) = 0;
    virtual ScaleOutcomes SyncFTPPLU(const QString& scaleList, bool hideResult) = 0;
};

} // namespace zd::desk
