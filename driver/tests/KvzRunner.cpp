/*
 * Starts the KVZ program as a child process in a scratch folder and collects its exit code, its
 * output and the files it leaves. A run builds the arguments and the environment, spawns the
 * child, may signal it, waits for its end, and then reads the captured streams. Those lie beside
 * the working folder, so they do not show up among the files a test lists. Runs on the same folder
 * object share the two stream files and must not overlap.
 */
#include "KvzRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kvztest {

namespace fs = std::filesystem;

namespace {

std::string KvzPath()
{
    // The environment variable wins when it is set and not empty; otherwise the folder compiled in
    // as ZD_BIN_DIR is used.
    const char* dir = std::getenv("ZD_BIN_DIR");
    return std::string(dir && *dir ? dir : ZD_BIN_DIR) + "/KVZ";
}

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened reads as empty text, so a caller that must tell missing from
    // empty has to ask exists() as well.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

KvzFolder::KvzFolder()
{
    // mkdtemp replaces the X letters in place, so it needs a writable buffer, and pattern holds
    // the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "kvztest-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    work_ = root_ + "/work";
    fs::create_directory(work_);
}

KvzFolder::~KvzFolder()
{
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

bool KvzFolder::exists(const std::string& name) const
{
    return fs::exists(file(name));
}

std::string KvzFolder::read(const std::string& name) const
{
    return ReadAll(file(name));
}

void KvzFolder::write(const std::string& name, const std::string& text) const
{
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> KvzFolder::names() const
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(work_))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

KvzRun KvzFolder::run(const std::vector<std::string>& args, const std::string& timeoutPercent, int signal,
                      int signalAfterMs, long long* tookMs) const
{
    const std::string program = KvzPath();
    const std::string outPath = root_ + "/stdout";
    const std::string errPath = root_ + "/stderr";

    // argv points into these strings, so the list must be complete before the pointers are taken;
    // growing it later could move them. The same holds for envStore and envp.
    std::vector<std::string> argStore {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStore)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        // An inherited setting is left out, so the child sees just the value added below.
        if (std::string(*e).rfind("KVZ_TIMEOUT_SCALE_PERCENT=", 0) != 0)
            envStore.emplace_back(*e);
    }
    envStore.push_back("KVZ_TIMEOUT_SCALE_PERCENT=" + timeoutPercent);
    std::vector<char*> envp;
    for (std::string& entry : envStore)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);

    int status = 0;
    bool ended = false;
    if (signal != 0) {
        const auto at = start + std::chrono::milliseconds(signalAfterMs);
        while (!ended && std::chrono::steady_clock::now() < at) {
            // Polling without blocking reaps a child that ends early, and then no signal goes to a
            // process id that may already be in use again.
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended)
            ::kill(pid, signal);
    }
    while (!ended && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (tookMs)
        *tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                      .count();
    KvzRun result;
    if (WIFEXITED(status)) {
        const int byte = WEXITSTATUS(status);
        // An exit status is a single byte, so a code of -5 arrives as 251, and 251 - 256 gives -5
        // back.
        result.code = byte > 127 ? byte - 256 : byte;
    } else {
        result.code = 1000;  // ended by a signal: never a driver code
    }
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline still counts, while a final newline adds no empty line;
        // empty lines in between are kept.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace kvztest
