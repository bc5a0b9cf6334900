#pragma once
// The ping library's exports, called by name with C linkage.

#if defined(__GNUC__)
#define ZOLTPROBE_EXPORT __attribute__((visibility("default")))
#else
#define ZOLTPROBE_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Sends count ICMP echo requests to address (dotted IPv4, leading zeros
// allowed, or a host name), waiting timeout milliseconds for each reply,
// and prints one line per try on standard output. With flag not 0 the result
// is 0 when any try was answered, else 1; with flag 0 it is 0 when every try
// was answered, else -1. 255 when no ICMP socket may be opened (one line on
// standard error says which right is missing); nothing is sent then.
ZOLTPROBE_EXPORT int zoltprobe(const char* address, int count, int timeout, int flag);

// Flushes the learned IPv4 neighbour (ARP) entries of every adapter and
// prints its progress on standard output. Returns 0 on success, else the
// code of the step that failed; without the right to change the neighbour
// table (CAP_NET_ADMIN) it changes nothing and returns 12.
ZOLTPROBE_EXPORT int ClearArp(void);

#ifdef __cplusplus
}
#endif
