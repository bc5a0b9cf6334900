#pragma once
// Tells the main window when an exchange runs. The data-exchange calls keep
// the window's event loop running while the driver works, so the user could
// start a second send from a button or menu meanwhile; the window disables
// the commands that would do so while busy() is true.
//
// It stands between the commands and the real data-exchange object and
// counts the calls in progress.
#include "desk/send/ExchangeLink.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace zd::desk {

class ExchangeActivity : public QObject, public ExchangeLink {
    Q_OBJECT
public:
    explicit ExchangeActivity(ExchangeLink& link, QObject* parent = nullptr);

    bool busy() const { return m_running > 0; }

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
    // Once the calls in progress have all ended: how many scales were sent
    // PLUs, had PLUs deleted, had changed PLUs sent, by these calls.
    void exchangeEnded(int sentTo, int deletedOn, int synchronised);

private:
    enum class Operation { Send, Delete, Sync };
    void enter();
    void leave();
    // Counts the scales of a scale list ("address,port,..." per line).
    void note(Operation operation, const QString& scaleList);

    ExchangeLink& m_link;
    int m_running = 0;
    QSet<QString> m_scales[3];
};

} // namespace zd::desk
