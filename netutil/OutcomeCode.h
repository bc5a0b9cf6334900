#pragma once
// The code that ends a ping or a flush; it is printed in the progress lines,
// so its values are fixed.

namespace zd::netutil {

enum _ECcode {
    EC_SUCCESS = 0,
    EC_NO_HOST = 2,            // no address for the text, or the answer came from another address
    EC_NO_HANDLE = 4,          // the ICMP socket could not be opened
    EC_NO_MEMORY = 5,          // no memory for the reply buffer or the adapter list
    EC_TIMEOUT = 6,            // no echo reply within the time-out
    EC_NO_NETLINK = 8,         // the rtnetlink socket could not be opened
    EC_NO_INTERFACE_COUNT = 9, // the number of interfaces could not be read
    EC_FLUSH_FAILED = 10,      // flushing one adapter's neighbour entries failed
    EC_NO_ADAPTER_LIST = 11,   // the adapter list could not be read
    EC_NO_RIGHT = 12           // no right to change the neighbour table
};

} // namespace zd::netutil
