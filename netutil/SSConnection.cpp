/*
 * Opens a TCP connection to a scale given by address or host name, moves bytes over it and closes
 * it. Connect stores the target and hands over to Open, which makes the socket, resolves address
 * and port, and connects; its error returns leave the socket closed. Because the target is kept,
 * Open can be called again for the same scale. Send writes straight to socket_, while Receive
 * reads through receiver_, which is built on that same socket.
 */
#include "SSConnection.h"

#include "NormalizeIP.h"
#include "ScaleTimeout.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace zd::zoltwire {

// The resolver is held by reference and must outlive the connection. socket_ has to stay declared
// before receiver_, since members are built in that order.
SSConnection::SSConnection(const HostResolver& resolver)
    : resolver_(resolver), receiver_(socket_)
{
}

bool SSConnection::IsAddress(const std::string& text)
{
    int parts = 0;
    std::size_t i = 0;
    // The bound includes the end of the text, so that a trailing dot gets one more pass: in
    // "1.2.3." the fourth part has no digit and the text is refused. An empty text fails the same
    // way.
    while (i <= text.size()) {
        std::size_t start = i;
        long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            // Checked after each digit, so value never grows beyond four digits however long the
            // text is.
            if (value > 255)
                return false;
            ++i;
        }
        if (i == start)
            return false;
        ++parts;
        if (i == text.size())
            break;
        if (text[i] != '.' || parts == 4)
            return false;
        ++i;
    }
    return parts == 4;
}

int SSConnection::ResolveToAddressText(const std::string& name, std::string& target) const
{
    if (IsAddress(name)) {
        target = name;
        return 0;
    }
    const std::optional<std::string> address = resolver_.FirstAddress(name);
    if (!address)
        return kNoAddress;
    target = *address;
    return 0;
}

std::uint32_t SSConnection::ResolveAddress(const std::string& name) const
{
    if (name.empty())
        return 0;
    std::string text = name;
    if (!IsAddress(text)) {
        const std::optional<std::string> address = resolver_.FirstAddress(name);
        if (!address)
            return 0;
        text = *address;
    }
    in_addr parsed {};
    if (::inet_pton(AF_INET, zd::netutil::NormalizeIP(text).c_str(), &parsed) != 1)
        return 0;
    return parsed.s_addr;
}

std::uint16_t SSConnection::ResolvePort(const std::string& portText)
{
    if (!portText.empty() && portText[0] >= '1' && portText[0] <= '9')
        return htons(static_cast<std::uint16_t>(std::atoi(portText.c_str())));
    const servent* service = ::getservbyname(portText.c_str(), "tcp");
    if (!service) {
        std::printf("getservbyname Error %d", errno);
        std::fflush(stdout);
        return 0;
    }
    // s_port is in network order already, unlike the number above, which needs htons.
    return static_cast<std::uint16_t>(service->s_port);
}

int SSConnection::Connect(const std::string& name, int port, int timeoutSeconds)
{
    // At most one of the two texts is filled, and clearing the other drops what an earlier Connect
    // left. An empty name leaves both empty, which Open turns into kNoAddress.
    if (IsAddress(name)) {
        addressText_ = name;
        hostName_.clear();
    } else {
        hostName_ = name;
        addressText_.clear();
    }
    port_ = port;
    timeout_ = timeoutSeconds;
    return Open();
}

int SSConnection::Open()
{
    if (!socket_.Create(SOCK_STREAM))
        throw SSError("Unable to create socket");
    // The scales expect whole frames: never fragmented on the way.
    const int dontFragment = IP_PMTUDISC_DO;
    ::setsockopt(socket_.Handle(), IPPROTO_IP, IP_MTU_DISCOVER, &dontFragment, sizeof dontFragment);

    // A local copy keeps addressText_ empty for a host name, so each Open looks the name up anew.
    std::string addressText = addressText_;
    if (!hostName_.empty() && ResolveToAddressText(hostName_, addressText) != 0) {
        socket_.Close();
        return kNoAddress;
    }
    const std::uint32_t address = ResolveAddress(addressText);
    if (address == 0) {
        socket_.Close();
        return kNoAddress;
    }
    // A port_ of 0 or below does not start with 1-9 and is therefore looked up as a service name.
    const std::uint16_t port = ResolvePort(std::to_string(port_));
    if (port == 0) {
        socket_.Close();
        return kNotConnected;
    }

    // The connect time-out is given in seconds; the test knob of the scale
    // time-out (30 s at 100 percent) shortens it in the same proportion.
    socket_.SetConnectTimeout(std::chrono::milliseconds(timeout_ * kvz::ScaleTimeout().count() / 30));
    char text[INET_ADDRSTRLEN];
    in_addr target {address};
    ::inet_ntop(AF_INET, &target, text, sizeof text);
    if (!socket_.Connect(text, ntohs(port))) {
        socket_.Close();
        return kNotConnected;
    }
    return 0;
}

int SSConnection::Send(const std::uint8_t* bytes, int length)
{
    const int sent = socket_.Send(bytes, length);
    // After a partial send the count is kept here, though the caller gets kSendFailed.
    bytesSent_ = sent > 0 ? sent : 0;
    return sent == length ? sent : kSendFailed;
}

int SSConnection::Receive(std::uint8_t* buffer, int size)
{
    std::vector<std::uint8_t> answer;
    // size is tested first, as a negative one would become a huge count in the cast.
    if (size <= 0 || receiver_.TakeSome(answer, static_cast<std::size_t>(size)) != kvz::RecordReceiver::Outcome::Complete) {
        bytesReceived_ = 0;
        return kReceiveFailed;
    }
    std::copy(answer.begin(), answer.end(), buffer);
    bytesReceived_ = static_cast<int>(answer.size());
    return bytesReceived_;
}

int SSConnection::Close()
{
    // Closing twice, or after a failed Open, is no error.
    if (!socket_.IsOpen())
        return 0;
    // Shutdown needs the handle and so comes before the close, which happens whatever its outcome.
    const bool shutDown = ::shutdown(socket_.Handle(), SHUT_WR) == 0;
    socket_.Close();
    return shutDown ? 0 : kShutdownFailed;
}

} // namespace zd::zoltwire
