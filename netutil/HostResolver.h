#pragma once
// Turns a scale's host name into its first IPv4 address. The older driver
// asks the system; tests give it a hosts file of their own instead, so that
// no test depends on DNS.
#include <optional>
#include <string>

namespace zd::zoltwire {

class HostResolver {
public:
    virtual ~HostResolver() = default;
    // The first IPv4 address of the name in dotted form, or none.
    virtual std::optional<std::string> FirstAddress(const std::string& name) const = 0;
};

// The system's resolver (hosts file, DNS, whatever the system is set up for).
class SystemResolver : public HostResolver {
public:
    std::optional<std::string> FirstAddress(const std::string& name) const override;
};

// Names from one file in the hosts-file format ("address name alias...",
// "#" starts a comment); names compare without regard to case. A missing
// file knows no names.
class HostsFileResolver : public HostResolver {
public:
    explicit HostsFileResolver(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> FirstAddress(const std::string& name) const override;

private:
    std::string path_;
};

} // namespace zd::zoltwire
