#pragma once
// The older driver's five file commands over one scale connection, and the
// scale's one-byte answers.
#include "SSConnection.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zd::zoltwire {

enum class Command { Read = 1, Write = 2, DeleteRecords = 3, DeleteFile = 4, ReadDelete = 5 };

// Result codes of one scale's command besides those of the connection.
constexpr int kFileNotOpened = -1;     // also: a read's exchange file could not be written in full
constexpr int kIncompleteRecord = -2;  // or a record or key that is not hex, or a length below 6
constexpr int kNoAnswer = -6;
constexpr int kFrameNotSent = -7;
constexpr int kUnexpectedAnswer = -12;

// A read ends after this many records, so that a scale that never answers
// the end of its file cannot keep the driver for ever.
constexpr std::size_t kMaxRecords = 65536;
// What one table of a scale holds: that many records of at most the 6,143
// bytes that the scale's answer buffer of 12,288 hex characters carries. A
// read whose records come to more has no table behind it and ends with -12
// before the record that passes the bound reaches the exchange file, which
// thus never grows past twice this (longer records of one answer are still
// read whole, and count with their length).
constexpr std::size_t kMaxRecordBytes = 6143;
constexpr std::uint64_t kMaxTableBytes = std::uint64_t{kMaxRecords} * kMaxRecordBytes;

// "RD", "WR", "DEL", "DELFI", "RD_DEL", compared exactly.
std::optional<Command> ParseCommand(const std::string& word);

// 0x00 and 0x06 go on (0); 0xE0 to 0xE3 give -8 to -11; any other byte -12.
int AnswerCode(std::uint8_t first);

// One answer to a read request: a record (first byte 0x00 or 0x06) whole by
// its length field, acknowledging every full piece, or else the one answer
// byte, the record whole within the record deadline. 0, kReceiveFailed (also
// for a record not whole in time), or kUnexpectedAnswer for a record whose length
// field is shorter than its header.
int ReceiveRecord(SSConnection& connection, std::vector<std::uint8_t>& answer);

// Runs the command against the connected scale with the exchange file at path.
int RunCommand(SSConnection& connection, Command command, long long fileNumber, const std::string& path);

// The read on its own, with the record and table limits as parameters.
int ReadFile(SSConnection& connection, std::uint8_t fileCode, const std::string& path, bool deleting,
             std::size_t maxRecords = kMaxRecords, std::uint64_t maxTableBytes = kMaxTableBytes);

} // namespace zd::zoltwire
