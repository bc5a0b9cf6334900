/*
 * Runs the password tool's four commands on top of the session, the scale picker and a
 * data-exchange object made by a factory. Each command first asks the session for the right and
 * ends as Refused without it. Edit and Save share m_editing, which Edit sets and a successful Save
 * clears. Send and Delete go from the picker's addresses to a scale list and hand that to a fresh
 * exchange object.
 */
#include "tools/zoltkeeper/PasswordCommands.h"

#include "common/DailyLog.h"
#include "common/MessageBoxes.h"
#include "exchange/link/KVZTCP.h"
#include "scaledialogs/ScaleListBuilder.h"
#include "scaledialogs/ScalePicker.h"
#include "tools/zoltkeeper/ZoltkeeperSession.h"

namespace zd::keeper {

ExchangeFactory linkExchange()
{
    // Each object owns its own KVZTCP, so nothing carries over from one call to the next.
    class Link : public PasswordExchange {
    public:
        void WRFPWD(const QString& scaleList) override { m_kvz.WRFPWD(scaleList); }
        void DELFPWD(const QString& scaleList) override { m_kvz.DELFPWD(scaleList); }

    private:
        zoltlink::KVZTCP m_kvz;
    };
    return [] { return std::unique_ptr<PasswordExchange>(std::make_unique<Link>()); };
}

PasswordCommands::PasswordCommands(ZoltkeeperSession& session, kitlib::ScalePicker& picker, ExchangeFactory exchange)
    : m_session(session), m_picker(picker), m_exchange(std::move(exchange))
{
}

bool PasswordCommands::Permitted(const char* control)
{
    return m_session.GetSecurityPermission(QString::fromLatin1(kForm), QString::fromLatin1(control));
}

bool PasswordCommands::allowed(const char* control)
{
    // Permitted only answers; this one also tells the user, so the commands use it.
    if (Permitted(control))
        return true;
    MessageBoxes::show(nullptr, QString::fromLatin1(ZoltkeeperSession::kProgram),
                       m_session.text(QString::fromLatin1(kForm), QStringLiteral("msgNoRight")), QMessageBox::Ok,
                       QMessageBox::Warning);
    return false;
}

PasswordCommands::Outcome PasswordCommands::Edit(std::optional<ModeTexts>* stored)
{
    if (!allowed("cmdEdit"))
        return Outcome::Refused;
    *stored = ModePasswords::Load(m_session.mainDb(), m_session.reporter());
    m_editing = true;
    return Outcome::Done;
}

PasswordCommands::Outcome PasswordCommands::Save(const ModeTexts& texts, int* badMode)
{
    // Nothing was opened for editing: the boxes hold nothing of the user's.
    if (!m_editing)
        return Outcome::Cancelled;
    if (!allowed("cmdSave"))
        return Outcome::Refused;
    // All eight texts are converted before the database is touched, so a bad last box cannot leave
    // half a set stored.
    ModeValues values{};
    for (size_t i = 0; i < texts.size(); ++i) {
        bool tooLarge = false;
        const std::optional<qint32> number = ModePasswords::ModeNumber(texts[i], &tooLarge);
        if (!number) {
            if (badMode)
                *badMode = static_cast<int>(i);
            // The scale would get a password nobody typed: nothing is stored.
            const QString key = tooLarge ? QStringLiteral("msgNumberTooLarge") : QStringLiteral("msgNotAPassword");
            MessageBoxes::show(nullptr, QString::fromLatin1(ZoltkeeperSession::kProgram),
                               m_session.text(QString::fromLatin1(kForm), key)
                                   .arg(QString::fromLatin1(ModePasswords::modes()[i]), texts[i].trimmed()),
                               QMessageBox::Ok, QMessageBox::Warning);
            return Outcome::Failed;
        }
        values[i] = *number;
    }
    if (!ModePasswords::Save(m_session.mainDb(), values, m_session.reporter()))
        return Outcome::Failed;
    // Reached only after a commit; a failed save leaves editing on, and the user can correct and
    // save again.
    m_editing = false;
    return Outcome::Done;
}

namespace {

QString scaleList(const QStringList& addresses, const QString& items, const DailyLog* log)
{
    kitlib::ScaleListBuilder list;
    list.AddLines(addresses, items);
    if (log)
        list.LogSkipped(*log);
    return list.text();
}

} // namespace

QString PasswordCommands::SendList(const QStringList& addresses, const DailyLog* log)
{
    // Record 1: the one row the tool keeps.
    return scaleList(addresses, kitlib::ScaleListBuilder::ItemsPart({1}), log);
}

QString PasswordCommands::DeleteList(const QStringList& addresses, const DailyLog* log)
{
    return scaleList(addresses, QString(), log);
}

PasswordCommands::Outcome PasswordCommands::Send()
{
    if (!allowed("cmdSend"))
        return Outcome::Refused;
    // What goes out is the stored row: edits not saved stay here.
    const QString list = SendList(m_picker.PickScales(-1, true), &m_session.log());
    // Empty when the picker was cancelled and also when no picked address was usable; no exchange
    // object is made then.
    if (list.isEmpty())
        return Outcome::Cancelled;
    // The object lives until the end of this statement, so it is destroyed right after the call.
    m_exchange()->WRFPWD(list);
    return Outcome::Done;
}

PasswordCommands::Outcome PasswordCommands::Delete()
{
    if (!allowed("cmdDelete"))
        return Outcome::Refused;
    const QString list = DeleteList(m_picker.PickScales(-1, true), &m_session.log());
    if (list.isEmpty())
        return Outcome::Cancelled;
    // The list is folded into one log line: the last CR LF is trimmed, the others become "; ". It
    // is written before the call, so the log names the scales even if the call fails.
    m_session.log().Do_Log(QStringLiteral("DELFPWD ") +
                           list.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("; ")));
    m_exchange()->DELFPWD(list);
    return Outcome::Done;
}

} // namespace zd::keeper
