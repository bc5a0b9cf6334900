#pragma once
// Simulated scales in a process of their own, as real scales are: their
// threads and the records they keep then share no lock, allocator or memory
// with the program measured. The process is made first, before the
// benchmark starts any thread, and its scales listen when asked; it ends
// with the benchmark.
#include "ScaleSimulator.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

class ScaleProcess {
public:
    ScaleProcess() = default;
    ScaleProcess(const ScaleProcess&) = delete;
    ScaleProcess& operator=(const ScaleProcess&) = delete;
    ~ScaleProcess()
    {
        if (m_pid <= 0)
            return;
        ::close(m_ask);
        ::close(m_answer);
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }

    // Makes the process; false when it cannot be made.
    bool make()
    {
        int ask[2];
        int answer[2];
        if (::pipe(ask) != 0 || ::pipe(answer) != 0)
            return false;
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            ::close(ask[1]);
            ::close(answer[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
            serve(ask[0], answer[1]);
        }
        ::close(ask[0]);
        ::close(answer[1]);
        m_ask = ask[1];
        m_answer = answer[0];
        return true;
    }

    // Scales 127.0.0.N listen there; true once they all do.
    bool listen(const std::vector<int>& scales)
    {
        const int count = static_cast<int>(scales.size());
        if (m_pid <= 0 || !writeAll(m_ask, &count, sizeof count) ||
            !writeAll(m_ask, scales.data(), scales.size() * sizeof(int)))
            return false;
        char ok = 'n';
        return ::read(m_answer, &ok, 1) == 1 && ok == 'y';
    }

private:
    static bool writeAll(int fd, const void* data, std::size_t size)
    {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = ::write(fd, p, size);
            if (n <= 0)
                return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    static bool readAll(int fd, void* data, std::size_t size)
    {
        char* p = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t n = ::read(fd, p, size);
            if (n <= 0)
                return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    [[noreturn]] static void serve(int ask, int answer)
    {
        scalesim::ScaleSimulator sim;
        sim.setKeepCommands(false);
        int count = 0;
        while (readAll(ask, &count, sizeof count)) {
            std::vector<int> scales(static_cast<std::size_t>(count));
            if (!readAll(ask, scales.data(), scales.size() * sizeof(int)))
                break;
            std::string error;
            const char ok = sim.start(scales, &error) ? 'y' : 'n';
            if (ok != 'y')
                std::fprintf(stderr, "cannot start the simulated scales: %s\n", error.c_str());
            if (::write(answer, &ok, 1) != 1)
                break;
        }
        // The benchmark has ended.
        ::_exit(0);
    }

    pid_t m_pid = -1;
    int m_ask = -1;
    int m_answer = -1;
};

} // namespace bench
