/*
 * Puts the tree commands, the panel's buttons and the editor's upload behind one busy check, so
 * that a second exchange is refused while one runs. The methods that start an exchange test
 * busy(), pass the current user to the picker, open a span on the ExchangeActivity and then leave
 * the work to ScaleCommands or SelectionSending. Both work on the same SendServices, which init()
 * puts together. The panel's records are kept in m_selection, filled by AddPlus and read by the
 * panel's sends and delete.
 */
#include "desk/send/ScaleSending.h"

#include "desk/Program.h"
#include "desk/main/CommandIds.h"
#include "desk/send/BoxQuestions.h"
#include "scaledialogs/KitScalePicker.h"
#include "desk/send/KvzExchangeLink.h"
#include "desk/send/ScaleCommands.h"
#include "desk/send/SelectionSending.h"
#include "desk/send/SendQueries.h"

namespace zd::desk {

ScaleSending::ScaleSending(Program& program, QWidget* window, zoltlink::KVZTCP* link, QObject* parent)
    : QObject(parent), m_program(program)
{
    m_ownLink = link ? std::make_unique<KvzExchangeLink>(*link) : std::make_unique<KvzExchangeLink>();
    m_kitPicker = std::make_unique<kitlib::KitScalePicker>(program.userName, window);
    m_ownQuestions = std::make_unique<BoxQuestions>(program.texts.get(), window);
    // The raw pointers are what init() uses, whichever constructor ran, so they must be set before
    // it is called.
    m_link = m_ownLink.get();
    m_picker = m_kitPicker.get();
    m_questions = m_ownQuestions.get();
    init();
}

// The given parts are not owned and must outlive this object. m_kitPicker stays null here, which
// is why followUser tests it.
ScaleSending::ScaleSending(Program& program, ExchangeLink& link, kitlib::ScalePicker& picker, SendQuestions& questions,
                           QObject* parent)
    : QObject(parent), m_program(program), m_link(&link), m_picker(&picker), m_questions(&questions)
{
    init();
}

// Defined here because the header only declares KitScalePicker and SendQuestions, and unique_ptr
// needs the full types to delete them.
ScaleSending::~ScaleSending() = default;

void ScaleSending::init()
{
    // The services get this activity in place of the bare link, so the calls that the commands
    // make on services.link go through it.
    m_activity = new ExchangeActivity(*m_link, this);
    connect(m_activity, &ExchangeActivity::busyChanged, this, &ScaleSending::busyChanged);
    m_services = std::make_unique<SendServices>(
        SendServices{m_program.connections, m_program.log, *m_activity, *m_picker, *m_questions});
    const PluFieldTable& fields = m_program.fieldTable;
    // Item 7 exists only in a table of at least 8 fields. With fewer, neither column name is taken
    // over.
    if (fields.size() > SelectedPlus::kMainGroupItem) {
        m_services->pluNoColumn = fields.at(SelectedPlus::kPluNoItem).columnName;
        m_services->pluMgColumn = fields.at(SelectedPlus::kMainGroupItem).columnName;
    }
    m_selection = std::make_unique<SelectedPlus>();
}

void ScaleSending::followUser()
{
    // The picker's rights are those of whoever is logged in now.
    if (m_kitPicker)
        m_kitPicker->setUserName(m_program.userName);
}

bool ScaleSending::StartsExchange(int commandId)
{
    switch (commandId) {
    case cmd::SendPLUByDept:
    case cmd::SendPLUByScale:
    case cmd::DelAllPLUByScale:
    case cmd::SyncPLUPCToScale:
        return true;
    default:
        return false;
    }
}

bool ScaleSending::RunCommand(int commandId, const NodeSelection& node)
{
    if (!StartsExchange(commandId) || busy())
        return false;
    followUser();
    // The whole command is one span: its calls follow one another and the
    // window must not start another exchange in between.
    ExchangeActivity::Span span(*m_activity);
    ScaleCommands commands(*m_services);
    switch (commandId) {
    case cmd::SendPLUByDept:
        commands.SendPLUByDept(node);
        break;
    case cmd::SendPLUByScale:
        commands.SendPLUByScale(node);
        break;
    case cmd::DelAllPLUByScale:
        if (commands.DelAllPLUByScale().deletedFromDb)
            emit refreshPLUListRequested();
        break;
    case cmd::SyncPLUPCToScale:
        commands.SyncPLUFromPCtoScale(node);
        break;
    }
    // True means the command was accepted, not that something was sent: an empty pick or a failed
    // query ends here too.
    return true;
}

int ScaleSending::AddPlus(const QList<int>& pluNumbers)
{
    const auto rows = SendQueries(*m_services).PluRows(m_program.fieldTable.fieldList(), pluNumbers);
    // A failed query counts as 0 added, the same as when all the numbers were already collected.
    return rows ? m_selection->Add(*rows) : 0;
}

bool ScaleSending::SendSelectionByScale()
{
    if (busy())
        return false;
    followUser();
    ExchangeActivity::Span span(*m_activity);
    SelectionSending(*m_services).SendByScale(m_selection->entries());
    return true;
}

bool ScaleSending::SendSelectionByDept()
{
    if (busy())
        return false;
    followUser();
    ExchangeActivity::Span span(*m_activity);
    SelectionSending(*m_services).SendByDept(m_selection->entries());
    return true;
}

bool ScaleSending::DelSelectionByScale()
{
    if (busy())
        return false;
    // Nothing to delete is not a refusal, hence true, and the PLU list needs no new query.
    if (m_selection->isEmpty())
        return true;
    followUser();
    {
        // The inner block closes the span before the signal below goes out, so a directly
        // connected slot no longer runs inside it.
        ExchangeActivity::Span span(*m_activity);
        // The records are dropped only once their PLU rows are gone from the database; after a
        // delete on scales alone they stay collected.
        if (SelectionSending(*m_services).DelByScale(m_selection->entries()).deletedFromDb)
            m_selection->RemoveAll();
    }
    emit refreshPLUListRequested();
    return true;
}

bool ScaleSending::UploadPLU(qint64 pluNo)
{
    if (busy())
        return false;
    followUser();
    ExchangeActivity::Span span(*m_activity);
    SelectionSending(*m_services).UploadPLU(pluNo);
    return true;
}

} // namespace zd::desk
