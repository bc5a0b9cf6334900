#include "ReadCommands.h"

#include "ScaleJob.h"
#include "ScaleThreads.h"
#include "ScaleTimeout.h"
#include "TextUtil.h"
#include "WinSocket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kvz {

namespace {

// Job exit codes of the read commands besides those in ScaleJob.h.
constexpr int kFileNotCreated = -1;   // also: it could not be written in full
constexpr int kReadFailed = -8;       // receives failed, E0 too often, or an answer that breaks the framing
constexpr int kSendFailed = -9;
constexpr int kNoRecord = -10;        // answer E2 to "RDR"
constexpr int kBadNumber = -14;       // the record number gives no request

constexpr std::uint8_t kAnswerAck = 0x06;
constexpr std::uint8_t kAnswerAgain = 0xE0;
constexpr std::uint8_t kAnswerEnd = 0xE2;
constexpr std::uint8_t kRequestFile = 0xF7;
constexpr std::uint8_t kRequestRecord = 0xF0;

// A record answer starts with its 4-byte key and its 2-byte whole length.
constexpr int kHeaderSize = 6;
// The scales send a long record in pieces of this size and wait for an
// acknowledgement byte after each full piece.
constexpr int kPieceSize = 1460;
constexpr int kFileReceiveCapacity = 2048;
constexpr int kRecordReceiveCapacity = 262144;
constexpr int kMaxRetries = 5;
// A scale may ask for a request again (E0); more than this in a row is a
// scale that will never answer.
constexpr int kMaxAgain = 5;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a data file to write what the scale answers. A name that shares
// its file with other names (the library gives every scale that takes the
// same records one exchange file under each scale's name) first gets a file
// of its own, so that what one scale answers never shows under the others'.
FilePtr CreateDataFile(const std::string& name)
{
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1)
        ::unlink(name.c_str());
    return FilePtr(std::fopen(name.c_str(), "wb"));
}

void WriteHex(std::FILE* file, const std::uint8_t* data, int count)
{
    const std::string hex = BytesToHex(data, static_cast<std::size_t>(count));
    std::fwrite(hex.data(), 1, hex.size(), file);
}

int RecordLength(const std::uint8_t* header)
{
    return (header[4] << 8) | header[5];
}

std::uint32_t RecordKey(const std::uint8_t* header)
{
    return (std::uint32_t {header[0]} << 24) | (std::uint32_t {header[1]} << 16) | (std::uint32_t {header[2]} << 8)
        | header[3];
}

void LogOverdue(CDoLog* log)
{
    KVZ_LOG(log, "record not complete within %lld ms", static_cast<long long>(RecordDeadline().count()));
}

// "yyyy-mm-dd hhmmssmmm" of now, local time.
std::string LocalStampWithMillis()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local {};
    localtime_r(&now.tv_sec, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%02d%02d%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
    return text;
}

// Logs a failed receive and counts it: true while another try is left.
bool RetryAfterReceiveError(const CWinSocket& socket, CDoLog* log, int& retries)
{
    KVZ_LOG(log, "receive data error: %d", socket.LastError());
    if (++retries < kMaxRetries)
        return true;
    KVZ_LOG(log, "too many read errors");
    return false;
}

// Reads one file of the scale into its data file, record by record, until
// the scale answers E2.
int ReadOneFile(CWinSocket& socket, CDoLog* log, const ScaleEntry& entry, const ScaleItem& item, CountSlot& count)
{
    const std::string name = entry.ip + "." + std::to_string(entry.port) + "." + item.fileNumber + ".DAT";
    FilePtr out = CreateDataFile(name);
    if (!out) {
        KVZ_LOG(log, "open output file %s error", name.c_str());
        return kFileNotCreated;
    }

    std::uint8_t request[kHeaderSize] = {kRequestFile, FileByte(item.fileNumber), 0, 0, 0, 0};
    std::uint8_t buffer[kFileReceiveCapacity];
    int records = 0;
    std::uint32_t lastKey = 0;
    int retries = 0;
    int again = 0;
    const std::uint8_t ack = kAnswerAck;

    for (;;) {
        KVZ_LOG(log, "send record to scale is: %s", BytesToHex(request, kHeaderSize).c_str());
        if (socket.Send(request, kHeaderSize) <= 0) {
            KVZ_LOG(log, "send data error: %d", socket.LastError());
            if (++retries <= kMaxRetries)
                continue;
            KVZ_LOG(log, "too many send data errors");
            return kSendFailed;
        }
        int have = socket.Receive(buffer, kFileReceiveCapacity);
        if (have <= 0) {
            // Another try sends the request again.
            if (RetryAfterReceiveError(socket, log, retries))
                continue;
            return kReadFailed;
        }
        retries = 0;

        if (buffer[0] == kAnswerEnd) {
            KVZ_LOG(log, "received record: E2");
            KVZ_LOG(log, "%d records received", records);
            // A full disk must not pass for a complete read.
            if (std::fflush(out.get()) != 0 || std::ferror(out.get())) {
                KVZ_LOG(log, "write output file %s error", name.c_str());
                return kFileNotCreated;
            }
            return 0;
        }
        if (buffer[0] == kAnswerAgain) {
            KVZ_LOG(log, "received record: E0");
            if (++again > kMaxAgain) {
                KVZ_LOG(log, "too many E0 answers");
                return kReadFailed;
            }
            retries = 1;
            continue;
        }
        again = 0;

        RecordClock clock;
        // The next piece of this record: its byte count, or 0 once the job
        // must end (logged).
        auto receivePiece = [&](std::uint8_t* at, int capacity) {
            for (;;) {
                const std::optional<std::chrono::milliseconds> wait = clock.NextWait();
                if (!wait) {
                    LogOverdue(log);
                    return 0;
                }
                const int got = socket.Receive(at, capacity, *wait);
                if (got > 0) {
                    retries = 0;
                    return got;
                }
                if (!RetryAfterReceiveError(socket, log, retries))
                    return 0;
            }
        };

        // The key and the length are read only once all six header bytes are in.
        while (have < kHeaderSize) {
            const int got = receivePiece(buffer + have, kFileReceiveCapacity - have);
            if (got == 0)
                return kReadFailed;
            have += got;
        }
        const int length = RecordLength(buffer);
        if (length < kHeaderSize || have > length) {
            KVZ_LOG(log, "record length error: %d ; Receive Record Size: %d", length, have);
            return kReadFailed;
        }
        // The cursor only moves forward: a scale that offers a key again, or
        // one below the last, would otherwise be read without end.
        const std::uint32_t key = RecordKey(buffer);
        if (records > 0 && key <= lastKey) {
            KVZ_LOG(log, "record key %s does not follow %s", BytesToHex(buffer, 4).c_str(),
                    BytesToHex(request + 2, 4).c_str());
            return kReadFailed;
        }
        lastKey = key;
        std::copy(buffer, buffer + 4, request + 2);
        count.store(++records);
        int recordBytes = have;
        KVZ_LOG(log, "Record size: %d ; Receive Record Size: %d ; Current Record size: %d", length, have, recordBytes);
        WriteHex(out.get(), buffer, have);

        for (;;) {
            if (recordBytes == length)
                break;
            if (recordBytes % kPieceSize == 0) {
                KVZ_LOG(log, "arrived to maxlength : %d ; send ACK to scale: %d", recordBytes, kAnswerAck);
                if (socket.Send(&ack, 1) <= 0)
                    KVZ_LOG(log, "send ACK error: %d", socket.LastError());
            }
            const int got = receivePiece(buffer, kFileReceiveCapacity);
            if (got == 0)
                return kReadFailed;
            if (recordBytes + got > length) {
                KVZ_LOG(log, "record length error: %d ; Receive Record Size: %d", length, recordBytes + got);
                return kReadFailed;
            }
            recordBytes += got;
            KVZ_LOG(log, "Record size: %d ; Receive Record Size: %d ; Current Record size: %d", length, got,
                    recordBytes);
            WriteHex(out.get(), buffer, got);
        }
        std::fputs("\r\n", out.get());
    }
}

int ReadFileThread(const DriverContext& context, const ScaleEntry& entry, CountSlot& count)
{
    const int port = static_cast<int>(entry.port);
    // One log per scale job and start, for all of its files.
    const std::unique_ptr<CDoLog> log
        = CreateLog(context.logging, entry.ip + "." + std::to_string(port) + "." + LocalStampWithMillis());

    KVZ_LOG(log, "scale:port %s:%d   create socket", entry.ip.c_str(), port);
    CWinSocket socket;
    if (!ConnectToScale(socket, entry.ip, port, log.get(), "connection error", context.RunLog()))
        return kNoConnection;
    KVZ_LOG(log, "scale %s:%d   connected success.", entry.ip.c_str(), port);

    for (const ScaleItem& item : entry.items) {
        const int code = ReadOneFile(socket, log.get(), entry, item, count);
        if (code != 0)
            return code;
    }
    return 0;
}

// Receives until the buffer holds `wanted` bytes: 0, or the job's code when
// a receive fails (-6) or the record's time is up (-8), logged.
int ReceiveUpTo(CWinSocket& socket, CDoLog* log, const RecordClock& clock, std::vector<std::uint8_t>& buffer,
                int& have, int wanted)
{
    auto overdue = [log] {
        LogOverdue(log);
        return kReadFailed;
    };
    while (have < wanted) {
        const std::optional<std::chrono::milliseconds> wait = clock.NextWait();
        if (!wait)
            return overdue();
        const int got = socket.Receive(buffer.data() + have, static_cast<int>(buffer.size()) - have, *wait);
        if (got <= 0) {
            // A wait cut short by the deadline is the deadline's failure.
            if (socket.IsOpen() && !clock.NextWait())
                return overdue();
            KVZ_LOG(log, "receive data error %d", socket.LastError());
            return kNoAnswer;
        }
        have += got;
    }
    return 0;
}

int ReadRecordThread(const DriverContext& context, const ScaleEntry& entry)
{
    const ScaleItem& item = entry.items.front();
    const int port = static_cast<int>(entry.port);
    CDoLog* runLog = context.RunLog();

    // The request has room for one file byte and four record bytes; a
    // number that is no hex text of up to eight digits would ask for some
    // other record.
    std::vector<std::uint8_t> request {kRequestRecord, FileByte(item.fileNumber)};
    if (!IsHexText(item.recordNumber, 8, 8) || !HexToBytes(item.recordNumber, request)) {
        KVZ_LOG(runLog, "scale %s:%d   record number %s error", entry.ip.c_str(), port, item.recordNumber.c_str());
        return kBadNumber;
    }

    CWinSocket socket;
    if (!ConnectToScale(socket, entry.ip, port, runLog, "connect to scale error"))
        return kNoConnection;
    const std::string recordHex = BytesToHex(request.data() + 2, 4);

    const std::string name = entry.ip + "." + item.fileNumber + ".DAT";
    FilePtr out = CreateDataFile(name);
    if (!out) {
        KVZ_LOG(runLog, "open output file %s error", name.c_str());
        return kFileNotCreated;
    }
    const std::unique_ptr<CDoLog> log = CreateLog(context.logging, entry.ip + "." + item.fileNumber);
    KVZ_LOG(log, "scale %s:%d file: %s", entry.ip.c_str(), port, item.fileNumber.c_str());

    if (socket.Send(request.data(), kHeaderSize) <= 0) {
        KVZ_LOG(log, "send data error %d", socket.LastError());
        return kNotSent;
    }
    std::vector<std::uint8_t> buffer(kRecordReceiveCapacity);
    int have = socket.Receive(buffer.data(), kRecordReceiveCapacity);
    if (have <= 0) {
        KVZ_LOG(log, "receive data error %d", socket.LastError());
        return kNoAnswer;
    }
    if (buffer[0] == kAnswerEnd) {
        KVZ_LOG(log, "no record id %s", recordHex.c_str());
        return kNoRecord;
    }
    if (buffer[0] == kAnswerAgain) {
        KVZ_LOG(log, "read record id %s error", recordHex.c_str());
        return kReadFailed;
    }

    // The record comes with the same header as a file read; it may arrive in
    // several pieces, all within the record's time.
    const RecordClock clock;
    if (const int code = ReceiveUpTo(socket, log.get(), clock, buffer, have, kHeaderSize))
        return code;
    const int length = RecordLength(buffer.data());
    if (length < kHeaderSize || have > length) {
        KVZ_LOG(log, "record length error: %d ; Receive Record Size: %d", length, have);
        return kReadFailed;
    }
    if (const int code = ReceiveUpTo(socket, log.get(), clock, buffer, have, length))
        return code;
    if (have > length) {
        KVZ_LOG(log, "record length error: %d ; Receive Record Size: %d", length, have);
        return kReadFailed;
    }
    WriteHex(out.get(), buffer.data(), length);
    std::fputs("\r\n", out.get());
    if (std::fflush(out.get()) != 0 || std::ferror(out.get())) {
        KVZ_LOG(log, "write output file %s error", name.c_str());
        return kFileNotCreated;
    }
    KVZ_LOG(log, "record id %s received: %d bytes", recordHex.c_str(), length);
    return 0;
}

} // namespace

int RunReadFiles(const DriverContext& context, const std::vector<std::string>& args)
{
    return RunScaleEntries(
        context, ParseScaleGroups(args, 3),
        [&](const ScaleEntry& entry, CountSlot& count) { return ReadFileThread(context, entry, count); }, false);
}

int RunReadRecord(const DriverContext& context, const std::vector<std::string>& args)
{
    return RunScaleEntries(
        context, ParseScaleGroups(args, 4),
        [&](const ScaleEntry& entry, CountSlot&) { return ReadRecordThread(context, entry); }, false);
}

} // namespace kvz
