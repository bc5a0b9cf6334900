/*
 * Lists network links and deletes learned IPv4 neighbour entries over a single rtnetlink socket.
 * Open has to succeed before CheckRight, Adapters or Flush, while InterfaceCount does not use the
 * socket. A message goes out through send, which stamps it with a new sequence number; request
 * then waits for one acknowledgement, and dump walks a reply of many messages up to its end mark.
 * Both skip messages whose number is not the latest in m_sequence, so one exchange must finish
 * before the next begins. Errors travel as positive errno values.
 */
#include "RtnlNeighbourTable.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>

namespace zd::netutil {
namespace {

// The kernel answers at once; two seconds only guard against a stuck socket.
constexpr int kReceiveTimeoutSeconds = 2;
constexpr std::size_t kReceiveBufferSize = 64 * 1024;

// Laid out as the message travels: the header, the fixed part, then room for attributes. What is
// really sent is governed by nlmsg_len, not by the size of the struct.
struct NeighbourRequest {
    nlmsghdr header;
    ndmsg neighbour;
    char attributes[64];
};

NeighbourRequest neighbourRequest(std::uint16_t type, std::uint16_t flags, int ifindex)
{
    NeighbourRequest request{};
    // The length covers the header and ndmsg only, 16 + 12 = 28 bytes, so the attribute area stays
    // out of the message until addAddress extends it.
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = flags;
    request.neighbour.ndm_family = AF_INET;
    request.neighbour.ndm_ifindex = ifindex;
    return request;
}

void addAddress(NeighbourRequest& request, const in_addr& address)
{
    // The attribute goes at the aligned end of the message so far. For a fresh request that is
    // offset 28, the start of attributes; the address takes 4 + 4 = 8 bytes and nlmsg_len becomes
    // 36. The caller has to leave room, as nothing here checks the size of the array.
    auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&request) +
                                                NLMSG_ALIGN(request.header.nlmsg_len));
    attribute->rta_type = NDA_DST;
    attribute->rta_len = RTA_LENGTH(sizeof address);
    std::memcpy(RTA_DATA(attribute), &address, sizeof address);
    request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(attribute->rta_len);
}

} // namespace

RtnlNeighbourTable::~RtnlNeighbourTable()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int RtnlNeighbourTable::Open()
{
    m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (m_fd < 0)
        return errno;
    timeval wait{kReceiveTimeoutSeconds, 0};
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0 ||
        ::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // errno is saved first because close may overwrite it. Setting m_fd back to -1 keeps the
        // destructor from closing the same descriptor number again.
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        return error;
    }
    return 0;
}

int RtnlNeighbourTable::send(nlmsghdr* message)
{
    // A late reply to an earlier request that timed out can still be queued on the socket; the new
    // number lets the readers tell it from the reply they wait for.
    message->nlmsg_seq = ++m_sequence;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(m_fd, message, message->nlmsg_len, 0, reinterpret_cast<const sockaddr*>(&kernel),
                 sizeof kernel) < 0) {
        return errno;
    }
    return 0;
}

int RtnlNeighbourTable::receive(std::vector<char>& buffer, std::size_t* size)
{
    for (;;) {
        const ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        if (got >= 0) {
            *size = static_cast<std::size_t>(got);
            return 0;
        }
        if (errno == EINTR)
            continue;
        // With SO_RCVTIMEO set, an expired wait shows up as EAGAIN or EWOULDBLOCK; callers get
        // ETIMEDOUT instead.
        return errno == EAGAIN || errno == EWOULDBLOCK ? ETIMEDOUT : errno;
    }
}

RtnlNeighbourTable::Answer RtnlNeighbourTable::request(nlmsghdr* message)
{
    Answer answer;
    // NLM_F_ACK makes the kernel reply to a success too. Without it a successful delete would be
    // silent and the loop below would run into the time-out.
    message->nlmsg_flags |= NLM_F_REQUEST | NLM_F_ACK;
    if ((answer.error = send(message)) != 0)
        return answer;
    std::vector<char> buffer(kReceiveBufferSize);
    for (;;) {
        std::size_t size = 0;
        if ((answer.error = receive(buffer, &size)) != 0)
            return answer;
        int left = static_cast<int>(size);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, left);
             h = NLMSG_NEXT(h, left)) {
            // An acknowledgement is also of type NLMSG_ERROR, with an error of 0.
            if (h->nlmsg_seq != m_sequence || h->nlmsg_type != NLMSG_ERROR)
                continue;
            const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
            // Set only here, so a caller can tell the kernel's verdict from a failed send or
            // receive, which leaves its errno in the same field.
            answer.answered = true;
            // The kernel reports negative errno values: -EPERM becomes EPERM, and 0 stays 0.
            answer.error = -error->error;
            return answer;
        }
    }
}

int RtnlNeighbourTable::dump(nlmsghdr* message,
                             const std::function<void(const nlmsghdr*)>& each)
{
    message->nlmsg_flags |= NLM_F_REQUEST | NLM_F_DUMP;
    if (const int error = send(message))
        return error;
    std::vector<char> buffer(kReceiveBufferSize);
    // A dump may span several datagrams, so reading goes on until NLMSG_DONE or an error, not
    // until one buffer is used up.
    for (;;) {
        std::size_t size = 0;
        if (const int error = receive(buffer, &size))
            return error;
        int left = static_cast<int>(size);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, left);
             h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_seq != m_sequence)
                continue;
            if (h->nlmsg_type == NLMSG_DONE)
                return 0;
            if (h->nlmsg_type == NLMSG_ERROR)
                return -static_cast<const nlmsgerr*>(NLMSG_DATA(h))->error;
            // The callback must not send on this socket: that would advance m_sequence, and the
            // rest of the dump would be skipped as foreign. The message lies in buffer, so
            // whatever is needed later has to be copied out.
            each(h);
        }
    }
}

int RtnlNeighbourTable::CheckRight()
{
    // A delete without an address: the kernel checks the right to change the
    // table first (EPERM) and only then finds the request incomplete
    // (EINVAL), so this asks the question without touching any entry.
    NeighbourRequest probe = neighbourRequest(RTM_DELNEIGH, 0, 0);
    const Answer answer = request(&probe.header);
    if (!answer.answered)
        return answer.error;
    // Any verdict other than a refusal, such as EINVAL, means the permission check was passed and
    // counts as 0.
    return answer.error == EPERM || answer.error == EACCES ? answer.error : 0;
}

bool RtnlNeighbourTable::InterfaceCount(int* count)
{
    struct if_nameindex* names = ::if_nameindex();
    if (!names)
        return false;
    // The array ends with an entry whose index is 0. Loopback is counted here, although Adapters
    // leaves it out.
    int n = 0;
    while (names[n].if_index != 0)
        ++n;
    ::if_freenameindex(names);
    *count = n;
    return true;
}

bool RtnlNeighbourTable::Adapters(std::vector<long>* indexes)
{
    struct {
        nlmsghdr header;
        ifinfomsg link;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_GETLINK;
    request.link.ifi_family = AF_UNSPEC;
    // Collected apart from the result, so that a dump failing halfway leaves the caller's vector
    // as it was.
    std::vector<long> found;
    const int error = dump(&request.header, [&](const nlmsghdr* h) {
        if (h->nlmsg_type != RTM_NEWLINK)
            return;
        const auto* link = static_cast<const ifinfomsg*>(NLMSG_DATA(h));
        // The loopback and point-to-point links keep no ARP cache.
        if (link->ifi_flags & (IFF_LOOPBACK | IFF_NOARP))
            return;
        found.push_back(link->ifi_index);
    });
    if (error != 0)
        return false;
    *indexes = std::move(found);
    return true;
}

int RtnlNeighbourTable::Flush(long index)
{
    // Interface index 0 asks for the entries of all links; the callback picks those of the wanted
    // one.
    NeighbourRequest list = neighbourRequest(RTM_GETNEIGH, 0, 0);
    // The addresses are gathered first and deleted after the dump has ended, because each delete
    // is an exchange of its own on the same socket.
    std::vector<in_addr> learned;
    int error = dump(&list.header, [&](const nlmsghdr* h) {
        if (h->nlmsg_type != RTM_NEWNEIGH)
            return;
        const auto* entry = static_cast<const ndmsg*>(NLMSG_DATA(h));
        // Permanent entries and those that need no ARP stay in the table; the rest of this
        // interface's IPv4 entries are taken.
        if (entry->ndm_family != AF_INET || entry->ndm_ifindex != index ||
            (entry->ndm_state & (NUD_PERMANENT | NUD_NOARP)))
            return;
        int left = static_cast<int>(NLMSG_PAYLOAD(h, sizeof(ndmsg)));
        for (auto* a = reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(entry) +
                                                       NLMSG_ALIGN(sizeof(ndmsg)));
             RTA_OK(a, left); a = RTA_NEXT(a, left)) {
            // The payload size is checked before the copy, so exactly four bytes are read into
            // address.
            if (a->rta_type == NDA_DST && RTA_PAYLOAD(a) == sizeof(in_addr)) {
                in_addr address;
                std::memcpy(&address, RTA_DATA(a), sizeof address);
                learned.push_back(address);
            }
        }
    });
    if (error != 0)
        return error;
    // The first real failure ends the loop, and entries deleted before it stay deleted. With
    // nothing learned the result is 0.
    for (const in_addr& address : learned) {
        NeighbourRequest remove = neighbourRequest(RTM_DELNEIGH, 0, static_cast<int>(index));
        addAddress(remove, address);
        const Answer answer = request(&remove.header);
        // An entry that expired between the list and the delete is gone
        // already, which is what was wanted.
        if (answer.error != 0 && !(answer.answered && answer.error == ENOENT))
            return answer.error;
    }
    return 0;
}

} // namespace zd::netutil
