#include "EchoPacket.h"

#include <gtest/gtest.h>

#include <ostream>

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zd::netutil {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The two bytes differ, so a swapped byte order would show: 0x1234 must stand in the packet as 12
// 34.
constexpr std::uint16_t kId = 0x1234;
constexpr std::uint16_t kSequence = 0x0042;

// inet_pton gives the address in network byte order, so ipv4 can copy its four bytes straight into
// the header.
in_addr address(const char* text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a;
}

Bytes icmp(std::uint8_t type, std::uint16_t id, std::uint16_t sequence, const Bytes& tail = {})
{
    // Id and sequence go high byte first. The checksum bytes stay 0, so no verdict tested here may
    // depend on a valid ICMP checksum.
    Bytes b{type, 0, 0, 0, static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id),
            static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence)};
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

Bytes ipv4(const char* source, const char* destination, std::uint8_t ttl, const Bytes& payload)
{
    Bytes b(20, 0);
    // Version 4 and a header length of 5 words of 4 bytes, which is the 20 bytes allocated above.
    // Fields not set below, such as the total length, stay 0.
    b[0] = 0x45;
    b[8] = ttl;
    b[9] = IPPROTO_ICMP;
    const in_addr s = address(source);
    const in_addr d = address(destination);
    std::memcpy(&b[12], &s, 4);
    std::memcpy(&b[16], &d, 4);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// What a router sends back: its report quoting our request's IP header and
// first eight ICMP bytes.
Bytes report(std::uint8_t type, std::uint16_t id, std::uint16_t sequence, const char* target)
{
    // The quoted part is 20 header bytes and 8 ICMP bytes; icmp without a tail makes exactly those
    // 8.
    const Bytes quoted = ipv4("127.0.0.1", target, 64, icmp(8, id, sequence));
    // The outer id and sequence are 0, so the report can be matched to a request only through the
    // quoted packet.
    return icmp(type, 0, 0, quoted);
}

TEST(EchoPacketTest, RequestCarriesTheSuiteDataAndAValidChecksum)
{
    const Bytes request = BuildEchoRequest(kId, kSequence);
    ASSERT_EQ(request.size(), 8 + kEchoDataSize);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    // The shift binds tighter than the bitwise or, so this puts the high byte before the low one.
    EXPECT_EQ(request[4] << 8 | request[5], kId);
    EXPECT_EQ(request[6] << 8 | request[7], kSequence);
    for (std::size_t i = 8; i < request.size(); ++i)
        ASSERT_EQ(request[i], 0xAA) << "data byte " << i;
    // A sum taken over data that includes its own correct checksum comes out as 0.
    EXPECT_EQ(InternetChecksum(request.data(), request.size()), 0);
}

TEST(EchoPacketTest, ChecksumOfOddLengthPadsWithZero)
{
    // The lone last byte counts as the high half of a word: 03 is summed as 0300, the same as with
    // the zero written out.
    const Bytes odd{0x01, 0x02, 0x03};
    const Bytes padded{0x01, 0x02, 0x03, 0x00};
    EXPECT_EQ(InternetChecksum(odd.data(), odd.size()),
              InternetChecksum(padded.data(), padded.size()));
}

struct JudgeCase {
    const char* name;
    IcmpSocketKind kind;
    Bytes packet;
    const char* from;
    ReplyVerdict verdict;
    int ttl;
};

void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }

class JudgePacketTest : public testing::TestWithParam<JudgeCase> {};

TEST_P(JudgePacketTest, Judges)
{
    const JudgeCase& c = GetParam();
    // The sender is passed separately because a datagram packet has no IP header to read it from.
    const ReplyJudgement j = JudgePacket(c.kind, c.packet.data(), c.packet.size(), address(c.from),
                                         address("127.0.0.5"), kId, kSequence);
    EXPECT_EQ(j.verdict, c.verdict);
    EXPECT_EQ(j.ttl, c.ttl);
}

const Bytes kData(kEchoDataSize, 0xAA);
constexpr auto kRaw = IcmpSocketKind::Raw;
constexpr auto kDatagram = IcmpSocketKind::Datagram;
constexpr auto kUnrelated = ReplyVerdict::Unrelated;
constexpr auto kAnswered = ReplyVerdict::Answered;
constexpr auto kOtherHost = ReplyVerdict::OtherHost;

// An error report counts as OtherHost only if the quoted target, id and sequence all fit; one that
// differs in sequence or target is Unrelated. The raw cases expect the TTL of the IP header even
// for unrelated or truncated messages, while datagram packets give 0. The version digit of 0x60 is
// 6, so that packet is refused before a TTL is taken. Datagram replies carry id 0x7777 instead of
// kId and still count as Answered, since the kernel sets the id there; the sequence alone tells
// the tries apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, JudgePacketTest,
    testing::Values(
        JudgeCase{"RawReplyFromTarget", kRaw,
                  ipv4("127.0.0.5", "127.0.0.1", 61, icmp(0, kId, kSequence, kData)), "127.0.0.5",
                  kAnswered, 61},
        JudgeCase{"RawReplyFromAnotherHost", kRaw,
                  ipv4("127.0.0.9", "127.0.0.1", 64, icmp(0, kId, kSequence, kData)), "127.0.0.9",
                  kOtherHost, 64},
        JudgeCase{"RawReplyOfAnotherProcess", kRaw,
                  ipv4("127.0.0.5", "127.0.0.1", 64, icmp(0, kId + 1, kSequence, kData)),
                  "127.0.0.5", kUnrelated, 64},
        JudgeCase{"RawReplyToEarlierTry", kRaw,
                  ipv4("127.0.0.5", "127.0.0.1", 64, icmp(0, kId, kSequence - 1, kData)),
                  "127.0.0.5", kUnrelated, 64},
        JudgeCase{"RawOwnRequestSeenOnLoopback", kRaw,
                  ipv4("127.0.0.1", "127.0.0.5", 64, icmp(8, kId, kSequence, kData)), "127.0.0.1",
                  kUnrelated, 64},
        JudgeCase{"RawUnreachableAboutThisRequest", kRaw,
                  ipv4("127.0.0.254", "127.0.0.1", 255, report(3, kId, kSequence, "127.0.0.5")),
                  "127.0.0.254", kOtherHost, 255},
        JudgeCase{"RawTimeExceededAboutThisRequest", kRaw,
                  ipv4("127.0.0.254", "127.0.0.1", 255, report(11, kId, kSequence, "127.0.0.5")),
                  "127.0.0.254", kOtherHost, 255},
        JudgeCase{"RawUnreachableAboutAnotherRequest", kRaw,
                  ipv4("127.0.0.254", "127.0.0.1", 255, report(3, kId, kSequence + 1, "127.0.0.5")),
                  "127.0.0.254", kUnrelated, 255},
        JudgeCase{"RawUnreachableAboutAnotherTarget", kRaw,
                  ipv4("127.0.0.254", "127.0.0.1", 255, report(3, kId, kSequence, "127.0.0.6")),
                  "127.0.0.254", kUnrelated, 255},
        JudgeCase{"RawTruncatedIcmp", kRaw, ipv4("127.0.0.5", "127.0.0.1", 64, Bytes{0, 0, 0}),
                  "127.0.0.5", kUnrelated, 64},
        JudgeCase{"RawNotIpv4", kRaw, Bytes(40, 0x60), "127.0.0.5", kUnrelated, 0},
        JudgeCase{"DatagramReplyKernelChoseTheId", kDatagram, icmp(0, 0x7777, kSequence, kData),
                  "127.0.0.5", kAnswered, 0},
        JudgeCase{"DatagramReplyFromAnotherHost", kDatagram, icmp(0, 0x7777, kSequence, kData),
                  "127.0.0.8", kOtherHost, 0},
        JudgeCase{"DatagramReplyToEarlierTry", kDatagram, icmp(0, 0x7777, kSequence + 3, kData),
                  "127.0.0.5", kUnrelated, 0},
        JudgeCase{"DatagramShort", kDatagram, Bytes{0, 0, 0, 0}, "127.0.0.5", kUnrelated, 0}),
    [](const testing::TestParamInfo<JudgeCase>& info) { return info.param.name; });

} // namespace
} // namespace zd::netutil
