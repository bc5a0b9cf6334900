#include "DeleteCommands.h"

#include "ScaleJob.h"
#include "ScaleThreads.h"
#include "TextUtil.h"
#include "WinSocket.h"

#include <memory>

namespace kvz {

namespace {

// Job exit codes of the delete commands besides those in ScaleJob.h.
constexpr int kDeleteError = -9;      // answer E1
constexpr int kBadNumber = -14;       // the numbers give no frame

constexpr std::uint8_t kFrameDeleteFile = 0xF2;
constexpr std::uint8_t kFrameDeleteRecord = 0xF3;
constexpr std::size_t kRecordFrameSize = 6;

constexpr std::size_t kRecordNumberLength = 8;

// Why an item gave no frame, in the words of its delete log.
enum class FrameFault { None, OddHex, RecordTooLong, NotHex };

// F2 and the file byte, or F3, the file byte and the four record bytes.
FrameFault BuildFrame(const ScaleItem& item, std::vector<std::uint8_t>& frame)
{
    frame.clear();
    if (item.recordNumber.empty()) {
        frame = {kFrameDeleteFile, FileByte(item.fileNumber)};
        return FrameFault::None;
    }
    frame.push_back(kFrameDeleteRecord);
    if (!HexToBytes(item.fileNumber + item.recordNumber, frame))
        return FrameFault::OddHex;
    // Four record bytes is all the frame holds; a longer number would send
    // some other record's key.
    if (item.recordNumber.size() > kRecordNumberLength || frame.size() != kRecordFrameSize)
        return FrameFault::RecordTooLong;
    // Any other character would still give a byte, and so some other record's key.
    if (!IsHexText(item.recordNumber, 1, kRecordNumberLength))
        return FrameFault::NotHex;
    return FrameFault::None;
}

int DeleteThread(const DriverContext& context, const ScaleEntry& entry)
{
    const int port = static_cast<int>(entry.port);
    CDoLog* runLog = context.RunLog();

    KVZ_LOG(runLog, "scale %s:%d   create socket", entry.ip.c_str(), port);
    CWinSocket socket;
    if (!ConnectToScale(socket, entry.ip, port, runLog, "connection error"))
        return kNoConnection;

    // A failed item never ends the job: its code is kept as the job's
    // outcome (the first one wins) and the next item still goes out. A send
    // or receive failure leaves the stream unusable (a late answer would be
    // read as the next item's), so the next item gets a fresh connection.
    int outcome = 0;
    auto fail = [&outcome](int code) {
        if (outcome == 0)
            outcome = code;
    };
    bool connected = true;
    std::unique_ptr<CDoLog> log;
    const std::string* logFile = nullptr;
    std::vector<std::uint8_t> frame;
    for (const ScaleItem& item : entry.items) {
        if (!logFile || *logFile != item.fileNumber) {
            log.reset();
            log = CreateLog(context.logging,
                            entry.ip + "." + std::to_string(port) + "." + item.fileNumber);
            logFile = &item.fileNumber;
        }
        switch (BuildFrame(item, frame)) {
        case FrameFault::None:
            break;
        case FrameFault::OddHex:
            KVZ_LOG(log, "ascii to hex error, input data error");
            fail(kBadNumber);
            continue;
        case FrameFault::RecordTooLong:
            KVZ_LOG(log, "record number longer than %zu characters: %s", kRecordNumberLength,
                    item.recordNumber.c_str());
            fail(kBadNumber);
            continue;
        case FrameFault::NotHex:
            KVZ_LOG(log, "record number not hex: %s", item.recordNumber.c_str());
            fail(kBadNumber);
            continue;
        }
        if (!connected) {
            KVZ_LOG(runLog, "scale %s:%d   connecting again", entry.ip.c_str(), port);
            connected = ConnectToScale(socket, entry.ip, port, runLog, "connection error", log.get());
            if (!connected) {
                fail(kNoConnection);
                continue;
            }
        }
        if (socket.Send(frame.data(), static_cast<int>(frame.size())) <= 0) {
            KVZ_LOG(log, "send data error: %s", ErrorText(socket.LastError()).c_str());
            fail(kNotSent);
            connected = false;
            continue;
        }
        std::uint8_t answer = 0;
        if (socket.Receive(&answer, 1) <= 0) {
            KVZ_LOG(log, "receive result error: %s", ErrorText(socket.LastError()).c_str());
            fail(kNoAnswer);
            connected = false;
            continue;
        }
        switch (answer) {
        case kAnswerOk:
            KVZ_LOG(log, "delete ok");
            break;
        case kAnswerE1:
            KVZ_LOG(log, "delete error");
            fail(kDeleteError);
            break;
        case kAnswerE2:
            // Nothing to delete is what a delete wants.
            KVZ_LOG(log, "no such file or no such record");
            break;
        default:
            KVZ_LOG(log, "result is undefined: %02X", answer);
            fail(kUnknownAnswer);
            break;
        }
    }
    return outcome;
}

} // namespace

int RunDeleteFiles(const DriverContext& context, const std::vector<std::string>& args)
{
    return RunScaleEntries(
        context, ParseScaleGroups(args, 3),
        [&](const ScaleEntry& entry, CountSlot&) { return DeleteThread(context, entry); }, true);
}

int RunDeleteRecords(const DriverContext& context, const std::vector<std::string>& args)
{
    return RunScaleEntries(
        context, ParseScaleGroups(args, 4),
        [&](const ScaleEntry& entry, CountSlot&) { return DeleteThread(context, entry); }, true);
}

} // namespace kvz
