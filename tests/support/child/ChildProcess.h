#pragma once
// Runs a function or a program in a forked child with its output captured,
// optionally inside a network namespace of its own (gone when the child
// ends) and without any privilege, so that tests can change sysctls and
// neighbour tables without touching the machine's own.
#include <functional>
#include <string>
#include <vector>

namespace zd::test {

struct ChildOptions {
    bool ownNetworkNamespace = false; // with its loopback up
    std::string pingGroupRange;       // for the child's namespace; empty keeps it
    bool asNobody = false;            // uid and gid 65534, no capabilities
    std::string workingFolder;
    // Runs inside the child after the namespace is made and before the
    // privileges are dropped; a non-zero value fails the child's set-up.
    std::function<int()> prepare;
};

struct ChildResult {
    bool skipped = false;   // the set-up was not possible here (reason in out)
    bool timedOut = false;  // killed by the safety limit
    int status = -1;        // exit status 0..255, or -1 when killed
    std::string out;
    std::string err;
};

ChildResult RunInChild(const ChildOptions& options, const std::function<int()>& body);
ChildResult RunProgram(const ChildOptions& options, const std::vector<std::string>& argv);

// Root passes every permission check, so what permissions refuse must be
// tried by someone else: as root, the attempt runs in a child as an ordinary
// user (uid and gid 65534) that owns the given paths (links themselves, not
// what they name); otherwise it runs here. The attempt returns its faults,
// "" for none; what comes back are those faults, or why the child could not
// make the attempt.
std::string AttemptAsOrdinaryUser(const std::vector<std::string>& owned, const std::function<std::string()>& attempt);

// Runs a tool such as ip(8) from the child, its output going to the child's
// own output. The exit status, or 127 when the tool cannot be started.
int RunTool(const std::vector<std::string>& argv);

} // namespace zd::test
