#pragma once
// The password tool's window: the eight mode passwords with Edit and Save,
// Send and Delete to the scales, the scale configuration (only when the main
// program is not installed beside the tool) and Exit. It shows, collects and
// calls PasswordCommands.
#include "scaledialogs/KitScalePicker.h"
#include "tools/zoltkeeper/PasswordCommands.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class Glosspush;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace zd::keeper {

class ZoltkeeperSession;

class FrmMain : public QDialog {
    Q_OBJECT
public:
    explicit FrmMain(ZoltkeeperSession& session, QWidget* parent = nullptr);
    ~FrmMain() override;

    // Main: the login first; an empty name ends the program without a
    // window (nullptr). Otherwise the loaded window, not yet shown.
    static std::unique_ptr<FrmMain> Start(ZoltkeeperSession& session, const std::function<QString()>& login);

    // Form_Load: opens the databases, translates the window, locks the boxes.
    void load();

    // Seams for tests: the data-exchange calls and the scale configuration.
    ExchangeFactory exchange = linkExchange();
    std::function<void(QWidget* owner)> showScaleConfig;
    kitlib::KitScalePicker& picker() { return m_picker; }
    PasswordCommands& commands() { return m_commands; }

    // The commands behind the buttons.
    void Edit();
    // Save: false when nothing was stored (a box refused, no right, a
    // failure; each said or reported).
    bool Save();
    void Send();
    void Delete();
    void ScaleConfig();
    void Exit();

    QLineEdit* box(int mode) const { return m_boxes[static_cast<size_t>(mode)]; }
    Glosspush* button(const char* name) const;
    // Whether the boxes hold passwords typed since Edit and not saved.
    bool hasUnsavedPasswords() const;

    // Escape and the title bar's close end the program as Exit does, after
    // the question when passwords typed are not saved.
    void reject() override;

private:
    void build();
    void lockBoxes(bool locked);
    ModeTexts boxTexts() const;
    bool settlePasswords();

    ZoltkeeperSession& m_session;
    kitlib::KitScalePicker m_picker;
    PasswordCommands m_commands;

    QLabel* wndshortCaption = nullptr;
    QGroupBox* fraEdit = nullptr;
    std::array<QLineEdit*, 8> m_boxes{};
    Glosspush* cmdEdit = nullptr;
    Glosspush* cmdSave = nullptr;
    Glosspush* cmdSend = nullptr;
    Glosspush* cmdDelete = nullptr;
    Glosspush* cmdScaleConfig = nullptr;
    Glosspush* cmdExit = nullptr;
    // The boxes as Edit filled them.
    ModeTexts m_shownTexts;
};

} // namespace zd::keeper
