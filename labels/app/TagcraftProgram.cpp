/*
 * Starts the program in fixed steps, each needing the one before it: instance lock, services,
 * data, window. The lock is a member, so it is held as long as this object lives.
 */
#include "labels/app/TagcraftProgram.h"

#include "labels/app/frmMain.h"
#include "labels/model/DesignerServices.h"

namespace zd::tagcraft {

TagcraftProgram::TagcraftProgram(const QString& programFolder)
    : m_instance(QString::fromLatin1(kInstanceLock)), m_programFolder(programFolder)
{
}

TagcraftProgram::~TagcraftProgram()
{
    // The window goes before the services it uses.
    m_main.reset();
    m_services.reset();
}

bool TagcraftProgram::Main()
{
    // A second start ends silently.
    if (m_instance.tryAcquire() == SingleInstance::Result::HeldElsewhere)
        return false;
    m_services = std::make_unique<DesignerServices>(m_programFolder);
    // The second load runs only if the first step succeeded.
    if (!m_services->InitApplication() || !m_services->LoadMainWindowData())
        return false;
    m_main = std::make_unique<frmMain>(*m_services);
    m_main->show();
    return true;
}

} // namespace zd::tagcraft
