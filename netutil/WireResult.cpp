/*
 * Collects the entries in memory and puts them on disk in one go. Open must succeed before Finish
 * can; Finish sets the descriptor back to -1, which tells the destructor that nothing is left to
 * do.
 */
#include "WireResult.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zd::zoltwire {

WireResult::WireResult(std::string folder)
    : folder_(std::move(folder))
{
}

WireResult::~WireResult()
{
    if (fd_ >= 0)
        Finish();
}

bool WireResult::Open()
{
    // The process id keeps two runs in one folder from sharing a temporary file.
    temporary_ = folder_ + "/result." + std::to_string(::getpid()) + ".tmp";
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return false;
    // An earlier run's entries must not pass for this run's.
    std::remove((folder_ + "/result").c_str());
    return true;
}

void WireResult::Add(const std::string& scale, int code)
{
    if (!text_.empty())
        text_ += ';';
    text_ += scale + ":" + std::to_string(code);
}

bool WireResult::Finish()
{
    if (fd_ < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text_.size()) {
        // A write may take only part of the text, so the loop goes on from what was taken.
        const ssize_t n = ::write(fd_, text_.data() + done, text_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure, or the loop might not end.
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // close stands first in the condition so that it also runs after a failed write.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && std::rename(temporary_.c_str(), (folder_ + "/result").c_str()) == 0;
    if (!ok)
        std::remove(temporary_.c_str());
    return ok;
}

} // namespace zd::zoltwire
