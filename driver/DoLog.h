// The driver's own log files: "TCPDriver.log" for the run and one file per
// scale job. Each line is a stamp with the writing source line and a message.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace kvz {

class CDoLog {
public:
    // ".log" is appended unless the name already ends in ".log" in any case.
    // The file is emptied: a log holds only the latest run that made it.
    explicit CDoLog(std::string name);
    virtual ~CDoLog();
    CDoLog(const CDoLog&) = delete;
    CDoLog& operator=(const CDoLog&) = delete;

    const std::string& FileName() const { return fileName_; }
    bool IsOpen() const { return file_ != nullptr; }

    // One stamped line: "[yyyy-mm-dd hh:mm:ss Line:nnnn] " and the printf-style
    // message. The lock keeps lines of different threads whole.
    void Write(int sourceLine, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    void Stamp(int sourceLine);

    std::string fileName_;
    std::FILE* file_ = nullptr;
    std::mutex lock_;
};

// No log at all when logging is off; otherwise a new log of that name.
std::unique_ptr<CDoLog> CreateLog(bool loggingOn, const std::string& name);

} // namespace kvz

// Every message names the source line that writes it.
#define KVZ_LOG(log, ...)                              \
    do {                                               \
        if (log)                                       \
            (log)->Write(__LINE__, __VA_ARGS__);       \
    } while (0)
