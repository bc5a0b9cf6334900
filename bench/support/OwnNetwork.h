#pragma once
// A benchmark that listens on loopback addresses (simulated scales, an FTP
// server) takes a network namespace of its own first, as every test does
// (tests/support/own-network), so that its addresses never meet those of
// tests or other benchmarks running at the same time. Where the machine
// does not allow one, the caller chooses free addresses at run time
// (freeScaleBlock). Plain POSIX, so that the console benchmarks can use it.
//
// Call enterOwnNetwork() first thing in main, before any thread starts: a
// namespace is taken by the calling thread, and the programs it starts
// inherit it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

// True in a namespace of its own with its loopback up; false (said on
// stderr) when it stays in the machine's network.
inline bool enterOwnNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "no network namespace of its own (%s): loopback addresses are chosen at run time\n",
                     std::strerror(errno));
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0
        && (request.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (fd >= 0)
        ::close(fd);
    if (!up) {
        std::fprintf(stderr, "cannot bring the loopback of the own network up: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

// Whether nothing listens on 127.0.0.N at port 2000 + N (a simulated
// scale's address) right now.
inline bool scaleAddressFree(int n)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(2000 + n));
    address.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(n));
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

// The first scale number from `from` up to 254 that begins `count` free
// scale addresses; `from` itself when the benchmark has a network of its
// own, -1 when no such block is free.
inline int freeScaleBlock(bool ownNetwork, int from, int count)
{
    if (ownNetwork)
        return from;
    for (int first = from; first + count - 1 <= 254; ++first) {
        int n = 0;
        while (n < count && scaleAddressFree(first + n))
            ++n;
        if (n == count)
            return first;
        first += n;
    }
    return -1;
}

} // namespace bench
