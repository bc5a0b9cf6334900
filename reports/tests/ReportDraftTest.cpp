// The report definition's working copy and the rules of the wizard's steps,
// without windows.
#include "ReportFixture.h"

#include "reports/ReportColumnChoice.h"
#include "reports/ReportDateChoice.h"
#include "reports/ReportDraft.h"
#include "reports/ReportDraftStore.h"
#include "reports/ReportGroupNaming.h"
#include "reports/ReportOrderChoice.h"
#include "reports/ReportStore.h"
#include "reports/ReportTypeNameStep.h"
#include "reports/ReportWizardFlow.h"

#include <gtest/gtest.h>

namespace zd::report::test {

namespace {

// The day handed to the steps as today. Being fixed, it lets expectations such as "2025-03-05"
// hold whatever the clock of the machine says.
const QDate kToday(2025, 3, 5);

// Captions as "<field>!" so a test sees which text is a caption.
QString captionOf(const QString& field)
{
    return field + u'!';
}

// Builds a draft in the order the checks need: the type and its field list first, then the three
// comma lists, and InitVar last. InitVar compares the columns with TypeFieldList and brings
// SelectedFieldArray, AliasArray and the widths into line, so setting a list after it would leave
// the arrays behind.
ReportDraft draftOfType(int type, const QString& fields, const QString& aliases, const QString& widths)
{
    ReportFieldLists lists;
    lists.LoadReportFieldLists();
    ReportDraft d;
    d.SetType(type);
    d.TypeFieldList = lists.text(type);
    d.SelectedFields = fields;
    d.SelectedFieldsAlias = aliases;
    d.SelectedFieldsWidth = widths;
    d.InitVar();
    return d;
}

} // namespace

// The rule behind the expected values: going from left to right, a width is held between 8 and 52,
// and also to what is left of 100 once 8 has been set aside for each column still to come. A place
// with no entry asks for 14. Early columns therefore win, and later ones shrink towards 8 but
// never below it.
TEST(ReportDraftWidths, WidthsAreSevenWholeNumbersOfEightToFiftyTwoWithinOneHundred)
{
    struct Case {
        const char* what;
        const char* given;
        const char* expected;
    };
    // Worked through for "20,20,20": the three given widths use 60. The fourth place asks for 14
    // and may have 100 - 60 - 3*8 = 16, so it gets 14. The fifth may have 100 - 74 - 2*8 = 10 and
    // gets 10, the sixth 100 - 84 - 8 = 8, and the seventh the last 8. For "52,52,20" the first
    // may have 100 - 6*8 = 52, which leaves exactly 8 for each of the others.
    const Case cases[] = {
        {"empty", "", "14,14,14,14,14,14,14"},
        {"the first two take the budget", "52,52,20", "52,8,8,8,8,8,8"},
        {"padded entries count against the budget", "20,20,20", "20,20,20,14,10,8,8"},
        {"below the minimum and above the maximum", "5,100", "8,52,8,8,8,8,8"},
        {"an eighth width is dropped", "10,10,10,10,10,10,10,10", "10,10,10,10,10,10,10"},
        {"zeros of missing columns become the minimum", "14,0,0,0,0,0,0", "14,8,8,8,8,8,8"},
        {"texts read by their leading number", "20%,abc, 30", "20,8,30,14,12,8,8"},
        {"exactly the budget", "52,8,8,8,8,8,8", "52,8,8,8,8,8,8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportDraft d;
        d.SelectedFieldsWidth = QString::fromLatin1(c.given);
        d.ProcSelectedFieldsWidth();
        EXPECT_EQ(d.SelectedFieldsWidth, QString::fromLatin1(c.expected));
        // The text and the array hold the same widths, so code may read either one after the call.
        // The comparison also catches an array still built from the text as it was given.
        EXPECT_EQ(d.WidthArray, d.SelectedFieldsWidth.split(u','));
        int sum = 0;
        // Adds up all the columns through widthAt, so the numeric reading of the widths is tested
        // along with their text.
        for (int i = 0; i < ReportDraft::kColumns; ++i)
            sum += d.widthAt(i);
        // An upper bound and not an equality: small widths are not stretched to fill the line.
        // Eight entries of 10 end as seven, with a sum of 70, and the default of seven times 14
        // gives 98.
        EXPECT_LE(sum, 100);
    }
}

// InitVar keeps or drops the columns as a whole. One bad field or heading empties both lists,
// because dropping a single entry would shift the headings and widths that belong to the columns
// after it.
TEST(ReportDraftInitVar, ColumnsAreKeptOnlyWhenEveryOneIsAFieldOfTheTypeWithAHeading)
{
    struct Case {
        const char* what;
        int type;
        const char* fields;
        const char* aliases;
        // True when the lists must come through InitVar unchanged, false when they must end up
        // empty.
        bool kept;
    };
    // The comparison is by whole names between commas, which a plain substring search would get
    // wrong in both directions: "PLU" occurs inside "PLU_No" but is no field, while "DTActPrice"
    // is a field of its own although it also occurs inside "PDTActPrice". A draft with no columns
    // counts as valid, since a new report starts that way.
    const Case cases[] = {
        {"fields of the type", PluTotals, "SC_No,PLU_No", "Scale,PLU", true},
        {"no columns", PluTotals, "", "", true},
        {"a field of another type", PluTotals, "SC_No,MG_No", "Scale,Group", false},
        {"fewer headings than fields", PluTotals, "SC_No,PLU_No", "Scale", false},
        {"an empty heading", PluTotals, "SC_No,PLU_No", "Scale,", false},
        {"an empty field", PluTotals, "SC_No,,PLU_No", "a,b,c", false},
        {"part of a name is not a name", PluTotals, "PLU", "P", false},
        {"the day sales are offered beside their pre-packed kin", PluTotals, "PDTActPrice,DTActPrice", "P,D", true},
        {"a type change that keeps the fields", MainGroupTotals, "SC_No,SC_IP", "S,I", true},
        {"a type change that loses a field", MainGroupTotals, "SC_No,PLU_No", "S,P", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportDraft d =
            draftOfType(c.type, QString::fromLatin1(c.fields), QString::fromLatin1(c.aliases), QStringLiteral("20,30"));
        if (c.kept) {
            EXPECT_EQ(d.SelectedFields, QString::fromLatin1(c.fields));
            EXPECT_EQ(d.SelectedFieldArray, ReportDraft::splitList(QString::fromLatin1(c.fields)));
            // The widths 20 and 30 are kept and the five missing ones filled in: 14 first, then
            // 100 - 64 - 24 = 12, then 8 three times.
            EXPECT_EQ(d.SelectedFieldsWidth, QStringLiteral("20,30,14,12,8,8,8"));
        } else {
            EXPECT_TRUE(d.SelectedFields.isEmpty());
            EXPECT_TRUE(d.SelectedFieldsAlias.isEmpty());
            EXPECT_TRUE(d.SelectedFieldArray.isEmpty());
            EXPECT_TRUE(d.AliasArray.isEmpty());
            // The widths start again at 14 each.
            EXPECT_EQ(d.SelectedFieldsWidth, QStringLiteral("14,14,14,14,14,14,14"));
        }
    }
}

// Replacement is one blank for one character, with no trimming or joining, so the length stays the
// same and a name of two quotes becomes two blanks. Headings also lose commas because
// SelectedFieldsAlias is a comma list, where a comma inside a heading would count as one more
// entry. A report name is not kept in such a list and keeps its comma.
TEST(ReportDraftNames, QuotesBecomeBlanksAndHeadingsLoseTheirCommas)
{
    EXPECT_EQ(ReportDraft::NormalisedName(QStringLiteral("O'Hara \"best\"")), QStringLiteral("O Hara  best "));
    EXPECT_EQ(ReportDraft::NormalisedName(QStringLiteral("''")), QStringLiteral("  "));
    EXPECT_EQ(ReportDraft::NormalisedName(QStringLiteral("A,B")), QStringLiteral("A,B"));
    EXPECT_EQ(ReportDraft::NormalisedHeading(QStringLiteral("Price, 'net'")), QStringLiteral("Price   net "));
}

// The flow is a pure function of step, move and report type and remembers nothing between calls.
// The type matters on both sides of the date step: Next from GroupAndOrder and Back from Finish
// must agree on whether it is shown, or Back would open a step the user never saw.
TEST(ReportWizardFlowTest, StepsFollowEachOtherAndOnlyDatedTypesAskForDays)
{
    using S = ReportWizardFlow::Step;
    using M = ReportWizardFlow::Move;
    struct Case {
        S from;
        M move;
        int type;
        S to;
    };
    // Types 3, 6 and 7 go from GroupAndOrder straight to Finish, while 0 and 4 pass through
    // DateRange. On the way back, type 1 returns to DateRange, but 6 and 7 return to
    // GroupAndOrder.
    const Case cases[] = {
        {S::TypeAndName, M::Next, 0, S::Columns},
        {S::TypeAndName, M::Cancel, 0, S::Done},
        {S::Columns, M::Back, 0, S::TypeAndName},
        {S::Columns, M::Next, 0, S::GroupAndOrder},
        {S::GroupAndOrder, M::Back, 0, S::Columns},
        {S::GroupAndOrder, M::Next, 0, S::DateRange},
        {S::GroupAndOrder, M::Next, 3, S::Finish},
        {S::GroupAndOrder, M::Next, 6, S::Finish},
        {S::GroupAndOrder, M::Next, 7, S::Finish},
        {S::GroupAndOrder, M::Next, 4, S::DateRange},
        {S::DateRange, M::Back, 5, S::GroupAndOrder},
        {S::DateRange, M::Next, 5, S::Finish},
        {S::Finish, M::Back, 1, S::DateRange},
        {S::Finish, M::Back, 6, S::GroupAndOrder},
        {S::Finish, M::Back, 7, S::GroupAndOrder},
        {S::Finish, M::Finished, 0, S::Done},
        {S::Finish, M::Cancel, 0, S::Done},
        {S::DateRange, M::Cancel, 0, S::Done},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportWizardFlow::after(c.from, c.move, c.type), c.to)
            << static_cast<int>(c.from) << " " << static_cast<int>(c.move) << " type " << c.type;
}

// ------------------------------------------------------------ column step

TEST(ReportColumnChoiceTest, CommandsMoveFieldsBetweenTheListsAsTheUserSeesThem)
{
    ReportDraft d = draftOfType(PluTotals, QStringLiteral("SC_No,PLU_No,PDTActPrice"), QStringLiteral("Scale,PLU,Sales"),
                                QStringLiteral("10,20,30"));
    ReportColumnChoice c;
    c.Load(d, captionOf);
    ASSERT_EQ(c.columns().size(), 3u);
    EXPECT_EQ(c.columns()[2].heading, QStringLiteral("Sales"));
    EXPECT_EQ(c.columns()[2].caption, QStringLiteral("PDTActPrice!"));
    EXPECT_EQ(c.columns()[1].width, 20);
    // Load selects the first entry of both lists, so Add, Remove and Set have something to work on
    // without a click.
    EXPECT_EQ(c.selectedColumn(), 0);
    EXPECT_EQ(c.selectedAvailable(), 0);
    // Whole names: DTActPrice is offered though PDTActPrice is a column.
    ASSERT_FALSE(c.available().empty());
    // SC_IP comes first because SC_No is already a column and is left out of the available list.
    EXPECT_EQ(c.available()[0].name, QStringLiteral("SC_IP"));
    bool offered = false;
    for (const auto& f : c.available())
        offered = offered || f.name == QLatin1String("DTActPrice");
    EXPECT_TRUE(offered);
    // With position 0 of three selected there is room below but none above.
    EXPECT_FALSE(c.canMoveUp());
    EXPECT_TRUE(c.canMoveDown());

    // Add takes the selected field with its caption and width 14; the next
    // available field is selected at the same place.
    EXPECT_EQ(c.Add(), ReportColumnChoice::AddResult::Added);
    EXPECT_EQ(c.columns().back().name, QStringLiteral("SC_IP"));
    EXPECT_EQ(c.columns().back().heading, QStringLiteral("SC_IP!"));
    EXPECT_EQ(c.columns().back().width, 14);
    // The added column goes to the end and becomes the selected one, so a Set that follows an Add
    // works on the new column. Three columns were there before, hence position 3.
    EXPECT_EQ(c.selectedColumn(), 3);
    EXPECT_EQ(c.available()[c.selectedAvailable()].name, QStringLiteral("PLU_Commodity"));

    // Up and Down carry heading and width along and keep the selection.
    c.selectColumn(1);
    c.MoveUp();
    EXPECT_EQ(c.selectedColumn(), 0);
    EXPECT_EQ(c.columns()[0].name, QStringLiteral("PLU_No"));
    EXPECT_EQ(c.columns()[0].width, 20);
    c.MoveDown();
    EXPECT_EQ(c.columns()[1].name, QStringLiteral("PLU_No"));

    // Set: quotes and commas become blanks; an empty heading changes nothing.
    EXPECT_TRUE(c.Set(QStringLiteral("Item's, no"), 33));
    EXPECT_EQ(c.columns()[1].heading, QStringLiteral("Item s  no"));
    EXPECT_EQ(c.columns()[1].width, 33);
    // The refusal covers heading and width together: the 40 is not taken over either, and the
    // column keeps its 33.
    EXPECT_FALSE(c.Set(QString(), 40));
    EXPECT_EQ(c.columns()[1].width, 33);

    // A removed field goes to the end of the available list, selected; its
    // heading and width are gone when it comes back.
    c.Remove();
    EXPECT_EQ(c.available().back().name, QStringLiteral("PLU_No"));
    EXPECT_EQ(c.selectedAvailable(), static_cast<int>(c.available().size()) - 1);
    // The selection stays at position 1, which now holds the column that followed the removed one.
    EXPECT_EQ(c.selectedColumn(), 1);
    c.Add();
    EXPECT_EQ(c.columns().back().heading, QStringLiteral("PLU_No!"));
    EXPECT_EQ(c.columns().back().width, 14);

    // Removing the last column selects the new last; removing all leaves none.
    c.selectColumn(static_cast<int>(c.columns().size()) - 1);
    c.Remove();
    EXPECT_EQ(c.selectedColumn(), static_cast<int>(c.columns().size()) - 1);
    c.RemoveAll();
    EXPECT_TRUE(c.columns().empty());
    EXPECT_EQ(c.selectedColumn(), -1);
    EXPECT_FALSE(c.canRemove());
    // Next refuses an empty choice and leaves the draft alone. The draft still lists the three
    // columns it was loaded with, which also shows that the earlier commands worked on the
    // choice's own lists.
    EXPECT_FALSE(c.Next(d));
    EXPECT_EQ(d.SelectedFields, QStringLiteral("SC_No,PLU_No,PDTActPrice"));
}

TEST(ReportColumnChoiceTest, TheEighthAddIsRefusedUntilAColumnGoes)
{
    ReportDraft d = draftOfType(PluTotals, QString(), QString(), QString());
    ReportColumnChoice c;
    c.Load(d, captionOf);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(c.Add(), ReportColumnChoice::AddResult::Added);
    // Remembered so that the refused Add can be shown to leave the field where it is. A field
    // taken from this list without becoming a column would be lost to the user.
    const auto available = c.available().size();
    EXPECT_EQ(c.Add(), ReportColumnChoice::AddResult::Full);
    EXPECT_EQ(c.columns().size(), 7u);
    EXPECT_EQ(c.available().size(), available);
    // Remove acts on the selected column, here the seventh one just added, and brings the count
    // down to six.
    c.Remove();
    EXPECT_EQ(c.Add(), ReportColumnChoice::AddResult::Added);
}

// The budget is applied when Next writes the draft and not while the user sets widths, so 52, 52
// and 20 may stand side by side in the step and come out as 52, 8 and 8.
TEST(ReportColumnChoiceTest, NextWritesTheColumnsAndTheirWidthsWithinTheBudget)
{
    struct Case {
        const char* what;
        std::vector<int> widths;
        const char* expected;
    };
    // Places without a column come out at 8 here, not at the 14 an empty width list would give: a
    // single column of 14 is written as 14 followed by six times 8.
    const Case cases[] = {
        {"one column of 14", {14}, "14,8,8,8,8,8,8"},
        {"the first column takes the whole budget", {52, 52, 20}, "52,8,8,8,8,8,8"},
        {"seven columns of 14", {14, 14, 14, 14, 14, 14, 14}, "14,14,14,14,14,14,14"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ReportDraft d = draftOfType(PluTotals, QString(), QString(), QString());
        ReportColumnChoice c;
        c.Load(d, captionOf);
        for (int w : k.widths) {
            c.Add();
            // The heading carries the width, as in "H52", so the check on AliasArray below can
            // tell that the first heading belongs to the first column.
            c.Set(QStringLiteral("H%1").arg(w), w);
        }
        ASSERT_TRUE(c.Next(d));
        EXPECT_EQ(d.SelectedFieldsWidth, QString::fromLatin1(k.expected));
        EXPECT_EQ(d.SelectedFieldArray.size(), static_cast<int>(k.widths.size()));
        EXPECT_EQ(d.SelectedFields.split(u',').value(0), QStringLiteral("SC_IP"));
        EXPECT_EQ(d.AliasArray.value(0), QStringLiteral("H%1").arg(k.widths[0]));
    }
    // One entry for each whole percent from 8 to 52, which makes 52 - 8 + 1 = 45. The bounds are
    // those of the draft's widths, so an offered entry is cut only when the budget runs out.
    EXPECT_EQ(ReportColumnChoice::widthEntries().size(), 45);
    EXPECT_EQ(ReportColumnChoice::widthEntries().first(), QStringLiteral("8%"));
    EXPECT_EQ(ReportColumnChoice::widthEntries().last(), QStringLiteral("52%"));
}

// ---------------------------------------------------------- order and dates

TEST(ReportOrderChoiceTest, LoadShowsTheStoredChoicesAndNextStoresThem)
{
    ReportDraft d = draftOfType(PluTotals, QStringLiteral("SC_No,PLU_No"), QStringLiteral("S,P"), QString());
    ReportOrderChoice o;
    // Only the first line of the text for no sorting becomes an entry; what follows the line break
    // is cut off. That entry takes place 0, so the column at position i of the draft is found at
    // sortIndex i + 1.
    o.Load(d, QStringLiteral("(none)\r\nsecond line"), captionOf);
    // A new report: no sort, ascending but disabled, None ticked.
    EXPECT_EQ(o.sortEntries, (QStringList{QStringLiteral("(none)"), QStringLiteral("SC_No!"), QStringLiteral("PLU_No!")}));
    EXPECT_EQ(o.sortIndex, 0);
    EXPECT_FALSE(o.orderEnabled());
    EXPECT_FALSE(o.descending);
    EXPECT_TRUE(o.none);
    o.Next(d, kToday);
    // The stored value is the fixed word "None", not the text shown in the list, so a stored
    // report does not depend on the wording of that text. No grouping is stored differently, as an
    // empty string.
    EXPECT_EQ(d.SortBy, QStringLiteral("None"));
    EXPECT_EQ(d.SortOrder, QStringLiteral("Asc"));
    EXPECT_EQ(d.GroupBy, QString());

    d.SortBy = QStringLiteral("PLU_No");
    d.SortOrder = QStringLiteral("Desc");
    d.GroupBy = QStringLiteral("SC_No,PLU_MG");
    o.Load(d, QStringLiteral("(none)"), captionOf);
    // PLU_No is the second column, so it stands at 2 behind the entry for no sorting.
    EXPECT_EQ(o.sortIndex, 2);
    EXPECT_TRUE(o.orderEnabled());
    EXPECT_TRUE(o.descending);
    EXPECT_TRUE(o.byScale);
    EXPECT_TRUE(o.byMainGroup);
    EXPECT_FALSE(o.none);
    // None and the three boxes exclude each other: ticking None clears the boxes, and ticking a
    // box clears None. The setters keep this rule, so writing to the fields directly would bypass
    // it.
    o.setNone(true);
    EXPECT_FALSE(o.byScale);
    EXPECT_FALSE(o.byMainGroup);
    o.setByMainGroup(true);
    EXPECT_FALSE(o.none);
    o.Next(d, kToday);
    EXPECT_EQ(d.GroupBy, QStringLiteral("PLU_MG"));
    EXPECT_EQ(d.SortBy, QStringLiteral("PLU_No"));
    EXPECT_EQ(d.SortOrder, QStringLiteral("Desc"));

    // All three boxes cleared store no grouping, as None does.
    o.setByMainGroup(false);
    o.Next(d, kToday);
    EXPECT_EQ(d.GroupBy, QString());

    // A sort column no longer among the columns opens as no sort.
    d.SortBy = QStringLiteral("PLU_MG");
    o.Load(d, QStringLiteral("(none)"), captionOf);
    EXPECT_EQ(o.sortIndex, 0);
}

// ClerkLog, PluData and PluTransactions have their range set by the order step's Next, since no
// later step would do it. PluTotals is the counter-example, whose stored days must come through
// untouched for the date step to show.
TEST(ReportOrderChoiceTest, TypesWithoutADateStepTakeTodayAsTheirRange)
{
    for (int type : {ClerkLog, PluData, PluTransactions, PluTotals}) {
        ReportDraft d = draftOfType(type, QString(), QString(), QString());
        // Set to values that differ from today's, so a Next that failed to write one of the three
        // would be noticed.
        d.blnUseCurrentDate = false;
        d.StartDate = QStringLiteral("2020-01-01");
        d.EndDate = QStringLiteral("2020-02-01");
        ReportOrderChoice o;
        o.Load(d, QStringLiteral("(none)"), captionOf);
        o.Next(d, kToday);
        const bool follows = type != PluTotals;
        EXPECT_EQ(d.blnUseCurrentDate, follows) << type;
        EXPECT_EQ(d.StartDate, follows ? QStringLiteral("2025-03-05") : QStringLiteral("2020-01-01")) << type;
        EXPECT_EQ(d.EndDate, follows ? QStringLiteral("2025-03-05") : QStringLiteral("2020-02-01")) << type;
    }
}

// The choice holds two ranges at once, today's and the draft's. setAlways only switches which one
// is shown, so clearing the box brings the draft's days back instead of leaving today in the
// pickers.
TEST(ReportDateChoiceTest, TheRangeShowsTheDraftsDaysAndTheCurrentDateShowsToday)
{
    ReportDraft d;
    d.StartNew(QStringLiteral("G"), kToday);
    d.StartDate = QStringLiteral("2024-01-10");
    d.EndDate = QStringLiteral("2024-01-01");   // the first day after the last
    ReportDateChoice c;
    c.Load(d, kToday);
    EXPECT_TRUE(c.always);
    EXPECT_FALSE(c.pickersEnabled());
    EXPECT_EQ(c.start, kToday);
    EXPECT_TRUE(c.rangeInOrder());
    c.setAlways(false);
    EXPECT_TRUE(c.pickersEnabled());
    EXPECT_EQ(c.start, QDate(2024, 1, 10));
    EXPECT_EQ(c.end, QDate(2024, 1, 1));
    EXPECT_FALSE(c.rangeInOrder());
    c.end = c.start;   // one day is a range
    EXPECT_TRUE(c.rangeInOrder());
    c.end = QDate(2024, 1, 1);
    // Next stores the days as they stand, even with the end before the start. The order is a
    // separate question answered by rangeInOrder, which a caller has to ask before Next.
    c.Next(d);
    EXPECT_FALSE(d.blnUseCurrentDate);
    EXPECT_EQ(d.StartDate, QStringLiteral("2024-01-10"));
    EXPECT_EQ(d.EndDate, QStringLiteral("2024-01-01"));
    c.setAlways(true);
    c.Next(d);
    EXPECT_TRUE(d.blnUseCurrentDate);
    // Next is not given the date, so the choice must have kept the one passed to Load.
    EXPECT_EQ(d.StartDate, QStringLiteral("2025-03-05"));
}

// --------------------------------------------------- steps on the database

class ReportWizardRulesTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        start();
        // Empties the table so that the name checks and the comparisons with rows() see just what
        // a test adds itself.
        exec(QStringLiteral("DELETE FROM Report"));
    }

    // A full definition row.
    void addReport(const QString& group, const QString& name, int type, const QString& fields,
                   const QString& aliases, const QVariant& widths, const QVariant& start = QVariant(),
                   const QVariant& end = QVariant(), bool current = false)
    {
        // The values are bound in the order of the columns, which puts the type first, unlike the
        // parameters. An argument left as QVariant() is stored as NULL, which is how tests make
        // the gaps that loading must fill. Grouping and sorting are the same for every row added
        // here.
        exec(QStringLiteral("INSERT INTO Report (ReportType, ReportDir, ReportName, SelectedFields, SelectedFieldsAlias, "
                            "SelectedFieldsWidth, GroupBy, SortBy, SortOrder, blnUseCurrentDate, StartDate, EndDate) "
                            "VALUES (?, ?, ?, ?, ?, ?, 'SC_No', 'None', 'Asc', ?, ?, ?)"),
             {type, group, name, fields, aliases, widths, current ? 1 : 0, start, end});
    }
};

TEST_F(ReportWizardRulesTest, ANewReportStartsWithDefaultsInTheSelectedGroup)
{
    ReportStore store(mainDb());
    // The group comes from the node's own name when a group is selected, and from the third member
    // when a report is. Both nodes must lead to "Daily".
    for (const WizardNode& node : {WizardNode{QStringLiteral("Daily"), NodeKind::Group, QString()},
                                   WizardNode{QStringLiteral("Sales"), NodeKind::Report, QStringLiteral("Daily")}}) {
        ReportDraft d;
        // A name from earlier use of the same draft must not show up in the step for a new report.
        d.ReportName = QStringLiteral("left over");
        d.IsNewReport = true;
        const auto view = ReportTypeNameStep::Load(d, node, store, kToday);
        EXPECT_EQ(view.type, 0);
        EXPECT_EQ(view.name, QString());
        EXPECT_EQ(d.ReportDir, QStringLiteral("Daily"));
        EXPECT_EQ(d.SelectedFieldsWidth, QStringLiteral("14,14,14,14,14,14,14"));
        EXPECT_TRUE(d.blnUseCurrentDate);
        EXPECT_EQ(d.StartDate, QStringLiteral("2025-03-05"));
        EXPECT_EQ(d.EndDate, QStringLiteral("2025-03-05"));
        EXPECT_EQ(d.SortBy, QString());
    }
}

TEST_F(ReportWizardRulesTest, EditingReadsTheStoredRowWithItsGapsFilled)
{
    addReport(QStringLiteral("Daily"), QStringLiteral("Sales"), MainGroupTotals, QStringLiteral("SC_No,MG_No"),
              QStringLiteral("Scale,Group"), QVariant(), QVariant(), QStringLiteral("2024-02-29"));
    ReportStore store(mainDb());
    ReportDraft d;
    d.IsNewReport = false;
    const WizardNode node{QStringLiteral("Sales"), NodeKind::Report, QStringLiteral("Daily")};
    const auto view = ReportTypeNameStep::Load(d, node, store, kToday);
    EXPECT_EQ(view.type, 1);
    EXPECT_EQ(view.name, QStringLiteral("Sales"));
    // The missing widths stay empty at this point, whereas a missing start day is replaced by
    // today at once. The stored end day is kept although it lies before that start.
    EXPECT_EQ(d.SelectedFieldsWidth, QString());
    EXPECT_EQ(d.StartDate, QStringLiteral("2025-03-05"));
    EXPECT_EQ(d.EndDate, QStringLiteral("2024-02-29"));
    EXPECT_FALSE(d.blnUseCurrentDate);

    // Back from step 2 keeps what Next accepted.
    d.ReportName = QStringLiteral("Accepted");
    // With this flag set, Load shows the draft's values and does not go back to the row, where the
    // name is still "Sales". Without it, going back would discard what the user typed.
    d.KeepStep1Values = true;
    EXPECT_EQ(ReportTypeNameStep::Load(d, node, store, kToday).name, QStringLiteral("Accepted"));

    // A report that is gone leaves nothing chosen.
    ReportDraft gone;
    gone.IsNewReport = false;
    const auto none = ReportTypeNameStep::Load(gone, {QStringLiteral("Gone"), NodeKind::Report, QString()}, store, kToday);
    // A type of -1 stands for no selection; Next answers it with NoType.
    EXPECT_EQ(none.type, -1);
    EXPECT_EQ(none.name, QString());
}

// The typed name is normalised before it is compared, so two names that would be stored alike
// cannot both pass. The comparison ignores letter case and, when editing, skips the report's own
// row, without which saving under an unchanged name would fail.
TEST_F(ReportWizardRulesTest, NamesAreCheckedInTheirStoredFormLeavingOutTheReportBeingEdited)
{
    addReport(QStringLiteral("Daily"), QStringLiteral("O Hara"), PluTotals, QStringLiteral("SC_No"), QStringLiteral("S"),
              QVariant());
    addReport(QStringLiteral("Daily"), QStringLiteral("Sales"), PluTotals, QStringLiteral("SC_No"), QStringLiteral("S"),
              QVariant());
    ReportDraftStore store(mainDb());
    ReportFieldLists fields;
    fields.LoadReportFieldLists();
    using R = ReportTypeNameStep::Result;
    struct Case {
        const char* what;
        bool isNew;
        const char* editing;
        const char* typed;
        int type;
        R result;
        const char* stored;
    };
    // "O'Hara" turns into "O Hara", which is taken. "SALES" is refused for a new report but
    // accepted while editing "Sales". Only a text of no characters counts as empty: three blanks
    // pass, and two quotes pass as two blanks.
    const Case cases[] = {
        {"an empty name", true, "", "", 0, R::NameEmpty, ""},
        {"no type chosen", true, "", "New", -1, R::NoType, ""},
        {"a quote becomes a blank and meets O Hara", true, "", "O'Hara", 0, R::NameExists, ""},
        {"names compare without case", true, "", "SALES", 0, R::NameExists, ""},
        {"a free name", true, "", "Weekly", 2, R::Accepted, "Weekly"},
        {"only blanks", true, "", "   ", 0, R::Accepted, "   "},
        {"only quotes", true, "", "''", 0, R::Accepted, "  "},
        {"editing keeps its own name", false, "Sales", "Sales", 0, R::Accepted, "Sales"},
        {"editing changes the letter case only", false, "Sales", "SALES", 0, R::Accepted, "SALES"},
        {"editing takes another report's name", false, "Sales", "o hara", 0, R::NameExists, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportDraft d;
        d.IsNewReport = c.isNew;
        d.ReportName = QStringLiteral("before");
        const WizardNode node{QString::fromLatin1(c.editing), NodeKind::Report, QStringLiteral("Daily")};
        EXPECT_EQ(ReportTypeNameStep::Next(d, QString::fromLatin1(c.typed), c.type, node, store, fields), c.result);
        // A refused Next must not touch the draft's name, so the user can correct the input and
        // try again. The marker "before" makes a partial write visible.
        EXPECT_EQ(d.ReportName, c.result == R::Accepted ? QString::fromLatin1(c.stored) : QStringLiteral("before"));
        if (c.result == R::Accepted) {
            EXPECT_EQ(d.ReportType, c.type);
            // The field list and caption prefix follow the type, so the column step that comes
            // next offers the fields of the newly chosen type.
            EXPECT_EQ(d.TypeFieldList, fields.text(c.type));
            EXPECT_EQ(d.FieldCaptionPrefix, ReportDraft::FieldCaptionPrefixOf(c.type));
        }
    }
}

TEST_F(ReportWizardRulesTest, TheTwelveColumnsAreInsertedAndUpdatedUnderTheFormerName)
{
    addReport(QStringLiteral("Daily"), QStringLiteral("Sales"), PluTotals, QStringLiteral("SC_No"), QStringLiteral("S"),
              QVariant());
    ReportDraftStore store(mainDb());
    ReportDraft d;
    d.StartNew(QStringLiteral("Weekly"), kToday);
    d.ReportType = DeptTotals;
    // The quote must survive both the writing and the lookup below, which a value pasted unescaped
    // into the SQL text would not.
    d.ReportName = QStringLiteral("It's new");
    d.SelectedFields = QStringLiteral("SC_No,DTotal_No");
    d.SelectedFieldsAlias = QStringLiteral("Scale,Dept");
    d.SelectedFieldsWidth = QStringLiteral("20,20,8,8,8,8,8");
    d.GroupBy = QStringLiteral("SC_No");
    d.SortBy = QStringLiteral("DTotal_No");
    d.SortOrder = QStringLiteral("Desc");
    d.blnUseCurrentDate = false;
    d.StartDate = QStringLiteral("2025-01-01");
    d.EndDate = QStringLiteral("2025-01-31");
    ASSERT_TRUE(store.InsertReport(d)) << store.lastError().toStdString();
    ReportStore reader(mainDb());
    auto stored = reader.Load(QStringLiteral("It's new"));
    ASSERT_TRUE(stored.has_value());
    ReportDraft back;
    back.Load(*stored, kToday);
    // The two definitions are compared field by field after a round trip through the table. The
    // name is left out because it was the key the row was found by.
    const ReportDefinition a = back.definition();
    const ReportDefinition b = d.definition();
    EXPECT_EQ(a.ReportType, b.ReportType);
    EXPECT_EQ(a.ReportDir, b.ReportDir);
    EXPECT_EQ(a.SelectedFields, b.SelectedFields);
    EXPECT_EQ(a.SelectedFieldsAlias, b.SelectedFieldsAlias);
    EXPECT_EQ(a.SelectedFieldsWidth, b.SelectedFieldsWidth);
    EXPECT_EQ(a.GroupBy, b.GroupBy);
    EXPECT_EQ(a.SortBy, b.SortBy);
    EXPECT_EQ(a.SortOrder, b.SortOrder);
    EXPECT_EQ(a.blnUseCurrentDate, b.blnUseCurrentDate);
    EXPECT_EQ(a.StartDate, b.StartDate);
    EXPECT_EQ(a.EndDate, b.EndDate);

    // The update finds the row by its former name and may rename it.
    d.ReportName = QStringLiteral("Renamed");
    d.ReportType = PluTotals;
    // The former name is passed separately because the draft already carries the new one and could
    // no longer find the row.
    ASSERT_TRUE(store.UpdateReport(d, QStringLiteral("It's new")));
    EXPECT_FALSE(reader.Load(QStringLiteral("It's new")).has_value());
    ASSERT_TRUE(reader.Load(QStringLiteral("Renamed")).has_value());
    EXPECT_EQ(reader.Load(QStringLiteral("Renamed"))->ReportType, PluTotals);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Daily|Sales"), QStringLiteral("Weekly|Renamed")}));

    // A report deleted meanwhile is not silently recreated.
    EXPECT_FALSE(store.UpdateReport(d, QStringLiteral("Gone")));
    EXPECT_FALSE(store.lastError().isEmpty());
}

// The check works as for report names, with the group's current name exempt. "a b" is refused for
// "Daily" because it meets "A B" regardless of case, while "DAILY" is merely another spelling of
// its own name.
TEST_F(ReportWizardRulesTest, GroupNamesAreCheckedInTheirStoredFormAndRenamesMoveEveryRow)
{
    addReport(QStringLiteral("A B"), QStringLiteral("One"), PluTotals, QStringLiteral("SC_No"), QStringLiteral("S"),
              QVariant());
    addReport(QStringLiteral("Daily"), QStringLiteral("Two"), PluTotals, QStringLiteral("SC_No"), QStringLiteral("S"),
              QVariant());
    ReportDraftStore store(mainDb());
    using R = ReportGroupNaming::Result;
    struct Case {
        const char* what;
        const char* current;
        const char* typed;
        R result;
    };
    const Case cases[] = {
        {"an empty name", "", "", R::NameEmpty},
        {"a quote cannot merge into a name with a blank", "", "A'B", R::NameExists},
        {"an existing name in other case", "", "daily", R::NameExists},
        {"a free name", "", "Weekly", R::Accepted},
        {"renaming to the same name", "Daily", "Daily", R::Accepted},
        {"renaming to another case of its own name", "Daily", "DAILY", R::Accepted},
        {"renaming onto another group", "Daily", "a b", R::NameExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReportGroupNaming::Check(QString::fromLatin1(c.typed), QString::fromLatin1(c.current), store), c.result);
    }

    // A new group has no reports yet and exists as a row with an empty report name, seen as
    // "Weekly|" below.
    ASSERT_TRUE(store.CreateGroup(QStringLiteral("Weekly")));
    ASSERT_TRUE(store.RenameGroup(QStringLiteral("Daily"), QStringLiteral("DAILY")));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("A B|One"), QStringLiteral("DAILY|Two"), QStringLiteral("Weekly|")}));
    // Renaming a group that has no rows reports failure instead of passing as a change of nothing.
    EXPECT_FALSE(store.RenameGroup(QStringLiteral("Gone"), QStringLiteral("X")));
}

} // namespace zd::report::test
