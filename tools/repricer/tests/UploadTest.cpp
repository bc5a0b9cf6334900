// The upload of the marked PLUs: the scale list built from the sections'
// departments and scales, the log line, the order of the two sends, and the
// real driver putting the saved records on simulated scales.
#include "RepricerFixture.h"

#include "ScaleSimulator.h"
#include "common/NumberBox.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/link/LinkContext.h"
#include "tools/repricer/MarkedPluUpload.h"
#include "tools/repricer/frmMain.h"

namespace repricertest {
namespace {

using zd::repricer::MarkedPluUpload;

// Fills the fixture's database with groups, sections, department links, scales and PLUs, then
// checks what the upload makes of the marked ones. List() looks at the scale list text alone; the
// tests that call Upload() pass in recording callbacks, so both the sends and the log can be
// compared. The last test goes through the real window and driver to a simulated scale, and so
// also touches the shared LinkContext.
class UploadTest : public RepricerTest {
protected:
    QString List()
    {
        // A missing plan is reported with EXPECT, since ASSERT cannot be used in a function that
        // returns a value. The placeholder text then makes the caller's comparison fail as well.
        const auto plan = MarkedPluUpload::BuildScaleList(program->connections);
        EXPECT_TRUE(plan.has_value()) << Shown();
        return plan ? plan->scaleList : QStringLiteral("<failed>");
    }
};

TEST_F(UploadTest, TwoPlusOfOneGroupGoToTheScaleOfTheirSection)
{
    AddMG(1, 1);
    AddSection(1);
    LinkDept(1, 1);
    AddScale(QStringLiteral("192.168.1.23"), 1);
    AddPlu(1001, 1, QString(), 3);
    AddPlu(1002, 1, QString(), 3);
    AddPlu(1003, 1);  // not marked
    // The port is 2000 plus the last part of the address, here 2000 + 23 = 2023. The marked PLUs
    // follow on the same line, and CR LF ends it.
    EXPECT_EQ(List(), QStringLiteral("192.168.1.23,2023,1001,1002\r\n"));
}

TEST_F(UploadTest, APluOfADepartmentInTwoSectionsGoesToTheScalesOfBoth)
{
    AddMG(1, 1);
    AddMG(2, 2);
    AddSection(1);
    AddSection(2);
    LinkDept(1, 1);
    LinkDept(2, 1);
    LinkDept(2, 2);
    AddScale(QStringLiteral("10.0.0.5"), 1);
    AddScale(QStringLiteral("10.0.0.6"), 2);
    AddScale(QStringLiteral("10.0.0.7"), 2);
    AddPlu(7, 1, QString(), 3);
    AddPlu(8, 2, QString(), 3);
    // Department 1 is linked to both sections, so PLU 7 is on all three lines. PLU 8 belongs to
    // department 2, which only section 2 has, so the scale of section 1 does not get it.
    EXPECT_EQ(List(), QStringLiteral("10.0.0.5,2005,7\r\n10.0.0.6,2006,7,8\r\n10.0.0.7,2007,7,8\r\n"));
}

TEST_F(UploadTest, SectionsWithoutScalesOrSalesAndScalesNotInUseGetNoLine)
{
    AddMG(1, 1);
    AddMG(2, 2);
    AddSection(1);   // sells group 1, no scales
    AddSection(2);   // scales, but sells group 2 only, which has no marked PLU
    AddSection(3);   // sells group 1, one scale in use, one not
    LinkDept(1, 1);
    LinkDept(2, 2);
    LinkDept(3, 1);
    AddScale(QStringLiteral("10.0.0.20"), 2);
    AddScale(QStringLiteral("10.0.0.30"), 3);
    AddScale(QStringLiteral("10.0.0.31"), 3, false);
    AddPlu(5, 1, QString(), 3);
    AddPlu(6, 3, QString(), 3);  // a group of no department
    // PLU 6 is marked, yet it only drops out of the list: a group without a department does not
    // make the build fail.
    EXPECT_EQ(List(), QStringLiteral("10.0.0.30,2030,5\r\n"));
}

TEST_F(UploadTest, AScaleWithoutADottedAddressIsLeftOutAndLogged)
{
    AddMG(1, 1);
    AddSection(1);
    LinkDept(1, 1);
    AddScale(QStringLiteral("scale-a"), 1);
    AddScale(QStringLiteral("10.0.0.9"), 1);
    AddPlu(5, 1, QString(), 3);
    QStringList sent;
    // Both callbacks append to one list, so the comparison below proves the order of the sends as
    // well as their text.
    MarkedPluUpload::Exchange exchange{[&](const QString& l) { sent << QStringLiteral("RZ:") + l; },
                                       [&](const QString& l) { sent << QStringLiteral("KVZ:") + l; }};
    ASSERT_TRUE(MarkedPluUpload::Upload(program->connections, program->log, exchange));
    EXPECT_EQ(sent, (QStringList{QStringLiteral("RZ:10.0.0.9,2009,5\r\n"), QStringLiteral("KVZ:10.0.0.9,2009,5\r\n")}));
    EXPECT_TRUE(LogText().contains(QStringLiteral("'scale-a'"))) << LogText().toStdString();
}

TEST_F(UploadTest, WithNothingMarkedNothingIsLoggedOrSent)
{
    AddMG(1, 1);
    AddSection(1);
    LinkDept(1, 1);
    AddScale(QStringLiteral("10.0.0.9"), 1);
    AddPlu(5, 1);
    int sent = 0;
    MarkedPluUpload::Exchange exchange{[&](const QString&) { ++sent; }, [&](const QString&) { ++sent; }};
    // Having nothing to do counts as success, so true alone does not tell that something was sent.
    ASSERT_TRUE(MarkedPluUpload::Upload(program->connections, program->log, exchange));
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(LogText().contains(QStringLiteral("g_dllKVZ.WRFPLU")));
}

TEST_F(UploadTest, MarkedPlusThatNoScaleSellsAreLoggedWithAnEmptyListAndNotSent)
{
    AddMG(1, 1);
    AddPlu(5, 1, QString(), 3);
    int sent = 0;
    MarkedPluUpload::Exchange exchange{[&](const QString&) { ++sent; }, [&](const QString&) { ++sent; }};
    ASSERT_TRUE(MarkedPluUpload::Upload(program->connections, program->log, exchange));
    EXPECT_EQ(sent, 0);
    // The blank after the method name is part of the match: the list follows it, and here the list
    // is empty. This log line sets the case apart from the one with nothing marked, which writes
    // none.
    EXPECT_TRUE(LogText().contains(QStringLiteral("g_dllKVZ.WRFPLU "))) << LogText().toStdString();
}

// The whole way: a price saved in the window, its record rebuilt, and the
// window's own data-exchange object putting it on a simulated scale.
TEST_F(UploadTest, ASavedPriceReachesTheSimulatedScaleAndItsMarkIsCleared)
{
    qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "2");
    ASSERT_TRUE(root.installProgram(QStringLiteral("KVZ")));
    scalesim::ScaleSimulator sim;
    std::string error;
    // The simulator has to be listening before the window uploads, because the real driver
    // connects to its address.
    ASSERT_TRUE(sim.start({61}, &error)) << error;
    const QString ip = QString::fromStdString(scalesim::ScaleSimulator::address(61));
    AddMG(1, 1);
    AddSection(1);
    LinkDept(1, 1);
    AddScale(ip, 1);
    AddPlu(1001, 1);
    AddPlu(1002, 1);
    // The context is shared beyond this test, so the flag is set back to false at the end.
    zd::zoltlink::LinkContext::current().HideResultFlag = true;

    {
        zd::repricer::frmMain w(*program);
        w.load();
        w.txtQueryByPLUNo->setValue(1001);
        w.QueryPLUForEditor();
        w.txtPrice->setValue(3.75);
        w.Update();
        // Only the saved PLU is marked. PLU 1002 stays unmarked, which is why exactly one record
        // is expected on the scale.
        ASSERT_EQ(Marked(), QList<int>{1001});
        w.Upload();
    }

    const std::vector<std::string> onScale = sim.recordsHex(61, 0x25);
    ASSERT_EQ(onScale.size(), 1u);
    // Both sides are hex texts: what the scale holds must equal the record that the save stored in
    // the PLU's row.
    EXPECT_EQ(QString::fromStdString(onScale.front()), Column(1001, "KVZBinData").toString());
    EXPECT_TRUE(Marked().isEmpty());
    // The expected port is worked out from the simulator's address by the same rule, 2000 plus its
    // last part.
    EXPECT_TRUE(LogText().contains(QStringLiteral("g_dllKVZ.WRFPLU %1,%2,1001\r\n").arg(ip).arg(2000 + ip.section(u'.', -1).toInt())))
        << LogText().toStdString();
    if (zd::zoltlink::LinkContext::current().resultWindow)
        delete zd::zoltlink::LinkContext::current().resultWindow.data();
    zd::zoltlink::LinkContext::current().HideResultFlag = false;
    sim.stopAll();
}

} // namespace
} // namespace repricertest
