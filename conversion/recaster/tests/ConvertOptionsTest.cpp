// The global options: read as the conversion library reads them, written in
// the order and form the library's readers take, and the delimiters found
// by their ID.
#include "conversion/morph/ConvertSettings.h"
#include "conversion/recaster/ConvertOptions.h"
#include "conversion/recaster/Delimiters.h"
#include "conversion/recaster/LayoutEditor.h"
#include "conversion/recaster/tests/RecasterFixture.h"

#include <QDir>

namespace {

using namespace recastertest;
using zd::morph::ConvertSettings;
using zd::morph::ImportKeys;
using zd::recaster::ConvertOptions;
using zd::recaster::Delimiter;
using zd::recaster::Delimiters;
using zd::recaster::ItemInput;
using zd::recaster::LayoutEditor;
using zd::recaster::OptionsInput;

// Exercises the global options of the conversion settings file at three levels: direct reading and
// writing, reading back through the conversion library's own readers, and saving through the
// editor. The tests share the settings file at ConvertIni() and the fixture's database, so each
// one sets or removes what it depends on before acting. Database checks need OpenSession() first,
// and the save tests need LoadEditor(), which their own fixture class calls. Results are judged by
// the keys left in the file, the reports collected and the messages shown.
class Options : public RecasterTest {
protected:
    // Reports go to the caller's list when one is given and are dropped otherwise. Only the second
    // argument, the text, is kept.
    ConvertOptions Read(QStringList* reports = nullptr)
    {
        return ConvertOptions::read(ConvertIni(), root.mainIni(), [reports](const QString&, const QString& text) {
            if (reports)
                *reports << text;
        });
    }
};

TEST_F(Options, WithoutTheSettingsFileEveryOptionHasItsDefault)
{
    // The fixture supplies a settings file, so it has to go before defaults can be seen. Its
    // absence must not produce a report either.
    ASSERT_TRUE(QFile::remove(ConvertIni()));
    QStringList reports;
    const ConvertOptions o = Read(&reports);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(o.fixedWidth);
    EXPECT_EQ(o.StartLineNo, 0);
    EXPECT_EQ(o.MaxCommodityLegth, 0);
    EXPECT_EQ(o.MaxIngredLegth, 0);
    EXPECT_EQ(o.MaxSPMessageLegth, 0);
    EXPECT_FALSE(o.PriceDemical);
    EXPECT_EQ(o.PriceDemicalNum, 0);
    EXPECT_FALSE(o.CommodityAutoline || o.IngredientAutoline || o.SPMMessageAutoline);
    // The library's own delimiter, the comma, which is the first row.
    OpenSession();
    const auto rows = Delimiters::ReadDivFlagFromDB(session->main());
    ASSERT_TRUE(rows && !rows->empty());
    EXPECT_EQ(Delimiters::shownIndex(*rows, o.DivisionFlag), 0);
}

TEST_F(Options, TheSettingsFileIsReadAsTheLibraryReadsIt)
{
    WriteIni("[Global]\r\nTXTFileType=1\r\nDivisionFlag=59\r\nStartLineNo=3\r\nCommodityAutoline=1\r\n"
             "IngredientAutoline=2\r\nSPMMessageAutoline=0\r\n[PLUFILE_25H]\r\nMaxCommodityLegth=24\r\n"
             "MaxIngredLegth=x\r\nMaxSPMessageLegth=30\r\nPriceDemical=True\r\nPriceDemicalNum=3\r\n");
    QStringList reports;
    const ConvertOptions o = Read(&reports);
    // The flag is stored the other way round: TXTFileType=1 means delimited, so fixedWidth becomes
    // false.
    EXPECT_FALSE(o.fixedWidth);
    EXPECT_EQ(o.DivisionFlag, QStringLiteral("59"));
    EXPECT_EQ(o.StartLineNo, 3);
    EXPECT_EQ(o.MaxCommodityLegth, 24);
    EXPECT_EQ(o.MaxSPMessageLegth, 30);
    // Reading accepts the spelling "True", although saving writes this key in capitals.
    EXPECT_TRUE(o.PriceDemical);
    EXPECT_EQ(o.PriceDemicalNum, 3);
    EXPECT_TRUE(o.CommodityAutoline);
    // The library breaks lines for 1 only.
    EXPECT_FALSE(o.IngredientAutoline);
    // A value the library cannot take keeps its default and is reported.
    EXPECT_EQ(o.MaxIngredLegth, 0);
    // Exactly one report: the "x" for MaxIngredLegth. IngredientAutoline=2 is a readable number,
    // so it counts as off without a report.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(QStringLiteral("MaxIngredLegth")));
}

TEST_F(Options, SaveWritesEveryKeyInItsOrderAndForm)
{
    // Starting without a file makes the key order below depend on write() alone. Over an existing
    // file, keys already present could decide the order.
    ASSERT_TRUE(QFile::remove(ConvertIni()));
    ConvertOptions o;
    o.fixedWidth = false;
    o.DivisionFlag = QStringLiteral("9");
    o.StartLineNo = 2;
    // The three lengths differ, so a value written under a neighbouring key would show in the byte
    // comparison.
    o.MaxCommodityLegth = 32;
    o.MaxIngredLegth = 40;
    o.MaxSPMessageLegth = 99;
    // This switch is written as a word, FALSE, while the autoline switches are written as 0 or 1.
    // The decimal count is still written when the switch is off.
    o.PriceDemical = false;
    o.PriceDemicalNum = 2;
    o.CommodityAutoline = true;
    o.SPMMessageAutoline = true;
    QString error;
    // The second argument says whether a delimiter is available. With true, DivisionFlag and
    // StartLineNo are written along with the rest.
    ASSERT_TRUE(o.write(ConvertIni(), true, &error)) << error.toStdString();
    // Keys written one after the other into a new file: each section keeps
    // its keys in the order they were written.
    EXPECT_EQ(IniBytes(), QByteArray("[Global]\r\nTXTFileType=1\r\nDivisionFlag=9\r\nStartLineNo=2\r\n"
                                     "CommodityAutoline=1\r\nIngredientAutoline=0\r\nSPMMessageAutoline=1\r\n\r\n"
                                     "[PLUFILE_25H]\r\nMaxCommodityLegth=32\r\nMaxIngredLegth=40\r\n"
                                     "MaxSPMessageLegth=99\r\nPriceDemical=FALSE\r\nPriceDemicalNum=2\r\n"));

    // Without a delimiter neither the delimiter nor the first line is written.
    ASSERT_TRUE(QFile::remove(ConvertIni()));
    o.fixedWidth = true;
    ASSERT_TRUE(o.write(ConvertIni(), false, &error));
    EXPECT_EQ(Key("Global", "DivisionFlag"), QStringLiteral("<missing>"));
    EXPECT_EQ(Key("Global", "StartLineNo"), QStringLiteral("<missing>"));
    EXPECT_EQ(Key("Global", "TXTFileType"), QStringLiteral("0"));
    EXPECT_EQ(Key("PLUFILE_25H", "PriceDemicalNum"), QStringLiteral("2"));
}

TEST_F(Options, WhatIsSavedIsWhatTheLibraryReadsBack)
{
    struct Case {
        const char* what;
        ConvertOptions o;
    };
    ConvertOptions fixed;
    fixed.fixedWidth = true;
    fixed.DivisionFlag = QStringLiteral("44");
    ConvertOptions delimited;
    delimited.fixedWidth = false;
    delimited.DivisionFlag = QStringLiteral("124");
    delimited.StartLineNo = 1;
    delimited.MaxCommodityLegth = 20;
    delimited.MaxIngredLegth = 1;
    delimited.MaxSPMessageLegth = 99;
    delimited.PriceDemical = true;
    delimited.PriceDemicalNum = 4;
    delimited.CommodityAutoline = true;
    delimited.IngredientAutoline = true;
    delimited.SPMMessageAutoline = true;
    // The file is not removed between the cases, so the second write has to replace the values
    // left by the first. A key that write() skipped would keep its old value and fail the
    // comparison.
    const Case cases[] = {{"fixed-width, everything off", fixed}, {"delimited, everything on", delimited}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        ASSERT_TRUE(c.o.write(ConvertIni(), true, &error)) << error.toStdString();
        QStringList reports;
        // The library splits these keys between two readers. ConvertSettings also takes the main
        // settings file, while ImportKeys needs only this one, and both are read after the same
        // write.
        const ConvertSettings s = ConvertSettings::read(ConvertIni(), root.mainIni(),
                                                        [&](const QString&, const QString& t) { reports << t; });
        const ImportKeys k = ImportKeys::read(ConvertIni());
        EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
        EXPECT_EQ(s.TXTFileType, !c.o.fixedWidth);
        EXPECT_EQ(s.DivisionFlag, c.o.DivisionFlag);
        EXPECT_EQ(s.StartLineNo, c.o.StartLineNo);
        EXPECT_EQ(s.MaxCommodityLegth, c.o.MaxCommodityLegth);
        EXPECT_EQ(s.MaxIngredLegth, c.o.MaxIngredLegth);
        EXPECT_EQ(s.MaxSPMessageLegth, c.o.MaxSPMessageLegth);
        EXPECT_EQ(s.PriceDemicalNum, c.o.PriceDemicalNum);
        EXPECT_EQ(k.PriceDemical, c.o.PriceDemical);
        // ImportKeys holds the autoline switches as numbers, so the boolean is turned into 1 or 0
        // for the comparison.
        EXPECT_EQ(k.CommodityAutoline, c.o.CommodityAutoline ? 1 : 0);
        EXPECT_EQ(k.IngredientAutoline, c.o.IngredientAutoline ? 1 : 0);
        EXPECT_EQ(k.SPMMessageAutoline, c.o.SPMMessageAutoline ? 1 : 0);
        // And the tool reads back what it wrote.
        const ConvertOptions again = Read();
        EXPECT_EQ(again.fixedWidth, c.o.fixedWidth);
        EXPECT_EQ(again.DivisionFlag, c.o.DivisionFlag);
        EXPECT_EQ(again.SPMMessageAutoline, c.o.SPMMessageAutoline);
        // The separator the import will use is a real character.
        EXPECT_TRUE(s.separator().has_value());
    }
    // Other keys of the file stay as they were.
    EXPECT_EQ(Key("Global", "RebuildDept"), QStringLiteral("1"));
    // One unrelated key is checked in each of the two sections that write() changes.
    EXPECT_EQ(Key("PLUFILE_25H", "LabformatStartNo"), QStringLiteral("0"));
}

TEST_F(Options, DelimitersAreShownByTheirCodeAndFoundByTheirId)
{
    OpenSession();
    const auto rows = Delimiters::ReadDivFlagFromDB(session->main());
    ASSERT_TRUE(rows.has_value());
    // The delivered rows hold decimal character codes, which the library reads.
    QStringList flags;
    for (const Delimiter& d : *rows)
        flags << d.Div_Flag;
    // The order matters as well as the content, because shownIndex() answers with a position in
    // this list. Positions start at 0 and IDs are separate: code 9 is at position 1 but has ID 2.
    EXPECT_EQ(flags, QStringList({"44", "9", "59", "124"}));

    struct Case {
        const char* flag;
        int shown;
    };
    // Codes are compared as exact text. "59 " with its trailing space, the character "|" instead
    // of its code 124, and an empty flag match no row and fall back to the first one, index 0.
    for (const Case& c : {Case{"44", 0}, Case{"9", 1}, Case{"124", 3}, Case{"59 ", 0}, Case{"|", 0}, Case{"", 0}})
        EXPECT_EQ(Delimiters::shownIndex(*rows, QString::fromLatin1(c.flag)), c.shown) << c.flag;
    // With no rows there is nothing to fall back to, so the result is -1.
    EXPECT_EQ(Delimiters::shownIndex({}, QStringLiteral("44")), -1);

    // A description that ends another one does not matter: the ID decides.
    Exec(QStringLiteral("INSERT INTO CONVERT_DIV_FLAG (ID, Div_Flag, Div_Desc) VALUES (5, '58', 'Tab')"));
    QString error;
    EXPECT_EQ(Delimiters::flagOf(session->main(), 2, &error), QStringLiteral("9"));
    EXPECT_EQ(Delimiters::flagOf(session->main(), 5, &error), QStringLiteral("58"));
    // An ID without a row gives no value and leaves the error text empty, which lets a caller tell
    // a missing row from a failed query.
    EXPECT_EQ(Delimiters::flagOf(session->main(), 77, &error), std::nullopt);
    EXPECT_TRUE(error.isEmpty());
}

class OptionsSave : public RecasterTest {
protected:
    // The base set-up runs first because LoadEditor() builds on the fixture's state.
    void SetUp() override
    {
        RecasterTest::SetUp();
        LoadEditor();
    }
};

TEST_F(OptionsSave, TheChosenDelimiterIsWrittenByItsId)
{
    OptionsInput in;
    in.values.fixedWidth = false;
    in.values.StartLineNo = 4;
    in.delimiterId = 3;   // semicolon
    // Starts as true so that the false expected below proves save() set it.
    bool itemSaved = true;
    EXPECT_EQ(editor->save(in, ItemInput{}, &itemSaved), LayoutEditor::Outcome::Done);
    EXPECT_FALSE(itemSaved);   // no item was opened
    // The input carries only the row's ID. Saving looks up ID 3 and writes that row's code, 59.
    EXPECT_EQ(Key("Global", "DivisionFlag"), QStringLiteral("59"));
    EXPECT_EQ(Key("Global", "StartLineNo"), QStringLiteral("4"));
    EXPECT_EQ(Key("Global", "TXTFileType"), QStringLiteral("1"));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
}

TEST_F(OptionsSave, AMissingDelimiterRowIsReportedAndTheOtherKeysAreWritten)
{
    struct Case {
        const char* what;
        std::optional<qint64> id;
        bool emptyTable;
    };
    // ID 9 is not among the delivered rows. An empty table leaves nothing to choose, hence no ID.
    // The emptying case comes last because the deleted rows are not restored.
    const Case cases[] = {{"the chosen row is gone", 9, false}, {"the table is empty", std::nullopt, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases expect exactly one message, so the first case's message must be cleared
        // before the second runs.
        zd::MessageBoxes::clearHistory();
        if (c.emptyTable)
            Exec(QStringLiteral("DELETE FROM CONVERT_DIV_FLAG"));
        ASSERT_TRUE(zd::ini::writeString(ConvertIni(), "Global", "DivisionFlag", "124"));
        ASSERT_TRUE(zd::ini::writeString(ConvertIni(), "Global", "StartLineNo", "7"));
        OptionsInput in;
        in.values.fixedWidth = true;
        in.values.MaxCommodityLegth = 12;
        in.values.StartLineNo = 1;
        in.delimiterId = c.id;
        bool itemSaved = false;
        // A missing delimiter is reported but does not make the save fail: the outcome is still
        // Done.
        EXPECT_EQ(editor->save(in, ItemInput{}, &itemSaved), LayoutEditor::Outcome::Done);
        EXPECT_EQ(Key("Global", "DivisionFlag"), QStringLiteral("124"));
        EXPECT_EQ(Key("Global", "StartLineNo"), QStringLiteral("7"));
        EXPECT_EQ(Key("Global", "TXTFileType"), QStringLiteral("0"));
        EXPECT_EQ(Key("PLUFILE_25H", "MaxCommodityLegth"), QStringLiteral("12"));
        ASSERT_EQ(Shown().size(), 1);
        EXPECT_TRUE(Shown().first().contains(QStringLiteral("delimiter"))) << Shown().first().toStdString();
    }
}

TEST_F(OptionsSave, ASettingsFileThatCannotBeWrittenIsReported)
{
    // A folder where the file should be: no write can succeed.
    ASSERT_TRUE(QFile::remove(ConvertIni()));
    ASSERT_TRUE(QDir().mkdir(ConvertIni()));
    OptionsInput in;
    // A delimiter that exists keeps the missing-row message out, so the single message comes from
    // the failed write.
    in.delimiterId = 1;
    bool itemSaved = false;
    EXPECT_EQ(editor->save(in, ItemInput{}, &itemSaved), LayoutEditor::Outcome::Failed);
    ASSERT_EQ(Shown().size(), 1);
    // TXTFileType is the first key written, so it is the one named. One message in total means the
    // later keys do not each add their own.
    EXPECT_TRUE(Shown().first().contains(QStringLiteral("TXTFileType"))) << Shown().first().toStdString();
}

} // namespace
