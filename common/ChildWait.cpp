/*
 * Holds its caller until a process has ended, while a local event loop keeps events flowing. Each
 * turn calls the caller's tick, looks for a reason to stop and sleeps until the timer or the
 * process's end wakes it. The first reason found fixes the result; from then on the grace period
 * alone decides when to kill.
 */
#include "common/ChildWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace zd {
namespace {
constexpr int kPollMs = 100;
constexpr int kKillWaitMs = 5000;
} // namespace

ChildEnd WaitForChild(QProcess& process, const QElapsedTimer& started, const ChildWaitOptions& options)
{
    ChildEnd end = ChildEnd::Finished;
    bool asked = false;
    QElapsedTimer sinceAsked;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(kPollMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Wakes the loop at once when the process ends, without waiting for the next timer tick.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    tick.start();
    while (process.state() != QProcess::NotRunning) {
        if (options.tick)
            options.tick();
        if (!asked) {
            // Tested before the time bound, so a stop request wins when both hold in the same
            // turn.
            if (options.stopAsked && options.stopAsked())
                end = ChildEnd::Stopped;
            else if (options.boundMs > 0 && started.elapsed() >= options.boundMs)
                end = ChildEnd::TimedOut;
            if (end != ChildEnd::Finished) {
                asked = true;
                sinceAsked.start();
                process.terminate();
            }
        } else if (sinceAsked.elapsed() >= options.graceMs) {
            process.kill();
            // Bounded, so a process that does not go away even after the kill cannot hold the
            // caller for ever.
            process.waitForFinished(kKillWaitMs);
            break;
        }
        if (QCoreApplication::instance())
            loop.exec();
        else
            process.waitForFinished(kPollMs);
    }
    return end;
}

} // namespace zd
