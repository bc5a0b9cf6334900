/*
 * Forks children for tests and brings back their output and exit status. RunInChild is the core:
 * it redirects the child's output into two pipes, applies the options, runs the body and meanwhile
 * collects both streams in the parent until they close or the time limit passes. RunProgram and
 * AttemptAsOrdinaryUser are built on it, while RunTool is a plain fork and exec that lets the
 * output through. A set-up that cannot be done ends the child with a special status and a marked
 * line, which the parent reports as skipped.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zd::test {
namespace {

constexpr int kSkipStatus = 77;
// A skip needs both this mark at the start of the output and the status 77, so a body that merely
// returns 77 is not taken for one.
constexpr const char* kSkipMark = "SKIP: ";
// Far above what any test needs; only stops a hung child from hanging ctest.
constexpr auto kSafetyLimit = std::chrono::seconds(60);

// Adds the text of errno, so callers without a failed system call behind them set it first. _exit
// skips the exit handlers inherited from the parent, which is why stdout is flushed by hand.
[[noreturn]] void skip(const char* why)
{
    std::fprintf(stdout, "%s%s: %s\n", kSkipMark, why, std::strerror(errno));
    std::fflush(stdout);
    _exit(kSkipStatus);
}

// A new network namespace starts with its loopback down. The flags are read first so that setting
// IFF_UP keeps the others.
void bringLoopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        skip("socket for the loopback");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0)
        skip("read loopback flags");
    request.ifr_flags |= IFF_UP;
    if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
        skip("bring loopback up");
    ::close(fd);
}

// The order matters: the namespace, its sysctl and prepare() may need root, so they come before
// the drop to uid 65534. The working folder is entered after the drop, so that user must be
// allowed to enter it.
void setUpChild(const ChildOptions& options)
{
    if (options.ownNetworkNamespace) {
        if (::unshare(CLONE_NEWNET) != 0)
            skip("own network namespace");
        bringLoopbackUp();
        if (!options.pingGroupRange.empty()) {
            FILE* range = std::fopen("/proc/sys/net/ipv4/ping_group_range", "w");
            if (!range)
                skip("open ping_group_range");
            std::fputs(options.pingGroupRange.c_str(), range);
            // fputs only fills the buffer; a value the kernel refuses shows up when fclose writes
            // it.
            if (std::fclose(range) != 0)
                skip("write ping_group_range");
        }
    }
    if (options.prepare && options.prepare() != 0) {
        errno = 0;
        skip("prepare");
    }
    if (options.asNobody) {
        if (::geteuid() != 0) {
            errno = EPERM;
            skip("dropping to nobody needs root");
        }
        // Groups and gid go before the uid, since after setuid the process may no longer change
        // them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            skip("drop to nobody");
    }
    if (!options.workingFolder.empty() && ::chdir(options.workingFolder.c_str()) != 0)
        skip("working folder");
}

// Reads once, at most 4096 bytes. End of file or a real error closes the stream; EINTR and EAGAIN
// leave it open for the next poll.
void drain(int fd, std::string& into, bool& open)
{
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0)
        into.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        open = false;
}

} // namespace

ChildResult RunInChild(const ChildOptions& options, const std::function<int()>& body)
{
    ChildResult result;
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        return result;
    // Empties the stdio buffers before the fork; otherwise the child would inherit pending text
    // and write it again into its pipe.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return result;
    if (child == 0) {
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        // Comes after the redirection, so that a skip's line lands in result.out.
        setUpChild(options);
        const int status = body();
        std::fflush(nullptr);
        // Keeps the low eight bits: -1 becomes 255, and 256 becomes 0.
        _exit(status & 0xFF);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    const auto deadline = std::chrono::steady_clock::now() + kSafetyLimit;
    bool outOpen = true;
    bool errOpen = true;
    // Both pipes are served together, so a child that fills one cannot block while the parent
    // waits on the other. A process the child leaves behind with its output open also keeps this
    // loop going, up to the limit.
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(child, SIGKILL);
            result.timedOut = true;
            break;
        }
        // poll skips an entry whose descriptor is -1, so a closed stream no longer wakes it.
        pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0},
                         {errOpen ? errPipe[0] : -1, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            drain(outPipe[0], result.out, outOpen);
        if (fds[1].revents)
            drain(errPipe[0], result.err, errOpen);
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.skipped = result.status == kSkipStatus && result.out.rfind(kSkipMark, 0) == 0;
    return result;
}

// The program replaces the child through execv, which does not search PATH, so argv[0] must be a
// path; argv may not be empty. A failed start gives status 127.
ChildResult RunProgram(const ChildOptions& options, const std::vector<std::string>& argv)
{
    return RunInChild(options, [&] {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        std::perror("execv");
        return 127;
    });
}

std::string AttemptAsOrdinaryUser(const std::vector<std::string>& owned, const std::function<std::string()>& attempt)
{
    if (::geteuid() != 0)
        return attempt();
    ChildOptions options;
    options.asNobody = true;
    // Runs while the child is still root, which changing the owner needs.
    options.prepare = [&owned] {
        for (const std::string& path : owned) {
            if (::lchown(path.c_str(), 65534, 65534) != 0)
                return 1;
        }
        return 0;
    };
    const ChildResult run = RunInChild(options, [&attempt] {
        const std::string faults = attempt();
        std::fputs(faults.c_str(), stdout);
        return faults.empty() ? 0 : 1;
    });
    if (run.skipped)
        return "not tried as an ordinary user: " + run.out;
    // A failure without output, such as a killed child with status -1, would otherwise come back
    // as "" and pass for success.
    if (run.status != 0 && run.out.empty())
        return "the attempt as an ordinary user ended with status " + std::to_string(run.status) + ": " + run.err;
    return run.out;
}

int RunTool(const std::vector<std::string>& argv)
{
    // Puts this process's earlier output ahead of the tool's in the shared stream.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return 127;
    if (child == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

} // namespace zd::test
