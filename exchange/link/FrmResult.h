#pragma once
// The library's result window: two grids, the scales the driver serves and
// the scales of the FTP model, refreshed once a second from the driver's
// "status" file while it runs, from its "result" file once it has ended, and
// from "resultrz7700" once the FTP part is done. It refuses to close while
// the exchange that shows it runs; when it closes it ends the driver of that
// exchange if one still runs, and no other. Its Close button is enabled once
// the exchange has ended; its Stop button, enabled while the exchange's
// driver runs, stops that run: the scales the driver had not finished show
// as stopped and keep their rows and marks, and the exchange ends.
//
// It is not modal, and it belongs to the window that started its exchange,
// so that a click on that window never hides it behind: it stays above it,
// and when that window goes away first it stays above the window that window
// belonged to.
#include "exchange/link/ResultRows.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace zd::zoltlink {

class LinkContext;
class ViewTableModel;

class FrmResult : public QDialog {
    Q_OBJECT
public:
    explicit FrmResult(LinkContext& context);
    ~FrmResult() override;

    // Shows the window for an exchange (created when needed) and makes that
    // exchange its owner. Returns the window.
    static FrmResult* ShowFor(LinkContext& context, quint64 exchangeId);

    quint64 ownerExchange() const { return m_owner; }
    // The window it stays above; none when no window started the exchange.
    QWidget* ownerWindow() const { return parentWidget(); }

    // The rows shown now, for the grids and for tests.
    const ViewTable& driverRows() const;
    const ViewTable& ftpRows() const;
    QString statusTitle() const;
    QString ftpStatusTitle() const;
    bool refreshing() const;

public slots:
    // One refresh tick: rereads the files and, once the exchange has
    // finished, stops the timer after this last refresh.
    void refresh();
    // Stops the driver run of the window's exchange.
    void stopRun();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void loadTexts();
    void buildColumns(QTableView* grid, const QString& form, bool hideRecords);
    void fitColumns(QTableView* grid);
    static int columnsWidth(const QTableView* grid);
    void restartFor(quint64 exchangeId);
    // Makes the window a window of the owner's (its top-level window),
    // keeping its place on the screen and whether it shows.
    void belongTo(QWidget* owner);
    void reportCountError(const QString& source, const QString& error);
    void updateButtons();
    void setStopEnabled(bool enabled);

    LinkContext& m_context;
    quint64 m_owner = 0;
    MessageDictionaries m_texts;
    QLabel* m_statusTitle = nullptr;
    QLabel* m_ftpStatusTitle = nullptr;
    QTableView* m_grid = nullptr;
    QTableView* m_ftpGrid = nullptr;
    ViewTableModel* m_model = nullptr;
    ViewTableModel* m_ftpModel = nullptr;
    QTimer* m_timer = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QPushButton* m_cmdStop = nullptr;
    bool m_keyboardLeftStop = false;  // Stop had the focus when it was disabled
    QSet<QString> m_reportedCounts;  // count failures already reported
};

} // namespace zd::zoltlink
