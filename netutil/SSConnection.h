#pragma once
// The older driver's connection to one scale: the scale's name turned into
// an address, a connect bounded in time, sends, receives bounded by the scale
// time-out, and closing. The socket work is the console driver's own.
#include "HostResolver.h"

#include "RecordReceiver.h"
#include "WinSocket.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zd::zoltwire {

// The one error that ends a whole run rather than one scale's command.
class SSError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Result codes of the connection operations.
constexpr int kNoAddress = -3;
constexpr int kNotConnected = -5;
constexpr int kSendFailed = -7;
constexpr int kReceiveFailed = -8;
constexpr int kShutdownFailed = -11;

class SSConnection {
public:
    explicit SSConnection(const HostResolver& resolver);
    SSConnection(const SSConnection&) = delete;
    SSConnection& operator=(const SSConnection&) = delete;

    // Four decimal numbers of 0 to 255 joined by dots (leading zeros are
    // read as decimal, as everywhere in the suite).
    static bool IsAddress(const std::string& text);
    // A dotted address is copied unchanged; a host name becomes its first
    // address. 0, or kNoAddress when the name has none.
    int ResolveToAddressText(const std::string& name, std::string& target) const;
    // The IPv4 address in network order; 0 for an empty or unknown name.
    std::uint32_t ResolveAddress(const std::string& name) const;
    // The port in network order: a text starting with 1-9 is a number, any
    // other a TCP service name; 0 (with "getservbyname Error %d" on standard
    // output) when that is unknown.
    static std::uint16_t ResolvePort(const std::string& portText);

    // Keeps the name as an address or a host name, the port and the connect
    // time-out in seconds, then opens the connection.
    int Connect(const std::string& name, int port, int timeoutSeconds);
    // 0 when connected; kNoAddress or kNotConnected, the socket closed.
    // Throws SSError when no socket can be made at all.
    int Open();
    // The count sent (all of it) or kSendFailed.
    int Send(const std::uint8_t* bytes, int length);
    // Up to size bytes of the next answer, or kReceiveFailed when nothing
    // came within the scale time-out or the scale closed the connection.
    int Receive(std::uint8_t* buffer, int size);
    // Ends the sending direction, then closes.
    int Close();

    // The scale's answers, framed by their length field.
    kvz::RecordReceiver& Receiver() { return receiver_; }

    int portBase = 0;
    int chunkSize = 0;

private:
    const HostResolver& resolver_;
    int timeout_ = 0;
    int port_ = 0;
    std::string addressText_;
    std::string hostName_;
    int bytesReceived_ = 0;
    int bytesSent_ = 0;
    kvz::CWinSocket socket_;
    kvz::RecordReceiver receiver_;
};

} // namespace zd::zoltwire
