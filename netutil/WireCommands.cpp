#include "WireCommands.h"

#include "WireExchangeFile.h"

#include "TextUtil.h"

#include <algorithm>
#include <fstream>

namespace zd::zoltwire {

namespace {

constexpr std::uint8_t kReadRequest = 0xF7;
constexpr std::uint8_t kWriteRecord = 0xF1;
constexpr std::uint8_t kDeleteFile = 0xF2;
constexpr std::uint8_t kDeleteRecord = 0xF3;
constexpr std::uint8_t kAnswerEnd = 0xE2;
constexpr int kEndOfFile = -10;

// How much of an answer each frame reads.
constexpr int kWriteAnswerSize = 65536;
constexpr int kDeleteFileAnswerSize = 2;
constexpr int kDeleteRecordAnswerSize = 6;

int SendFrame(SSConnection& connection, const std::vector<std::uint8_t>& frame)
{
    return connection.Send(frame.data(), static_cast<int>(frame.size())) == static_cast<int>(frame.size())
        ? 0
        : kFrameNotSent;
}

// Sends the frame and receives up to size bytes of its answer.
int Exchange(SSConnection& connection, const std::vector<std::uint8_t>& frame, int size,
             std::vector<std::uint8_t>& answer)
{
    if (SendFrame(connection, frame) != 0)
        return kFrameNotSent;
    answer.resize(static_cast<std::size_t>(size));
    const int got = connection.Receive(answer.data(), size);
    if (got <= 0)
        return kNoAnswer;
    answer.resize(static_cast<std::size_t>(got));
    return 0;
}

std::vector<std::uint8_t> Frame(std::uint8_t command, std::uint8_t fileCode, const std::vector<std::uint8_t>& body = {})
{
    std::vector<std::uint8_t> frame(2 + body.size());
    frame[0] = command;
    frame[1] = fileCode;
    std::copy(body.begin(), body.end(), frame.begin() + 2);
    return frame;
}

// Sends one frame for each record of the exchange file (or each key, for
// the record delete), each answered before the next; stops at the first
// incomplete item or, when the answers count, at the first that is not 0.
int SendEach(SSConnection& connection, const std::string& path, std::uint8_t command, std::uint8_t fileCode)
{
    const bool keys = command == kDeleteRecord;
    ExchangeFileReader reader;
    if (!reader.Open(path))
        return kFileNotOpened;
    std::vector<std::uint8_t> item;
    std::vector<std::uint8_t> answer;
    for (;;) {
        switch (keys ? reader.NextKey(item) : reader.NextRecord(item)) {
        case ExchangeFileReader::Item::End:
            return 0;
        case ExchangeFileReader::Item::Incomplete:
            return kIncompleteRecord;
        case ExchangeFileReader::Item::Complete:
            break;
        }
        const int size = keys ? kDeleteRecordAnswerSize : kWriteAnswerSize;
        if (const int code = Exchange(connection, Frame(command, fileCode, item), size, answer))
            return code;
        // The answer to a record delete is not examined: a missing record is
        // no failure.
        if (const int code = keys ? 0 : AnswerCode(answer[0]))
            return code;
    }
}

int DeleteWholeFile(SSConnection& connection, std::uint8_t fileCode)
{
    std::vector<std::uint8_t> answer;
    if (const int code = Exchange(connection, Frame(kDeleteFile, fileCode), kDeleteFileAnswerSize, answer))
        return code;
    return AnswerCode(answer[0]);
}

} // namespace

std::optional<Command> ParseCommand(const std::string& word)
{
    if (word == "RD")
        return Command::Read;
    if (word == "WR")
        return Command::Write;
    if (word == "DEL")
        return Command::DeleteRecords;
    if (word == "DELFI")
        return Command::DeleteFile;
    if (word == "RD_DEL")
        return Command::ReadDelete;
    return std::nullopt;
}

int AnswerCode(std::uint8_t first)
{
    switch (first) {
    case 0x00:
    case 0x06:
        return 0;
    case 0xE0:
        return -8;
    case 0xE1:
        return -9;
    case kAnswerEnd:
        return -10;
    case 0xE3:
        return -11;
    default:
        return kUnexpectedAnswer;
    }
}

int ReceiveRecord(SSConnection& connection, std::vector<std::uint8_t>& answer)
{
    using Outcome = kvz::RecordReceiver::Outcome;
    kvz::RecordReceiver& receiver = connection.Receiver();
    std::uint8_t first = 0;
    if (!receiver.PeekFirst(first))
        return kReceiveFailed;
    const Outcome outcome = AnswerCode(first) != 0 ? receiver.TakeSome(answer, 1) : receiver.TakeRecord(answer);
    switch (outcome) {
    case Outcome::Complete:
        return 0;
    case Outcome::BadLength:
        return kUnexpectedAnswer;
    case Outcome::ReceiveFailed:
    case Outcome::AckNotSent:
    case Outcome::Overdue:
        break;
    }
    return kReceiveFailed;
}

int ReadFile(SSConnection& connection, std::uint8_t fileCode, const std::string& path, bool deleting,
             std::size_t maxRecords, std::uint64_t maxTableBytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return kFileNotOpened;
    // What was received stays in the file whatever ends the read; a file that
    // could not take all of it is reported.
    auto finish = [&out](int code) { return out.flush() ? code : kFileNotOpened; };

    std::vector<std::uint8_t> key(4, 0);
    std::vector<std::uint8_t> answer;
    std::vector<std::uint8_t> deleteAnswer;
    bool firstAnswer = true;
    std::size_t records = 0;
    std::uint64_t tableBytes = 0;
    for (;;) {
        if (SendFrame(connection, Frame(kReadRequest, fileCode, key)) != 0)
            return finish(kFrameNotSent);
        const int received = ReceiveRecord(connection, answer);
        if (received == kUnexpectedAnswer)
            return finish(kUnexpectedAnswer);
        if (received != 0 || answer.empty())
            return finish(kNoAnswer);

        const int code = AnswerCode(answer[0]);
        std::vector<std::uint8_t> next;
        if (code == 0) {
            next.assign(answer.begin(), answer.begin() + 4);
            // The cursor only moves forward: a scale that answers with a
            // record it sent already, or one before it, or never reaches the
            // end, would keep the read going for ever. Keys compare as the
            // big-endian numbers they are, with the last key received; the
            // first record may have any key, 00000000 included.
            if ((records > 0 && next <= key) || ++records > maxRecords)
                return finish(kUnexpectedAnswer);
            // More than a table holds fills the disk, not the scale's file.
            tableBytes += answer.size();
            if (tableBytes > maxTableBytes)
                return finish(kUnexpectedAnswer);
        }
        const std::string hex = kvz::BytesToHex(answer);
        out.write(hex.data(), static_cast<std::streamsize>(hex.size()));
        if (code != 0)
            return finish(code == kEndOfFile && !firstAnswer ? 0 : code);

        if (deleting) {
            if (const int failed = Exchange(connection, Frame(kDeleteRecord, fileCode, next), kDeleteRecordAnswerSize,
                                            deleteAnswer))
                return finish(failed);
        }
        key = std::move(next);
        firstAnswer = false;
    }
}

int RunCommand(SSConnection& connection, Command command, long long fileNumber, const std::string& path)
{
    // The frames carry the low byte of the file number.
    const auto fileCode = static_cast<std::uint8_t>(fileNumber & 0xFF);
    switch (command) {
    case Command::Read:
        return ReadFile(connection, fileCode, path, false);
    case Command::ReadDelete:
        return ReadFile(connection, fileCode, path, true);
    case Command::Write:
        return SendEach(connection, path, kWriteRecord, fileCode);
    case Command::DeleteRecords:
        return SendEach(connection, path, kDeleteRecord, fileCode);
    case Command::DeleteFile:
        return DeleteWholeFile(connection, fileCode);
    }
    return kUnexpectedAnswer;
}

} // namespace zd::zoltwire
