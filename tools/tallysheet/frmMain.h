#pragma once
// The light report program's window: the five report reads on the left, the
// five deletes on the right, the report folder's button below them. It
// shows, asks and calls ReportCommands.
#include "scaledialogs/KitScalePicker.h"
#include "tools/tallysheet/ReportButtons.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class QUrl;

namespace zd {
class ToolSession;
}

namespace zd::tally {

class frmMain : public QDialog {
    Q_OBJECT
public:
    // exchange: the data-exchange object, made when the window loads and
    // released with it.
    explicit frmMain(ToolSession& session, std::unique_ptr<ReportExchange> exchange = linkExchange(),
                     QWidget* parent = nullptr);
    ~frmMain() override;

    // Form_Load: the texts of the language table, the window centred.
    void load();

    // Seam for tests: opens a folder in the desktop's file manager.
    std::function<bool(const QUrl& folder)> openFolder;
    kitlib::KitScalePicker& picker() { return m_picker; }

    // A report button's command, and the folder button's.
    void RunReport(const ReportButton& button);
    void OpenCsvPath();

    QPushButton* button(const char* name) const;

private:
    void build();
    bool confirmDelete(const ReportButton& button);

    ToolSession& m_session;
    std::unique_ptr<ReportExchange> m_exchange;
    kitlib::KitScalePicker m_picker;
    ReportCommands m_commands;
};

} // namespace zd::tally
