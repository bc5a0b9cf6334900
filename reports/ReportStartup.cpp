#include "reports/ReportStartup.h"

namespace zd::report {

ReportStartup::ReportStartup(EditingFactory makeEditing)
    : m_makeEditing(std::move(makeEditing)), m_instance(QString::fromLatin1(ReportProgram::kInstanceLock))
{
}

ReportStartup::~ReportStartup()
{
    // The window goes before the editing it calls.
    m_window.reset();
    m_editing.reset();
}

bool ReportStartup::Main()
{
    // When the lock cannot be made at all the program starts as it would
    // without the test.
    if (m_instance.tryAcquire() == SingleInstance::Result::HeldElsewhere)
        return false;
    if (!m_program.InitApplication())
        return false;
    if (m_makeEditing)
        m_editing = m_makeEditing(m_program);
    m_window = std::make_unique<frmMain>(m_program, m_editing.get());
    m_window->Load();
    m_window->show();
    return true;
}

} // namespace zd::report
