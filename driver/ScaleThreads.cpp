#include "ScaleThreads.h"

#include "TextUtil.h"

#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace kvz {

namespace {

// An unexpected failure inside a job (no memory, no thread) must not take
// the other scales down with it.
constexpr int kJobCrashed = -15;

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteWhole(const std::string& path, const std::string& text, bool sync)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text);
    if (ok && sync)
        ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// The signals that ask a run to stop: SIGTERM from the library's Stop,
// SIGINT from a console. They are held back from every thread of the run,
// so that the status thread takes them and ends the run in order.
sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Holds the stop signals back for the life of the run; restored after it,
// so a signal that arrives once "result" is written ends the program as
// usual.
class StopSignalsHeld {
public:
    StopSignalsHeld()
    {
        const sigset_t set = StopSignals();
        held_ = ::pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
    }
    ~StopSignalsHeld()
    {
        if (held_)
            ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t previous_;
    bool held_ = false;
};

// True when a stop signal is waiting; it is taken.
bool StopAsked()
{
    const sigset_t set = StopSignals();
    const timespec now {0, 0};
    return ::sigtimedwait(&set, nullptr, &now) > 0;
}

// What every job has reached: its progress count, and its exit code once
// its thread has ended.
struct JobStates {
    explicit JobStates(std::size_t count)
        : counts(new CountSlot[count]), done(new std::atomic<bool>[count]), codes(count, 0)
    {
        for (std::size_t i = 0; i < count; ++i) {
            counts[i].store(0);
            done[i].store(false);
        }
    }
    std::unique_ptr<CountSlot[]> counts;
    std::unique_ptr<std::atomic<bool>[]> done;
    std::vector<int> codes;  // codes[i] is read only once done[i] is set
};

// A job that has not ended yet shows as stopped.
std::vector<std::string> ResultLines(const std::vector<JobLine>& jobs, const JobStates& states)
{
    std::vector<std::string> lines;
    lines.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const int code = states.done[i].load() ? states.codes[i] : kStopped;
        lines.push_back(ResultLine(jobs[i], code, states.counts[i].load()));
    }
    return lines;
}

// Rewrites "status" every 100 ms until stopped. A stop signal ends the run
// at once: "result" names the jobs that have ended with their codes and
// every other job as stopped, and the program ends; the scales of those
// jobs are left where their exchange broke off.
class StatusWriter {
public:
    StatusWriter(const std::vector<JobLine>& jobs, const JobStates& states, const std::function<void()>& onStop)
        : jobs_(jobs), states_(states), onStop_(onStop), thread_([this] { Loop(); })
    {
    }

    ~StatusWriter()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> guard(lock_);
        while (!stop_) {
            if (wake_.wait_for(guard, std::chrono::milliseconds(100), [this] { return stop_; }))
                break;
            guard.unlock();
            std::vector<std::string> lines;
            lines.reserve(jobs_.size());
            for (std::size_t i = 0; i < jobs_.size(); ++i)
                lines.push_back(states_.done[i].load()
                                    ? StatusLine(jobs_[i], states_.counts[i].load(), states_.codes[i])
                                    : StatusLine(jobs_[i], states_.counts[i].load()));
            WriteLinesToFile("status", lines);
            if (StopAsked()) {
                WriteLinesToFile("result", ResultLines(jobs_, states_), true);
                if (onStop_)
                    onStop_();
                // The job threads may wait on a scale for many seconds more;
                // their sockets and files close with the process.
                std::_Exit(0);
            }
            guard.lock();
        }
    }

    const std::vector<JobLine>& jobs_;
    const JobStates& states_;
    const std::function<void()>& onStop_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// Why the arguments of an entry cannot be used, or nothing. The address and
// the file numbers name the job's data and log files, so anything but a
// plain address and two hex digits could name a file anywhere.
const char* RefusalOf(const ScaleEntry& entry)
{
    if (!IsValidPort(entry.port))
        return "port out of range";
    if (!IsDottedIPv4(entry.ip))
        return "address refused: not a dotted IPv4 address";
    for (const ScaleItem& item : entry.items) {
        if (!IsHexText(item.fileNumber, 2, 2))
            return "file number refused: not two hex digits";
    }
    return nullptr;
}

} // namespace

std::string StatusLine(const JobLine& job, std::int32_t count, std::optional<int> code)
{
    std::string line = job.ip + ":" + job.fileNumber + ":" + std::to_string(count) + ":" + std::to_string(job.port);
    if (code)
        line += ":" + std::to_string(*code);
    return line;
}

std::string ResultLine(const JobLine& job, int code, std::int32_t count)
{
    return job.ip + ":" + job.fileNumber + ":" + std::to_string(code) + ":" + std::to_string(job.port) + ":"
        + std::to_string(count);
}

bool WriteLinesToFile(const std::string& name, const std::vector<std::string>& lines, bool durable)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    // Readers poll both files while the run goes on: they must never find
    // one empty or half written.
    const std::string temporary = "." + name + ".tmp";
    const bool ok = WriteWhole(temporary, text, durable) && ::rename(temporary.c_str(), name.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    if (!ok)
        std::cerr << "open file " << name << " error!" << std::endl;
    return ok;
}

int StartScaleThreads(const std::vector<JobLine>& jobs, const std::vector<std::optional<int>>& preset,
                      const JobRoutine& routine, const JobHooks& hooks)
{
    const std::size_t count = jobs.size();
    JobStates states(count);
    std::vector<std::thread> threads(count);
    // Before the first thread, so that every thread of the run inherits it.
    const StopSignalsHeld held;

    for (std::size_t i = 0; i < count; ++i) {
        if (i < preset.size() && preset[i]) {
            states.codes[i] = *preset[i];
            states.done[i].store(true);
            continue;
        }
        if (hooks.beforeStart)
            hooks.beforeStart(i);
        try {
            threads[i] = std::thread([&, i] {
                int code = kJobCrashed;
                try {
                    code = routine(i, states.counts[i]);
                } catch (const std::bad_alloc&) {
                    std::cerr << "memory allocation error!" << std::endl;
                } catch (...) {
                }
                states.codes[i] = code;
                states.done[i].store(true);
            });
        } catch (const std::system_error&) {
            states.codes[i] = kJobCrashed;
            states.done[i].store(true);
        }
    }

    {
        StatusWriter status(jobs, states, hooks.onStop);
        for (std::thread& thread : threads) {
            if (thread.joinable())
                thread.join();
        }
    }

    for (std::size_t i = 0; i < count; ++i) {
        if (hooks.afterEnd)
            hooks.afterEnd(i, states.codes[i]);
    }
    WriteLinesToFile("result", ResultLines(jobs, states), true);
    return 0;
}

int RunScaleEntries(const DriverContext& context, std::vector<ScaleEntry> entries, const EntryRoutine& routine,
                    bool logReturns)
{
    std::vector<JobLine> jobs;
    std::vector<std::optional<int>> preset;
    for (ScaleEntry& entry : entries) {
        SortItems(entry);
        jobs.push_back(JobLine {entry.ip, entry.items.front().fileNumber, entry.port});
        if (const char* refusal = RefusalOf(entry)) {
            KVZ_LOG(context.RunLog(), "scale %s:%lld   %s", entry.ip.c_str(), entry.port, refusal);
            preset.push_back(kRefusedArgument);
        } else {
            preset.push_back(std::nullopt);
        }
    }
    JobHooks hooks;
    hooks.beforeStart = [&](std::size_t i) {
        KVZ_LOG(context.RunLog(), "New thread for scale %s:%d", entries[i].ip.c_str(), static_cast<int>(entries[i].port));
    };
    hooks.onStop = [&] { KVZ_LOG(context.RunLog(), "run stopped; jobs not ended return %d", kStopped); };
    if (logReturns) {
        hooks.afterEnd = [&](std::size_t i, int code) {
            KVZ_LOG(context.RunLog(), "thread %s:%d returned %i", entries[i].ip.c_str(),
                    static_cast<int>(entries[i].port), code);
        };
    }
    return StartScaleThreads(
        jobs, preset, [&](std::size_t i, CountSlot& count) { return routine(entries[i], count); }, hooks);
}

} // namespace kvz
