#pragma once
// ICMP echo to one address, tried a number of times and folded into one
// value. The progress lines go to out; their wording is read by people and
// kept as the suite has always printed it.
#include "IcmpSocket.h"

#include <cstdio>
#include <functional>
#include <netinet/in.h>

namespace zd::netutil {

struct ProbeContext {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    SocketOpener opener = SystemSocketOpener();
};

// The value when the ICMP sockets cannot be had at all, the counterpart of a
// socket layer that cannot be started.
inline constexpr int kNoSocketLayer = 255;

// NormalizeIP, then a strict dotted IPv4 address. A text made only of
// figures and dots that is no such address (a part above 255, too few
// parts) fails without asking the name service; anything else is looked up
// as a host name and its first IPv4 address is taken.
bool ResolveTarget(const char* address, in_addr* target);

// One echo request, waiting at most timeoutMs for its reply. 0 when the
// target answered, 1 otherwise (after an "error code:" line).
int PingOnce(const char* address, unsigned timeoutMs, const ProbeContext& context);

// Runs tryOnce count times and folds the outcomes: with flag the value is 0
// when any try was answered, else 1; without it 0 when every try was
// answered, else -1. Every try runs and prints its line.
int FoldTries(const char* address, int count, int flag, const std::function<int()>& tryOnce,
              std::FILE* out);

// The whole probe behind the exported function: kNoSocketLayer (with one
// line on context.err saying why) when no ICMP socket may be opened,
// otherwise the folded value of count calls of PingOnce.
int Probe(const char* address, int count, int timeoutMs, int flag, const ProbeContext& context);

} // namespace zd::netutil
