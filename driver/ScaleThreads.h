// One thread per scale job plus the status thread, and the two files the
// callers read back: "status" (progress, rewritten every 100 ms) and
// "result" (one outcome line per job, written once all jobs have ended).
#pragma once

#include "DriverContext.h"
#include "ScaleEntry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvz {

// What "status" and "result" show of one job.
struct JobLine {
    std::string ip;
    std::string fileNumber;
    long long port = 0;
};

using CountSlot = std::atomic<std::int32_t>;
// The job's routine: its index and its progress count; returns the exit code.
using JobRoutine = std::function<int(std::size_t job, CountSlot& count)>;

struct JobHooks {
    std::function<void(std::size_t job)> beforeStart;          // on the starter, before the thread
    std::function<void(std::size_t job, int code)> afterEnd;   // in job order, once all have ended
    std::function<void()> onStop;                              // a stop signal ended the run
};

// Runs every job without a preset code on its own thread, keeps "status"
// current meanwhile, and writes "result" at the end. A job with a preset
// code (an argument refused for that scale) is not started and reports
// that code. Returns 0.
//
// SIGTERM or SIGINT during the run stops it within 100 ms: "result" gets
// the code of every job that has ended and kStopped for every other one,
// and the program ends with 0 (the command ran) without waiting for them.
int StartScaleThreads(const std::vector<JobLine>& jobs, const std::vector<std::optional<int>>& preset,
                      const JobRoutine& routine, const JobHooks& hooks = {});

// The read and delete commands: one job per entry (items sorted by file
// number), the entry's first file number in its lines. An entry whose port
// is outside 1-65535 fails with -13 without a thread. With logReturns the
// run log gets each job's exit code.
using EntryRoutine = std::function<int(const ScaleEntry& entry, CountSlot& count)>;
int RunScaleEntries(const DriverContext& context, std::vector<ScaleEntry> entries, const EntryRoutine& routine,
                    bool logReturns);

// "status" and "result" lines, CR LF ended. A job that has ended adds its
// exit code to its "status" line as a fifth field, so that a reader sees the
// scales that are done while the others still run.
std::string StatusLine(const JobLine& job, std::int32_t count, std::optional<int> code = std::nullopt);
std::string ResultLine(const JobLine& job, int code, std::int32_t count);

// Writes the lines, each ending in CR LF, to a temporary file and renames it
// over the name, so a reader sees the old file, no file or the whole new one.
// durable also flushes the text to disk before the rename. "open file <name>
// error!" on standard error when it cannot be written.
bool WriteLinesToFile(const std::string& name, const std::vector<std::string>& lines, bool durable = false);

// The exit code of a job whose port argument is outside 1-65535.
constexpr int kRefusedArgument = -13;
// The exit code of a job that had not ended when the run was stopped.
constexpr int kStopped = -16;

} // namespace kvz
