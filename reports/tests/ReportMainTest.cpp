// The report program's start: one copy per session, a database that will
// not open, and the main window shown.
#include "WindowFixture.h"

#include "common/SingleInstance.h"
#include "reports/ReportStartup.h"
#include "tests/support/RuntimeFolder.h"
#include "tests/support/SecondStart.h"

#include <QFile>

namespace zd::report::test {
namespace {

class ReportMainTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
    }
    zd::test::RuntimeFolder m_runtime;
};

TEST_F(ReportMainTest, TheStartShowsTheMainWindowAndASecondCopyEndsSilently)
{
    // This copy stays in scope to the end: the second start is refused because the first is still
    // running.
    ReportStartup first;
    ASSERT_TRUE(first.Main());
    ASSERT_NE(first.mainWindow(), nullptr);
    EXPECT_TRUE(first.mainWindow()->isVisible());
    EXPECT_EQ(first.mainWindow()->reportTree()->rootNode()->childCount(), 1);

    ReportStartup second;
    // The history is cleared first so that an empty one proves the second copy showed no box.
    MessageBoxes::clearHistory();
    EXPECT_FALSE(second.Main());
    EXPECT_EQ(second.mainWindow(), nullptr);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    first.mainWindow()->close();
}

TEST_F(ReportMainTest, ADatabaseThatWillNotOpenIsReportedAndNoWindowShows)
{
    // The file goes before Main() opens the databases; start() is not used here, as it expects the
    // opening to succeed.
    ASSERT_TRUE(QFile::remove(m_root.mainDb()));
    ReportStartup startup;
    EXPECT_FALSE(startup.Main());
    EXPECT_EQ(startup.mainWindow(), nullptr);
    ASSERT_FALSE(MessageBoxes::history().isEmpty());
    EXPECT_EQ(MessageBoxes::history().last().source, "OpenDatabases");
    EXPECT_EQ(MessageBoxes::history().last().title, "Report");
}

TEST_F(ReportMainTest, TheProgramEndsAtOnceWhileAnotherCopyRuns)
{
    // The test process takes the program's own lock by name, then starts the real program, which
    // has to give way. An empty string from the helper means no fault was found.
    SingleInstance running(QString::fromLatin1(ReportProgram::kInstanceLock));
    ASSERT_EQ(running.tryAcquire(), SingleInstance::Result::Acquired);
    EXPECT_EQ(zd::test::SecondStartFaults(QStringLiteral(REPORT_PROGRAM), m_runtime.path()), "");
}

} // namespace
} // namespace zd::report::test
