#pragma once
// Tells the main window when an exchange runs. The data-exchange calls keep
// the window's event loop running while the driver works, so the user could
// start a second send from a button or menu meanwhile; the window disables
// the commands that would do so while busy() is true.
//
// It stands between the commands and the real data-exchange object and
// counts the calls in progress.
#include "desk/send/ExchangeLink.h"
#include "desk/send/ExchangeSummary.h"

#include <QObject>
#include <QString>

namespace zd::desk {

class ExchangeActivity : public QObject, public ExchangeLink {
    Q_OBJECT
public:
    explicit ExchangeActivity(ExchangeLink& link, QObject* parent = nullptr);

    bool busy() const { return m_running > 0; }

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

    // Marks a command that runs several calls as one span, so that the
    // commands stay disabled between its calls too.
    class Span {
    public:
        explicit Span(ExchangeActivity& activity);
        ~Span();
        Span(const Span&) = delete;
        Span& operator=(const Span&) = delete;

    private:
        ExchangeActivity& m_activity;
    };

signals:
    void busyChanged(bool busy);
    // Once the calls in progress have all ended, when they served any
    // scale: what they did on the scales, per kind of work.
    void exchangeEnded(const zd::desk::ExchangeSummary& summary);

private:
    enum class Operation { Send, Delete, Sync };
    void enter();
    void leave();
    ScaleOutcomes note(Operation operation, const ScaleOutcomes& outcomes);

    ExchangeLink& m_link;
    int m_running = 0;
    ScaleTally m_scales[3];
};

} // namespace zd::desk
