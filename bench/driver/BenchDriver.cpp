// Whole-process throughput of KVZ: WT of 10,000 PLU records of 100 bytes to
// 1, 10 and 100 simulated scales, then RDF of the same records back, set
// against a minimal request-and-answer client in this process that
// exchanges the same frames with the same simulated scales (what the scales
// alone need to take the bytes). Every figure is repeated (min / median /
// max): the wall time and the CPU time of the driver and of the client, the
// driver against the client, and 100 scales against 1.
//
//   bench_driver [records per scale] [repeats]   (default 10000, 5)
//
// Goal: at 100 scales the driver takes at most 1.5 times the minimal client's
// wall time, for WT and for RDF. Exits 1 when it does not or a scale was not
// served. Scales 151-250 on 127.0.0.N are used, in a network of its own where
// the machine allows one, or the first free block of 100 otherwise.

#include "ScaleSimulator.h"
#include "bench/support/Figures.h"
#include "bench/support/OwnNetwork.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <map>
#include <mutex>
#include <vector>

// Passed to posix_spawn so that KVZ runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Number of the first simulated scale; the others follow it without gaps. main replaces the value
// with the start of the free block before a thread or simulator uses it, and it stays fixed after
// that.
int kFirstScale = 151;
// Must fit the single length byte that PluRecord fills, and stay below 1460 as BaselineRead sends
// no acknowledgements.
constexpr std::size_t kRecordSize = 100;
constexpr std::uint8_t kPluFile = 0x25;

std::string KvzPath()
{
    // The environment variable wins when it is set and not empty; otherwise the directory built
    // into the program is used.
    const char* dir = std::getenv("ZD_BIN_DIR");
    return std::string(dir && *dir ? dir : ZD_BIN_DIR) + "/KVZ";
}

// A PLU record: the PLU number in BCD, the length, filler.
scalesim::Bytes PluRecord(int plu)
{
    scalesim::Bytes record(kRecordSize);
    int n = plu;
    // Fills the four bytes from the last to the first, two decimal digits each. PLU 1234 gives 00
    // 00 12 34 in hex. Eight digits are the most that fit, which is why main refuses more than
    // 99999999 records.
    for (int i = 3; i >= 0; --i) {
        record[i] = static_cast<std::uint8_t>((n % 10) | ((n / 10 % 10) << 4));
        n /= 100;
    }
    record[4] = 0;
    // The length is plain binary, 100 as hex 64, unlike the BCD number before it.
    record[5] = static_cast<std::uint8_t>(kRecordSize);
    // The filler depends on the PLU and wraps at 256, so neighbouring records differ: byte 6 is 7
    // for PLU 1 and 8 for PLU 2.
    for (std::size_t i = 6; i < kRecordSize; ++i)
        record[i] = static_cast<std::uint8_t>(plu + i);
    return record;
}

struct Cost {
    double wall = 0; // seconds
    double cpu = 0;  // seconds of user and system time
};

double CpuSeconds(const rusage& usage)
{
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads the clock of the calling thread, so both readings of a difference must be taken on the
// thread being measured. This keeps the simulator's work in the same process out of the client's
// figure.
double ThreadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Runs KVZ once in the work directory and waits for it. Starting the process is part of the wall
// time. A failed start or an exit code other than 0 ends the whole benchmark with 1.
Cost RunKvz(const fs::path& work, const std::vector<std::string>& args)
{
    std::vector<std::string> store {KvzPath()};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of store, so store must not change from here until the
    // process is started. The null pointer ends the list.
    for (auto& a : store)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child changes directory before it runs the program, so the file names in the arguments
    // are found in work. A relative path to KVZ would be resolved from there as well.
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, store[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::cerr << "cannot start " << store[0] << "\n";
        std::exit(1);
    }
    int status = 0;
    rusage usage {};
    // Waits for this one child and returns its own user and system time, so earlier KVZ runs do
    // not add to the figure.
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "KVZ failed\n";
        std::exit(1);
    }
    return {seconds, CpuSeconds(usage)};
}

// True when the result file has exactly one line per scale and the third field between colons is
// "0" in each: "a:b:0:c" passes, "a:b:5:c" does not. A file that cannot be opened yields no lines
// and so returns false.
bool AllResultsZero(const fs::path& work, int scales)
{
    std::ifstream in(work / "result");
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        if (line.substr(second + 1, line.find(':', second + 1) - second - 1) != "0")
            return false;
    }
    return lines == scales;
}

// Returns a connected socket that the caller must close. It ends the program if the connection
// fails, so callers need no check.
int Connect(int n)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(scalesim::ScaleSimulator::port(n)));
    inet_pton(AF_INET, scalesim::ScaleSimulator::address(n).c_str(), &where.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        std::cerr << "baseline cannot connect\n";
        std::exit(1);
    }
    return fd;
}

// A stream may deliver a record in pieces, say 60 bytes and then 39, so it reads on until count
// bytes are there. A closed connection or an error returns false, with the buffer possibly filled
// in part.
bool ReadExactly(int fd, std::uint8_t* buffer, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::recv(fd, buffer + got, count - got, 0);
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The same frames as WT, from one thread per scale, without a process,
// files or status.
// The client's threads add up the CPU time they spent.
struct CpuSum {
    // Guards the sum while the client threads add to it. The total is read after they have been
    // joined, so that read takes no lock.
    std::mutex lock;
    double seconds = 0;
    void add(double s)
    {
        std::lock_guard guard(lock);
        seconds += s;
    }
};

Cost BaselineWrite(int scales, const std::vector<scalesim::Bytes>& frames)
{
    // Taken before the threads are made, so starting them and connecting count for the client, as
    // starting the process counts for KVZ.
    const auto start = Clock::now();
    CpuSum cpu;
    std::vector<std::thread> threads;
    for (int s = 0; s < scales; ++s) {
        // The scale number is copied into the thread, because s moves on while the thread runs.
        // frames and cpu are shared by reference and must outlive the join below.
        threads.emplace_back([&frames, &cpu, n = kFirstScale + s] {
            const double begin = ThreadCpuSeconds();
            const int fd = Connect(n);
            std::uint8_t answer;
            for (const auto& frame : frames) {
                // One frame at a time: the next is not sent until the scale has answered this one
                // with 0x06. A send that takes fewer bytes than the frame is treated as a failure.
                if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())
                    || !ReadExactly(fd, &answer, 1) || answer != 0x06) {
                    std::cerr << "baseline write failed\n";
                    std::exit(1);
                }
            }
            ::close(fd);
            cpu.add(ThreadCpuSeconds() - begin);
        });
    }
    for (auto& t : threads)
        t.join();
    return {std::chrono::duration<double>(Clock::now() - start).count(), cpu.seconds};
}

// The same requests as RDF (records under 1460 bytes need no acknowledgement).
Cost BaselineRead(int scales, std::size_t records)
{
    const auto start = Clock::now();
    CpuSum cpu;
    std::vector<std::thread> threads;
    for (int s = 0; s < scales; ++s) {
        threads.emplace_back([records, &cpu, n = kFirstScale + s] {
            const double begin = ThreadCpuSeconds();
            const int fd = Connect(n);
            // Two fixed bytes, then four bytes that name the last record received. They start at
            // zero because nothing has been read yet.
            std::uint8_t request[6] = {0xF7, kPluFile, 0, 0, 0, 0};
            std::uint8_t answer[kRecordSize];
            // One request more than there are records: with 10,000 records the 10,001st should
            // bring the end answer that leaves the loop.
            for (std::size_t i = 0; i <= records; ++i) {
                ::send(fd, request, 6, MSG_NOSIGNAL);
                // The end answer is a single byte, so one byte is read before deciding whether 99
                // more follow. 0xE2 cannot be the start of a record here, since a record begins
                // with two BCD digits, at most hex 99.
                if (!ReadExactly(fd, answer, 1)) {
                    std::cerr << "baseline read failed\n";
                    std::exit(1);
                }
                if (answer[0] == 0xE2)
                    break;
                ReadExactly(fd, answer + 1, kRecordSize - 1);
                // Copies the record's BCD number into the next request, which asks the scale to go
                // on from there.
                std::copy(answer, answer + 4, request + 2);
            }
            ::close(fd);
            cpu.add(ThreadCpuSeconds() - begin);
        });
    }
    for (auto& t : threads)
        t.join();
    return {std::chrono::duration<double>(Clock::now() - start).count(), cpu.seconds};
}

// The figures of one command at one number of scales, repeated.
struct Row {
    // The same index in the four lists belongs to the same repeat, which is what lets ratios
    // divide them pair by pair.
    std::vector<double> kvzWall, kvzCpu, baseWall, baseCpu;
    void add(const Cost& kvz, const Cost& base)
    {
        kvzWall.push_back(kvz.wall);
        kvzCpu.push_back(kvz.cpu);
        baseWall.push_back(base.wall);
        baseCpu.push_back(base.cpu);
    }
    static std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b)
    {
        std::vector<double> out;
        // Stops at the shorter list and gives 0 for a divisor that is not positive, so no division
        // by zero can occur.
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            out.push_back(b[i] > 0 ? a[i] / b[i] : 0);
        return out;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Before any thread: the namespace is the calling thread's.
    const bool ownNetwork = bench::enterOwnNetwork();
    // A hundred scales in a row are needed for the largest round. A negative result means no such
    // block is free.
    kFirstScale = bench::freeScaleBlock(ownNetwork, 151, 100);
    if (kFirstScale < 0) {
        std::cerr << "no 100 free scale addresses\n";
        return 1;
    }
    const int recordsPerScale = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int repeats = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    // Text that is not a number becomes 0 through atoi and ends here too. The upper limit is the
    // eight BCD digits of a record.
    if (recordsPerScale <= 0 || recordsPerScale > 99999999) {
        std::cerr << "usage: bench_driver [records per scale] [repeats]\n";
        return 2;
    }

    // The same records in two forms: exchange is the text file KVZ reads, one line of hex per
    // record, and frames are the bytes the client sends, 102 each with the two leading bytes. Both
    // are built before any timing.
    std::string exchange;
    std::vector<scalesim::Bytes> frames;
    for (int plu = 1; plu <= recordsPerScale; ++plu) {
        const scalesim::Bytes record = PluRecord(plu);
        exchange += scalesim::toHex(record) + "\r\n";
        scalesim::Bytes frame(2 + record.size());
        frame[0] = 0xF1;
        frame[1] = kPluFile;
        std::copy(record.begin(), record.end(), frame.begin() + 2);
        frames.push_back(std::move(frame));
    }

    // The process number in the name keeps two benchmarks running at once out of each other's
    // files.
    const fs::path work = fs::temp_directory_path() / ("bench_driver-" + std::to_string(::getpid()));
    fs::create_directories(work);

    scalesim::ScaleSimulator sim;
    sim.setKeepCommands(false);

    std::printf("KVZ whole process, %d PLU records of %zu bytes per scale, loopback, %d repeats "
                "(min / median / max)\n", recordsPerScale, kRecordSize, repeats);
    std::printf("The client is a minimal request-and-answer client in this process, one thread per scale.\n");
    const std::vector<int> counts {1, 10, 100};
    std::map<std::pair<int, std::string>, Row> rows;
    bench::Goals goals;
    for (int scales : counts) {
        std::vector<int> numbers;
        for (int s = 0; s < scales; ++s)
            numbers.push_back(kFirstScale + s);
        std::string error;
        if (!sim.start(numbers, &error)) {
            std::cerr << error << "\n";
            return 1;
        }
        std::vector<std::string> writeArgs {"WT"};
        std::vector<std::string> readArgs {"RDF"};
        for (int n : numbers) {
            const std::string ip = scalesim::ScaleSimulator::address(n);
            const std::string port = std::to_string(scalesim::ScaleSimulator::port(n));
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before KVZ starts. The 25 in the name is kPluFile in hex and has to change with it.
            std::ofstream(work / (ip + ".25.DAT"), std::ios::binary) << exchange;
            writeArgs.insert(writeArgs.end(), {ip + ".25.DAT", port});
            readArgs.insert(readArgs.end(), {"25", ip, port});
        }
        for (int r = 0; r < repeats; ++r) {
            for (int n : numbers)
                sim.clear(n);
            const Cost baseWrite = BaselineWrite(scales, frames);
            // Removes what the client just wrote, so the records counted after the KVZ run can
            // come from KVZ alone.
            for (int n : numbers)
                sim.clear(n);
            const Cost write = RunKvz(work, writeArgs);
            bool served = AllResultsZero(work, scales);
            // A result of 0 is not taken on trust: each scale must also hold the full number of
            // records.
            for (int n : numbers)
                served = served && sim.records(n, kPluFile).size() == static_cast<std::size_t>(recordsPerScale);
            rows[{scales, "WT"}].add(write, baseWrite);

            // Both reads fetch the records the WT run left in the scales, so they must come after
            // it with no clear in between.
            const Cost baseRead = BaselineRead(scales, static_cast<std::size_t>(recordsPerScale));
            const Cost read = RunKvz(work, readArgs);
            served = served && AllResultsZero(work, scales);
            rows[{scales, "RDF"}].add(read, baseRead);
            // A bad repeat is reported and the loop goes on; its times have already been added to
            // the figures.
            if (!served) {
                goals.failed(std::to_string(scales) + " scale(s), repeat " + std::to_string(r + 1)
                             + ": records missing or a scale not served");
            }
        }
        // These scales are stopped so that the next round can start its own list, which includes
        // the same numbers again.
        for (int n : numbers)
            sim.stop(n);
    }
    fs::remove_all(work);

    for (const char* command : {"WT", "RDF"}) {
        std::printf("\n%s\n", command);
        for (int scales : counts) {
            const Row& row = rows[{scales, command}];
            // Records per second over all scales: 10,000 records to 100 scales in 4 s are 250,000.
            std::vector<double> rate;
            for (double s : row.kvzWall)
                rate.push_back(static_cast<double>(recordsPerScale) * scales / s);
            std::printf("%3d scale(s): KVZ %s s wall (%s records/s), %s s CPU\n", scales,
                        bench::spread(bench::figuresOf(row.kvzWall), "%.3f").c_str(),
                        bench::spread(bench::figuresOf(rate), "%.0f").c_str(),
                        bench::spread(bench::figuresOf(row.kvzCpu), "%.3f").c_str());
            std::printf("              client %s s wall, %s s CPU\n",
                        bench::spread(bench::figuresOf(row.baseWall), "%.3f").c_str(),
                        bench::spread(bench::figuresOf(row.baseCpu), "%.3f").c_str());
            const bench::Figures wallRatio = bench::figuresOf(Row::ratios(row.kvzWall, row.baseWall));
            std::printf("              KVZ / client CPU %s\n",
                        bench::spread(bench::figuresOf(Row::ratios(row.kvzCpu, row.baseCpu))).c_str());
            // The goal applies at 100 scales; the ratios at 1 and 10 are printed for information.
            if (scales == 100)
                goals.check("              KVZ / client wall", wallRatio, "", "%.2f", "at most 1.5", wallRatio.median <= 1.5);
            else
                std::printf("              KVZ / client wall %s\n", bench::spread(wallRatio).c_str());
        }
        // Both 1 and 100 must stay in counts. The map would otherwise create an empty row here,
        // and the comparison would have no figures.
        const Row& one = rows[{1, command}];
        const Row& hundred = rows[{100, command}];
        // Records per second at 100 scales against 1 scale: the same number of
        // records per scale, a hundred times as many in all.
        std::vector<double> driverScale;
        std::vector<double> clientScale;
        // A hundred times the records in t100 instead of t1 makes the ratio of the rates 100 * t1
        // / t100. With 0.5 s for one scale and 2 s for a hundred this is 25; a value of 100 would
        // mean that a hundred scales take no longer than one.
        for (std::size_t i = 0; i < one.kvzWall.size() && i < hundred.kvzWall.size(); ++i) {
            driverScale.push_back(100.0 * one.kvzWall[i] / hundred.kvzWall[i]);
            clientScale.push_back(100.0 * one.baseWall[i] / hundred.baseWall[i]);
        }
        std::printf("records/s at 100 scales against 1 scale: KVZ %s, client %s\n",
                    bench::spread(bench::figuresOf(driverScale)).c_str(),
                    bench::spread(bench::figuresOf(clientScale)).c_str());
    }
    std::printf("\nThe one-scale figures depend on whether the driver (or the client) and the simulated scale in "
                "this process run on one CPU or on two: the kernel decides, and a busy machine changes it.\n");
    return goals.finish();
}
