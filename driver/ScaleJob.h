// What the read, write and delete jobs share: the exit codes of a job that
// could not reach its scale or lost the exchange, the scale's answers to a
// frame, and opening the connection.
#pragma once

#include "DoLog.h"
#include "WinSocket.h"

#include <cstdint>
#include <string>

namespace kvz {

// Job exit codes every command gives alike.
constexpr int kNoConnection = -5;
constexpr int kNoAnswer = -6;
constexpr int kNotSent = -7;
constexpr int kUnknownAnswer = -15;

// The scale's answers to a write or delete frame.
constexpr std::uint8_t kAnswerOk = 0x06;
constexpr std::uint8_t kAnswerE1 = 0xE1;
constexpr std::uint8_t kAnswerE2 = 0xE2;

// Creates the socket and connects it to the scale, logging the attempt. A
// failure is logged as "scale <ip>:<port>   <what>: <error number>", a failed
// connect in the command's own words (connectFailed) and, when alsoLog is
// given, there first.
bool ConnectToScale(CWinSocket& socket, const std::string& ip, int port, CDoLog* log, const char* connectFailed,
                    CDoLog* alsoLog = nullptr);

} // namespace kvz
