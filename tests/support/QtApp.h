#pragma once
// One QApplication for the window tests of a test program. The tests link
// gtest_main, which owns main(), so the application is made on first use and
// lives until the process ends.
class QApplication;

namespace zd::test {

// Makes the application on the offscreen platform (unless QT_QPA_PLATFORM
// names another) the first time and returns it every time.
QApplication* ensureApp();

// The same for a window test whose message boxes only log: every box answers
// with no button, and the history of boxes shown starts empty.
QApplication* ensureAppWithLoggedBoxes();

} // namespace zd::test
