// The field list file: slots in file order, types by name, start positions,
// toolbox groups, and what is reported.
#include "common/ErrorReporter.h"
#include "common/MessageBoxes.h"
#include "labels/model/FieldList.h"
#include "labels/model/FieldTypes.h"
#include "labels/tests/LabelFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;
using namespace zd::tagcraft;

namespace {

// Feeds short texts to FieldList::parse and whole files to FieldList::load, and compares the
// slots, toolbox groups and reports with expected values. A slot's index is its place among the
// field lines, whatever group it stands under, and the groups refer to slots by that index.
// Problems found by parse go into the list it is given, while load hands them to an ErrorReporter
// and returns false when it gets no slots. Slot holds the expected values of one field line for
// the table of cases.
struct Slot {
    const char* name;
    int type;
    float x, y, width, height;
};

// Problems are only counted, so their wording can change without touching the table; a failing row
// prints them.
struct ListCase {
    const char* what;
    const char* text;
    std::vector<Slot> expected;
    int problems;
};

class FieldListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(FieldListCases, DefinesTheSlotsInFileOrder)
{
    const ListCase& c = GetParam();
    FieldList list;
    QStringList problems;
    list.parse(QString::fromUtf8(c.text), &problems);
    // Has to stop the test on a mismatch, since the loop below reads the list at each expected
    // index.
    ASSERT_EQ(list.size(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(list.lastIndex(), static_cast<int>(c.expected.size()) - 1);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        const FieldDefinition& d = list.at(static_cast<int>(i));
        EXPECT_EQ(d.name, QString::fromUtf8(c.expected[i].name)) << i;
        EXPECT_EQ(d.type, c.expected[i].type) << i;
        EXPECT_EQ(d.x, c.expected[i].x) << i;
        EXPECT_EQ(d.y, c.expected[i].y) << i;
        EXPECT_EQ(d.width, c.expected[i].width) << i;
        EXPECT_EQ(d.height, c.expected[i].height) << i;
    }
    EXPECT_EQ(problems.size(), c.problems) << problems.join(u'|').toStdString();
}

// A line with commas is a field: name, type, x, y, width, height. A line without one is a group
// caption, and one starting with a semicolon is a comment. Missing numbers stay 0 without a
// report. An unreadable number costs only itself: "x,2,3,4" gives 0, 2, 3, 4 and one problem. An
// unknown type keeps its slot as B1, because dropping the line would shift the index of all later
// slots.
INSTANTIATE_TEST_SUITE_P(
    Files, FieldListCases,
    ::testing::Values(
        ListCase{"comment, group, six columns of b1, two columns of TEXT",
                 "; fields\nGroup A\nFrame, b1 ,10,5,30,12\nNote,TEXT\n",
                 {{"Frame", B1, 10, 5, 30, 12}, {"Note", TEXT, 0, 0, 0, 0}},
                 0},
        ListCase{"a field line before any group still defines a slot", "First,C2,1,2,3,4\nGroup\nSecond,N1,5,6,7,8\n",
                 {{"First", C2, 1, 2, 3, 4}, {"Second", N1, 5, 6, 7, 8}}, 0},
        ListCase{"an unknown type is reported and becomes B1", "Group\nOdd,B6,1,1,1,1\n", {{"Odd", B1, 1, 1, 1, 1}}, 1},
        ListCase{"four or five columns take the numbers they have", "A,B2,1.5,2.25\nB,B3,1,2,3\n",
                 {{"A", B2, 1.5f, 2.25f, 0, 0}, {"B", B3, 1, 2, 3, 0}}, 0},
        ListCase{"blank lines, blanks around columns and CR LF ends", "\r\n  Group  \r\n  Shop , shopname , 1 , 2 , 3 , 4 \r\n",
                 {{"Shop", SHOPNAME, 1, 2, 3, 4}}, 0},
        ListCase{"a number that does not read stays 0 and is reported", "A,C1,x,2,3,4\n", {{"A", C1, 0, 2, 3, 4}}, 1},
        ListCase{"group captions define no slot", "One\nTwo\n", {}, 0}),
    [](const auto& info) { return zd::tagcraft::test::CaseName(info.param.what); });

TEST(FieldTypes, NamesIgnoreCaseAndUnknownNamesGiveB1)
{
    const struct {
        const char* name;
        int type;
        bool known;
    } cases[] = {{"B1", B1, true},   {"b5", B5, true},   {"C3", C3, true},         {"n1", N1, true},
                 {"Text", TEXT, true}, {"shopname", SHOPNAME, true}, {"B6", B1, false}, {"", B1, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so the check fails if the function leaves
        // the flag untouched.
        bool known = !c.known;
        EXPECT_EQ(GetFieldType(QString::fromLatin1(c.name), &known), c.type) << c.name;
        EXPECT_EQ(known, c.known) << c.name;
    }
}

// The five field lines become slots 0 to 4. Loose (0) comes before any caption and Short (2) has
// no numbers, so both are slots without a toolbox item. The second "Graphics" caption reopens the
// first group instead of adding a third, which gives it slots 1 and 4.
TEST(FieldListToolbox, GroupsHoldTheItemsOfFieldLinesWithNumbers)
{
    FieldList list;
    list.parse(QStringLiteral("Loose,B1,1,1,1,1\n"
                              "Graphics\n"
                              "Frame,B1,1,1,1,1\n"
                              "Short,TEXT\n"
                              "Texts\n"
                              "Note,TEXT,1,1,1,1\n"
                              "Graphics\n"
                              "Logo,B2,1,1,1,1\n"),
               nullptr);
    ASSERT_EQ(list.size(), 5);
    ASSERT_EQ(list.groups().size(), 2u);
    EXPECT_EQ(list.groups()[0].caption, "Graphics");
    EXPECT_EQ(list.groups()[0].items, (std::vector<int>{1, 4}));
    EXPECT_EQ(list.groups()[1].caption, "Texts");
    EXPECT_EQ(list.groups()[1].items, (std::vector<int>{3}));
}

TEST(FieldListToolbox, AGroupBeyondTheLastOneIsIgnoredAndReported)
{
    QString text;
    // Runs up to and including kMaxGroups, which makes one caption too many. A single arg() call
    // fills both %1 marks in the line.
    for (int g = 0; g <= FieldList::kMaxGroups; ++g)
        text += QStringLiteral("Group %1\nField %1,B1,1,1,1,1\n").arg(g);
    FieldList list;
    QStringList problems;
    list.parse(text, &problems);
    ASSERT_EQ(list.groups().size(), static_cast<size_t>(FieldList::kMaxGroups));
    // The last field joins the group before the ignored caption.
    EXPECT_EQ(list.groups().back().items, (std::vector<int>{FieldList::kMaxGroups - 1, FieldList::kMaxGroups}));
    EXPECT_EQ(problems.size(), 1);
}

TEST(FieldListFile, AMissingOrEmptyFileIsReportedAndRefused)
{
    QTemporaryDir dir;
    ErrorReporter reporter;
    FieldList list;
    EXPECT_FALSE(list.load(dir.filePath(QStringLiteral("FormatField.English.dsc")), &reporter));
    EXPECT_EQ(reporter.reportCount(), 1);
    EXPECT_EQ(reporter.lastSource(), "LoadFieldToolbox");

    QFile f(dir.filePath(QStringLiteral("only-groups.dsc")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; nothing but captions\nGraphics\n");
    f.close();
    // The file opens and reads, but captions and comments define no slot, and a list without slots
    // is refused like a missing file.
    EXPECT_FALSE(list.load(f.fileName(), &reporter));
    // The reporter counts across both loads, so 2 means one report for each.
    EXPECT_EQ(reporter.reportCount(), 2);
}

TEST(FieldListFile, AnUnknownTypeShowsTheMessageUnderTheProgramsTitle)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("list.dsc")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Odd,B6,1,1,1,1\nFine,B1,1,1,1,1\n");
    // Closing writes out the buffered text; load opens the file by itself and would otherwise find
    // it empty.
    f.close();
    MessageBoxes::clearHistory();
    ErrorReporter reporter;
    FieldList list;
    // Unlike a list without slots, an unknown type is only reported: the load succeeds and both
    // fields keep their slots.
    ASSERT_TRUE(list.load(f.fileName(), &reporter));
    EXPECT_EQ(list.size(), 2);
    const auto shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].source, "Tagcraft");
    EXPECT_EQ(shown[0].text, "GetFieldType parameter error: Unknown type\r\n\t\t\tB6");
}

// The shipped field lists: every type is there, nothing is reported, and
// the three languages have the same slots, so layouts and label data move
// between installations of different languages.
TEST(FieldListFile, TheShippedListsHoldEveryTypeInTheSameSlots)
{
    // ZD_SOURCE_DIR has to be defined by the build as a quoted string, as it is joined here to the
    // literal after it.
    const QString folder = QStringLiteral(ZD_SOURCE_DIR "/labels/bin");
    FieldList english;
    ErrorReporter reporter;
    ASSERT_TRUE(english.load(QDir(folder).filePath(FieldList::fileName(QStringLiteral("English"))), &reporter));
    EXPECT_EQ(reporter.reportCount(), 0);
    for (int type = 0; type < kFieldTypeCount; ++type)
        EXPECT_FALSE(english.slotsOfType(type).empty()) << FieldTypeName(type).toStdString();
    for (const char* language : {"Chinese", "Other"}) {
        FieldList other;
        ASSERT_TRUE(other.load(QDir(folder).filePath(FieldList::fileName(QString::fromLatin1(language))), &reporter));
        // Equal sizes are needed before the loop, which reads both lists by the same index.
        ASSERT_EQ(other.size(), english.size()) << language;
        for (int i = 0; i < english.size(); ++i)
            EXPECT_EQ(other.type(i), english.type(i)) << language << " slot " << i;
    }
    // One reporter serves all three loads, so this also covers the Chinese and Other lists.
    EXPECT_EQ(reporter.reportCount(), 0);
}

} // namespace
