/*
 * Builds ICMP echo requests and decides whether a received packet concerns one of them.
 * JudgePacket first finds the ICMP message, behind the IP header on a raw socket, and then matches
 * an echo reply directly or an error report through the request it quotes. Nothing here keeps
 * state or touches a socket. Lengths are checked before the fields behind them are read, so short
 * or foreign packets end as Unrelated.
 */
#include "EchoPacket.h"

#include <arpa/inet.h>
#include <cstring>
#include <linux/icmp.h>
#include <linux/ip.h>

namespace zd::netutil {
namespace {

constexpr std::size_t kIcmpHeaderSize = 8;

std::uint16_t read16(const std::uint8_t* p)
{
    // Copying avoids an unaligned read, since p may point anywhere in a packet.
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return ntohs(v);
}

std::uint32_t read32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v; // network order, compared with in_addr as is
}

// Length of a well-formed IPv4 header at p, or 0.
std::size_t ipHeaderLength(const std::uint8_t* p, std::size_t size)
{
    if (size < 20 || (p[0] >> 4) != 4)
        return 0;
    // The low half of the first byte counts 4-byte words: 0x45 gives 5 * 4 = 20 bytes. Options
    // make the header longer, up to 60.
    const std::size_t length = static_cast<std::size_t>(p[0] & 0x0F) * 4;
    return length >= 20 && length <= size ? length : 0;
}

bool isErrorReport(std::uint8_t type)
{
    return type == ICMP_DEST_UNREACH || type == ICMP_TIME_EXCEEDED || type == ICMP_PARAMETERPROB;
}

// An error report quotes the IP header and the first 8 bytes of the packet
// that caused it; that quote must be this very request.
bool quotesRequest(const std::uint8_t* quote, std::size_t size, in_addr target,
                   std::uint16_t id, std::uint16_t sequence, bool matchId)
{
    const std::size_t ipLength = ipHeaderLength(quote, size);
    if (ipLength == 0 || size < ipLength + kIcmpHeaderSize)
        return false;
    // Byte 9 holds the protocol and bytes 16 to 19 the destination, which in the quoted request is
    // the address that was pinged.
    if (quote[9] != IPPROTO_ICMP || read32(quote + 16) != target.s_addr)
        return false;
    const std::uint8_t* icmp = quote + ipLength;
    // The identifier is compared only on request, because on a datagram socket the kernel has put
    // its own in place of id.
    return icmp[0] == ICMP_ECHO && read16(icmp + 6) == sequence &&
           (!matchId || read16(icmp + 4) == id);
}

} // namespace

// Adds the data as big-endian 16-bit words, an odd last byte counting as the high half, and
// returns the complement of the folded sum.
std::uint16_t InternetChecksum(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<std::uint32_t>(data[i]) << 8 | data[i + 1];
    if (size % 2)
        sum += static_cast<std::uint32_t>(data[size - 1]) << 8;
    // One fold can carry again: 0x1FFFF becomes 0x10000, and only the second fold gives 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t id, std::uint16_t sequence)
{
    std::vector<std::uint8_t> packet(kIcmpHeaderSize + kEchoDataSize, kEchoDataByte);
    packet[0] = ICMP_ECHO;
    packet[1] = 0;
    // The checksum field must be zero while the sum is taken. For id 0 and sequence 0 the words
    // add up to 0x2AB280, which folds to 0xB2AA, and its complement 0x4D55 is stored.
    packet[2] = packet[3] = 0;
    packet[4] = static_cast<std::uint8_t>(id >> 8);
    packet[5] = static_cast<std::uint8_t>(id);
    packet[6] = static_cast<std::uint8_t>(sequence >> 8);
    packet[7] = static_cast<std::uint8_t>(sequence);
    const std::uint16_t sum = InternetChecksum(packet.data(), packet.size());
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum);
    return packet;
}

ReplyJudgement JudgePacket(IcmpSocketKind kind, const std::uint8_t* packet, std::size_t size,
                           in_addr from, in_addr target, std::uint16_t id,
                           std::uint16_t sequence)
{
    ReplyJudgement judgement;
    const bool raw = kind == IcmpSocketKind::Raw;
    const std::uint8_t* icmp = packet;
    std::size_t icmpSize = size;
    if (raw) {
        const std::size_t ipLength = ipHeaderLength(packet, size);
        if (ipLength == 0)
            return judgement;
        // Set before the message is matched, so it can be filled in even when the verdict stays
        // Unrelated.
        judgement.ttl = packet[8];
        icmp += ipLength;
        icmpSize -= ipLength;
    }
    if (icmpSize < kIcmpHeaderSize)
        return judgement;

    const std::uint8_t type = icmp[0];
    if (type == ICMP_ECHOREPLY) {
        if (read16(icmp + 6) != sequence || (raw && read16(icmp + 4) != id))
            return judgement;
        judgement.verdict = from.s_addr == target.s_addr ? ReplyVerdict::Answered
                                                         : ReplyVerdict::OtherHost;
        return judgement;
    }
    // The quoted packet starts after the report's own 8-byte ICMP header.
    if (isErrorReport(type) &&
        quotesRequest(icmp + kIcmpHeaderSize, icmpSize - kIcmpHeaderSize, target, id, sequence,
                      raw)) {
        judgement.verdict = ReplyVerdict::OtherHost;
    }
    return judgement;
}

} // namespace zd::netutil
