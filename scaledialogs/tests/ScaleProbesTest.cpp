#include "KitlibFixture.h"

#include "scaledialogs/ScaleProbes.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <map>

namespace zd::kitlib::test {
namespace {

using ScaleProbesTest = KitlibTest;

// Collects what the probes report.
struct Outcomes {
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
        QCoreApplication::processEvents();
    }
    std::map<int, bool> results;
    int reports = 0;
};

TEST_F(ScaleProbesTest, EachScaleIsProbedWithItsOwnArgumentListInTheRootsBinFolder)
{
    qputenv("KITLIB_FAKE_SILENT", "127.0.0.12");
    ScaleProbes probes;
    EXPECT_EQ(probes.program(), paths::join(m_root->binDir(), QStringLiteral("Echoprobe")));
    Outcomes outcomes(probes);
    probes.start(0, QStringLiteral("127.0.0.11"));
    probes.start(1, QStringLiteral("127.0.0.12"));
    probes.start(2, QStringLiteral("127.0.0.13"));
    EXPECT_EQ(probes.running(), 3);
    outcomes.waitForAll(probes);
    EXPECT_EQ(outcomes.results, (std::map<int, bool>{{0, true}, {1, false}, {2, true}}));
    EXPECT_EQ(probes.running(), 0);

    QStringList runs = probeRuns();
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
    outcomes.waitForAll(probes);
    EXPECT_EQ(probes.running(), 0);
    EXPECT_EQ(outcomes.reports, 0);
}

TEST_F(ScaleProbesTest, TheRealProgramAnswersForThisMachine)
{
    // The built reachability test against the loopback address. Without
    // ICMP rights it ends with a failure code, which the picker shows as no
    // answer, so only the outcome's arrival is certain.
    const QString real = QStringLiteral(ZD_BIN_DIR "/Echoprobe");
    if (!QFile::exists(real))
        GTEST_SKIP() << "Echoprobe is not built";
    ScaleProbes probes;
    probes.setProgram(real);
    Outcomes outcomes(probes);
    probes.start(4, QStringLiteral("127.0.0.1"));
    outcomes.waitForAll(probes);
    ASSERT_EQ(outcomes.results.size(), 1u);
    EXPECT_EQ(outcomes.results.begin()->first, 4);
}

} // namespace
} // namespace zd::kitlib::test
