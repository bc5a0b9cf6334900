// Zoltwire, the older console scale driver: one TCP connection and one file
// command per scale named on the command line, one scale after the other.
//
//   Zoltwire RD|RD_DEL|WR|DEL|DELFI <file number> <scale> [<scale> ...]
//
// A scale is a dotted IPv4 address or a host name; its port is 2000 plus the
// last number of its address. Exchange files RZ<address>F<file>.DAT and the
// file "result" ("scale:code;..." in argument order) are in the working
// folder.
//
// Environment, for tests only: KVZ_TIMEOUT_SCALE_PERCENT shortens the waits
// for a scale as it does the driver's (30 s for each receive, 3 s for a
// connect); ZOLTWIRE_HOSTS_FILE names a hosts file that replaces the
// system's name resolution.
#include "HostResolver.h"
#include "WireProgram.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace zd::zoltwire;
    std::unique_ptr<HostResolver> resolver;
    const char* hosts = std::getenv("ZOLTWIRE_HOSTS_FILE");
    if (hosts && *hosts)
        resolver = std::make_unique<HostsFileResolver>(hosts);
    else
        resolver = std::make_unique<SystemResolver>();
    return RunZoltwire(std::vector<std::string>(argv + 1, argv + argc), *resolver);
}
