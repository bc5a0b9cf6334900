// The key assignment dialog's rules: the pages of one key in the boxes,
// paging, Delete, the look-ups and the lists, and the PADMAP rows Confirm
// writes.
#include "keylayouts/model/KeyPageEditor.h"
#include "keylayouts/tests/PadmapFixture.h"

#include <functional>

namespace {

using namespace padmaptest;
using zd::padmap::BrowseRow;
using zd::padmap::KeyPageEditor;
using zd::padmap::KeyTable;
using Kind = zd::padmap::KeyPageEditor::Kind;

const QString kIp = QStringLiteral("10.0.0.5");

// A scale with a 4 by 2 layout and three PLUs whose names are awkward in different ways: one with
// a comma, one with a single quote and one that is missing.
class KeyPageEditorTest : public PadmapTest {
protected:
    void SetUp() override
    {
        PadmapTest::SetUp();
        AddLayout(1, 4, 2);
        AddScale(kIp, QStringLiteral("1"), 1);
        AddPlu(1234, QStringLiteral("Apples, red"));
        AddPlu(77, QStringLiteral("Pear's"));
        // A null name stands for a PLU without a commodity: a look-up finds the number but has no
        // name to give.
        AddPlu(78, QVariant());
    }

    // The dialog on key 5 of the scale, over the table the main window
    // loaded from the database.
    KeyPageEditor& Edit(int key = 5, int languageId = 1033)
    {
        // Opens the database just once, so a test can call Edit() repeatedly, or after its own
        // Open(), and stay on the same session.
        if (!session)
            Open();
        // Loaded anew for each editor, so the pages come from the database as it is now and
        // nothing of an earlier dialog is left over.
        table = KeyTable::loadPDMContent(*session, kIp);
        // The 10 is the layout's name limit, on which pluNameLimit() depends together with the
        // language id.
        editor = std::make_unique<KeyPageEditor>(*session, table, kIp, key, 10, languageId);
        editor->load();
        return *editor;
    }

    // Declared before the editor: members are destroyed in reverse order, so the table outlives
    // the editor that was built over it.
    KeyTable table;
    std::unique_ptr<KeyPageEditor> editor;
};

// stored may be null for a scale that starts without keys. steps is called without a check and has
// to be set, even if it does nothing.
struct Scenario {
    const char* name;
    std::function<void(PadmapTest&)> stored;   // rows before the dialog
    std::function<void(KeyPageEditor&)> steps; // what the user does
    QStringList rows;                          // PADMAP of the scale after Confirm
};

TEST_F(KeyPageEditorTest, ConfirmWritesThePagesOfTheKey)
{
    const auto apple = [](PadmapTest& t) { t.AddKey(kIp, 5, 1234, QStringLiteral("APPLE")); };
    // An expected row reads key number, page, key on the page, PLU or function number, 1 for a
    // function key, PKEY_CSize, PKEY_Name, PKEY_Refer and Comm_Name. Key 5 is number 256 + 5 = 261
    // on page 2 and 517 on page 3. AddKey() stores the page counted from 0 and Confirm writes it
    // counted from 1, so a page one higher shows a row that was written again.
    const Scenario scenarios[] = {
        {"a free key confirmed without input writes nothing", nullptr, [](KeyPageEditor&) {}, {}},
        {"a PLU typed with its name",
         nullptr,
         [](KeyPageEditor& e) {
             e.boxes().pluNo = QStringLiteral("1234");
             e.boxes().pluName = QStringLiteral("Green apple");
         },
         {"5|1|5|1234|0|0|Green apple|0|Green apple"}},
        {"a name with a single quote is stored intact",
         nullptr,
         [](KeyPageEditor& e) {
             e.boxes().pluNo = QStringLiteral("77");
             e.boxes().pluName = QStringLiteral("Pear's");
         },
         {"5|1|5|77|0|0|Pear's|0|Pear's"}},
        {"a PLU page set to 0 loses its row, the other pages keep theirs",
         [](PadmapTest& t) {
             auto& k = t;
             k.AddKey(kIp, 5, 1234, QStringLiteral("APPLE"));
             k.AddKey(kIp, 261, 77, QStringLiteral("PEAR"));
         },
         [](KeyPageEditor& e) { e.ClearPageKey(); },
         {"261|2|5|77|0|0|PEAR|0|PEAR"}},
        {"a PLU number typed as 0 removes the page",
         apple,
         [](KeyPageEditor& e) { e.boxes().pluNo = QStringLiteral("0"); },
         {}},
        {"Delete on a function page removes it",
         [](PadmapTest& t) {
             t.AddKey(kIp, 517, 20, QStringLiteral("VOID"), 1);
         },
         [](KeyPageEditor& e) {
             // Key 517 lies on page 3, two steps ahead. The kind checked below comes from the
             // stored entry, as the dialog starts out on an empty PLU page.
             e.nextPage();
             e.nextPage();
             EXPECT_EQ(e.kind(), Kind::Function);
             e.ClearPageKey();
         },
         {}},
        {"a visited page of the function kind without a code or name writes nothing",
         nullptr,
         [](KeyPageEditor& e) {
             // Leaving page 1 stores it as a function entry, but one with neither code nor name
             // counts as empty and gets no row.
             e.selectKind(Kind::Function);
             e.nextPage();
         },
         {}},
        {"a function with a name but code 0 is kept",
         nullptr,
         [](KeyPageEditor& e) {
             // For a function the name alone is enough to keep the entry, unlike a PLU page, whose
             // row goes when the number is 0.
             e.selectKind(Kind::Function);
             e.boxes().funcNo = QStringLiteral("0");
             e.boxes().funcName = QStringLiteral("SPARE");
         },
         {"5|1|5|0|1|0|SPARE|0|SPARE"}},
        {"paging onto a function page shows it; both pages are written back",
         [](PadmapTest& t) {
             auto& k = t;
             k.AddKey(kIp, 5, 1234, QStringLiteral("APPLE"));
             // Runs before the second AddKey() and so changes key 5 alone. PKEY_CSize 3 and
             // PKEY_Refer 8 survive the visit because the boxes do not cover them, while Comm_Name
             // is written from the name box and turns into APPLE.
             k.Exec(QStringLiteral("update PADMAP set Comm_Name = 'Apples, red', PKEY_CSize = 3, PKEY_Refer = 8"));
             k.AddKey(kIp, 261, 20, QStringLiteral("VOID"), 1);
         },
         [](KeyPageEditor& e) {
             e.nextPage();
             EXPECT_EQ(e.page(), 2);
             EXPECT_EQ(e.kind(), Kind::Function);
             EXPECT_EQ(e.boxes().funcNo, QStringLiteral("20"));
             EXPECT_EQ(e.boxes().funcName, QStringLiteral("VOID"));
         },
         {"5|1|5|1234|0|3|APPLE|8|APPLE", "261|2|5|20|1|0|VOID|0|VOID"}},
        {"pages not visited are written back with their page and key",
         [](PadmapTest& t) {
             auto& k = t;
             k.AddKey(kIp, 517, 77, QStringLiteral("PEAR"));
             // Page 3 is never shown in this scenario, so its Comm_Name stays "Pears whole"
             // instead of being replaced by PKEY_Name. The null PKEY_Refer comes back as 0.
             k.Exec(QStringLiteral("update PADMAP set Comm_Name = 'Pears whole', PKEY_Refer = NULL"));
         },
         [](KeyPageEditor& e) {
             e.boxes().pluNo = QStringLiteral("1234");
             e.boxes().pluName = QStringLiteral("APPLE");
         },
         {"5|1|5|1234|0|0|APPLE|0|APPLE", "517|3|5|77|0|0|PEAR|0|Pears whole"}},
        {"a number out of range keeps the stored one",
         apple,
         [](KeyPageEditor& e) { e.boxes().pluNo = QStringLiteral("99999999999"); },
         {"5|1|5|1234|0|0|APPLE|0|APPLE"}},
        {"a key of the other kind on the page turns into the kind chosen",
         apple,
         [](KeyPageEditor& e) {
             // The PLU boxes still hold the stored number and name at this point; the kind decides
             // which pair of boxes is written.
             e.selectKind(Kind::Function);
             e.boxes().funcNo = QStringLiteral("6");
             e.boxes().funcName = QStringLiteral("TOTAL");
         },
         {"5|1|5|6|1|0|TOTAL|0|TOTAL"}},
    };
    for (const Scenario& s : scenarios) {
        // Names the scenario in the message of a failed check, including the checks made inside
        // its steps.
        SCOPED_TRACE(s.name);
        // The scenarios share one database, so the rows of the one before have to go first; Edit()
        // then loads what stored has put in.
        Exec(QStringLiteral("delete from PADMAP"));
        if (s.stored)
            s.stored(*this);
        KeyPageEditor& e = Edit();
        s.steps(e);
        EXPECT_TRUE(e.confirm());
        EXPECT_EQ(Keys(kIp), s.rows) << Str(Keys(kIp));
    }
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
}

TEST_F(KeyPageEditorTest, AFreeKeyOpensAsAPluKeyWithZero)
{
    KeyPageEditor& e = Edit();
    EXPECT_EQ(e.kind(), Kind::Plu);
    EXPECT_EQ(e.page(), 1);
    // The page on which a free key opens shows 0, unlike a free page reached by paging, whose
    // number box is empty.
    EXPECT_EQ(e.boxes().pluNo, QStringLiteral("0"));
    EXPECT_EQ(e.boxes().pluName, QString());
    EXPECT_FALSE(e.canGoBack());
    EXPECT_TRUE(e.canGoOn());
}

TEST_F(KeyPageEditorTest, PagingStoresThePageAndShowsTheNext)
{
    AddKey(kIp, 5, 1234, QStringLiteral("APPLE"));
    KeyPageEditor& e = Edit();
    e.boxes().pluName = QStringLiteral("APPLE RED");
    e.nextPage();
    // A page without an entry keeps the kind and shows empty boxes.
    EXPECT_EQ(e.page(), 2);
    EXPECT_EQ(e.kind(), Kind::Plu);
    EXPECT_EQ(e.boxes().pluNo, QString());
    EXPECT_EQ(e.boxes().pluName, QString());
    EXPECT_TRUE(e.canGoBack());
    EXPECT_TRUE(e.canGoOn());
    e.nextPage();
    EXPECT_EQ(e.page(), 3);
    EXPECT_FALSE(e.canGoOn());
    // A step beyond page 3 is ignored and not counted, so two steps back are enough to reach page
    // 1.
    e.nextPage();
    EXPECT_EQ(e.page(), 3);
    e.previousPage();
    e.previousPage();
    EXPECT_EQ(e.page(), 1);
    // The changed name was kept when page 1 was left, and it comes back from the entry in memory,
    // since the stored row still says APPLE.
    EXPECT_EQ(e.boxes().pluName, QStringLiteral("APPLE RED"));
    // Nothing is written until Confirm.
    EXPECT_EQ(Keys(kIp), QStringList({"5|0|5|1234|0|0|APPLE|0|APPLE"}));
    EXPECT_EQ(e.captionLine(QStringLiteral("Key No"), QStringLiteral("Page")),
              QStringLiteral("Key No: 5 ; Page:1"));
}

TEST_F(KeyPageEditorTest, LookUpsFillTheNames)
{
    KeyPageEditor& e = Edit();
    e.boxes().pluNo = QStringLiteral("1234");
    // A name that was typed does not hold the look-up back; a PLU that is found replaces it.
    e.boxes().pluName = QStringLiteral("typed");
    EXPECT_TRUE(e.lookUpPlu());
    EXPECT_EQ(e.boxes().pluName, QStringLiteral("Apples, red"));
    // An unknown PLU changes nothing; a PLU without a commodity keeps the name.
    e.boxes().pluNo = QStringLiteral("555");
    EXPECT_FALSE(e.lookUpPlu());
    EXPECT_EQ(e.boxes().pluName, QStringLiteral("Apples, red"));
    e.boxes().pluNo = QStringLiteral("78");
    // True says that the number exists, not that a name was filled in: PLU 78 has none, so the box
    // keeps the name from the first look-up.
    EXPECT_TRUE(e.lookUpPlu());
    EXPECT_EQ(e.boxes().pluName, QStringLiteral("Apples, red"));

    // The function is named as the list names it.
    e.boxes().funcNo = QStringLiteral("20");
    EXPECT_TRUE(e.lookUpFunction());
    EXPECT_EQ(e.boxes().funcName, QStringLiteral("VOID"));
    e.boxes().funcNo = QStringLiteral("444");
    EXPECT_FALSE(e.lookUpFunction());
    EXPECT_EQ(e.boxes().funcName, QStringLiteral("VOID"));
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
}

TEST_F(KeyPageEditorTest, TheChineseTextsNameFunctionsInChinese)
{
    // Stored before Edit() opens the session, so the language is in place whenever the session
    // reads it.
    Setting(QStringLiteral("Language"), QStringLiteral("Chinese"));
    // Two blanks instead of an empty text, so a test for emptiness alone would not be enough to
    // fall back to the English name.
    Exec(QStringLiteral("update function_key set function_name_zh = '  ' where function_code = 6"));
    KeyPageEditor& e = Edit();
    e.boxes().funcNo = QStringLiteral("20");
    EXPECT_TRUE(e.lookUpFunction());
    EXPECT_EQ(e.boxes().funcName, QStringLiteral("\u53D6\u6D88"));
    // A blank Chinese name gives the English one, in the list as well.
    e.boxes().funcNo = QStringLiteral("6");
    EXPECT_TRUE(e.lookUpFunction());
    EXPECT_EQ(e.boxes().funcName, QStringLiteral("TOTAL"));
    const auto functions = KeyPageEditor::ReadFuncKeyFromDB(*session);
    // The checks in the loop run only for rows that exist, so an empty list would otherwise pass
    // unnoticed.
    ASSERT_FALSE(functions.empty());
    for (const BrowseRow& row : functions) {
        if (row.number == 6) {
            EXPECT_EQ(row.name, QStringLiteral("TOTAL"));
        }
        if (row.number == 20) {
            EXPECT_EQ(row.name, QStringLiteral("\u53D6\u6D88"));
        }
    }
    // "chinese" in lower case is not Chinese.
    EXPECT_EQ(KeyPageEditor::functionName(QStringLiteral("English"), QStringLiteral("VOID"), QStringLiteral("x")),
              QStringLiteral("VOID"));
}

TEST_F(KeyPageEditorTest, TheListsHoldEveryRowInNumberOrder)
{
    auto& s = Open();
    const auto plus = KeyPageEditor::ReadPLUFromDB(s);
    // SetUp() adds 1234, 77 and 78 in that order, and the list sorts them. The missing name of 78
    // reads as an empty text and does not drop the row.
    ASSERT_EQ(plus.size(), 3u);
    EXPECT_EQ(plus[0].number, 77);
    EXPECT_EQ(plus[0].name, QStringLiteral("Pear's"));
    EXPECT_EQ(plus[1].name, QString());
    EXPECT_EQ(plus[2].number, 1234);
    const auto functions = KeyPageEditor::ReadFuncKeyFromDB(s);
    // Two rows are the least that gives the comparison below something to compare; strictly rising
    // numbers also rule out a code listed twice.
    ASSERT_GE(functions.size(), 2u);
    for (size_t i = 1; i < functions.size(); ++i)
        EXPECT_LT(functions[i - 1].number, functions[i].number);
    EXPECT_FALSE(functions[0].detail.isEmpty());

    KeyPageEditor& e = Edit();
    e.pickPlu(plus[2]);
    // Picking a function fills the function boxes and leaves the PLU boxes as the pick before set
    // them.
    e.pickFunction(BrowseRow{20, QStringLiteral("VOID"), QString()});
    EXPECT_EQ(e.boxes().pluNo, QStringLiteral("1234"));
    EXPECT_EQ(e.boxes().pluName, QStringLiteral("Apples, red"));
    EXPECT_EQ(e.boxes().funcNo, QStringLiteral("20"));
    // A click that selects no row.
    e.pickPlu(std::nullopt);
    // Zero is what a free key shows, and confirming a PLU page with 0 leaves it without a row, so
    // a click on no row amounts to clearing the page.
    EXPECT_EQ(e.boxes().pluNo, QStringLiteral("0"));
    EXPECT_EQ(e.boxes().pluName, QString());
}

TEST(KeyBoxes, NumbersAreReadAsTheBoxesAlwaysRead)
{
    // Halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. Blanks, tabs and line
    // breaks are dropped even between digits, which makes "1 2" into 12. Reading ends at the first
    // character that does not belong to a number: "4x" gives 4 and "abc" gives 0.
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {{"12.5", 12}, {"13.5", 14}, {"1 2", 12}, {" 7\t", 7}, {"12\n3", 123}, {"-3", -3}, {"abc", 0},
                 {"", 0}, {"4x", 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(KeyPageEditor::boxNumber(QString::fromLatin1(c.text), -100000, 100000), c.value) << c.text;
    }
    // Out of range gives no value instead of the nearest limit; this lets Confirm keep the stored
    // number, as one of the scenarios above expects.
    EXPECT_FALSE(KeyPageEditor::boxNumber(QStringLiteral("99999999999"), INT32_MIN, INT32_MAX).has_value());
}

TEST(KeyBoxes, OnlyNumbersAreTakenFromTheNumberBoxes)
{
    // Stricter than boxNumber(): "4x" would be read as 4 but is refused here, while empty and
    // blank texts are accepted. 2147483647 is the largest signed 32-bit number, and one more is
    // refused.
    const struct {
        const char* text;
        bool number;
    } cases[] = {{"1234", true},     {"12.5", true},   {"1 2", true},    {" 7\t", true},  {"12\n3", true},
                 {"-3", true},       {"", true},       {"  ", true},     {"abc", false},   {"4x", false},
                 {"x4", false},      {"1,5", false},   {"2147483647", true}, {"2147483648", false}};
    for (const auto& c : cases)
        EXPECT_EQ(KeyPageEditor::isBoxNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

TEST_F(KeyPageEditorTest, NamesTakeTheLayoutsLimitOnWideCharacterSystems)
{
    // For the first five ids the limit is the 10 that Edit() hands to the editor; the last two get
    // 20.
    const struct {
        int languageId;
        int limit;
    } cases[] = {{1028, 10}, {2052, 10}, {3076, 10}, {4100, 10}, {1042, 10}, {1033, 20}, {1041, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(Edit(5, c.languageId).pluNameLimit(), c.limit) << c.languageId;
}

} // namespace
