// The conversion settings: each key with its own default, a bad value
// reported without stopping the keys after it.
#include "conversion/morph/ConvertSettings.h"
#include "conversion/tests/MorphFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::ConvertSettings;
using zd::morph::ImportKeys;

// The fixture gives each test a conversion ini that holds only what the test writes with SetKey.
// Read() then loads the settings and collects what the reader complains about, so a test can check
// values and complaints together.
class Settings : public MorphTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because it prepares the root from which the ini is
        // then removed. With the ini gone, a key the test does not write is absent and its default
        // is what gets read.
        MorphTest::SetUp();
        QFile::remove(ConvertIni());
    }
    ConvertSettings Read()
    {
        // Clearing first means reports holds only the complaints of the latest Read(). The
        // callback joins source and text with a colon, which is the form the bad-value test
        // compares against.
        reports.clear();
        return ConvertSettings::read(ConvertIni(), root.mainIni(), [this](const QString& source, const QString& text) {
            reports << source + QStringLiteral(": ") + text;
        });
    }
    QStringList reports;
};

TEST_F(Settings, AMissingFileGivesEveryDefaultWithoutAReport)
{
    const ConvertSettings s = Read();
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
    EXPECT_FALSE(s.TXTFileType);
    // The delimiter is kept as the decimal code of a character, not as the character: 44 is the
    // comma. The text is turned into a character only by separator().
    EXPECT_EQ(s.DivisionFlag, QStringLiteral("44"));
    EXPECT_EQ(s.iTraceDelDay, 3);
    EXPECT_EQ(s.MaxCommodityLegth, 0);
    EXPECT_EQ(s.Language, QStringLiteral("English"));
}

TEST_F(Settings, ABadValueIsReportedAndTheLaterKeysAreStillRead)
{
    // The bad key is written before good ones of the same section and of another section, so a
    // reader that stopped at the first error would leave MaxIngredLegth and
    // ClearDataWhenStartImport unread. The single report also shows that 12.5 counts as a number
    // and is rounded rather than refused.
    SetKey("PLUFILE_25H", "MaxCommodityLegth", QStringLiteral("long"));
    SetKey("PLUFILE_25H", "MaxIngredLegth", QStringLiteral("30"));
    SetKey("PLUFILE_25H", "LabformatStartNo", QStringLiteral("12.5"));
    SetKey("Global", "ClearDataWhenStartImport", QStringLiteral("1"));
    const ConvertSettings s = Read();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("GetDefualtSettingValues(): The key MaxCommodityLegth")));
    EXPECT_EQ(s.MaxCommodityLegth, 0);
    EXPECT_EQ(s.MaxIngredLegth, 30);
    EXPECT_EQ(s.LabformatStartNo, 12); // halves to even
    EXPECT_EQ(s.ClearDataWhenStartImport, 1);
}

// Each case writes one key and checks one result; all other keys are absent and have their
// defaults. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
struct KeyCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    std::function<bool(const ConvertSettings&)> check;
};

class SettingKeys : public Settings, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SettingKeys, ReadAsTheLibraryReadsThem)
{
    const KeyCase& c = GetParam();
    SetKey(c.section, c.key, QString::fromLatin1(c.value));
    const ConvertSettings s = Read();
    EXPECT_TRUE(c.check(s)) << c.name;
}

std::vector<KeyCase> KeyCases()
{
    using S = const ConvertSettings&;
    // The cases fix how loosely values are read. A number may be followed by text, so "5 days" is
    // 5, while a trace window of zero, below zero or without a number falls back to 3. A literal
    // comma as DivisionFlag yields no separator, because a character code is expected there.
    return {
        {"trace_days_0_is_3", "Global", "iTraceDelDay", "0", [](S s) { return s.iTraceDelDay == 3; }},
        {"trace_days_negative_is_3", "Global", "iTraceDelDay", "-2", [](S s) { return s.iTraceDelDay == 3; }},
        {"trace_days_not_a_number_is_3", "Global", "iTraceDelDay", "soon", [](S s) { return s.iTraceDelDay == 3; }},
        {"trace_days_leading_number", "Global", "iTraceDelDay", "5 days", [](S s) { return s.iTraceDelDay == 5; }},
        {"rebuild_0_0_is_off", "Global", "RebuildDept", "0.0", [](S s) { return !s.RebuildDept; }},
        {"rebuild_2_is_on", "Global", "RebuildDept", "2", [](S s) { return s.RebuildDept; }},
        {"file_type_true", "Global", "TXTFileType", "True", [](S s) { return s.TXTFileType; }},
        {"file_type_1", "Global", "TXTFileType", "1", [](S s) { return s.TXTFileType; }},
        {"file_type_0", "Global", "TXTFileType", "0", [](S s) { return !s.TXTFileType; }},
        {"start_line_leading_number", "Global", "StartLineNo", "2x", [](S s) { return s.StartLineNo == 2; }},
        {"price_decimals", "PLUFILE_25H", "PriceDemicalNum", "3", [](S s) { return s.PriceDemicalNum == 3; }},
        {"delimiter_tab", "Global", "DivisionFlag", "9", [](S s) { return s.separator() == QChar(u'\t'); }},
        {"delimiter_bar", "Global", "DivisionFlag", "124", [](S s) { return s.separator() == QChar(u'|'); }},
        {"delimiter_not_a_code", "Global", "DivisionFlag", ",", [](S s) { return !s.separator().has_value(); }},
    };
}

INSTANTIATE_TEST_SUITE_P(Keys, SettingKeys, ::testing::ValuesIn(KeyCases()),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(Settings, LanguageIsComparedExactly)
{
    // The language comes from the main ini, not from the conversion ini, so SetKey cannot set it.
    // The second write replaces the first, and "chinese" then falls back to the default instead of
    // keeping the earlier value.
    ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("Language"),
                                     QStringLiteral("Chinese")));
    EXPECT_EQ(Read().Language, QStringLiteral("Chinese"));
    ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("Language"),
                                     QStringLiteral("chinese")));
    EXPECT_EQ(Read().Language, QStringLiteral("English"));
}

TEST_F(Settings, TheImportsOwnKeys)
{
    SetKey("PLUFILE_25H", "PriceDemical", QStringLiteral("TRUE"));
    SetKey("Global", "IngredientAutoline", QStringLiteral("1"));
    SetKey("Global", "FileLineFlagUsed", QStringLiteral("maybe"));
    // 70000 is above 65535, so the line pointer must be held in more than 16 bits to come back
    // unchanged.
    SetKey("Global", "FileLineFlag", QStringLiteral("70000"));
    const ImportKeys k = ImportKeys::read(ConvertIni());
    EXPECT_TRUE(k.PriceDemical);
    EXPECT_EQ(k.IngredientAutoline, 1);
    EXPECT_EQ(k.CommodityAutoline, 0);
    EXPECT_FALSE(k.FileLineFlagUsed);
    EXPECT_EQ(k.FileLineFlag, 70000);
}

// The root's own settings file reads without a report and asks for
// delimited files with commas.
TEST(DeliveredSettings, ReadCleanly)
{
    // The Settings fixture deletes its conversion ini in SetUp, so a root of its own is used here
    // and its file is read as it stands.
    zd::test::TempRoot root;
    QStringList reports;
    const ConvertSettings s = ConvertSettings::read(root.file(QStringLiteral("ConvertFMT.ini")), root.mainIni(),
                                                    [&](const QString& a, const QString& b) { reports << a + b; });
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(s.TXTFileType);
    EXPECT_EQ(s.separator(), QChar(u','));
    // Zero is what a missing key gives, so a value above zero shows that the key really was read
    // from the file.
    EXPECT_GT(s.MaxCommodityLegth, 0);
}

} // namespace
