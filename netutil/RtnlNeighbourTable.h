#pragma once
// The kernel's IPv4 neighbour table over an rtnetlink socket. Every read
// from the socket waits at most a fixed time, so a kernel that does not
// answer cannot hang the caller.
#include "NeighbourTable.h"

#include <cstdint>
#include <functional>
#include <linux/netlink.h>

namespace zd::netutil {

class RtnlNeighbourTable : public NeighbourTable {
public:
    RtnlNeighbourTable() = default;
    RtnlNeighbourTable(const RtnlNeighbourTable&) = delete;
    RtnlNeighbourTable& operator=(const RtnlNeighbourTable&) = delete;
    ~RtnlNeighbourTable() override;

    int Open() override;
    int CheckRight() override;
    bool InterfaceCount(int* count) override;
    bool Adapters(std::vector<long>* indexes) override;
    int Flush(long index) override;

private:
    struct Answer {
        bool answered = false; // the kernel replied (error holds its verdict)
        int error = 0;
    };

    Answer request(nlmsghdr* message);
    int dump(nlmsghdr* message, const std::function<void(const nlmsghdr*)>& each);
    int send(nlmsghdr* message);
    int receive(std::vector<char>& buffer, std::size_t* size);

    int m_fd = -1;
    std::uint32_t m_sequence = 0;
};

} // namespace zd::netutil
