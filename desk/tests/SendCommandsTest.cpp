// The communication commands on the store tree's selection: the scale lists
// they hand to the data-exchange object, in which order, what they log and
// what they delete, against a real main database.
#include "SendFixture.h"

#include "desk/send/ScaleCommands.h"

namespace zd::desk::sendtest {
namespace {

using Q = SendQuestions::Question;

// Each test scripts the picker and the questions, runs one command and compares link.calls with
// the exact list text expected. That comparison covers the method names, their order and each
// CRLF, so a change in how a list is built shows up here as a changed string.
class SendCommandsTest : public SendTest {
protected:
    // Department 5 with main group 50 (PLUs 10, 1, 2) and department 6 with
    // main group 60 (no PLUs). Section 1 is linked to department 5 and holds
    // the used scale 192.168.0.21 and an unused one; section 2 is linked to
    // departments 6 and 5 and holds 192.168.0.22; section 3 is linked to no
    // department and holds 192.168.0.23.
    void SetUp() override
    {
        // The base SetUp has to run first because it opens the main database that the inserts
        // below write to.
        SendTest::SetUp();
        AddMG(50, 5);
        AddMG(60, 6);
        // The PLUs go in as 10, 1, 2 so that the expected 1,2,10 can only come from a numeric
        // sort: insertion order would give 10,1,2 and a text sort 1,10,2.
        for (int plu : {10, 1, 2})
            AddPlu(plu, 50);
        AddSection(1);
        AddSection(2);
        AddSection(3);
        LinkDept(1, 5);
        // Department 6 is linked before department 5, and the store test expects "6,5" for this
        // section. Swapping these two lines would change the order that test sees.
        LinkDept(2, 6);
        LinkDept(2, 5);
        AddScale(QStringLiteral("192.168.0.21"), 1);
        AddScale(QStringLiteral("192.168.0.99"), 1, false);
        AddScale(QStringLiteral("192.168.0.22"), 2);
        AddScale(QStringLiteral("192.168.0.23"), 3);
    }

    // Built from the fixture's services, which the base class has already constructed. The test
    // with the unknown column changes services.pluMgColumn after this point and relies on the
    // change reaching the commands.
    ScaleCommands commands{services};
};

TEST_F(SendCommandsTest, SendByDeptOnAMainGroupSendsItsPlusToTheUsedScalesOfItsDepartment)
{
    // Department 5 is linked to sections 1 and 2, so .21 and .22 qualify. The scale .99 is in
    // section 1 but unused, and .23 sits in a section without departments.
    const auto outcome = commands.SendPLUByDept(NodeSelection::mainGroup(50, 5));
    const QString list = QStringLiteral("192.168.0.21,2021,1,2,10\r\n192.168.0.22,2022,1,2,10\r\n");
    // The same list goes out twice, to the RZ7700 method first and then to the plain one.
    // Comparing whole vectors also fails on an extra call or a swapped order.
    EXPECT_EQ(link.calls, (std::vector<Call>{C("WRFRZ7700PLU", list), C("WRFPLU", list)}));
    EXPECT_TRUE(outcome.exchanged);
    EXPECT_TRUE(picker.asked.empty());
}

TEST_F(SendCommandsTest, SendByDeptOnADepartmentNamesTheDepartmentOnEveryLine)
{
    commands.SendPLUByDept(NodeSelection::dept(6));
    // Only section 2 is linked to department 6, so one scale remains. The line ends in the
    // department number 6, not in PLU numbers, and that is why the ByDept methods are the ones
    // called.
    const QString list = QStringLiteral("192.168.0.22,2022,6\r\n");
    EXPECT_EQ(link.calls, (std::vector<Call>{C("WRFRZ7700PLUByDept", list), C("WRFPLUByDept", list)}));
}

TEST_F(SendCommandsTest, SendByDeptOnTheStoreGivesEveryUsedScaleTheDepartmentsOfItsOwnSection)
{
    commands.SendPLUByDept(NodeSelection::store(1));
    // Section 3 is linked to no department: its scale gets no line.
    const QString list = QStringLiteral("192.168.0.21,2021,5\r\n192.168.0.22,2022,6,5\r\n");
    EXPECT_EQ(link.calls, (std::vector<Call>{C("WRFRZ7700PLUByDept", list), C("WRFPLUByDept", list)}));
}

TEST_F(SendCommandsTest, SendByDeptCallsNothingWithoutASelectionOrALinkedScale)
{
    // Department 7 gets a main group and a PLU but no section. The empty result is therefore due
    // to the missing scale, not to a lack of PLUs.
    AddMG(70, 7);
    AddPlu(700, 70);
    commands.SendPLUByDept(NodeSelection::none());
    commands.SendPLUByDept(NodeSelection::dept(7));
    commands.SendPLUByDept(NodeSelection::mainGroup(70, 7));
    EXPECT_TRUE(link.calls.empty());
    // This holds only because SetUp clears the message box history: having nothing to send must
    // not open a box either.
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

// One selected node with what is expected for it. pickerDept is the department the picker must be
// opened with: -1 for the whole store, and unset when nothing is selected, which is a different
// value from -1.
struct PickedCase {
    const char* name;
    NodeSelection node;
    std::optional<int> pickerDept;
    std::vector<Call> calls;
    // GoogleTest uses this to print a parameter, so a failure shows the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const PickedCase& c, std::ostream* os) { *os << c.name; }
};

class SendByScaleTest : public SendCommandsTest, public ::testing::WithParamInterface<PickedCase> {};

// Neither address is in the SCALE rows of SetUp. The expected lines thus depend on the picked
// addresses alone, with ports 2025 and 2030 taken from their last numbers.
const QString kTwoPicked = QStringLiteral("192.168.1.25;192.168.1.30");

// The kind of node decides both the method pair and the tail of each line: nothing for the store,
// the department number for a department, the sorted PLU numbers for a main group. Main group 60
// has no PLUs, so its lines end after the port but are still sent.
INSTANTIATE_TEST_SUITE_P(
    Nodes, SendByScaleTest,
    ::testing::Values(
        PickedCase{"StoreSendsEveryPlu", NodeSelection::store(1), -1,
                   {C("WRFRZ7700ALLPLU", "192.168.1.25,2025\r\n192.168.1.30,2030\r\n"),
                    C("WRFALLPLU", "192.168.1.25,2025\r\n192.168.1.30,2030\r\n")}},
        PickedCase{"DepartmentSendsByDepartment", NodeSelection::dept(5), 5,
                   {C("WRFRZ7700PLUByDept", "192.168.1.25,2025,5\r\n192.168.1.30,2030,5\r\n"),
                    C("WRFPLUByDept", "192.168.1.25,2025,5\r\n192.168.1.30,2030,5\r\n")}},
        PickedCase{"MainGroupSendsItsPlus", NodeSelection::mainGroup(50, 5), 5,
                   {C("WRFRZ7700PLU", "192.168.1.25,2025,1,2,10\r\n192.168.1.30,2030,1,2,10\r\n"),
                    C("WRFPLU", "192.168.1.25,2025,1,2,10\r\n192.168.1.30,2030,1,2,10\r\n")}},
        PickedCase{"MainGroupWithoutPlusSendsAddressAndPortAlone", NodeSelection::mainGroup(60, 6), 6,
                   {C("WRFRZ7700PLU", "192.168.1.25,2025\r\n192.168.1.30,2030\r\n"),
                    C("WRFPLU", "192.168.1.25,2025\r\n192.168.1.30,2030\r\n")}},
        PickedCase{"NothingSelectedSendsNothing", NodeSelection::none(), std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SendByScaleTest, PickedScalesGetTheListOfTheSelectedNode)
{
    picker.answer = kTwoPicked.split(QLatin1Char(';'));
    commands.SendPLUByScale(GetParam().node);
    // A fatal check, because asked[0] below would read past the end of an empty vector. The picker
    // is expected once for every node, even when nothing is selected.
    ASSERT_EQ(picker.asked.size(), 1u);
    EXPECT_EQ(picker.asked[0].deptId, GetParam().pickerDept);
    EXPECT_TRUE(picker.asked[0].multiSelect);
    EXPECT_EQ(link.calls, GetParam().calls);
}

// Runs over the same nodes as the test above. An empty answer is how the picker reports a cancel,
// and both commands must open it before they stop, hence two entries in asked.
TEST_P(SendByScaleTest, ACancelledPickerSendsNothing)
{
    picker.answer.clear();
    commands.SendPLUByScale(GetParam().node);
    commands.SyncPLUFromPCtoScale(GetParam().node);
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(picker.asked.size(), 2u);
}

TEST_F(SendCommandsTest, PickedAddressesReachTheListInTheirPlainFormOrNotAtAll)
{
    picker.answer = {QStringLiteral("192.168.001.021"), QStringLiteral("10.0.0.300"),
                     QStringLiteral("10.0.0.5;reboot"), QStringLiteral(" 10.0.0.7 ")};
    commands.SendPLUByScale(NodeSelection::store(1));
    const QString list = QStringLiteral("192.168.1.21,2021\r\n10.0.0.7,2007\r\n");
    EXPECT_EQ(link.calls, (std::vector<Call>{C("WRFRZ7700ALLPLU", list), C("WRFALLPLU", list)}));
    EXPECT_TRUE(LogText().contains(QStringLiteral("]  Not a scale address, left out of the scale list: 10.0.0.5;reboot")));

    // With the only picked address refused the list is empty, and then neither method may be
    // called at all. The recorder is cleared first so that the calls above do not count.
    link.calls.clear();
    picker.answer = {QStringLiteral("10.0.0.300")};
    commands.SendPLUByScale(NodeSelection::store(1));
    EXPECT_TRUE(link.calls.empty());
}

TEST_F(SendCommandsTest, SyncCallsTheFourMethodsInOrderWithTheResultWindowShown)
{
    picker.answer = {QStringLiteral("192.168.0.21")};
    commands.SyncPLUFromPCtoScale(NodeSelection::mainGroup(50, 5));
    const QString plus = QStringLiteral("192.168.0.21,2021,1,2,10\r\n");
    // S() expects the hide flag to be false, so each of the four calls must leave the result
    // window visible. All four get the identical list.
    EXPECT_EQ(link.calls, (std::vector<Call>{S("SyncKVZPLU", plus), S("SyncFTPIngred", plus), S("SyncFTPSPM", plus),
                                             S("SyncFTPPLU", plus)}));
    EXPECT_EQ(picker.asked[0].deptId, 5);

    // The recorder keeps adding to calls, so it is emptied before the second sync. The picker's
    // answer stays in place and serves again.
    link.calls.clear();
    commands.SyncPLUFromPCtoScale(NodeSelection::dept(6));
    // For a department the line carries its number 6, but the four methods stay the same.
    // SendPLUByScale, in contrast, switches to other methods for a department.
    const QString depts = QStringLiteral("192.168.0.21,2021,6\r\n");
    EXPECT_EQ(link.calls, (std::vector<Call>{S("SyncKVZPLU", depts), S("SyncFTPIngred", depts),
                                             S("SyncFTPSPM", depts), S("SyncFTPPLU", depts)}));
    EXPECT_TRUE(LogText().contains(QStringLiteral("]  g_dllKVZ.SyncPLUFromPCtoScale ") + plus));
    EXPECT_TRUE(LogText().contains(QStringLiteral("]  g_dllKVZ.SyncPLUFromPCtoScale ") + depts));
}

TEST_F(SendCommandsTest, SyncWithNothingSelectedSyncsNothing)
{
    // The picker does return a scale here, so the missing selection alone must stop the sync,
    // before anything is logged.
    picker.answer = {QStringLiteral("192.168.0.21")};
    commands.SyncPLUFromPCtoScale(NodeSelection::none());
    EXPECT_TRUE(link.calls.empty());
    EXPECT_FALSE(LogText().contains(QStringLiteral("SyncPLUFromPCtoScale")));
}

TEST_F(SendCommandsTest, DeleteAllOnScalesLogsTheListAndDeletesInTheDatabaseOnlyWhenAsked)
{
    AddDiscount(1);
    picker.answer = {QStringLiteral("192.168.0.21"), QStringLiteral("192.168.0.22")};
    // Answers are taken in order: Yes to deleting on the scales, No to deleting in the database.
    questions.answers = {true, false};
    auto outcome = commands.DelAllPLUByScale();
    const QString list = QStringLiteral("192.168.0.21,2021\r\n192.168.0.22,2022\r\n");
    EXPECT_EQ(link.calls, (std::vector<Call>{C("DELFPLU", list)}));
    EXPECT_EQ(questions.asked, (std::vector<Q>{Q::ConfirmDeleteAllPLU, Q::DeletePLUFromDB}));
    // Deleting everything is not tied to a department, so the picker is opened with -1, as it is
    // for the store node.
    EXPECT_EQ(picker.asked[0].deptId, -1);
    EXPECT_TRUE(picker.asked[0].multiSelect);
    EXPECT_FALSE(outcome.deletedFromDb);
    EXPECT_EQ(PluNumbers(), (QList<int>{1, 2, 10}));
    // The whole list, line breaks and all, after the fixed text.
    EXPECT_TRUE(LogText().contains(QStringLiteral("]  g_dllKVZ.DELFPLU ") + list));

    // The second run uses the picker answer set above and differs only in the Yes to the database
    // question, so the emptied PLU table can be put down to that answer.
    questions.answers = {true, true};
    outcome = commands.DelAllPLUByScale();
    EXPECT_TRUE(outcome.deletedFromDb);
    EXPECT_TRUE(PluNumbers().isEmpty());
    // The discount row of PLU 1 outlives the PLU: the delete covers the PLU table and leaves
    // DISCOUNT as it is.
    EXPECT_EQ(DiscountRows(), 1);
}

TEST_F(SendCommandsTest, DeleteAllStopsAtNoAndAfterACancelledPickerStillAsksAboutTheDatabase)
{
    // The first No ends the command before the picker opens. Each further part of this test clears
    // questions.asked so that its comparison sees only its own questions.
    questions.answers = {false};
    commands.DelAllPLUByScale();
    EXPECT_TRUE(picker.asked.empty());

    // Cancelled picker, No: nothing is sent and nothing deleted.
    questions.asked.clear();
    questions.answers = {true, false};
    picker.answer.clear();
    auto outcome = commands.DelAllPLUByScale();
    EXPECT_EQ(questions.asked, (std::vector<Q>{Q::ConfirmDeleteAllPLU, Q::DeletePLUFromDB}));
    // Exchanged and deletedFromDb are independent results. Here both are false, while further down
    // the database is emptied although no scale was reached.
    EXPECT_FALSE(outcome.exchanged);
    EXPECT_FALSE(outcome.deletedFromDb);
    EXPECT_EQ(PluNumbers(), (QList<int>{1, 2, 10}));
    EXPECT_TRUE(link.calls.empty());

    // Cancelled picker, Yes: the PC's table is emptied, no scale is touched.
    questions.asked.clear();
    questions.answers = {true, true};
    outcome = commands.DelAllPLUByScale();
    EXPECT_EQ(questions.asked, (std::vector<Q>{Q::ConfirmDeleteAllPLU, Q::DeletePLUFromDB}));
    EXPECT_FALSE(outcome.exchanged);
    EXPECT_TRUE(outcome.deletedFromDb);
    EXPECT_TRUE(PluNumbers().isEmpty());
    EXPECT_TRUE(link.calls.empty());
}

TEST_F(SendCommandsTest, AColumnTheSchemaDoesNotKnowIsReportedAndNothingIsSent)
{
    // The column name comes from the settings in services and cannot be bound as a query
    // parameter. An unknown name must end in exactly one report, no call to the link and an
    // unchanged PLU table.
    services.pluMgColumn = QStringLiteral("PLU_MG; DROP TABLE PLU");
    commands.SendPLUByDept(NodeSelection::mainGroup(50, 5));
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(reporter.reportCount(), 1);
    EXPECT_EQ(PluNumbers(), (QList<int>{1, 2, 10}));
}

} // namespace
} // namespace zd::desk::sendtest
