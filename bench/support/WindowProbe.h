#pragma once
// How long a window thread did not answer while a benchmark ran something:
// a 5 ms timer of its own on the thread and the gaps between its turns, the
// longest as seen and the longest once the time the thread merely waited
// for a processor of a busy machine is taken out (what the program itself
// held it), and the thread's longest single event.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace bench {

// The time the calling thread spent waiting for a processor, from the
// scheduler's own count; 0 where the system does not keep it.
inline qint64 processorWaitNs()
{
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toLongLong();
}

class WindowProbe {
public:
    WindowProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
    }
    void start()
    {
        m_longest = 0;
        m_longestWait = 0;
        m_longestHeld = 0;
        m_clock.start();
        m_last = 0;
        m_lastWait = processorWaitNs();
        m_timer.start();
    }
    void stop()
    {
        turn();
        m_timer.stop();
    }
    double longestMs() const { return m_longest / 1e6; }
    double longestWaitMs() const { return m_longestWait / 1e6; }
    double longestHeldMs() const { return m_longestHeld / 1e6; }

private:
    void turn()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 wait = processorWaitNs();
        const qint64 gap = now - m_last;
        if (gap > m_longest) {
            m_longest = gap;
            m_longestWait = wait - m_lastWait;
        }
        m_longestHeld = std::max(m_longestHeld, gap - (wait - m_lastWait));
        m_last = now;
        m_lastWait = wait;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastWait = 0;
    qint64 m_longest = 0;
    qint64 m_longestWait = 0;
    qint64 m_longestHeld = 0;
};

// The window thread's longest single event.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const bool done = QApplication::notify(receiver, event);
        longestNs = std::max(longestNs, clock.nsecsElapsed());
        return done;
    }
    qint64 longestNs = 0;
};

} // namespace bench
