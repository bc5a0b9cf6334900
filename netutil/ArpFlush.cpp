/*
 * Empties the neighbour table one adapter at a time through the NeighbourTable interface. The
 * steps run in a fixed order: open, check the right, count, list, flush; the first one that fails
 * decides the outcome code. ClearArpWith wraps that run, so the closing error line and the
 * flushing of both streams happen on every return path.
 */
#include "ArpFlush.h"

#include "OutcomeCode.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace zd::netutil {
namespace {

int flushAdapters(NeighbourTable& table, std::FILE* out, std::FILE* err)
{
    if (const int error = table.Open()) {
        std::fprintf(err, "cannot open the rtnetlink socket: %s\n", std::strerror(error));
        return EC_NO_NETLINK;
    }
    // Asked before any entry is removed, so a missing right is reported apart from an unreachable
    // table and no adapter line is printed.
    if (const int error = table.CheckRight()) {
        if (error == EPERM || error == EACCES) {
            std::fprintf(err, "no right to change the neighbour table (%s; needs CAP_NET_ADMIN)\n",
                         std::strerror(error));
            return EC_NO_RIGHT;
        }
        std::fprintf(err, "cannot reach the neighbour table: %s\n", std::strerror(error));
        return EC_NO_NETLINK;
    }
    int count = 0;
    if (!table.InterfaceCount(&count))
        return EC_NO_INTERFACE_COUNT;
    std::fprintf(out, "interface count:%d\n", count);

    std::vector<long> adapters;
    // Filling the vector may run out of memory; that becomes an outcome code here instead of an
    // exception in the caller.
    try {
        if (!table.Adapters(&adapters))
            return EC_NO_ADAPTER_LIST;
    } catch (const std::bad_alloc&) {
        return EC_NO_MEMORY;
    }
    for (const long index : adapters) {
        if (const int error = table.Flush(index)) {
            std::fprintf(out, "Interface[%ld] Error Clear:%ld\n", index, static_cast<long>(error));
            return EC_FLUSH_FAILED;
        }
        std::fprintf(out, "Interface[%ld] Clear OK\n", index);
    }
    return EC_SUCCESS;
}

} // namespace

int ClearArpWith(NeighbourTable& table, std::FILE* out, std::FILE* err)
{
    const int code = flushAdapters(table, out, err);
    if (code != EC_SUCCESS)
        std::fprintf(out, "Error Code:%d\n", code);
    std::fflush(err);
    std::fflush(out);
    return code;
}

} // namespace zd::netutil
