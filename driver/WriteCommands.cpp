/*
 * Sends the lines of exchange files to scales and turns the one-byte answers into job exit codes.
 * RunWriteCommand first parses every argument pair, then hands the jobs to StartScaleThreads
 * together with WriteThread as the callback that does the work. A job owns its file, connection
 * and log and goes in lock step: one line, one frame, one answer. Writing and deleting share this
 * path; WriteRule picks the name format, the frame type and the meaning of the answers.
 */
#include "WriteCommands.h"

#include "ScaleJob.h"
#include "ScaleThreads.h"
#include "TextUtil.h"
#include "WinSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kvz {

namespace {

// Job exit codes of the write commands besides those in ScaleJob.h.
constexpr int kFileNotOpened = -1;
constexpr int kWriteError = -9;       // answer E1
constexpr int kNoMemory = -11;        // answer E3 to "WT"
constexpr int kBadLine = -14;         // the line gives no frame

constexpr std::uint8_t kAnswerE3 = 0xE3;
constexpr std::uint8_t kFrameWrite = 0xF1;
constexpr std::uint8_t kFrameDelete = 0xF3;

// A line of exactly this many hex characters in a "WT" file is a record
// number to delete, not a record.
constexpr std::size_t kRecordNumberChars = 8;

// One argument pair. The port stays as wide as it was parsed, so that a number out of range can
// still be logged and reported.
struct WriteJob {
    std::string path;          // used as given
    std::string fileNumber;
    std::string ip;
    long long port = 0;
    std::unique_ptr<CDoLog> log;
};

// The lines of an exchange file, read so that a failed read is told apart
// from the end of the file: a file that cannot be read to its end must not
// pass for a short one.
class ExchangeFile {
public:
    enum class Next { Line, End, Failed };

    ExchangeFile() = default;
    ~ExchangeFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    ExchangeFile(const ExchangeFile&) = delete;
    ExchangeFile& operator=(const ExchangeFile&) = delete;

    // Only a regular file is opened: a FIFO or a device would hold the job
    // in open or read with no time-out, and a folder has no lines.
    bool Open(const std::string& path)
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            error_ = errno;
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            notRegular_ = true;
            return false;
        }
        // Not blocking in open should the name have been swapped meanwhile;
        // the check is made again on what was opened.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) {
            error_ = errno;
            return false;
        }
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            notRegular_ = true;
            return false;
        }
        return true;
    }

    bool NotRegular() const { return notRegular_; }
    int Error() const { return error_; }

    // The next line without its LF; a last line without LF counts too.
    Next ReadLine(std::string& line)
    {
        // The bytes from start_ up to filled_ are read but not yet handed out. A line that spans
        // two reads is gathered in pieces: with AB at the end of one block and CD plus LF at the
        // start of the next, the first pass appends AB, the second CD, and ABCD is returned.
        line.clear();
        for (;;) {
            const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(start_);
            const auto end = buffer_.begin() + static_cast<std::ptrdiff_t>(filled_);
            const auto lf = std::find(begin, end, '\n');
            line.append(begin, lf);
            if (lf != end) {
                start_ = static_cast<std::size_t>(lf - buffer_.begin()) + 1;
                return Next::Line;
            }
            // The block is used up and read() refills it from the front. The empty range also
            // keeps a retry after EINTR from appending the same bytes twice.
            start_ = filled_ = 0;
            // Tested only after the leftover was appended, so a last line without LF is returned
            // once as Line; the call after it finds nothing and returns End.
            if (atEnd_)
                return line.empty() ? Next::End : Next::Line;
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error_ = errno;
                return Next::Failed;
            }
            if (n == 0)
                atEnd_ = true;
            filled_ = static_cast<std::size_t>(n);
        }
    }

private:
    int fd_ = -1;
    int error_ = 0;
    bool notRegular_ = false;
    bool atEnd_ = false;
    std::vector<char> buffer_ = std::vector<char>(65536);
    std::size_t start_ = 0;
    std::size_t filled_ = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs one job to its exit code. The first failure ends it: frames the scale has already answered
// stay in effect, and the lines after the failing one are not sent.
int WriteThread(WriteJob& job, CountSlot& count, WriteRule rule)
{
    // Borrowed from the job, whose log afterEnd releases, so the pointer must not be used after
    // this function returns.
    CDoLog* log = job.log.get();
    const auto start = std::chrono::steady_clock::now();
    const int port = static_cast<int>(job.port);
    KVZ_LOG(log, "input file name: %s, input file number: %s", job.path.c_str(), job.fileNumber.c_str());

    // Opened before the socket, so that a file that cannot be opened costs the scale no
    // connection.
    ExchangeFile file;
    if (!file.Open(job.path)) {
        if (file.NotRegular())
            KVZ_LOG(log, "Open file %s error: not a regular file", job.path.c_str());
        else
            KVZ_LOG(log, "Open file %s error!", job.path.c_str());
        return kFileNotOpened;
    }
    KVZ_LOG(log, "Open file %s.", job.path.c_str());

    CWinSocket socket;
    if (!socket.Create(SOCK_STREAM)) {
        KVZ_LOG(log, "Create socket error!");
        return kNoConnection;
    }
    KVZ_LOG(log, "Connecting to the scale %s:%d", job.ip.c_str(), port);
    if (!socket.Connect(job.ip, port)) {
        KVZ_LOG(log, "SC_IP:%s,Time is:%d", job.ip.c_str(),
                static_cast<int>(SecondsSince(start) * 1000.0));
        KVZ_LOG(log, "connection error!");
        return kNoConnection;
    }
    KVZ_LOG(log, "Connection successfully!");

    const std::uint8_t fileByte = FileByte(job.fileNumber);
    std::string line;
    std::vector<std::uint8_t> frame;
    for (int lineNumber = 1;; ++lineNumber) {
        const ExchangeFile::Next next = file.ReadLine(line);
        if (next == ExchangeFile::Next::End)
            break;
        if (next == ExchangeFile::Next::Failed) {
            KVZ_LOG(log, "read file %s error: %s", job.path.c_str(), ErrorText(file.Error()).c_str());
            return kFileNotOpened;
        }
        // Files with CRLF leave a CR behind the text. It must go before the length test below, or
        // an eight-character record number would count nine and be taken for a record.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            KVZ_LOG(log, "PLU Data is empty!");
            continue;
        }
        count.store(lineNumber);
        KVZ_LOG(log, "Scoket connect successfully. sending data %d", lineNumber);

        const bool deleteFrame = rule == WriteRule::Delete || line.size() == kRecordNumberChars;
        std::string_view payload(line);
        // Under Delete a longer line is cut to its first eight characters and the rest is not
        // sent; substr clamps, so a shorter line does not throw.
        if (rule == WriteRule::Delete)
            payload = payload.substr(0, kRecordNumberChars);
        else if (deleteFrame)
            KVZ_LOG(log, "Delete PLU No is: %s", line.c_str());
        frame.clear();
        frame.push_back(deleteFrame ? kFrameDelete : kFrameWrite);
        frame.push_back(fileByte);
        // Appends behind the two header bytes, which is why frame is given them first. payload
        // only points into line, so it must be used before the next ReadLine.
        if (!HexToBytes(payload, frame)) {
            KVZ_LOG(log, "ascii to hex error, input data error");
            return kBadLine;
        }
        KVZ_LOG(log, "ascii to hex successful.");
        KVZ_LOG(log, "Start send data to scale %s.", job.ip.c_str());

        const int sent = socket.Send(frame.data(), static_cast<int>(frame.size()));
        if (deleteFrame && rule == WriteRule::Write)
            KVZ_LOG(log, "Delete record from scale end: %d.", sent);
        else
            KVZ_LOG(log, "Send data to scale end: %d.", sent);
        if (sent <= 0) {
            KVZ_LOG(log, "send data error: %s", ErrorText(socket.LastError()).c_str());
            return kNotSent;
        }

        KVZ_LOG(log, "Start receive result Code.");
        std::uint8_t answer = 0;
        const int received = socket.Receive(&answer, 1);
        KVZ_LOG(log, "receive result Code: %d", received);
        if (received <= 0) {
            KVZ_LOG(log, "receive result error: %s", ErrorText(socket.LastError()).c_str());
            return kNoAnswer;
        }

        if (rule == WriteRule::Write) {
            switch (answer) {
            case kAnswerOk:
                KVZ_LOG(log, "data send ok.return value: %02X", answer);
                break;
            case kAnswerE1:
                KVZ_LOG(log, "machine write error.return value: %02X", answer);
                return kWriteError;
            // E2 is no failure under Write: the record to delete is already absent, so the job
            // goes on with the next line.
            case kAnswerE2:
                KVZ_LOG(log, "no this record on the scale: %02X", answer);
                break;
            case kAnswerE3:
                KVZ_LOG(log, "no enough memory space.return value: %02X", answer);
                return kNoMemory;
            default:
                KVZ_LOG(log, "returned unknown return value: %02X", answer);
                return kUnknownAnswer;
            }
        } else {
            // Only Write maps E3 to a code of its own; here it falls to default and ends the job
            // as kUnknownAnswer.
            switch (answer) {
            case kAnswerOk:
            case kAnswerE2:
                KVZ_LOG(log, "data send ok.return value: %02X", answer);
                break;
            case kAnswerE1:
                KVZ_LOG(log, "delete record error.return value: %02X", answer);
                return kWriteError;
            default:
                KVZ_LOG(log, "returned unknown return value: %02X", answer);
                return kUnknownAnswer;
            }
            // The scales were given a breather after every tenth delete.
            if (lineNumber % 10 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    socket.Close();
    KVZ_LOG(log, "Socket closed.");
    KVZ_LOG(log, "transmission finished and took %.2f second(s)", SecondsSince(start));
    return 0;
}

int RunWriteCommand(const DriverContext& context, const std::vector<std::string>& args, WriteRule rule)
{
    std::vector<WriteJob> jobs;
    for (std::size_t i = 0; i + 2 <= args.size(); i += 2) {
        const std::optional<IpAndFile> name = GetIPAndFileNo(args[i], rule);
        if (!name) {
            KVZ_LOG(context.RunLog(), "GetIPAndFileNo failed!");
            // This return comes before any job is started, so one bad name also holds back the
            // good pairs before it.
            return kRefusedArgument;
        }
        WriteJob job;
        job.path = args[i];
        job.ip = name->ip;
        job.fileNumber = name->fileNumber;
        job.port = LeadingNumber(args[i + 1]);
        jobs.push_back(std::move(job));
    }

    // lines and preset run parallel to jobs, in the same order, because the callbacks get only an
    // index. preset is empty for a job to run and holds the final code for one with a bad port.
    std::vector<JobLine> lines;
    std::vector<std::optional<int>> preset;
    for (WriteJob& job : jobs) {
        lines.push_back(JobLine {job.ip, job.fileNumber, job.port});
        if (IsValidPort(job.port)) {
            preset.push_back(std::nullopt);
        } else {
            KVZ_LOG(context.RunLog(), "scale %s:%lld   port out of range", job.ip.c_str(), job.port);
            preset.push_back(kRefusedArgument);
        }
    }

    JobHooks hooks;
    hooks.beforeStart = [&](std::size_t i) {
        WriteJob& job = jobs[i];
        job.log = CreateLog(context.logging, job.ip + "." + std::to_string(job.port) + "." + job.fileNumber + ".Log");
        KVZ_LOG(job.log, "%s:%d  file number: %s will begin", job.ip.c_str(), static_cast<int>(job.port),
                job.fileNumber.c_str());
    };
    hooks.afterEnd = [&](std::size_t i, int code) {
        WriteJob& job = jobs[i];
        if (!job.log)
            return;
        KVZ_LOG(job.log, "Return code: %d", code);
        KVZ_LOG(job.log, "%s:%d  file number: %s will be closed", job.ip.c_str(), static_cast<int>(job.port),
                job.fileNumber.c_str());
        job.log.reset();
    };
    hooks.onStop = [&] { KVZ_LOG(context.RunLog(), "run stopped; jobs not ended return %d", kStopped); };
    KVZ_LOG(context.RunLog(), "Start thread count: %d", static_cast<int>(jobs.size()));
    return StartScaleThreads(
        lines, preset, [&](std::size_t i, CountSlot& count) { return WriteThread(jobs[i], count, rule); }, hooks);
}

} // namespace

std::optional<IpAndFile> GetIPAndFileNo(const std::string& path, WriteRule rule)
{
    const std::size_t slash = path.find_last_of("/\\");
    // The path itself is opened as given; its name part is read as the
    // callers wrote it on their own platform, without regard to case.
    const std::string name = UpperCase(slash == std::string::npos ? path : path.substr(slash + 1));

    const std::size_t wantedDots = rule == WriteRule::Write ? 5 : 6;
    if (static_cast<std::size_t>(std::count(name.begin(), name.end(), '.')) != wantedDots)
        return std::nullopt;
    if (name.size() < 4 || name.substr(name.size() - 4) != ".DAT")
        return std::nullopt;

    // For 192.168.1.5.25.DAT, last is 14 and secondLast is 11, which gives file number 25 and the
    // address in front of position 11. The dot count checked above makes every rfind here succeed
    // and keeps the subtractions from going below zero.
    const std::size_t last = name.rfind('.');
    const std::size_t secondLast = name.rfind('.', last - 1);
    IpAndFile out;
    out.fileNumber = PadFileNumber(name.substr(secondLast + 1, last - secondLast - 1));
    if (rule == WriteRule::Write) {
        out.ip = name.substr(0, secondLast);
    } else {
        // One more part is skipped: in 192.168.1.5.0.25.DAT secondLast is 13 and thirdLast 11, so
        // the 0 between them is ignored.
        const std::size_t thirdLast = name.rfind('.', secondLast - 1);
        out.ip = name.substr(0, thirdLast);
    }
    // Both name the job's log file.
    if (!IsDottedIPv4(out.ip) || !IsHexText(out.fileNumber, 2, 2))
        return std::nullopt;
    return out;
}

int RunWrite(const DriverContext& context, const std::vector<std::string>& args)
{
    return RunWriteCommand(context, args, WriteRule::Write);
}

int RunWriteDelete(const DriverContext& context, const std::vector<std::string>& args)
{
    return RunWriteCommand(context, args, WriteRule::Delete);
}

} // namespace kvz
