/*
 * Looks up the first IPv4 address of a host name, either through getaddrinfo or by reading a hosts
 * file. Both ways return dotted text, or nothing when the name is not found.
 */
#include "HostResolver.h"

#include <arpa/inet.h>
#include <fstream>
#include <netdb.h>
#include <sstream>
#include <strings.h>
#include <sys/socket.h>

namespace zd::zoltwire {

std::optional<std::string> SystemResolver::FirstAddress(const std::string& name) const
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    // With one socket type given, getaddrinfo does not repeat each address for every type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (name.empty() || ::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    std::optional<std::string> address;
    char text[INET_ADDRSTRLEN];
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (::inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
        address = text;
    ::freeaddrinfo(found);
    return address;
}

std::optional<std::string> HostsFileResolver::FirstAddress(const std::string& name) const
{
    // Opened anew on each call, so changes to the file are seen; a file that cannot be opened
    // yields no lines.
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
        // Without a # find returns npos, and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string address;
        if (!(words >> address))
            continue;
        in_addr parsed {};
        // Skips lines whose address is not IPv4, such as ::1, so a later line can still supply the
        // name.
        if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
            continue;
        for (std::string alias; words >> alias;) {
            if (::strcasecmp(alias.c_str(), name.c_str()) == 0)
                return address;
        }
    }
    return std::nullopt;
}

} // namespace zd::zoltwire
