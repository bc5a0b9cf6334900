/*
 * Counts the steps and memory of a script against its limits and throws once a limit would be
 * passed. A thread-local pointer names the current meter; scopes set and restore it, so they may
 * nest.
 */
#include "conversion/script/Meter.h"

#include "conversion/script/ScriptError.h"

namespace zd::script {
namespace {

thread_local Meter* t_current = nullptr;

} // namespace

void Meter::begin()
{
    m_steps = 0;
    // Starting below zero is what makes the first 4096 units free.
    m_work = -kFreeWork;
    m_line = 0;
}

void Meter::charge(qint64 steps)
{
    m_steps += steps;
    step();
}

void Meter::work(qint64 units)
{
    m_work += units;
    if (m_work < kWorkPerStep)
        return;
    const qint64 steps = m_work / kWorkPerStep;
    // The remainder carries over: 600 units cost 2 steps and leave 88.
    m_work %= kWorkPerStep;
    m_steps += steps;
    if (m_steps > m_budget)
        spent();
}

void Meter::hold(qint64 bytes)
{
    if (bytes > m_limit - m_held)
        throw ScriptError::make(errc::OutOfMemory);
    m_held += bytes;
}

void Meter::spent() const
{
    throw ScriptAbort{QStringLiteral("The script used up its step budget (%1 steps)").arg(m_budget), m_line};
}

Meter* Meter::current()
{
    return t_current;
}

Meter::Scope::Scope(Meter* meter) : m_saved(t_current)
{
    t_current = meter;
}

Meter::Scope::~Scope()
{
    t_current = m_saved;
}

HeldBytes::HeldBytes(qint64 bytes) : m_meter(Meter::current()), m_bytes(bytes)
{
    // If this throws, the destructor does not run, so nothing is given back that was not taken.
    if (m_meter)
        m_meter->hold(bytes);
}

HeldBytes::~HeldBytes()
{
    if (m_meter)
        m_meter->release(m_bytes);
}

} // namespace zd::script
