#pragma once
// The wait for a console program the suite started (the scale driver), while
// the calling thread's event loop keeps its windows alive. The wait ends when
// the program has ended; when it is asked to stop, or when its time is up,
// the program is first asked to end (SIGTERM), so that it can leave what it
// has finished in its files, and ended at once when it does not within its
// grace. Without an application object the wait blocks in short steps.
#include <QElapsedTimer>
#include <QProcess>

#include <functional>

namespace zd {

enum class ChildEnd {
    Finished,  // the program ended by itself
    Stopped,   // stopAsked said so and the program was ended
    TimedOut,  // its time was up and it was ended
};

struct ChildWaitOptions {
    qint64 boundMs = 0;                // from the program's start; 0 for none
    std::function<bool()> stopAsked;   // asked every 100 ms
    std::function<void()> tick;        // called every 100 ms while the program runs
    int graceMs = 3000;                // how long an asked program may take to end
};

// started: when the program was started.
ChildEnd WaitForChild(QProcess& process, const QElapsedTimer& started, const ChildWaitOptions& options);

} // namespace zd
