// Runs the real KVZ program in a scratch working folder, as the data-exchange
// library does, and reads back what it leaves there.
#pragma once

#include <string>
#include <vector>

namespace kvztest {

struct KvzRun {
    int code = 0;          // exit status mapped back to the driver's negative codes
    std::string out;       // standard output
    std::string err;       // standard error
};

class KvzFolder {
public:
    KvzFolder();           // a new empty folder under the system's temporary folder
    ~KvzFolder();          // removes it with everything in it
    KvzFolder(const KvzFolder&) = delete;
    KvzFolder& operator=(const KvzFolder&) = delete;

    const std::string& path() const { return work_; }
    std::string file(const std::string& name) const { return work_ + "/" + name; }
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& text) const;
    std::vector<std::string> names() const;     // files in the working folder, sorted

    // KVZ with these arguments, the working folder as its current folder, and
    // the scale time-out shortened to timeoutPercent of 30 s. With signalAfterMs
    // above 0 the program gets the signal that long after its start, unless
    // it has ended by then; *tookMs, when given, gets its whole run time.
    KvzRun run(const std::vector<std::string>& args, const std::string& timeoutPercent = "2", int signal = 0,
               int signalAfterMs = 0, long long* tookMs = nullptr) const;

private:
    std::string root_;     // holds work_ and the captured output streams
    std::string work_;
};

// "a\r\nb\r\n" -> {"a", "b"}
std::vector<std::string> SplitLines(const std::string& text);

} // namespace kvztest
