#include "ScaleThreads.h"

#include "TextUtil.h"

#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <mutex>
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

// Rewrites "status" every 100 ms until stopped.
class StatusWriter {
public:
    StatusWriter(const std::vector<JobLine>& jobs, const std::unique_ptr<CountSlot[]>& counts)
        : jobs_(jobs), counts_(counts), thread_([this] { Loop(); })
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
                lines.push_back(StatusLine(jobs_[i], counts_[i].load()));
            WriteLinesToFile("status", lines);
            guard.lock();
        }
    }

    const std::vector<JobLine>& jobs_;
    const std::unique_ptr<CountSlot[]>& counts_;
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

std::string StatusLine(const JobLine& job, std::int32_t count)
{
    return job.ip + ":" + job.fileNumber + ":" + std::to_string(count) + ":" + std::to_string(job.port);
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
    std::unique_ptr<CountSlot[]> counts(new CountSlot[count]);
    std::vector<int> codes(count, 0);
    std::vector<std::thread> threads(count);

    for (std::size_t i = 0; i < count; ++i) {
        counts[i].store(0);
        if (i < preset.size() && preset[i]) {
            codes[i] = *preset[i];
            continue;
        }
        if (hooks.beforeStart)
            hooks.beforeStart(i);
        try {
            threads[i] = std::thread([&, i] {
                try {
                    codes[i] = routine(i, counts[i]);
                } catch (const std::bad_alloc&) {
                    std::cerr << "memory allocation error!" << std::endl;
                    codes[i] = kJobCrashed;
                } catch (...) {
                    codes[i] = kJobCrashed;
                }
            });
        } catch (const std::system_error&) {
            codes[i] = kJobCrashed;
        }
    }

    {
        StatusWriter status(jobs, counts);
        for (std::thread& thread : threads) {
            if (thread.joinable())
                thread.join();
        }
    }

    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (hooks.afterEnd)
            hooks.afterEnd(i, codes[i]);
        lines.push_back(ResultLine(jobs[i], codes[i], counts[i].load()));
    }
    WriteLinesToFile("result", lines, true);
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
