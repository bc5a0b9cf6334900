#pragma once
// The socket that carries echo requests. An unprivileged datagram ICMP socket
// is preferred (the kernel then matches replies to this socket and fills in
// the identifier and checksum); where net.ipv4.ping_group_range leaves the
// caller's group out, a raw socket is the fallback, which needs CAP_NET_RAW.
#include <functional>
#include <string>

namespace zd::netutil {

enum class IcmpSocketKind { Datagram, Raw };

// Stands for socket(2) so that a test can refuse either kind; it returns -1
// and sets errno on refusal, as socket(2) does.
using SocketOpener = std::function<int(int domain, int type, int protocol)>;

SocketOpener SystemSocketOpener();

class IcmpSocket {
public:
    IcmpSocket() = default;
    IcmpSocket(int fd, IcmpSocketKind kind) : m_fd(fd), m_kind(kind) {}
    IcmpSocket(IcmpSocket&& other) noexcept;
    IcmpSocket& operator=(IcmpSocket&& other) noexcept;
    IcmpSocket(const IcmpSocket&) = delete;
    IcmpSocket& operator=(const IcmpSocket&) = delete;
    ~IcmpSocket();

    // Tries the datagram kind first, then the raw kind. When neither may be
    // opened the result is invalid and error holds one line that names both
    // refusals and the right that would allow each.
    static IcmpSocket Open(const SocketOpener& opener, std::string* error);

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    IcmpSocketKind kind() const { return m_kind; }

private:
    int m_fd = -1;
    IcmpSocketKind m_kind = IcmpSocketKind::Datagram;
};

} // namespace zd::netutil
