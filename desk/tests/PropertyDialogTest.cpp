// The store, department and main-group property dialogs: the rules they
// share (formats by barcode type, flag codes by FlagStat, the input check),
// the rows they read and write with their refusals and transactions, and the
// dialogs themselves on the offscreen platform.
#include "desk/tests/MainWindowFixture.h"

#include "common/ComboEntries.h"
#include "desk/store/PropertyRules.h"
#include "desk/store/PropertyStore.h"
#include "desk/store/frmDeptProperty.h"
#include "desk/store/frmMainGroupProperty.h"
#include "desk/store/frmStoreProperty.h"

#include "tests/support/FocusChain.h"

#include <QComboBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zd;
using namespace zd::desk;
using zd::desk::mwtest::MainWindowFixture;

namespace {

// ------------------------------------------------------------------ rules

struct FlagCase {
    // A format code and its FlagStat text with the visibility expected for the flag controls as a
    // whole and for the two flag code boxes.
    int code;
    const char* flagStat;
    bool controls, flag1, flag2;
};

TEST(PropertyRulesTest, AFormatShowsTheFlagCodesItsFlagStatAsksFor)
{
    // The first character of FlagStat decides the first box and the second character the second,
    // and only a 1 shows a box: "19" gives the first alone. "00" still keeps the flag controls,
    // whereas code -1 hides everything even though its FlagStat is "11".
    for (const FlagCase& c : std::vector<FlagCase>{{0, "11", true, true, true},
                                                  {1, "10", true, true, false},
                                                  {3, "01", true, false, true},
                                                  {4, "00", true, false, false},
                                                  {5, "19", true, true, false},
                                                  {-1, "11", false, false, false}}) {
        BarcodeFormat f;
        f.barCode = c.code;
        f.flagStat = c.flagStat;
        const FlagFields got = PropertyRules::flagFields(f);
        EXPECT_EQ(got.flagControls, c.controls) << c.flagStat;
        EXPECT_EQ(got.flag1, c.flag1) << c.flagStat;
        EXPECT_EQ(got.flag2, c.flag2) << c.flagStat;
    }
}

// One input for the check. An empty field means the input must be accepted, and key is then not
// compared, so those cases leave it blank.
struct CheckCase {
    const char* name;
    PropertyLevel level;
    PropertyInput input;
    std::optional<InputField> field;
    const char* key;
};

// GoogleTest finds this by argument lookup and prints the case name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class PropertyRulesCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PropertyRulesCheck, TheFirstFailingRuleNamesItsFieldAndMessage)
{
    const CheckCase& c = GetParam();
    const auto error = PropertyRules::check(c.level, c.input);
    // This has to be a fatal assertion: once both sides agree on whether there is an error, the
    // dereference of c.field below cannot hit an empty optional.
    ASSERT_EQ(error.has_value(), c.field.has_value());
    if (error) {
        EXPECT_EQ(error->field, *c.field);
        EXPECT_EQ(error->messageKey, c.key);
    }
}

// Takes each flag text next to its shown switch so that a case reads in pairs, then reorders them
// for PropertyInput, which wants both texts first and both switches after them.
PropertyInput input(const char* number, const char* name, const char* flag1, bool shown1, const char* flag2,
                    bool shown2)
{
    return PropertyInput{number, name, flag1, flag2, shown1, shown2};
}

// FlagsBeforeName breaks three rules at once (flag "a", no name, number 0) and must report the
// flag, which fixes that flags are tested first. A hidden flag is skipped whatever it holds. The
// number must read as more than zero for a group or department, so "12a" passes as 12 while "ab"
// and "-3" fail; a store's number is not tested. The case names become part of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PropertyRulesCheck,
    ::testing::Values(
        CheckCase{"ValidGroup", PropertyLevel::MainGroup, input("5", "Fruit", "1", true, "2", true), {}, ""},
        CheckCase{"LetterFlag", PropertyLevel::MainGroup, input("5", "Fruit", "a", true, "2", true), InputField::Flag1, "msgFlagCodeError"},
        CheckCase{"EmptySecondFlag", PropertyLevel::Dept, input("5", "Fruit", "1", true, "", true), InputField::Flag2, "msgFlagCodeError"},
        CheckCase{"HiddenFlagsUntested", PropertyLevel::MainGroup, input("5", "Fruit", "x", false, "", false), {}, ""},
        CheckCase{"FlagsBeforeName", PropertyLevel::MainGroup, input("0", "", "a", true, "", false), InputField::Flag1, "msgFlagCodeError"},
        CheckCase{"NoGroupName", PropertyLevel::MainGroup, input("5", "", "1", true, "1", true), InputField::Name, "msgMGNameError"},
        CheckCase{"ZeroGroup", PropertyLevel::MainGroup, input("0", "Fruit", "1", false, "", false), InputField::Number, "msgMGCodeError"},
        CheckCase{"TextGroupNumber", PropertyLevel::MainGroup, input("ab", "Fruit", "1", false, "", false), InputField::Number, "msgMGCodeError"},
        CheckCase{"LeadingNumberCounts", PropertyLevel::MainGroup, input("12a", "Fruit", "1", false, "", false), {}, ""},
        CheckCase{"NoDeptName", PropertyLevel::Dept, input("5", "", "", false, "", false), InputField::Name, "msgDeptNameError"},
        CheckCase{"ZeroDept", PropertyLevel::Dept, input("-3", "Veg", "", false, "", false), InputField::Number, "msgDeptCodeError"},
        CheckCase{"NoStoreName", PropertyLevel::Store, input("", "", "", false, "", false), InputField::Name, "msgStoreNameError"},
        CheckCase{"StoreNumberUntested", PropertyLevel::Store, input("", "Shop", "", false, "", false), {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyRulesTest, TheStoredFormatIsFoundByCodeAndTypeElseTheFirst)
{
    // Built through the real list would need a database; the rule only reads it.
    EXPECT_EQ(PropertyRules::filterFor(false), BarcodeList::Filter::NoItf);
    // The filter is named after the type it leaves out, so choosing ITF (true) asks for NoEan.
    EXPECT_EQ(PropertyRules::filterFor(true), BarcodeList::Filter::NoEan);
    EXPECT_TRUE(PropertyRules::opensItf("ITF"));
    // The comparison is case sensitive: a stored "itf" does not open the ITF choice.
    EXPECT_FALSE(PropertyRules::opensItf("itf"));
    EXPECT_FALSE(PropertyRules::opensItf("EAN"));
    // Reads the leading digits and ignores what follows; text without leading digits gives 0,
    // which the input check refuses for groups and departments.
    EXPECT_EQ(PropertyRules::typedNumber("05"), 5);
    EXPECT_EQ(PropertyRules::typedNumber("12a"), 12);
    EXPECT_EQ(PropertyRules::typedNumber(""), 0);
}

// ------------------------------------------------------------------ rows

class PropertyStoreTest : public MainWindowFixture {
protected:
    // The rows below are the ground for the expected numbers in both fixtures. Department 1 owns
    // the main groups, department 3 has a section link, and department 2 has neither, so it alone
    // can be renumbered. A failed assertion here keeps the test body from running on half the
    // data.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startProgram();
        ASSERT_TRUE(mainDb().exec("INSERT INTO STORE (ST_No, ST_Name) VALUES (1, 'Shop')"));
        ASSERT_TRUE(mainDb().exec("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (1, 'Fruit', 1), (2, 'Veg', 1), "
                                  "(3, 'Linked', 1)"));
        // Number 3 is left out on purpose: the first free number is then 3, which cannot be
        // confused with the highest number plus one, 5.
        ASSERT_TRUE(mainDb().exec("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (1, 1, 'Apples'), (2, 1, 'Pears'), "
                                  "(4, 1, 'Plums')"));
        ASSERT_TRUE(mainDb().exec("INSERT INTO DEPT_SECT (SECT_No, DEPT_No) VALUES (1, 3)"));
        // This PLU ties down main group 1; groups 2 and 4 have none and may change their number.
        ASSERT_TRUE(mainDb().exec("INSERT INTO PLU (PLU_No, PLU_MG) VALUES (100, 1)"));
    }
    // Despite its name it returns the first value of the query as an integer, so some tests use it
    // to read a number such as MG_No.
    int count(const QString& sql) { return mainDb().scalar(sql, {}, -1).toInt(); }
    // Builds a new object for each call, so what one save leaves for the next is in the database
    // and not in the store object.
    PropertyStore store() { return PropertyStore(program().connections); }
    // The values differ from one another so that two swapped columns would show up when the saved
    // row is queried.
    BarcodeDefaults defaults()
    {
        BarcodeDefaults d;
        d.flag1 = "2";
        d.flag2 = "7";
        d.barFlag = 1;
        d.barFormat = 3;
        d.barType = "EAN";
        d.labFormat = 18;
        return d;
    }
};

using Result = PropertyStore::SaveResult;

// A save with its expected outcome. oldId is the number the row has now and stays 0 for a new row;
// number is the one typed.
struct SaveCase {
    const char* name;
    bool addNew;
    int oldId;
    int number;
    Result expected;
};

TEST_F(PropertyStoreTest, MainGroupSavesAndRefusals)
{
    // The cases share one database and their order matters. Moving 2 onto 4 needs group 4 still in
    // place, and moving 1 to 9 needs 9 still free so that the refusal can come only from the PLU;
    // the fifth case then moves 4 to 9. Keeping number 2 must not count as a clash with itself,
    // and group 50 has no row to update.
    for (const SaveCase& c : std::vector<SaveCase>{{"new on a used number", true, 0, 2, Result::NumberExists},
                                                  {"new on a free number", true, 0, 3, Result::Saved},
                                                  {"renumber onto another group", false, 2, 4, Result::NumberExists},
                                                  {"renumber a group with PLUs", false, 1, 9, Result::NumberInUse},
                                                  {"renumber a group without PLUs", false, 4, 9, Result::Saved},
                                                  {"same number typed as 05", false, 2, 2, Result::Saved},
                                                  {"a group that has gone", false, 50, 50, Result::Failed}}) {
        // Department 2 is passed each time, but it takes effect for a new group only: group 3
        // lands in department 2, while the renumbered group 9 remains in department 1.
        EXPECT_EQ(store().saveMainGroup(c.addNew, c.oldId, 2, c.number, "Name", defaults()), c.expected) << c.name;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE MG_No = 3 AND DP_No = 2 AND Flag1 = 2 AND Flag2 = 7 AND "
                    "BarFlag = 1 AND BarFormat = 3 AND Bar_Type = 'EAN' AND LabFormat = 18"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE MG_No = 9 AND DP_No = 1"), 1);   // the department stays
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE MG_No = 1"), 1);
    // A renumbering changes the row itself, so nothing is left under the old number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE MG_No = 4"), 0);
}

TEST_F(PropertyStoreTest, DepartmentSavesAndRefusals)
{
    // Both refusals aim at number 8, which is free, so they can come only from the dependent rows:
    // main groups for department 1, the DEPT_SECT row for department 3. Number 8 is then still
    // free for the last case.
    for (const SaveCase& c : std::vector<SaveCase>{{"new on a used number", true, 0, 2, Result::NumberExists},
                                                  {"renumber one with main groups", false, 1, 8, Result::NumberInUse},
                                                  {"renumber one linked to a section", false, 3, 8, Result::NumberInUse},
                                                  {"renumber a free one", false, 2, 8, Result::Saved}}) {
        EXPECT_EQ(store().saveDept(c.addNew, c.oldId, 1, c.number, "Name", defaults()), c.expected) << c.name;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPT WHERE DP_No = 8 AND ST_No = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPT WHERE DP_No IN (1, 3)"), 2);
}

TEST_F(PropertyStoreTest, ANewDepartmentGetsItsMainGroupInTheSameTransaction)
{
    // The last two arguments ask for a main group along with the department and give its name. The
    // group takes the gap at 3, as a group added by hand would.
    EXPECT_EQ(store().saveDept(true, 0, 1, 6, "Dairy", defaults(), true, "Main Group"), Result::Saved);
    EXPECT_EQ(count("SELECT MG_No FROM MG WHERE DP_No = 6 AND MG_Name = 'Main Group'"), 3);   // the first free number
    EXPECT_EQ(store().saveDept(true, 0, 1, 7, "Deli", defaults(), false), Result::Saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE DP_No = 7"), 0);

    // The trigger lets the department insert succeed and makes the main group insert after it
    // fail. RAISE(ABORT) undoes just the failing statement, so department 9 can be absent only if
    // the whole transaction was rolled back. It stays in force until the test ends, hence its
    // place after the successful saves.
    ASSERT_TRUE(mainDb().exec("CREATE TRIGGER no_group BEFORE INSERT ON MG BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_EQ(store().saveDept(true, 0, 1, 9, "Bakery", defaults(), true, "Main Group"), Result::Failed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPT WHERE DP_No = 9"), 0);
}

TEST_F(PropertyStoreTest, TheStoreTakesItsValuesAndTheSettingItsNumber)
{
    // The apostrophe would end an SQL string literal early if the name were pasted into the
    // statement unescaped.
    EXPECT_EQ(store().saveStore("O'Shop", defaults()), Result::Saved);
    EXPECT_EQ(mainDb().scalar("SELECT ST_Name FROM STORE").toString(), "O'Shop");
    // Saving the name and defaults leaves ST_No alone; the number typed in the store dialog is
    // kept in the ini setting tested below.
    EXPECT_EQ(count("SELECT ST_No FROM STORE"), 1);
    struct IdCase {
        const char* typed;
        const char* stored;
    };
    // The text is stored as the number it reads as: trailing letters and leading zeros go, and
    // text without leading digits becomes "0" and is still written successfully.
    for (const IdCase& c : std::vector<IdCase>{{"12a", "12"}, {"", "0"}, {"007", "7"}, {"x1", "0"}}) {
        EXPECT_TRUE(PropertyStore::writeStoreId(m_root.mainIni(), c.typed, program().reporter));
        EXPECT_EQ(ini("Setting", "StoreID"), c.stored) << c.typed;
        EXPECT_EQ(PropertyStore::readStoreId(m_root.mainIni()), c.stored);
    }
    // The save updates an existing row and does not create one, so an empty table makes it fail.
    ASSERT_TRUE(mainDb().exec("DELETE FROM STORE"));
    EXPECT_EQ(store().saveStore("Nobody", defaults()), Result::Failed);
}

// ------------------------------------------------------------------ the dialogs

class PropertyDialogTest : public PropertyStoreTest {
protected:
    // The members are filled by position, so the order must follow PropertyContext. The callback
    // captures the fixture and counts rebuilds, which means a dialog must not outlive the test
    // that made it.
    PropertyContext context()
    {
        return PropertyContext{program().connections, *program().texts, program().reporter,
                               FormLook(),            m_root.mainIni(),  true,
                               [this] { ++m_reloads; }};
    }
    // Cuts the type out of entries whose parts are separated by " : " and drops repeats, so a
    // result of one element shows that the list holds no other type.
    static QStringList types(const PropertyDialog& d)
    {
        QStringList out;
        for (int i = 0; i < d.formatList()->count(); ++i)
            out << d.formatList()->itemText(i).section(" : ", 1, 1);
        out.removeDuplicates();
        return out;
    }
    // Selects the list entry of a stored format.
    static void choose(PropertyDialog& d, int code, const QString& type)
    {
        // Relies on row i of the list showing element i of barcodes(). Code and type are both
        // compared because EAN and ITF formats can share a code. When nothing matches, the test is
        // marked failed but runs on with the previous selection.
        for (int i = 0; i < d.barcodes().size(); ++i) {
            if (d.barcodes().at(i).barCode == code && d.barcodes().at(i).barType == type) {
                d.formatList()->setCurrentIndex(i);
                return;
            }
        }
        ADD_FAILURE() << "no format " << code;
    }
    // Counts how often a dialog asked for the main-group properties to be rebuilt; it starts at 0
    // for each test.
    int m_reloads = 0;
};

TEST_F(PropertyDialogTest, ANewGroupProposesTheFirstFreeNumberAndTheEanFormats)
{
    frmMainGroupProperty d(context());
    // The public members tell load() what to open, so they are set before it is called.
    d.m_bAddNew = true;
    d.m_iDeptID = 2;
    d.load();
    EXPECT_EQ(d.numberBox()->text(), "3");
    EXPECT_EQ(d.nameBox()->text(), "Main Group");
    EXPECT_EQ(d.flagBox1()->text(), "0");
    EXPECT_EQ(d.flagBox2()->text(), "0");
    EXPECT_TRUE(d.eanOption()->isChecked());
    EXPECT_EQ(types(d), QStringList{"EAN"});
    EXPECT_EQ(d.formatList()->currentIndex(), 0);
    EXPECT_EQ(d.flagList()->currentIndex(), 0);
    EXPECT_EQ(d.labelList()->currentIndex(), 0);
    // The flag starts as true and is cleared by a successful save, so leaving the dialog in
    // another way counts as cancelled.
    EXPECT_TRUE(d.m_bCancel);

    // Switching the type refills the list and selects its first entry, so no selection from the
    // other type is carried over.
    d.itfOption()->setChecked(true);
    EXPECT_EQ(types(d), QStringList{"ITF"});
    EXPECT_EQ(d.formatList()->currentIndex(), 0);
}

TEST_F(PropertyDialogTest, TheChosenFormatShowsItsFlagCodes)
{
    frmMainGroupProperty d(context());
    d.m_bAddNew = true;
    d.load();
    struct Case {
        int code;
        bool flag1, flag2, flagList;
    };
    for (const Case& c : std::vector<Case>{{0, true, true, true}, {1, true, false, true}, {3, false, true, true},
                                           {-1, false, false, false}}) {
        choose(d, c.code, "EAN");
        // The dialog is never shown here, so isVisible() would be false for each child. isHidden()
        // reports whether the control itself was hidden, which is what the format decides.
        EXPECT_EQ(!d.flagBox1()->isHidden(), c.flag1) << c.code;
        EXPECT_EQ(!d.flagBox2()->isHidden(), c.flag2) << c.code;
        EXPECT_EQ(!d.flagList()->isHidden(), c.flagList) << c.code;
        EXPECT_FALSE(d.labelList()->isHidden());
        // The captions go with their controls.
        EXPECT_EQ(!d.findChild<QLabel*>("lblFlagCode")->isHidden(), c.flag1 || c.flag2) << c.code;
        EXPECT_EQ(!d.findChild<QLabel*>("lblBarcodeFlag")->isHidden(), c.flagList) << c.code;
    }
    // An ITF format without flag codes: the barcode flag stays, the flag
    // codes' caption goes with its boxes.
    d.itfOption()->setChecked(true);
    // Code 0 again, but as EAN it showed both flag codes and as ITF it shows none: the type is
    // part of what identifies a format.
    choose(d, 0, "ITF");
    EXPECT_TRUE(d.flagBox1()->isHidden());
    EXPECT_TRUE(d.flagBox2()->isHidden());
    EXPECT_TRUE(d.findChild<QLabel*>("lblFlagCode")->isHidden());
    EXPECT_FALSE(d.findChild<QLabel*>("lblBarcodeFlag")->isHidden());
}

TEST_F(PropertyDialogTest, AValidNewGroupIsSavedAndThePropertiesRebuilt)
{
    frmMainGroupProperty d(context());
    d.m_bAddNew = true;
    d.m_iDeptID = 2;
    d.load();
    choose(d, 1, "EAN");   // asks for the first flag code only
    d.flagBox1()->setText("a");
    d.flagBox2()->setText("");   // hidden: not tested, saved as it stands
    // A refused save must leave no trace: the dialog still counts as cancelled and no rebuild is
    // asked for.
    d.okButton()->click();
    EXPECT_TRUE(d.m_bCancel);
    EXPECT_EQ(lastMessage(), "A flag code is one figure from 0 to 9.");
    EXPECT_EQ(m_reloads, 0);

    d.flagBox1()->setText("4");
    d.okButton()->click();
    EXPECT_FALSE(d.m_bCancel);
    // After the save the old number holds the new one, so the caller can find the group just
    // created.
    EXPECT_EQ(d.m_iOldID, 3);
    EXPECT_EQ(m_reloads, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE MG_No = 3 AND DP_No = 2 AND Flag1 = 4 AND BarFormat = 1 AND "
                    "Bar_Type = 'EAN'"),
              1);
}

TEST_F(PropertyDialogTest, TabReadsTheDialogRowByRowEnterIsOkAndEscCancels)
{
    frmMainGroupProperty d(context());
    d.m_bAddNew = true;
    d.m_iDeptID = 2;
    d.load();
    d.show();
    choose(d, 0, "EAN");   // both flag codes shown
    const QList<QWidget*> stops = zd::test::tabStops(&d);
    // Must be fatal, since first() and mid() below depend on there being stops in the list.
    ASSERT_GE(stops.size(), 4);
    EXPECT_EQ(stops.first(), d.numberBox());
    EXPECT_EQ(stops.mid(stops.size() - 2), (QList<QWidget*>{d.okButton(), d.cancelButton()}));
    EXPECT_EQ(zd::test::tabOrderBreak(&d).toStdString(), "");

    // The key goes to the name box and not to a button, so this tests that Enter reaches OK from
    // within a field.
    QTest::keyClick(d.nameBox(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.m_bCancel);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG WHERE MG_No = 3"), 1);

    // Counted after the first dialog has added group 3, so the comparison at the end covers the
    // second dialog alone.
    const int groups = count("SELECT COUNT(*) FROM MG");
    frmMainGroupProperty other(context());
    other.m_bAddNew = true;
    other.m_iDeptID = 2;
    other.load();
    other.show();
    QTest::keyClick(other.nameBox(), Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(other.m_bCancel);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MG"), groups);
}

TEST_F(PropertyDialogTest, RefusedNumbersKeepTheDialogOpenWithItsMessage)
{
    struct Case {
        int oldId;
        const char* typed;
        const char* message;
    };
    // The two refusals of saveMainGroup as the user meets them: 4 belongs to another group, while
    // 9 is free but group 1 still has PLU 100. m_bAddNew is left unset, so an existing group is
    // opened.
    for (const Case& c : std::vector<Case>{{2, "4", "This main group number is already in use."},
                                           {1, "9",
                                            "PLUs still belong to this main group under its present number, so the "
                                            "number cannot be changed."}}) {
        frmMainGroupProperty d(context());
        d.m_iOldID = c.oldId;
        d.load();
        d.numberBox()->setText(c.typed);
        d.okButton()->click();
        EXPECT_TRUE(d.m_bCancel) << c.typed;
        EXPECT_EQ(lastMessage(), c.message);
    }
}

TEST_F(PropertyDialogTest, AnExistingGroupOpensWithItsValues)
{
    ASSERT_TRUE(mainDb().exec("UPDATE MG SET Flag1 = 5, Flag2 = 6, BarFlag = 2, BarFormat = 1, Bar_Type = 'ITF', "
                              "LabFormat = 18 WHERE MG_No = 2"));
    frmMainGroupProperty d(context());
    d.m_iOldID = 2;
    d.load();
    EXPECT_EQ(d.numberBox()->text(), "2");
    EXPECT_TRUE(d.numberBox()->isEnabled());
    EXPECT_EQ(d.nameBox()->text(), "Pears");
    EXPECT_EQ(d.flagBox1()->text(), "5");
    EXPECT_TRUE(d.itfOption()->isChecked());
    // A format entry starts with its position in barcodes(), not with its barcode number, so the
    // format has to be looked up. The flag and label lists differ: their leading number is the
    // stored value itself.
    const int element = static_cast<int>(ComboEntries::leadingNumber(d.formatList()->currentText()));
    EXPECT_EQ(d.barcodes().at(element).barCode, 1);
    EXPECT_EQ(d.barcodes().at(element).barType, "ITF");
    EXPECT_EQ(ComboEntries::leadingNumber(d.flagList()->currentText()), 2);
    EXPECT_EQ(ComboEntries::leadingNumber(d.labelList()->currentText()), 18);

    // Switching the type shows that type's first format; the flag codes stay.
    d.eanOption()->setChecked(true);
    // The stored format 1 was of type ITF, so it is not searched for among the EAN formats.
    EXPECT_EQ(d.formatList()->currentIndex(), 0);
    EXPECT_EQ(d.flagBox1()->text(), "5");
}

TEST_F(PropertyDialogTest, AFormatNoLongerInUseOpensOnTheFirstOfItsType)
{
    // No format has code 77. The type is still honoured, and the list falls back to its first
    // entry instead of standing without a selection.
    ASSERT_TRUE(mainDb().exec("UPDATE MG SET BarFormat = 77, Bar_Type = 'EAN' WHERE MG_No = 2"));
    frmMainGroupProperty d(context());
    d.m_iOldID = 2;
    d.load();
    EXPECT_EQ(d.formatList()->currentIndex(), 0);
}

TEST_F(PropertyDialogTest, TheDefaultDepartmentAndMainGroupKeepTheirNumbers)
{
    // Numbers 97 and 997 are reserved for the defaults, so their number boxes are locked; group 2
    // in the earlier test could be edited.
    ASSERT_TRUE(mainDb().exec("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (97, 'Default', 1)"));
    ASSERT_TRUE(mainDb().exec("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (997, 97, 'Default')"));
    frmMainGroupProperty group(context());
    group.m_iOldID = 997;
    group.load();
    EXPECT_FALSE(group.numberBox()->isEnabled());
    frmDeptProperty dept(context());
    dept.m_iOldID = 97;
    dept.load();
    EXPECT_FALSE(dept.numberBox()->isEnabled());
    EXPECT_EQ(dept.nameBox()->text(), "Default");
    // The lengths bound what can be typed: up to 99 for a department and 999 for a main group.
    EXPECT_EQ(dept.numberBox()->maxLength(), 2);
    EXPECT_EQ(group.numberBox()->maxLength(), 3);
}

TEST_F(PropertyDialogTest, ANewDepartmentWithoutMainGroupsInUseGetsOne)
{
    PropertyContext ctx = context();
    // Changes this copy of the context only. With main groups switched off the dialog has the save
    // create one, so that the department is not left without a group.
    ctx.useMainGroup = false;
    frmDeptProperty d(ctx);
    d.m_bAddNew = true;
    d.m_iStoreID = 1;
    d.load();
    EXPECT_EQ(d.numberBox()->text(), "4");
    EXPECT_EQ(d.nameBox()->text(), "Department");
    d.okButton()->click();
    EXPECT_FALSE(d.m_bCancel);
    EXPECT_EQ(d.m_iOldID, 4);
    // Department 4 is the first free one after 1 to 3, and its group takes the gap at 3 in the
    // main group numbers.
    EXPECT_EQ(count("SELECT MG_No FROM MG WHERE DP_No = 4 AND MG_Name = 'Main Group'"), 3);
    EXPECT_EQ(m_reloads, 1);
}

TEST_F(PropertyDialogTest, TheStoreDialogShowsItsFormatAndWritesItsNumber)
{
    // No WHERE is needed because the table holds the single row from SetUp.
    ASSERT_TRUE(mainDb().exec("UPDATE STORE SET Flag1 = 0, Flag2 = 4, BarFormat = 3, Bar_Type = 'EAN', BarFlag = 1, "
                              "LabFormat = 18"));
    // Differs from ST_No, which is 1, so the box can show 42 only if it reads the setting.
    setIni("Setting", "StoreID", "42");
    frmStoreProperty d(context());
    d.load();
    EXPECT_EQ(d.numberBox()->text(), "42");
    EXPECT_EQ(d.nameBox()->text(), "Shop");
    EXPECT_EQ(d.numberBox()->maxLength(), 5);
    const int element = static_cast<int>(ComboEntries::leadingNumber(d.formatList()->currentText()));
    EXPECT_EQ(d.barcodes().at(element).barCode, 3);
    // Rules out that the dialog fell back to the first entry because it did not find the stored
    // format.
    EXPECT_GT(d.formatList()->currentIndex(), 0);
    EXPECT_EQ(d.flagBox2()->text(), "4");
    // An empty store number passes the check and is written as "0", unlike an empty number for a
    // group or department.
    d.numberBox()->setText("");
    d.nameBox()->setText("Corner Shop");
    d.okButton()->click();
    EXPECT_FALSE(d.m_bCancel);
    EXPECT_EQ(ini("Setting", "StoreID"), "0");
    EXPECT_EQ(mainDb().scalar("SELECT ST_Name FROM STORE").toString(), "Corner Shop");
    EXPECT_EQ(m_reloads, 0);   // the store's save does not rebuild the main-group properties
}

} // namespace
