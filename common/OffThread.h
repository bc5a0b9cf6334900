#pragma once
// Blocking work (a network transfer) run on a thread of its own while the
// calling thread's event loop keeps its windows alive; the call returns when
// the work is done. Without an application object the work runs in place.
#include <functional>

namespace zd {

void RunOffThread(const std::function<void()>& work);

} // namespace zd
