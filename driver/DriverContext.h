// What the whole driver process shares: set by the entry before any scale
// thread starts and only read afterwards. The run log has its own lock.
#pragma once

#include "DoLog.h"

#include <memory>

namespace kvz {

struct DriverContext {
    bool logging = false;                // the command word ended in "L"
    std::unique_ptr<CDoLog> runLog;      // "TCPDriver.log", or none

    CDoLog* RunLog() const { return runLog.get(); }
};

} // namespace kvz
