/*
 * Pings an IPv4 target over ICMP and folds several tries into one result. Probe first opens a
 * socket only to learn whether that is possible, then FoldTries runs PingOnce once per try.
 * PingOnce resolves the address, opens its own socket and hands both to sendAndWait, which loops
 * on poll until an answer, a report from another host or the deadline. What arrives is judged by
 * JudgePacket, with the identifier and sequence carried along in an Exchange. Outcome codes appear
 * only in the printed lines; callers get the folded value.
 */
#include "Ping.h"

#include "EchoPacket.h"
#include "NormalizeIP.h"
#include "OutcomeCode.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <cstdint>
#include <netdb.h>
#include <new>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <vector>

#include <linux/errqueue.h>

namespace zd::netutil {
namespace {

using Clock = std::chrono::steady_clock;

// Room for the largest IPv4 header, an ICMP header and the 128 data bytes,
// and for a router's report that quotes the request; a longer message is
// cut, which loses nothing that is judged.
constexpr std::size_t kReplyBufferSize = 576;

// What identifies one request while its answer is awaited. The socket and buffer are references,
// so an Exchange must not outlive them; both read functions overwrite the same buffer.
struct Exchange {
    const IcmpSocket& socket;
    in_addr target;
    std::uint16_t id;
    std::uint16_t sequence;
    std::vector<std::uint8_t>& buffer;
};

// A datagram socket queues the router's report about our request on its
// error queue. True when such a report about this request was read.
bool readErrorQueue(const Exchange& exchange)
{
    alignas(cmsghdr) char control[512];
    iovec io{exchange.buffer.data(), exchange.buffer.size()};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_DONTWAIT keeps an empty error queue from blocking, so the deadline in sendAndWait still
    // holds.
    const ssize_t size =
        ::recvmsg(exchange.socket.fd(), &message, MSG_ERRQUEUE | MSG_DONTWAIT);
    if (size < 0) {
        // Nothing queued: a pending socket error raised the event; reading it
        // clears it, so the wait does not spin.
        int pending = 0;
        socklen_t length = sizeof pending;
        (void)::getsockopt(exchange.socket.fd(), SOL_SOCKET, SO_ERROR, &pending, &length);
        return false;
    }
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
            continue;
        // Copied out of the control data, so its alignment there does not matter.
        sock_extended_err error;
        std::memcpy(&error, CMSG_DATA(c), sizeof error);
        // Errors raised by this machine itself have another origin and are not a router's report.
        if (error.ee_origin != SO_EE_ORIGIN_ICMP)
            continue;
        // The queued bytes are the request the report quotes.
        if (size >= 8) {
            // Bytes 6 and 7 of an ICMP echo header are the sequence, high byte first: 0x12 and
            // 0x34 give 0x1234. The identifier is not compared, as the kernel chose it for this
            // socket.
            const std::uint16_t sequence =
                static_cast<std::uint16_t>(exchange.buffer[6] << 8 | exchange.buffer[7]);
            if (sequence != exchange.sequence)
                continue;
        }
        return true;
    }
    return false;
}

struct Received {
    ReplyJudgement judgement;
    in_addr from{};
};

// Reads one message and judges it. When nothing can be read the result keeps its default verdict,
// Unrelated, and the caller goes on waiting.
Received readReply(const Exchange& exchange)
{
    Received received;
    alignas(cmsghdr) char control[128];
    sockaddr_in from{};
    iovec io{exchange.buffer.data(), exchange.buffer.size()};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t size = ::recvmsg(exchange.socket.fd(), &message, MSG_DONTWAIT);
    if (size <= 0)
        return received;
    received.from = from.sin_addr;
    received.judgement =
        JudgePacket(exchange.socket.kind(), exchange.buffer.data(), static_cast<std::size_t>(size),
                    from.sin_addr, exchange.target, exchange.id, exchange.sequence);
    // A datagram socket delivers no IP header, so the TTL comes from the control data that
    // IP_RECVTTL asks for; on a raw socket JudgePacket has already taken it from the header.
    if (exchange.socket.kind() == IcmpSocketKind::Datagram) {
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) {
                int ttl = 0;
                std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
                received.judgement.ttl = static_cast<std::uint8_t>(ttl);
            }
        }
    }
    return received;
}

// Sends one request and waits for its answer until one fixed deadline, so
// that a stream of unrelated ICMP messages cannot stretch the wait.
int sendAndWait(const IcmpSocket& socket, in_addr target, unsigned timeoutMs,
                std::vector<std::uint8_t>& buffer, std::FILE* out)
{
    std::random_device random;
    // Random numbers for each try keep a late reply to an earlier try, or another program's ping,
    // from being taken for this answer.
    const Exchange exchange{socket, target, static_cast<std::uint16_t>(random()),
                            static_cast<std::uint16_t>(random()), buffer};
    const std::vector<std::uint8_t> request = BuildEchoRequest(exchange.id, exchange.sequence);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;

    // Taken before sending, so the printed round trip includes the send and the time-out runs from
    // here.
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    if (::sendto(socket.fd(), request.data(), request.size(), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        return EC_TIMEOUT; // nothing went out, so no reply can come
    }

    for (;;) {
        const Clock::time_point now = Clock::now();
        // Rounded up, because 0.3 ms cut down to 0 would make poll return at once and the loop
        // spin until the deadline.
        const long long left =
            now < deadline ? std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count()
                           : 0;
        pollfd event{socket.fd(), POLLIN, 0};
        // poll takes an int, so a longer wait is cut to INT_MAX ms and the loop polls again for
        // the rest.
        const int ready = ::poll(&event, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        // A signal only interrupts the wait; the loop goes on with the time that is left.
        if (ready < 0 && errno != EINTR)
            return EC_TIMEOUT;
        if (ready > 0) {
            // Both events can be set at once. The error queue is read first, so a router's report
            // about this request ends the try before any data is read.
            if ((event.revents & POLLERR) && readErrorQueue(exchange))
                return EC_NO_HOST;
            if (event.revents & POLLIN) {
                const Received received = readReply(exchange);
                if (received.judgement.verdict == ReplyVerdict::OtherHost)
                    return EC_NO_HOST;
                if (received.judgement.verdict == ReplyVerdict::Answered) {
                    const auto rtt = std::chrono::duration_cast<std::chrono::milliseconds>(
                        Clock::now() - start);
                    // s_addr is in network order, so its bytes in memory are already the four
                    // parts from left to right.
                    const auto* a = reinterpret_cast<const std::uint8_t*>(&received.from.s_addr);
                    std::fprintf(out, "Addr: %d.%d.%d.%d, RTT: %dms, TTL: %d\n", a[0], a[1], a[2],
                                 a[3], static_cast<int>(rtt.count()),
                                 static_cast<int>(received.judgement.ttl));
                    return EC_SUCCESS;
                }
            }
        }
        // Unrelated messages lead here as well, so a steady stream of them still ends at the
        // deadline.
        if (Clock::now() >= deadline)
            return EC_TIMEOUT;
    }
}

} // namespace

// Tries the text as a dotted address first and as a host name second. On failure it returns false;
// a null address is treated as empty text.
bool ResolveTarget(const char* address, in_addr* target)
{
    const std::string text = NormalizeIP(address ? address : "");
    if (::inet_pton(AF_INET, text.c_str(), target) == 1)
        return true;
    if (text.find_first_not_of("0123456789.") == std::string::npos)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    *target = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

// Makes one complete try and returns 0 for an echo from the target and 1 for anything else. The
// reason for a failure is only printed.
int PingOnce(const char* address, unsigned timeoutMs, const ProbeContext& context)
{
    std::vector<std::uint8_t> buffer;
    try {
        buffer.assign(kReplyBufferSize, 0);
    } catch (const std::bad_alloc&) {
        std::fprintf(context.out, "Error Code:%d!\n", EC_NO_MEMORY);
        return 1;
    }

    int code = EC_SUCCESS;
    in_addr target{};
    if (!ResolveTarget(address, &target)) {
        code = EC_NO_HOST;
    } else {
        // The message is not asked for here, since Probe has already reported a refusal before the
        // first try; only the outcome code is kept.
        const IcmpSocket socket = IcmpSocket::Open(context.opener, nullptr);
        code = socket.valid() ? sendAndWait(socket, target, timeoutMs, buffer, context.out)
                              : EC_NO_HANDLE;
    }
    if (code == EC_SUCCESS)
        return 0;
    std::fprintf(context.out, "error code:%d\n", code);
    return 1;
}

// Runs all count tries, even when the value can no longer change. With a nonzero flag one success
// is enough: results 1, 0, 1 give the values 1, 0, 0. With flag 0 every try must succeed: results
// 0, 1, 0 give 0, -1, -1. A count of 0 or less runs nothing and returns the starting value, 1 or
// 0.
int FoldTries(const char* address, int count, int flag, const std::function<int()>& tryOnce,
              std::FILE* out)
{
    int value = flag != 0 ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const int result = tryOnce();
        if (flag != 0) {
            if (result == 0)
                value = 0;
        } else if (result != 0) {
            value = -1;
        }
        std::fprintf(out, "IPaddr:%s\tretval:%d\tGlobalValue:%d\n", address ? address : "",
                     result, value);
        // Flushed after each try, so a reader of the output sees progress while later tries still
        // wait.
        std::fflush(out);
    }
    return value;
}

int Probe(const char* address, int count, int timeoutMs, int flag, const ProbeContext& context)
{
    {
        // The block closes the trial socket before the first try. A refusal is explained once on
        // err and returns its own code, instead of failing again in each try.
        std::string error;
        const IcmpSocket check = IcmpSocket::Open(context.opener, &error);
        if (!check.valid()) {
            std::fprintf(context.err, "%s\n", error.c_str());
            std::fflush(context.err);
            return kNoSocketLayer;
        }
    }
    // A negative time-out is taken as unsigned, as the callers have always
    // passed it on; it is still one fixed deadline per try.
    const unsigned wait = static_cast<unsigned>(timeoutMs);
    // The tries run before FoldTries returns, so the lambda can capture the arguments by
    // reference.
    return FoldTries(
        address, count, flag, [&] { return PingOnce(address, wait, context); }, context.out);
}

} // namespace zd::netutil
