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

// F2 and the file byte, or F3, the file byte and the four record bytes; an
// item whose numbers do not give exactly that has no frame.
bool BuildFrame(const ScaleItem& item, std::vector<std::uint8_t>& frame)
{
    frame.clear();
    if (item.recordNumber.empty()) {
        frame = {kFrameDeleteFile, FileByte(item.fileNumber)};
        return true;
    }
    frame.push_back(kFrameDeleteRecord);
    return HexToBytes(item.fileNumber + item.recordNumber, frame) && frame.size() == kRecordFrameSize;
}

int DeleteThread(const DriverContext& context, const ScaleEntry& entry)
{
    const int port = static_cast<int>(entry.port);
    CDoLog* runLog = context.RunLog();

    KVZ_LOG(runLog, "scale %s:%d   create socket", entry.ip.c_str(), port);
    CWinSocket socket;
    if (!ConnectToScale(socket, entry.ip, port, runLog, "connection error"))
        return kNoConnection;

    // A refusal by the scale is kept as the job's outcome while the other
    // items still go out; a broken connection ends the job at once.
    int outcome = 0;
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
        if (!BuildFrame(item, frame)) {
            KVZ_LOG(log, "ascii to hex error, input data error");
            return kBadNumber;
        }
        if (socket.Send(frame.data(), static_cast<int>(frame.size())) <= 0) {
            KVZ_LOG(log, "send data error: %s", ErrorText(socket.LastError()).c_str());
            return kNotSent;
        }
        std::uint8_t answer = 0;
        if (socket.Receive(&answer, 1) <= 0) {
            KVZ_LOG(log, "receive result error: %s", ErrorText(socket.LastError()).c_str());
            return kNoAnswer;
        }
        switch (answer) {
        case kAnswerOk:
            KVZ_LOG(log, "delete ok");
            break;
        case kAnswerE1:
            KVZ_LOG(log, "delete error");
            if (outcome == 0)
                outcome = kDeleteError;
            break;
        case kAnswerE2:
            // Nothing to delete is what a delete wants.
            KVZ_LOG(log, "no such file or no such record");
            break;
        default:
            KVZ_LOG(log, "result is undefined: %02X", answer);
            if (outcome == 0)
                outcome = kUnknownAnswer;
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
