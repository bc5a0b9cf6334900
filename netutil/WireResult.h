#pragma once
// The older driver's "result" file: "scale:code" for each scale in argument
// order, joined by ";", no line end. It is written under a temporary name and
// renamed at the end of the run, however the run ends, so that a reader
// never sees half an entry; during the run there is no "result".
#include <string>

namespace zd::zoltwire {

class WireResult {
public:
    explicit WireResult(std::string folder = ".");
    ~WireResult();     // finishes a result that was opened and not finished
    WireResult(const WireResult&) = delete;
    WireResult& operator=(const WireResult&) = delete;

    // Makes the temporary file and removes the result of an earlier run;
    // false when the temporary file cannot be made.
    bool Open();
    void Add(const std::string& scale, int code);
    // Writes the entries and renames the file to "result"; false on failure.
    bool Finish();

    const std::string& Text() const { return text_; }

private:
    std::string folder_;
    std::string temporary_;
    std::string text_;
    int fd_ = -1;
};

} // namespace zd::zoltwire
