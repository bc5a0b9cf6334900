#pragma once
// Echo request bytes and the judgement of what comes back on an ICMP socket.
// Kept apart from the socket calls so that every kind of answer (the echo,
// a stranger's echo, a router's report) can be checked without a network.
#include "IcmpSocket.h"

#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <vector>

namespace zd::netutil {

inline constexpr std::size_t kEchoDataSize = 128;
inline constexpr std::uint8_t kEchoDataByte = 0xAA;

// ICMP header (type 8, code 0, checksum, identifier, sequence) followed by the
// 128 data bytes. On a datagram socket the kernel replaces the identifier
// and the checksum.
std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t id, std::uint16_t sequence);

std::uint16_t InternetChecksum(const std::uint8_t* data, std::size_t size);

enum class ReplyVerdict {
    Unrelated, // not about this request: keep waiting
    Answered,  // the echo reply, from the target address
    OtherHost  // about this request, but from another address
};

struct ReplyJudgement {
    ReplyVerdict verdict = ReplyVerdict::Unrelated;
    std::uint8_t ttl = 0;    // from the IP header; raw sockets only
};

// packet is what one receive gave: on a raw socket the whole IPv4 packet, on
// a datagram socket the ICMP message alone. from is the sender address.
// Replies are matched by sequence and, on a raw socket, by identifier too
// (there the kernel hands every process each ICMP message). Error reports
// (unreachable, time exceeded, parameter problem) that quote this request
// count as answered by another host.
ReplyJudgement JudgePacket(IcmpSocketKind kind, const std::uint8_t* packet, std::size_t size,
                           in_addr from, in_addr target, std::uint16_t id,
                           std::uint16_t sequence);

} // namespace zd::netutil
