#include "IcmpSocket.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include <linux/icmp.h>

namespace zd::netutil {
namespace {

void setIntOption(int fd, int level, int name, int value)
{
    // A missing option costs only detail (the TTL, the sender of an error
    // report); the echo itself still works, so failures are not fatal.
    (void)::setsockopt(fd, level, name, &value, sizeof value);
}

void prepare(int fd, IcmpSocketKind kind)
{
    if (kind == IcmpSocketKind::Datagram) {
        // The TTL of a reply comes as ancillary data, and an unreachable
        // report from a router is queued on the socket instead of being
        // dropped, so that it can end the wait at once.
        setIntOption(fd, IPPROTO_IP, IP_RECVTTL, 1);
        setIntOption(fd, IPPROTO_IP, IP_RECVERR, 1);
        return;
    }
    // A raw socket sees every ICMP message of the machine; let through only
    // the kinds that can concern an echo request.
    struct icmp_filter filter{};
    filter.data = ~((1U << ICMP_ECHOREPLY) | (1U << ICMP_DEST_UNREACH) |
                    (1U << ICMP_TIME_EXCEEDED) | (1U << ICMP_PARAMETERPROB));
    (void)::setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
}

} // namespace

SocketOpener SystemSocketOpener()
{
    return [](int domain, int type, int protocol) { return ::socket(domain, type, protocol); };
}

IcmpSocket::IcmpSocket(IcmpSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_kind(other.m_kind)
{
}

IcmpSocket& IcmpSocket::operator=(IcmpSocket&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_kind = other.m_kind;
    }
    return *this;
}

IcmpSocket::~IcmpSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

IcmpSocket IcmpSocket::Open(const SocketOpener& opener, std::string* error)
{
    int fd = opener(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        prepare(fd, IcmpSocketKind::Datagram);
        return IcmpSocket(fd, IcmpSocketKind::Datagram);
    }
    const int datagramError = errno;

    fd = opener(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        prepare(fd, IcmpSocketKind::Raw);
        return IcmpSocket(fd, IcmpSocketKind::Raw);
    }
    const int rawError = errno;

    if (error) {
        *error = std::string("cannot send ICMP echo requests: datagram ICMP socket refused (") +
                 std::strerror(datagramError) +
                 "; allowed when net.ipv4.ping_group_range includes the group), "
                 "raw ICMP socket refused (" +
                 std::strerror(rawError) + "; needs CAP_NET_RAW)";
    }
    return IcmpSocket();
}

} // namespace zd::netutil
