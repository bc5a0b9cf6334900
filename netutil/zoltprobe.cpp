#include "zoltprobe.h"

#include "ArpFlush.h"
#include "OutcomeCode.h"
#include "Ping.h"
#include "RtnlNeighbourTable.h"

#include <cstdio>
#include <exception>

// No exception may cross the C boundary: a failure inside becomes the
// failure value the callers already handle.

extern "C" int zoltprobe(const char* address, int count, int timeout, int flag)
{
    try {
        return zd::netutil::Probe(address, count, timeout, flag, zd::netutil::ProbeContext{});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ping failed: %s\n", e.what());
        return zd::netutil::kNoSocketLayer;
    }
}

extern "C" int ClearArp(void)
{
    try {
        zd::netutil::RtnlNeighbourTable table;
        return zd::netutil::ClearArpWith(table, stdout, stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ARP flush failed: %s\n", e.what());
        std::printf("Error Code:%d\n", zd::netutil::EC_NO_MEMORY);
        return zd::netutil::EC_NO_MEMORY;
    }
}
