// The window tests' driver of modal windows: an action that returns without
// closing its window must end the test with a failure, not hang it in the
// window's exec().
#include "tests/support/ModalDriver.h"
#include "tests/support/QtApp.h"

#include <QDialog>
#include <QElapsedTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Runs a modal dialog whose action leaves it open, as an action that stops at
// a failed ASSERT does; returns how exec() ended.
int ExecWithAnActionThatLeavesItOpen(bool& actionRan)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgLeftOpen"));
    zd::test::whenModal<QDialog>([&](QDialog*) { actionRan = true; }, 300ms);
    return dialog.exec();
}

TEST(ModalDriver, AnActionThatLeavesItsWindowOpenFailsTheTestInsteadOfHangingIt)
{
    zd::test::ensureApp();
    bool actionRan = false;
    int result = -1;
    QElapsedTimer clock;
    clock.start();
    EXPECT_NONFATAL_FAILURE(result = ExecWithAnActionThatLeavesItOpen(actionRan),
                            "a modal window was left open: dlgLeftOpen");
    EXPECT_TRUE(actionRan);
    EXPECT_EQ(result, QDialog::Rejected);
    // Well before the minute the default wait gives.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST(ModalDriver, AWindowTheActionClosedIsLeftAloneWhenItShowsAgainLater)
{
    zd::test::ensureApp();
    QDialog dialog;
    zd::test::whenModal<QDialog>([](QDialog* d) { d->accept(); }, 200ms);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Shown again by the test itself, past the wait: no failure, not closed.
    dialog.show();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

} // namespace
