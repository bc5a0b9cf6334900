/*
 * Hands out the current time from a replaceable source behind one mutex, or from the system clock
 * while no source is set.
 */
#include "platform/clock.h"

#include <mutex>

namespace zd {
namespace {
std::mutex g_lock;
std::function<QDateTime()> g_source;
}

QDateTime Clock::now()
{
    std::lock_guard guard(g_lock);
    // The source runs with the lock held, so it must not call Clock itself.
    return g_source ? g_source() : QDateTime::currentDateTime();
}

void Clock::setSource(std::function<QDateTime()> source)
{
    std::lock_guard guard(g_lock);
    g_source = std::move(source);
}

void Clock::setFixed(const QDateTime& when)
{
    setSource([when] { return when; });
}

void Clock::reset()
{
    setSource({});
}

} // namespace zd
