#pragma once
// What a single-instance test checks of a program started while another copy
// holds its lock: it ends at once, normally, with status 0 and without a word.
#include <QString>

namespace zd::test {

// Starts the program with the runtime folder (where the locks lie) on the
// offscreen platform. Empty when it behaved; otherwise what went wrong. A
// copy that does not end (it would sit in its window) is killed after a
// long wait.
QString SecondStartFaults(const QString& program, const QString& runtimeFolder);

// The whole check: in a runtime folder of its own this process takes the
// lock `lockName` as the running copy would, then starts the program. Empty
// when the second copy behaved and the running one kept its lock.
QString SecondStartWhileHeldFaults(const QString& lockName, const QString& program);

} // namespace zd::test
