/*
 * Runs the Qt event loop between steps of long work, at most once per budget unless now() is
 * called directly.
 */
#include "conversion/morph/TimedYield.h"

#include <QCoreApplication>

namespace zd::morph {

TimedYield::TimedYield(int budgetMs) : m_budget(budgetMs)
{
    m_clock.start();
}

bool TimedYield::operator()()
{
    if (m_clock.elapsed() < m_budget)
        return false;
    now();
    return true;
}

void TimedYield::now()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    // Restarted after the events, so their own running time does not use up the next budget.
    m_clock.restart();
}

} // namespace zd::morph
