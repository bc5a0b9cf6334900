// The selection panel's sending rules and its records, and the editor's
// Upload, against a real main database.
#include "SendFixture.h"

#include "scaledialogs/ScaleListBuilder.h"
#include "desk/send/SelectedPlus.h"
#include "desk/send/SelectionSending.h"

#include <QStandardItemModel>

namespace zd::desk::sendtest {
namespace {

using Q = SendQuestions::Question;

// Builds a PLU record of 79 fields, all empty except the two that SelectedPlus reads: field 0 for
// the PLU number and field 7 for the main group. Row(8, 20) thus has "8" at 0 and "20" at 7, and
// entries() must return the pair 8 and 20.
QStringList Row(int plu, int mg)
{
    QStringList values;
    for (int i = 0; i < 79; ++i)
        values << QString();
    values[0] = QString::number(plu);
    values[7] = QString::number(mg);
    return values;
}

class SendSelectionTest : public SendTest {
protected:
    // Main group 10 in department 1, linked to section 1 (scales .25 used,
    // .26 not used); main group 20 in department 2, linked to sections 1 and
    // 2 (scale .30); main group 30 in department 3, linked to no section.
    void SetUp() override
    {
        SendTest::SetUp();
        AddMG(10, 1);
        AddMG(20, 2);
        AddMG(30, 3);
        for (int plu : {5, 7})
            AddPlu(plu, 10);
        AddPlu(8, 20);
        AddPlu(9, 30);
        AddSection(1);
        AddSection(2);
        LinkDept(1, 1);
        // The arguments are section, then department. Department 2 belongs to both sections, so
        // one PLU of it must reach scales in two places.
        LinkDept(1, 2);
        LinkDept(2, 2);
        AddScale(QStringLiteral("192.168.1.25"), 1);
        AddScale(QStringLiteral("192.168.1.26"), 1, false);
        AddScale(QStringLiteral("192.168.1.30"), 2);
    }

    // Keeps the order given. The expected lists rely on that, because the selection is sent in its
    // own order and not sorted.
    QList<SelectedPlu> Plus(std::initializer_list<std::pair<int, int>> plus)
    {
        QList<SelectedPlu> out;
        for (const auto& [plu, mg] : plus)
            out << SelectedPlu{plu, mg};
        return out;
    }

    SelectionSending sending{services};
};

TEST_F(SendSelectionTest, SendByScaleGivesEveryPickedScaleTheWholeSelection)
{
    picker.answer = {QStringLiteral("192.168.1.25"), QStringLiteral("192.168.1.30")};
    sending.SendByScale(Plus({{5, 10}, {7, 10}}));
    const QString list = QStringLiteral("192.168.1.25,2025,5,7\r\n192.168.1.30,2030,5,7\r\n");
    EXPECT_EQ(link.calls, (std::vector<Call>{C("WRFRZ7700PLU", list), C("WRFPLU", list)}));
    ASSERT_EQ(picker.asked.size(), 1u);
    // A selection may mix departments, so the picker is opened with -1 and not with the department
    // of one PLU.
    EXPECT_EQ(picker.asked[0].deptId, -1);
    EXPECT_TRUE(picker.asked[0].multiSelect);
}

// The two ways to send nothing differ: an empty selection stops before the picker opens, a
// cancelled picker stops after it.
TEST_F(SendSelectionTest, SendByScaleWithAnEmptySelectionOrNoPickedScaleSendsNothing)
{
    picker.answer = {QStringLiteral("192.168.1.25")};
    sending.SendByScale({});
    EXPECT_TRUE(picker.asked.empty());
    picker.answer.clear();
    sending.SendByScale(Plus({{5, 10}}));
    EXPECT_TRUE(link.calls.empty());
}

TEST_F(SendSelectionTest, SendByDeptSendsEachSectionTheSelectedPlusOfItsDepartmentsToItsUsedScales)
{
    // PLU 8 is given before PLU 5, and the first line ends in 8,5, so the order of selection is
    // kept. PLU 8 also appears for section 2, which takes department 2 as well.
    sending.SendByDept(Plus({{8, 20}, {9, 30}, {5, 10}}));
    // Section 1 takes departments 1 and 2, section 2 only department 2; the
    // unused scale .26 and the PLU of department 3 (no section) are left out.
    const QString list = QStringLiteral("192.168.1.25,2025,8,5\r\n192.168.1.30,2030,8\r\n");
    EXPECT_EQ(link.calls, (std::vector<Call>{C("WRFRZ7700PLU", list), C("WRFPLU", list)}));
    EXPECT_TRUE(LogText().contains(QStringLiteral("]  g_dllKVZ.WRFPLU ") + list));
    EXPECT_TRUE(picker.asked.empty());
}

TEST_F(SendSelectionTest, SendByDeptWithNoQualifyingPluLogsAnEmptyListAndSendsNothing)
{
    // PLU 9 belongs to department 3, which has no section, so no line is built. The log entry is
    // still written, with nothing between the method name and the line break, but the link is not
    // called.
    sending.SendByDept(Plus({{9, 30}}));
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(LogText().contains(QStringLiteral("]  g_dllKVZ.WRFPLU \r\n")));
}

TEST_F(SendSelectionTest, DeleteByScaleDeletesOnThePickedScalesAndInTheDatabaseWhenAsked)
{
    AddDiscount(5);
    picker.answer = {QStringLiteral("192.168.1.25"), QStringLiteral("192.168.1.30")};
    questions.answers = {true, true};
    const auto outcome = sending.DelByScale(Plus({{5, 10}, {7, 10}}));
    const QString list = QStringLiteral("192.168.1.25,2025,5,7\r\n192.168.1.30,2030,5,7\r\n");
    // Deleting uses a single method, so there is one call here and not the pair that sending
    // makes.
    EXPECT_EQ(link.calls, (std::vector<Call>{C("DELRPLU", list)}));
    EXPECT_TRUE(LogText().contains(QStringLiteral("]  g_dllKVZ.DELRPLU ") + list));
    EXPECT_EQ(questions.asked, (std::vector<Q>{Q::ConfirmDelete, Q::DeletePLUFromDB}));
    EXPECT_TRUE(outcome.deletedFromDb);
    // Only the selected PLUs 5 and 7 go. The other two stay, and so does the discount row of PLU
    // 5.
    EXPECT_EQ(PluNumbers(), (QList<int>{8, 9}));
    EXPECT_EQ(DiscountRows(), 1);
}

// One way of leaving the PLUs in the database: the scripted answers, the picked scales, the
// questions that may be asked, and whether the link is called at all.
struct DeleteCase {
    const char* name;
    std::deque<bool> answers;
    QStringList picked;
    std::vector<Q> asked;
    bool deletedOnScales;
    friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }
};

class DeleteByScaleTest : public SendSelectionTest, public ::testing::WithParamInterface<DeleteCase> {};

// In the cancelled case the second Yes is never taken: without a picked scale the command ends
// before the database question. DelAllPLUByScale behaves differently and still asks it after a
// cancelled picker.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteByScaleTest,
    ::testing::Values(DeleteCase{"NoToTheFirstQuestion", {false}, {"192.168.1.25"}, {Q::ConfirmDelete}, false},
                      DeleteCase{"CancelledPicker", {true, true}, {}, {Q::ConfirmDelete}, false},
                      DeleteCase{"NoToTheDatabase", {true, false}, {"192.168.1.25"},
                                 {Q::ConfirmDelete, Q::DeletePLUFromDB}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(DeleteByScaleTest, ThePlusStayInTheDatabase)
{
    picker.answer = GetParam().picked;
    // Assigns a copy, so taking answers from the queue does not alter the shared parameter.
    questions.answers = GetParam().answers;
    const auto outcome = sending.DelByScale(Plus({{5, 10}}));
    EXPECT_EQ(questions.asked, GetParam().asked);
    EXPECT_EQ(!link.calls.empty(), GetParam().deletedOnScales);
    EXPECT_FALSE(outcome.deletedFromDb);
    EXPECT_EQ(PluNumbers(), (QList<int>{5, 7, 8, 9}));
}

TEST_F(SendSelectionTest, UploadSendsTheEditorsPluAndNothingForNumberZero)
{
    picker.answer = {QStringLiteral("192.168.1.25"), QStringLiteral("192.168.1.30")};
    // Number 0 still opens the picker, which returns two scales, but nothing is sent to them.
    sending.UploadPLU(0);
    EXPECT_EQ(picker.asked.size(), 1u);
    EXPECT_TRUE(link.calls.empty());

    // PLU 12 is not among the rows SetUp adds, so the list is built from the number passed in.
    sending.UploadPLU(12);
    const QString list = QStringLiteral("192.168.1.25,2025,12\r\n192.168.1.30,2030,12\r\n");
    EXPECT_EQ(link.calls, (std::vector<Call>{C("WRFRZ7700PLU", list), C("WRFPLU", list)}));
}

TEST(SendScaleListTest, PortIsTwoThousandPlusTheLastNumberOfTheAddress)
{
    EXPECT_EQ(kitlib::ScaleListBuilder::ScalePort(QStringLiteral("192.168.1.25")), 2025);
    // The last number is added, not appended as digits: 2000 + 201 = 2201.
    EXPECT_EQ(kitlib::ScaleListBuilder::ScalePort(QStringLiteral("127.0.0.201")), 2201);
    EXPECT_EQ(kitlib::ScaleListBuilder::ItemsPart({}), QString());
    // The text starts with its own comma, so it can be put straight after the port. An empty item
    // list gives an empty text, and the line then ends after the port.
    EXPECT_EQ(kitlib::ScaleListBuilder::ItemsPart({1, 2, 10}), QStringLiteral(",1,2,10"));
    kitlib::ScaleListBuilder list;
    EXPECT_TRUE(list.AddLine(QStringLiteral("192.168.0.21"), QStringLiteral(",1")));
    // An address containing a line break would otherwise turn into a second scale's line. It is
    // refused as a whole: AddLine returns false, the text stays as it was and the entry is counted
    // in skipped().
    EXPECT_FALSE(list.AddLine(QStringLiteral("192.168.0.21,2021,9\r\n10.0.0.1")));
    EXPECT_EQ(list.text(), QStringLiteral("192.168.0.21,2021,1\r\n"));
    EXPECT_EQ(list.skipped().size(), 1);
}

TEST(SendSelectedPlusTest, APluIsCollectedOnceAndRemovedByPosition)
{
    SelectedPlus selection;
    // Add returns how many records were new. The repeated 5 is not counted, which gives 2. In the
    // next call 7 is already there and only 8 is added, which gives 1.
    EXPECT_EQ(selection.Add({Row(5, 10), Row(7, 10), Row(5, 10)}), 2);
    EXPECT_EQ(selection.Add({Row(7, 10), Row(8, 20)}), 1);
    EXPECT_EQ(selection.count(), 3);
    EXPECT_EQ(selection.values(2), Row(8, 20));
    ASSERT_EQ(selection.entries().size(), 3);
    EXPECT_EQ(selection.entries()[2].mainGroup, 20);

    // Positions refer to the list before the call. From 5, 7, 8 the positions 2 and 0 remove 8 and
    // 5 and leave 7. The repeated 2 and the 9 beyond the end have no effect. Removing 0 first
    // without allowing for the shift would miss the 8.
    selection.Remove({2, 0, 2, 9});
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.entries()[0].pluNo, 7);
    selection.RemoveAll();
    EXPECT_TRUE(selection.isEmpty());
}

TEST(SendSelectedPlusTest, RecordsLiveInTheGridsModelAndItsColumnsStay)
{
    SelectedPlus selection;
    selection.Add({Row(5, 10)});
    QStandardItemModel grid;
    grid.setHorizontalHeaderLabels({QStringLiteral("PLU No.")});
    // From here the grid's model holds the records. The PLU added before is not carried over, so
    // the selection starts empty.
    selection.setModel(&grid);
    EXPECT_TRUE(selection.isEmpty());
    selection.Add({Row(6, 10), Row(7, 10)});
    EXPECT_EQ(grid.rowCount(), 2);
    // Row 1, column 0 shows the second PLU's number: field 0 of a record ends up in the first
    // column.
    EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("7"));
    // Must remove rows only. QStandardItemModel::clear() would also drop the header labels, which
    // the last check expects to find.
    selection.RemoveAll();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("PLU No."));
}

} // namespace
} // namespace zd::desk::sendtest
