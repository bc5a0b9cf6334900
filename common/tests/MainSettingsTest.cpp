/*
 * Checks how MainSettings turns the text of an INI file into typed settings, and how it applies
 * and writes them back. Most tests write a small file into a temporary folder, read it by path and
 * compare the fields, so defaults and conversions are seen through the same read. The others set
 * fields directly, or write single keys and read the file again. Failures are observed through an
 * ErrorReporter, by its last source and its count of reports.
 */
#include "common/ErrorReporter.h"
#include "common/MainSettings.h"
#include "platform/codepage.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;

namespace {
// Truncates the file on each call, so a caller that reuses the folder sees only the keys it just
// passed. The QFile closes as the function returns, which puts the text on disk before the path is
// read.
QString writeIni(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath("Zoltdesk.INI");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}
} // namespace

TEST(MainSettings, AFileWithOnlyPageSizeAndDoLogStartsWithTheDefaults)
{
    QTemporaryDir dir;
    // Only two keys are given, so every other field checked below must come from its default. The
    // 20 differs from the default page size of 50, which shows that the key itself was read.
    const auto s = MainSettings::read(writeIni(dir, "[Setting]\r\nPLUPageSize=20\r\n[KVZTCP]\r\nDoLog=False\r\n"));
    EXPECT_EQ(s.language, "English");
    EXPECT_TRUE(s.useMainGroup);
    EXPECT_TRUE(s.showFieldChooser);
    EXPECT_EQ(s.pluPageSize, 20);
    EXPECT_FALSE(s.doLog);
    EXPECT_EQ(s.priceDecimalPlace, 0);
    EXPECT_EQ(s.weightDecimalPlace, 0);
    EXPECT_EQ(s.defaultFont, 0);
    EXPECT_EQ(s.setLanguageCodepage, 0);
    EXPECT_EQ(s.ansiCodePage, "windows-1252");
    EXPECT_EQ(s.systemLanguageId, 1033);

    // A missing file is no failure: read still returns a full set of defaults.
    const auto none = MainSettings::read(dir.filePath("missing.INI"));
    EXPECT_EQ(none.pluPageSize, 50);
    EXPECT_FALSE(none.doLog);
    EXPECT_EQ(none.language, "English");
}

TEST(MainSettings, ConversionsOfSingleKeys)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        // A predicate instead of an expected value, since the fields differ in type: text, flags
        // and whole numbers share one table.
        std::function<bool(const MainSettings&)> check;
    };
    // Each setting has its own rule for odd input. UseMainGroup turns off for "False" but stays on
    // for "false", while DoLog turns on for "true" and "1" and off for junk. Numbers round half to
    // even, so 2.5 gives 2 and 2.6 gives 3. A page size that is no number falls back to 50, but a
    // number below the minimum, such as 0 or -5, becomes 10. 70000 exceeds the 16-bit limit of
    // 32767 and gives 0, not a wrapped value.
    const Case cases[] = {
        {"lower-case language", "Setting", "Language", "english", [](auto& s) { return s.language == "English"; }},
        {"Other stays", "Setting", "Language", "Other", [](auto& s) { return s.language == "Other"; }},
        {"Chinese stays", "Setting", "Language", "Chinese", [](auto& s) { return s.language == "Chinese"; }},
        {"unknown language", "Setting", "Language", "French", [](auto& s) { return s.language == "English"; }},
        {"lower-case false", "Setting", "UseMainGroup", "false", [](auto& s) { return s.useMainGroup; }},
        {"exact False", "Setting", "UseMainGroup", "False", [](auto& s) { return !s.useMainGroup; }},
        {"chooser off", "Setting", "ShowFieldChooser", "False", [](auto& s) { return !s.showFieldChooser; }},
        {"price 2.6", "Setting", "PriceDecimalPlace", "2.6", [](auto& s) { return s.priceDecimalPlace == 3; }},
        {"price 2.5 to even", "Setting", "PriceDecimalPlace", "2.5", [](auto& s) { return s.priceDecimalPlace == 2; }},
        {"weight leading number", "Setting", "WeightDecimalPlace", "3 places", [](auto& s) { return s.weightDecimalPlace == 3; }},
        {"font no number", "Setting", "DefaultFont", "Arial", [](auto& s) { return s.defaultFont == 0; }},
        {"page size text", "Setting", "PLUPageSize", "many", [](auto& s) { return s.pluPageSize == 50; }},
        {"page size 0", "Setting", "PLUPageSize", "0", [](auto& s) { return s.pluPageSize == 10; }},
        {"page size negative", "Setting", "PLUPageSize", "-5", [](auto& s) { return s.pluPageSize == 10; }},
        {"page size empty", "Setting", "PLUPageSize", "", [](auto& s) { return s.pluPageSize == 50; }},
        {"DoLog true", "KVZTCP", "DoLog", "true", [](auto& s) { return s.doLog; }},
        {"DoLog 1", "KVZTCP", "DoLog", "1", [](auto& s) { return s.doLog; }},
        {"DoLog 0", "KVZTCP", "DoLog", "0", [](auto& s) { return !s.doLog; }},
        {"DoLog junk", "KVZTCP", "DoLog", "maybe", [](auto& s) { return !s.doLog; }},
        {"code page flag", "Setting", "SetLanguageCodepage", "1", [](auto& s) { return s.setLanguageCodepage == 1; }},
        {"convert 2", "Setting", "LangeCodepageToConvert", "2", [](auto& s) { return s.langeCodepageToConvert == 2; }},
        {"import type", "Setting", "SetImportType", "2", [](auto& s) { return s.setImportType == 2; }},
        {"quota", "Setting", "SetWeightQTYQuota", "1", [](auto& s) { return s.setWeightQTYQuota == 1; }},
        {"16-bit overflow", "Setting", "SetImportType", "70000", [](auto& s) { return s.setImportType == 0; }},
        {"code page", "Setting", "AnsiCodePage", "windows-1250", [](auto& s) { return s.ansiCodePage == "windows-1250"; }},
        {"language id", "Setting", "SystemLanguageId", "1041", [](auto& s) { return s.systemLanguageId == 1041; }},
    };
    for (const auto& c : cases) {
        // Starting from a QByteArray makes each "+" join text, as two plain char pointers cannot
        // be added. The price case, for example, becomes "[Setting]", then
        // "PriceDecimalPlace=2.6", each on its own line.
        const QString path = writeIni(dir, QByteArray("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
        EXPECT_TRUE(c.check(MainSettings::read(path))) << c.what;
    }
}

TEST(MainSettings, RightToLeftOnlyForTheIranSystemConverter)
{
    // Both conditions must hold: the code page flag is 1 and the converter is 2. Changing either
    // one alone, to 1 and 3 or to 0 and 2, turns right-to-left off.
    MainSettings s;
    s.setLanguageCodepage = 1;
    s.langeCodepageToConvert = 2;
    EXPECT_TRUE(s.rightToLeft());
    s.langeCodepageToConvert = 3;
    EXPECT_FALSE(s.rightToLeft());
    s.setLanguageCodepage = 0;
    s.langeCodepageToConvert = 2;
    EXPECT_FALSE(s.rightToLeft());
}

TEST(MainSettings, AnsiCodePageIsAppliedAndAnUnknownOneReported)
{
    ErrorReporter reporter({DailyLog(), "Zoltdesk", false});
    MainSettings s;
    // The page is set through the settings but read through codepage::fromAnsi, which takes no
    // settings, so applying it changes state shared beyond this object.
    s.ansiCodePage = "windows-1250";
    EXPECT_TRUE(s.applyAnsiCodePage(reporter));
    EXPECT_EQ(codepage::fromAnsi("\x8A"), QString::fromUtf8("Š"));
    // An unknown name makes the call return false and leaves a report under the key's name.
    s.ansiCodePage = "no-such-page";
    EXPECT_FALSE(s.applyAnsiCodePage(reporter));
    EXPECT_EQ(reporter.lastSource(), "AnsiCodePage");
    EXPECT_EQ(codepage::fromAnsi("\x80"), QString::fromUtf8("€"));   // back on windows-1252
}

TEST(MainSettings, WritesKeysBackAndReportsAFailedWrite)
{
    QTemporaryDir dir;
    // Language is already there and the other two keys are not, so the writes below both replace a
    // value and add new ones.
    const QString path = writeIni(dir, "[Setting]\r\n; kept\r\nLanguage=English\r\n");
    ErrorReporter reporter({DailyLog(), "Zoltdesk", false});
    // A page size of 0 is raised to 10 before it is stored, the same minimum that reading applies.
    EXPECT_TRUE(MainSettings::writeKey(path, "Setting", "PLUPageSize",
                                       QString::number(MainSettings::pageSizeToStore(0)), reporter));
    // The spelling matters: reading takes "false" as true, so boolText must give exactly "False"
    // for the setting to survive the round trip.
    EXPECT_TRUE(MainSettings::writeKey(path, "Setting", "UseMainGroup", MainSettings::boolText(false), reporter));
    EXPECT_TRUE(MainSettings::writeKey(path, "Setting", "Language", "Chinese", reporter));
    const auto s = MainSettings::read(path);
    EXPECT_EQ(s.pluPageSize, 10);
    EXPECT_FALSE(s.useMainGroup);
    EXPECT_EQ(s.language, "Chinese");
    EXPECT_EQ(ini::readString(path, "Setting", "UseMainGroup"), "False");
    // Counted before the failing write below, so it covers just the three writes that succeeded.
    EXPECT_EQ(reporter.reportCount(), 0);

    // The parent folders do not exist, so the file cannot be created. The report's source names
    // the section and key that were not saved.
    const QString bad = dir.filePath("no/such/folder/Zoltdesk.INI");
    EXPECT_FALSE(MainSettings::writeKey(bad, "Setting", "Language", "Other", reporter));
    EXPECT_EQ(reporter.lastSource(), "WriteINI (Setting, Language)");
    EXPECT_EQ(MainSettings::pageSizeToStore(25), 25);
}
