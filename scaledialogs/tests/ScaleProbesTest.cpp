/*
 * Starts probe processes and checks what comes back from them: the answer for each index, the
 * running count and the recorded command lines. A small collector listens for the end of each
 * probe while it drives the event loop, without which no result would arrive. It therefore has to
 * be connected before the first probe is started. The last test uses the program from the build
 * and needs the right to send echo requests.
 */
#include "KitlibFixture.h"

#include "scaledialogs/ScaleProbes.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

#include <unistd.h>

namespace zd::kitlib::test {
namespace {

using ScaleProbesTest = KitlibTest;

// Collects what the probes report.
struct Outcomes {
    // The connected lambda keeps the address of this object, so it must not be copied or moved
    // while probes can still report. A second report for an index would overwrite the first in the
    // map, which is why reports are counted separately.
    explicit Outcomes(ScaleProbes& probes)
    {
        QObject::connect(&probes, &ScaleProbes::probeEnded,
                         [this](int index, bool answered) { results[index] = answered; ++reports; });
    }
    // Runs the event loop until every started probe has ended (a guard of
    // a minute keeps a broken probe from hanging the run).
    void waitForAll(ScaleProbes& probes)
    {
        QDeadlineTimer guard(60000);
        while (probes.running() > 0 && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // One more pass for events still queued when the count reached zero.
        QCoreApplication::processEvents();
    }
    std::map<int, bool> results;
    int reports = 0;
};

TEST_F(ScaleProbesTest, EachScaleIsProbedWithItsOwnArgumentListInTheRootsBinFolder)
{
    // Set before the probes start, since a child process gets its environment at its start. This
    // address is the one expected to go unanswered.
    qputenv("KITLIB_FAKE_SILENT", "127.0.0.12");
    ScaleProbes probes;
    EXPECT_EQ(probes.program(), paths::join(m_root->binDir(), QStringLiteral("Echoprobe")));
    Outcomes outcomes(probes);
    probes.start(0, QStringLiteral("127.0.0.11"));
    probes.start(1, QStringLiteral("127.0.0.12"));
    probes.start(2, QStringLiteral("127.0.0.13"));
    // Holds before the event loop has run once, so starting a probe must count it at once.
    EXPECT_EQ(probes.running(), 3);
    outcomes.waitForAll(probes);
    EXPECT_EQ(outcomes.results, (std::map<int, bool>{{0, true}, {1, false}, {2, true}}));
    EXPECT_EQ(probes.running(), 0);

    QStringList runs = probeRuns();
    // The probes run side by side and may be recorded in any order.
    runs.sort();
    const QString bin = QDir(m_root->binDir()).canonicalPath();
    EXPECT_EQ(runs, (QStringList{bin + QStringLiteral("|127.0.0.11|1|1500|0"),
                                 bin + QStringLiteral("|127.0.0.12|1|1500|0"),
                                 bin + QStringLiteral("|127.0.0.13|1|1500|0")}));
}

TEST_F(ScaleProbesTest, AProbeThatCannotStartNeverReports)
{
    ScaleProbes probes;
    probes.setProgram(m_root->file(QStringLiteral("bin/no-such-probe")));
    Outcomes outcomes(probes);
    probes.start(0, QStringLiteral("127.0.0.1"));
    // A failed start has to bring the running count back to zero by itself, or this call would
    // last the full minute.
    outcomes.waitForAll(probes);
    EXPECT_EQ(probes.running(), 0);
    EXPECT_EQ(outcomes.reports, 0);
}

// Whether this process may send ICMP echo requests: as root (raw
// sockets), or through ping sockets for a group in the kernel's range.
bool mayPing()
{
    if (::geteuid() == 0)
        return true;
    std::ifstream range("/proc/sys/net/ipv4/ping_group_range");
    // An empty range, like the kernel's default of 1 and 0: no group number is both at least 1 and
    // at most 0.
    long long low = 1;
    long long high = 0;
    if (!(range >> low >> high))
        return false;
    // The first call, with size 0, only returns how many groups there are. A failure gives -1,
    // which is turned into an empty list.
    std::vector<gid_t> groups(static_cast<size_t>(std::max(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<size_t>(std::max(0, count)));
    // The effective group need not be among the supplementary groups, so it is added by hand.
    groups.push_back(::getegid());
    return std::any_of(groups.begin(), groups.end(), [&](gid_t g) { return g >= low && g <= high; });
}

TEST_F(ScaleProbesTest, TheRealProgramAnswersForThisMachine)
{
    // The built reachability test against the loopback address, which
    // always answers an echo request.
    const QString real = QStringLiteral(ZD_BIN_DIR "/Echoprobe");
    ASSERT_TRUE(QFile::exists(real)) << "Echoprobe is built with the tests";
    if (!mayPing())
        GTEST_SKIP() << "this user may send no ICMP echo request (not root, group outside ping_group_range)";
    ScaleProbes probes;
    probes.setProgram(real);
    Outcomes outcomes(probes);
    // Index 4 without any probes 0 to 3: the number is the caller's own and comes back unchanged.
    probes.start(4, QStringLiteral("127.0.0.1"));
    outcomes.waitForAll(probes);
    EXPECT_EQ(outcomes.results, (std::map<int, bool>{{4, true}})) << "loopback answered";
}

} // namespace
} // namespace zd::kitlib::test
