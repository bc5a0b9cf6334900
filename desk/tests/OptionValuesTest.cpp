// The options dialog's rules without its window: what it shows, how typed
// texts become values and which are refused, the order and form of what OK
// writes, and which changes make the scale records stale.
#include "common/MainSettings.h"
#include "desk/options/OptionValues.h"
#include "desk/tests/TestFiles.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zd;
using namespace zd::desk;

namespace {

// Builds a form that is accepted as it stands. A test case then edits one or two fields, so
// whatever comes out differently is due to that edit.
OptionValues::Typed typedDefaults()
{
    OptionValues::Typed t;
    t.pageSize = "50";
    t.priceDecimalPlace = "2";
    t.weightDecimalPlace = "3";
    // The entry carries its number in front of the name, and parsing keeps just that number, here
    // 3.
    t.defaultFont = "3 : Font three";
    t.doLog = "FALSE";
    // Index 0 is a real choice in both lists. -1 stands for nothing chosen, and the cases below
    // show that the two lists treat it differently.
    t.codepageIndex = 0;
    t.importType = 0;
    return t;
}

// Runs each case through fromTyped and expects no refusal. The edits include blanks around a
// number, a fraction and lists with nothing chosen, so this table marks what counts as acceptable
// typing.
TEST(OptionValuesTyped, TextsBecomeValues)
{
    struct Case {
        const char* what;
        // Edits a fresh copy of the valid form, so no case sees the typing of another.
        std::function<void(OptionValues::Typed&)> type;
        std::function<void(const OptionValues&)> expect;
    };
    const std::vector<Case> cases = {
        {"a page size with blanks around it", [](auto& t) { t.pageSize = " 25 "; },
         [](const OptionValues& v) { EXPECT_EQ(v.pluPageSize, 25); }},
        {"a page size rounded half to even", [](auto& t) { t.pageSize = "12.5"; },
         [](const OptionValues& v) { EXPECT_EQ(v.pluPageSize, 12); }},
        {"decimal places", [](auto& t) { t.priceDecimalPlace = " 4"; t.weightDecimalPlace = "0"; },
         [](const OptionValues& v) {
             EXPECT_EQ(v.priceDecimalPlace, 4);
             EXPECT_EQ(v.weightDecimalPlace, 0);
         }},
        {"the font's leading number", [](auto& t) { t.defaultFont = "3 : Font three"; },
         [](const OptionValues& v) { EXPECT_EQ(v.defaultFont, 3); }},
        {"the driver log", [](auto& t) { t.doLog = "TRUE"; }, [](const OptionValues& v) { EXPECT_TRUE(v.doLog); }},
        {"no driver log chosen", [](auto& t) { t.doLog = ""; }, [](const OptionValues& v) { EXPECT_FALSE(v.doLog); }},
        {"the code page switch", [](auto& t) { t.convertCodepage = true; t.codepageIndex = 2; },
         [](const OptionValues& v) {
             // The tick box is a bool in the form but becomes the number 1 in the values, the form
             // in which it is later written to the file.
             EXPECT_EQ(v.setLanguageCodepage, 1);
             EXPECT_EQ(v.langeCodepageToConvert, 2);
         }},
        {"no code page chosen keeps the one before", [](auto& t) { t.codepageIndex = -1; },
         [](const OptionValues& v) { EXPECT_EQ(v.langeCodepageToConvert, 3); }},
        {"no import type chosen", [](auto& t) { t.importType = -1; },
         [](const OptionValues& v) { EXPECT_EQ(v.setImportType, 0); }},
        {"the import type", [](auto& t) { t.importType = 2; },
         [](const OptionValues& v) { EXPECT_EQ(v.setImportType, 2); }},
    };
    OptionValues before;
    // 3 differs from the typed default index 0, so finding 3 after index -1 proves that the value
    // was carried over from before and not reset.
    before.langeCodepageToConvert = 3;
    for (const Case& c : cases) {
        OptionValues::Typed t = typedDefaults();
        c.type(t);
        const OptionValues::Parsed parsed = OptionValues::fromTyped(t, before);
        // This check names its case itself because the trace starts on the next line. The checks
        // inside expect carry no text of their own and depend on that trace to show which case
        // failed.
        EXPECT_EQ(parsed.refused, OptionValues::Field::None) << c.what;
        SCOPED_TRACE(c.what);
        c.expect(parsed.values);
    }
}

// A refusal reports the field together with its permitted range. The range is compared as well as
// the field, so a right refusal with wrong limits still fails.
TEST(OptionValuesTyped, ValuesOutOfRangeAreRefused)
{
    using F = OptionValues::Field;
    struct Case {
        const char* what;
        std::function<void(OptionValues::Typed&)> type;
        // When several fields are wrong, this is the one reported first: with page size 99999 and
        // weight decimals 9, the page size is named and its range returned.
        F field;
        int low;
        int high;
    };
    // Page sizes start at 1 but decimals start at 0, so "0" is refused for the page and valid for
    // decimals. Emptied text is refused too and does not fall back to the value from before.
    const std::vector<Case> cases = {
        {"a page far too large", [](auto& t) { t.pageSize = "10001"; }, F::PageSize, 1, OptionValues::kMaxPageSize},
        {"a page size beyond any number", [](auto& t) { t.pageSize = "1e30"; }, F::PageSize, 1,
         OptionValues::kMaxPageSize},
        {"negative price decimals", [](auto& t) { t.priceDecimalPlace = "-1"; }, F::PriceDecimalPlace, 0,
         OptionValues::kMaxDecimalPlaces},
        {"too many weight decimals", [](auto& t) { t.weightDecimalPlace = "5"; }, F::WeightDecimalPlace, 0,
         OptionValues::kMaxDecimalPlaces},
        {"the first of two", [](auto& t) { t.pageSize = "99999"; t.weightDecimalPlace = "9"; }, F::PageSize, 1,
         OptionValues::kMaxPageSize},
        // A typo is refused, not stored as a guess.
        {"a page size that is no number", [](auto& t) { t.pageSize = "abc"; }, F::PageSize, 1,
         OptionValues::kMaxPageSize},
        {"a page size with letters after it", [](auto& t) { t.pageSize = "25abc"; }, F::PageSize, 1,
         OptionValues::kMaxPageSize},
        {"a page size of 0", [](auto& t) { t.pageSize = "0"; }, F::PageSize, 1, OptionValues::kMaxPageSize},
        {"an emptied page size", [](auto& t) { t.pageSize = ""; }, F::PageSize, 1, OptionValues::kMaxPageSize},
        {"a negative page size", [](auto& t) { t.pageSize = "-4"; }, F::PageSize, 1, OptionValues::kMaxPageSize},
        {"price decimals that are no number", [](auto& t) { t.priceDecimalPlace = "two"; }, F::PriceDecimalPlace, 0,
         OptionValues::kMaxDecimalPlaces},
        {"emptied weight decimals", [](auto& t) { t.weightDecimalPlace = ""; }, F::WeightDecimalPlace, 0,
         OptionValues::kMaxDecimalPlaces},
    };
    for (const Case& c : cases) {
        OptionValues::Typed t = typedDefaults();
        c.type(t);
        const OptionValues::Parsed parsed = OptionValues::fromTyped(t, OptionValues());
        EXPECT_EQ(parsed.refused, c.field) << c.what;
        EXPECT_EQ(parsed.low, c.low) << c.what;
        EXPECT_EQ(parsed.high, c.high) << c.what;
    }
    // The upper limits belong to the range: 10000 passes where 10001 was refused, and 4 decimals
    // pass where 5 were refused.
    OptionValues::Typed edge = typedDefaults();
    edge.pageSize = "10000";
    edge.priceDecimalPlace = "4";
    EXPECT_EQ(OptionValues::fromTyped(edge, OptionValues()).refused, F::None);
}

// Compares the values before and after a change and expects true when scale records built under
// the old values no longer fit. Display choices such as page size or fonts must not cause that.
TEST(OptionValuesRecords, ChangesTheRecordsDependOn)
{
    struct Case {
        const char* what;
        std::function<void(OptionValues&)> change;
        bool stale;
    };
    // Each change starts from default values, so a case marked true needs a number that differs
    // from the default. Changing a default to one of these numbers would turn that case into no
    // change at all.
    const std::vector<Case> cases = {
        {"nothing", [](OptionValues&) {}, false},
        {"the code page switch", [](OptionValues& v) { v.setLanguageCodepage = 1; }, true},
        {"the code page while the switch is off", [](OptionValues& v) { v.langeCodepageToConvert = 1; }, false},
        {"the code page while the switch is on",
         [](OptionValues& v) {
             // Switch and code page change together here, so the switch alone would already give
             // true. The check after the loop isolates the code page.
             v.setLanguageCodepage = 1;
             v.langeCodepageToConvert = 1;
         },
         true},
        {"price decimals", [](OptionValues& v) { v.priceDecimalPlace = 3; }, true},
        {"weight decimals", [](OptionValues& v) { v.weightDecimalPlace = 2; }, true},
        {"the page size", [](OptionValues& v) { v.pluPageSize = 20; }, false},
        {"the default font", [](OptionValues& v) { v.defaultFont = 9; }, false},
        {"the font countries", [](OptionValues& v) { v.fontCountries[2] = true; }, false},
    };
    OptionValues before;
    for (const Case& c : cases) {
        OptionValues after = before;
        c.change(after);
        EXPECT_EQ(OptionValues::recordsDependOnChange(before, after), c.stale) << c.what;
    }
    // With the switch on at both sides, the code page is the single difference. It counts now,
    // although the same kind of change was ignored while the switch was off.
    OptionValues on;
    on.setLanguageCodepage = 1;
    OptionValues onOther = on;
    onOther.langeCodepageToConvert = 3;
    EXPECT_TRUE(OptionValues::recordsDependOnChange(on, onOther));
}

// Gives each test its own temporary folder, which is removed with the fixture, so no settings file
// is left over from one test to the next.
class OptionValuesFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running with an unusable path.
        ASSERT_TRUE(m_dir.isValid());
        // This merely forms the path. Each test decides what stands there: a file with known keys,
        // or a folder.
        m_ini = m_dir.filePath("Zoltdesk.INI");
    }
    QTemporaryDir m_dir;
    QString m_ini;
};

TEST_F(OptionValuesFile, OKWritesEveryKeyInItsOrderAndForm)
{
    // The keys already present let the test see that writing merges into the file and does not
    // replace it.
    ASSERT_TRUE(test::writeFile(m_ini, "[Setting]\r\nLanguage=English\r\nToolsCount=1\r\n"));
    OptionValues v;
    v.useMainGroup = false;
    v.pluPageSize = 30;
    v.priceDecimalPlace = 2;
    v.weightDecimalPlace = 3;
    v.defaultFont = 4;
    v.doLog = true;
    v.setLanguageCodepage = 1;
    v.langeCodepageToConvert = 2;
    v.setImportType = 1;
    // Neighbouring pages alternate, so a shift by one position would show up in the written keys.
    v.pages = {true, false, true, false, true};
    // The positions follow the key order S, M, G, B, T, J, K, so the first and last entries become
    // UseSFonts=1 and UseKFonts=1.
    v.fontCountries = {true, false, false, false, false, false, true};
    QString error;
    ASSERT_TRUE(v.write(m_ini, &error)) << error.toStdString();
    const QString text = QString::fromLatin1(test::readFile(m_ini));
    // Weight decimals come before price decimals here, unlike the order of assignment above. The
    // main group is written as a word, the page and font checks as 1 or 0. DoLog is missing
    // because it goes into another section and is checked separately.
    const QStringList order = {"UseMainGroup=False", "PLUPageSize=30", "WeightDecimalPlace=3", "PriceDecimalPlace=2",
                               "DefaultFont=4", "SetLanguageCodepage=1", "LangeCodepageToConvert=2",
                               "SetImportType=1", "BasicItemPageVisible=1", "LabelPageVisible=0",
                               "DiscountPageVisible=1", "ImageTextPageVisible=0", "OtherPageVisible=1",
                               "UseSFonts=1", "UseMFonts=0", "UseGFonts=0", "UseBFonts=0", "UseTFonts=0",
                               "UseJFonts=0", "UseKFonts=1"};
    // Each search begins where the previous key was found, so a key written too early is not found
    // and gives -1, which fails. The position then stays put, and the remaining keys are still
    // checked against the last good one.
    qsizetype at = 0;
    for (const QString& line : order) {
        const qsizetype found = text.indexOf(line, at);
        EXPECT_GE(found, at) << line.toStdString();
        if (found >= 0)
            at = found;
    }
    EXPECT_EQ(ini::readString(m_ini, "KVZTCP", "DoLog"), "True");
    EXPECT_EQ(ini::readString(m_ini, "Setting", "ToolsCount"), "1") << "other keys stay";

    // What the dialog shows when it opens again.
    const OptionValues shown = OptionValues::current(MainSettings::read(m_ini), m_ini);
    // Reading back must undo the writing: 1 and 0 become the same checks, in the same positions.
    EXPECT_EQ(shown.pages, v.pages);
    EXPECT_EQ(shown.fontCountries, v.fontCountries);
    EXPECT_EQ(shown.pluPageSize, 30);
    EXPECT_FALSE(shown.useMainGroup);
    EXPECT_TRUE(shown.doLog);
}

TEST_F(OptionValuesFile, ChecksShowOnlyAtOne)
{
    // Covers a plain 1, another number, a text that is no number, and 1.0. The keys for the last
    // two pages are left out on purpose.
    ASSERT_TRUE(test::writeFile(m_ini, "[Setting]\r\nBasicItemPageVisible=1\r\nLabelPageVisible=2\r\n"
                                       "DiscountPageVisible=x\r\nUseGFonts=1.0\r\n"));
    const OptionValues shown = OptionValues::current(MainSettings(), m_ini);
    // 2 and x both show unchecked, as do the two missing pages. The settings passed in are
    // defaults, so the checks come from the file itself.
    EXPECT_EQ(shown.pages, (std::array<bool, 5>{true, false, false, false, false}));
    // UseGFonts is the third font key, hence index 2. Its 1.0 counts as checked, so the value is
    // compared as a number and not as the text "1".
    EXPECT_TRUE(shown.fontCountries[2]);
    EXPECT_FALSE(shown.fontCountries[0]) << "a missing key shows unchecked";
}

TEST_F(OptionValuesFile, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas)
{
    // A folder cannot be opened as a file for writing, so the failure does not depend on the
    // access rights of the account running the test.
    ASSERT_TRUE(QDir().mkpath(m_ini));   // a folder where the file should be
    QString error;
    EXPECT_FALSE(OptionValues().write(m_ini, &error));
    // UseMainGroup is the first key in the writing order, so the message has to name the key at
    // which writing already failed.
    EXPECT_TRUE(error.contains("UseMainGroup")) << error.toStdString();
}

} // namespace
