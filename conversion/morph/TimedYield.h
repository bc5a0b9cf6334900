#pragma once
// Keeps the host's windows alive during a long import: lets pending events
// run once a time budget has passed, instead of pausing after every line.
#include <QElapsedTimer>

namespace zd::morph {

class TimedYield {
public:
    explicit TimedYield(int budgetMs = 40);
    // True when the budget had passed and events were let run.
    bool operator()();
    // Lets events run now.
    void now();

private:
    QElapsedTimer m_clock;
    int m_budget;
};

} // namespace zd::morph
