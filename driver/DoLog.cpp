/*
 * Writes stamped lines to a file opened once, flushing each so that it is on disk's side of the
 * process if that dies. A file that could not be opened leaves the object usable: each Write then
 * reports the name on stderr instead.
 */
#include "DoLog.h"

#include "TextUtil.h"

#include <cstdarg>
#include <ctime>
#include <iostream>
#include <new>

namespace kvz {

CDoLog::CDoLog(std::string name)
    : fileName_(std::move(name))
{
    // The length test comes first because a shorter name would make the start of substr wrap
    // round: "ab" simply becomes "ab.log".
    if (fileName_.size() < 4 || UpperCase(fileName_.substr(fileName_.size() - 4)) != ".LOG")
        fileName_ += ".log";
    file_ = std::fopen(fileName_.c_str(), "w");
}

CDoLog::~CDoLog()
{
    if (file_)
        std::fclose(file_);
}

void CDoLog::Stamp(int sourceLine)
{
    if (!file_)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // The lock covers one log only, so threads writing other logs may convert times at the same
    // moment; localtime_r keeps each result apart.
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(file_, "[%s Line:%4d] ", when, sourceLine);
    std::fflush(file_);
}

void CDoLog::Write(int sourceLine, const char* format, ...)
{
    std::lock_guard<std::mutex> guard(lock_);
    Stamp(sourceLine);
    if (!file_) {
        std::cerr << "Open log file error: " << fileName_ << std::endl;
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
    std::fputc('\n', file_);
    std::fflush(file_);
}

std::unique_ptr<CDoLog> CreateLog(bool loggingOn, const std::string& name)
{
    if (!loggingOn)
        return nullptr;
    try {
        return std::make_unique<CDoLog>(name);
    } catch (const std::bad_alloc&) {
        std::cerr << "memory allocation error!" << std::endl;
        return nullptr;
    }
}

} // namespace kvz
