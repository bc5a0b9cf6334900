#pragma once
// What flushing the ARP cache needs of the machine's neighbour table, behind
// one interface: the real one speaks rtnetlink, a test can refuse any step.
#include <vector>

namespace zd::netutil {

class NeighbourTable {
public:
    virtual ~NeighbourTable() = default;

    // 0 when the table can be reached, else the errno.
    virtual int Open() = 0;
    // 0 when this process may change the table; EPERM or EACCES when it may
    // not; another errno when the question could not be asked. Changes
    // nothing.
    virtual int CheckRight() = 0;
    virtual bool InterfaceCount(int* count) = 0;
    // Interfaces that keep an ARP cache, in the system's order.
    virtual bool Adapters(std::vector<long>* indexes) = 0;
    // Removes the learned entries of one interface and leaves permanent ones;
    // 0 or the errno of the step that failed.
    virtual int Flush(long index) = 0;
};

} // namespace zd::netutil
