#pragma once
// The password tool's commands: Edit loads the stored passwords and opens
// them for editing, Save (only after Edit) stores them, Send writes the
// stored row to the scales the user picks, Delete removes the password file
// on them. Every command is checked against the user's rights first and
// refused when it may not run.
#include "tools/zoltkeeper/ModePasswords.h"

#include <QString>

#include <functional>
#include <memory>

namespace zd {
class DailyLog;
}
namespace zd::kitlib {
class ScalePicker;
}

namespace zd::keeper {

class ZoltkeeperSession;

// The data-exchange calls the tool makes; the suite's data-exchange class in
// the program, a recorder in tests.
class PasswordExchange {
public:
    virtual ~PasswordExchange() = default;
    virtual void WRFPWD(const QString& scaleList) = 0;
    virtual void DELFPWD(const QString& scaleList) = 0;
};
using ExchangeFactory = std::function<std::unique_ptr<PasswordExchange>()>;
// Makes the suite's data-exchange object for one call.
ExchangeFactory linkExchange();

class PasswordCommands {
public:
    static constexpr const char* kForm = "FrmMain";

    PasswordCommands(ZoltkeeperSession& session, kitlib::ScalePicker& picker, ExchangeFactory exchange);

    enum class Outcome {
        Done,
        Refused,    // the user may not use the command (told)
        Cancelled,  // nothing picked, or Save before Edit
        Failed,     // reported
    };

    // Edit: the stored passwords (nothing when none are stored); the boxes
    // open for editing either way unless the command is refused.
    Outcome Edit(std::optional<ModeTexts>* stored);
    bool editing() const { return m_editing; }

    // Save: the boxes' texts as numbers, stored; a text whose number does
    // not fit 32 bits is refused before anything is written, and *badMode
    // names its box (0..7). Editing ends with a save that stands.
    Outcome Save(const ModeTexts& texts, int* badMode = nullptr);

    // Send and Delete: the scales picked, as a scale list ("address,port,1"
    // for a send, "address,port" for a delete, each line ended by CR LF).
    Outcome Send();
    Outcome Delete();

    // Addresses that are not dotted IPv4 addresses are left out, and named
    // in the log when one is given.
    static QString SendList(const QStringList& addresses, const DailyLog* log = nullptr);
    static QString DeleteList(const QStringList& addresses, const DailyLog* log = nullptr);

    // Whether the user may use the control's command.
    bool Permitted(const char* control);

private:
    bool allowed(const char* control);

    ZoltkeeperSession& m_session;
    kitlib::ScalePicker& m_picker;
    ExchangeFactory m_exchange;
    bool m_editing = false;
};

} // namespace zd::keeper
