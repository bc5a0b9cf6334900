// One TCP client connection to a scale. Every step is bounded by the scale
// time-out and every failure comes back as a plain value, so that the
// commands decide about retries and exit codes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kvz {

class CWinSocket {
public:
    CWinSocket() = default;
    virtual ~CWinSocket();
    CWinSocket(const CWinSocket&) = delete;
    CWinSocket& operator=(const CWinSocket&) = delete;

    // Opens a new IPv4 socket of the type (closing any held one) with the
    // send and receive time-outs set.
    bool Create(int type);
    // Connects within the time-out; the address text passes NormalizeIP first.
    // A refused connection fails at once; an invalid address fails at once and
    // leaves the socket open.
    bool Connect(const std::string& address, int port);
    // Sends every byte: the count, or the value of the send call that gave 0
    // or less (-1 on error).
    int Send(const std::uint8_t* data, int count);
    // Waits for data up to the time-out and receives once, at most capacity
    // bytes: the count (at least 1), or -1 on time-out, error or when the scale
    // closed the connection. An error or a close leaves no socket held.
    int Receive(std::uint8_t* buffer, int capacity);
    // The same with a wait of its own, for a caller that keeps a deadline.
    int Receive(std::uint8_t* buffer, int capacity, std::chrono::milliseconds wait);
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    // The socket itself, for an option set by the caller (-1 when none).
    int Handle() const { return fd_; }
    // A connect wait of its own instead of the scale time-out.
    void SetConnectTimeout(std::chrono::milliseconds timeout) { connectTimeoutMs_ = static_cast<int>(timeout.count()); }
    // The error number of the last failure, for the logs.
    int LastError() const { return lastError_; }

private:
    bool SetBlocking(bool blocking);

    int fd_ = -1;
    int lastError_ = 0;
    int connectTimeoutMs_ = -1;
};

} // namespace kvz
