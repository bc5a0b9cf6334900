// Conversion scripts of the background build: real ".vbs" files in the
// library's Script folder, one module per target column, run on every line.
#include "conversion/library/ZoltPLUConvert.h"
#include "conversion/morph/ConversionScripts.h"
#include "conversion/tests/MorphFixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::ConversionScripts;
using zd::morph::ZoltPLUConvert;

// Sets up imports in which VBScript files change the text of single columns. A test writes its
// scripts with Script() before it calls Import(), which feeds semicolon-separated lines through
// the converter; the results are then read from the PLU table, the log and the counters of
// LastImport(). A script's Convert receives the field text and the default from the layout, and
// its result takes the place of the text. When a call fails, the text stays as read and the import
// goes on.
class Scripts : public MorphTest {
protected:
    void SetUp() override
    {
        MorphTest::SetUp();
        // The figure after the type is the field's place in the line. 0 means no field, so PLU_MG
        // takes its default 7. The last value is the default, which a script sees as def.
        SetLayout({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_Commodity", "FIXED", 2), Item("PLU_UPrice", "PRICE", 3, "NUM", true, "0"),
                   Item("PLU_ItemCode", "UNFIXED", 4), Item("PLU_Nutrition", "UNFIXED", 5, "TXT", true, "none"),
                   Item("PLU_MG", "FIXED", 0, "NUM", true, "7")});
        // 59 is the character code of the semicolon. StartLineNo 0 makes the first line data.
        // FileLineFlagUsed is 0 because the tests using Import() need no resuming.
        SetKeys({{"Global", "TXTFileType", "1"},
                 {"Global", "DivisionFlag", "59"},
                 {"Global", "StartLineNo", "0"},
                 {"Global", "FileLineFlagUsed", "0"},
                 {"PLUFILE_25H", "PriceDemical", "TRUE"},
                 {"PLUFILE_25H", "MaxCommodityLegth", "40"}});
    }

    // The file name ties a script to its column. An earlier script of the same name is replaced.
    // The file is closed when f goes out of scope, before an import can open it.
    void Script(const char* name, const char* text)
    {
        QFile f(root.file(QStringLiteral("bin/Script/%1.vbs").arg(QString::fromLatin1(name))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    bool Import(const QString& lines)
    {
        return convert.ConvertTXTfile(HostFile(QStringLiteral("plu.txt"), lines), 997, false, false, false);
    }

    QString Log() { return LogText(root.file(QStringLiteral("bin/log")), QStringLiteral("ConvertDLLBGD_2024-05-02.log")); }

    ZoltPLUConvert convert;
};

// Prices, codes and dates as a VBScript conversion script makes them.
TEST_F(Scripts, ConvertPricesCodesAndDates)
{
    // "EUR 12,49" loses the currency and the blank, the comma becomes a point, and 12.49 is left.
    // "free" is not numeric, so the default 0 is stored.
    Script("PLU_UPrice", R"(' "EUR 12,49" -> 12.49; anything else -> the default
Function Convert(text, def)
    Dim t
    t = Trim(Replace(UCase(text), "EUR", ""))
    t = Replace(t, ",", ".")
    If IsNumeric(t) Then
        Convert = Round(CDbl(t), 2)
    Else
        Convert = def
    End If
End Function
)");
    // Pads and cuts in one step: "42" becomes "00000042" and then "000042", while "1234567" loses
    // its first figure and gives "234567".
    Script("PLU_ItemCode", R"(Function Convert(text, def)
    Convert = Right(String(6, "0") & Trim(text), 6)
End Function
)");
    // Reads day, month and year and adds three days: 29 April passes the end of the month and
    // gives 2 May. The test for a point comes first, because an empty field has no three parts to
    // split; it gets the default "none".
    Script("PLU_Nutrition", R"(Function Convert(text, def)
    Dim parts, d
    If InStr(text, ".") = 0 Then
        Convert = def
        Exit Function
    End If
    parts = Split(text, ".")
    d = DateAdd("d", 3, DateSerial(CInt(parts(2)), CInt(parts(1)), CInt(parts(0))))
    Convert = "Best before " & Year(d) & "-" & Right("0" & Month(d), 2) & "-" & Right("0" & Day(d), 2)
End Function
)");
    ASSERT_TRUE(Import(QStringLiteral("1;Apples;EUR 12,49;42;29.04.2024\r\n"
                                      "2;Pears;3.5;1234567;\r\n"
                                      "3;Plums;free;x;1.5.2024\r\n")));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 1")).toDouble(), 12.49);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 2")).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 3")).toDouble(), 0.0);
    EXPECT_EQ(PluText(1, "PLU_ItemCode"), QStringLiteral("000042"));
    EXPECT_EQ(PluText(2, "PLU_ItemCode"), QStringLiteral("234567"));
    EXPECT_EQ(PluText(1, "PLU_Nutrition"), QStringLiteral("Best before 2024-05-02"));
    EXPECT_EQ(PluText(2, "PLU_Nutrition"), QStringLiteral("none"));
    EXPECT_EQ(PluText(3, "PLU_Nutrition"), QStringLiteral("Best before 2024-05-04"));
    // Falling back to the default is an ordinary result and must not count as a failure.
    EXPECT_EQ(ZoltPLUConvert::LastImport().scriptFailures, 0);
}

// A run-time error, a script that does not compile, a script that reaches
// for the system or never ends: the text stays as read.
TEST_F(Scripts, AFailingScriptLeavesTheTextAsRead)
{
    // "21" is doubled to "42". CLng("abc") is a type mismatch, so that one call fails while the
    // module stays in use for the next line.
    Script("PLU_ItemCode", R"(Function Convert(text, def)
    Convert = CStr(CLng(text) * 2)
End Function
)");
    // The missing End If keeps the module from compiling. The column is then imported without a
    // script, which "salt" shows.
    Script("PLU_Nutrition", R"(Function Convert(text, def)
    If text = "" Then
        Convert = "empty"
End Function
)");
    // Three things happen in one module: MsgBox has to end up in the log and not on the screen,
    // the loop has no end of its own, and CreateObject asks for a system object that the script
    // does not get.
    Script("PLU_Commodity", R"(Function Convert(text, def)
    Dim shell
    MsgBox "converting " & text
    If text = "Loop" Then
        Do While True
        Loop
    End If
    If text = "Shell" Then
        Set shell = CreateObject("WScript.Shell")
    End If
    Convert = UCase(text)
End Function
)");
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Import(QStringLiteral("1;apples;1;21;salt\r\n"
                                      "2;Loop;1;abc;sugar\r\n"
                                      "3;Shell;1;4;\r\n")));
    // A wide limit: it does not measure speed but shows that the endless loop was broken off.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(PluText(1, "PLU_ItemCode"), QStringLiteral("42"));
    EXPECT_EQ(PluText(2, "PLU_ItemCode"), QStringLiteral("abc"));
    EXPECT_EQ(PluText(1, "PLU_Commodity"), QStringLiteral("APPLES"));
    EXPECT_EQ(PluText(2, "PLU_Commodity"), QStringLiteral("Loop"));
    EXPECT_EQ(PluText(3, "PLU_Commodity"), QStringLiteral("Shell"));
    EXPECT_EQ(PluText(1, "PLU_Nutrition"), QStringLiteral("salt"));
    // The calls for "abc", "Loop" and "Shell" make three. The script that did not compile is
    // reported once in the log and adds nothing to this count.
    EXPECT_EQ(ZoltPLUConvert::LastImport().scriptFailures, 3);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("PLU_Nutrition.vbs is left out"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Conversion script PLU_Commodity: MsgBox: converting apples")));
    EXPECT_TRUE(log.contains(QStringLiteral("The conversion script PLU_ItemCode failed on \"abc\"")));
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
}

// Scripts a host line can make misbehave: a number past the Double range,
// work past the budget, an error text of millions of characters, an array
// past the memory, a field of millions of characters. Each call fails on its
// own, the text stays as read, the log stays short and the resume pointer
// passes every line, so that the next run does not meet them again.
TEST_F(Scripts, HostileCallsFailAloneAndThePointerPassesThem)
{
    // The fixture switches the resume pointer off; this test needs it, starting from 0.
    SetKey("Global", "FileLineFlagUsed", QStringLiteral("1"));
    SetKey("Global", "FileLineFlag", QStringLiteral("0"));
    // The log entries checked below name lines of this script, counted from the Function line as
    // 1. A line added or removed here shifts them. FormatPercent multiplies by 100, so 1E+307
    // becomes 1E+309, past the largest Double of about 1.8E+308.
    Script("PLU_Commodity", R"(Function Convert(text, def)
    Dim t()
    If Len(text) > 100 Then
        Err.Raise 13
    ElseIf text = "percent" Then
        Convert = FormatPercent("1E+307", 0)
    ElseIf text = "split" Then
        Convert = UBound(Split(String(1000000, ","), ","))
    ElseIf text = "raise" Then
        Err.Raise 5, "Convert", String(4000000, "e")
    ElseIf text = "table" Then
        ReDim t(4194303)
    Else
        Convert = UCase(text)
    End If
End Function
)");
    const QString lines = QStringLiteral("1;apples;1;1;x\r\n2;percent;1;2;x\r\n3;pears;1;3;x\r\n4;split;1;4;x\r\n"
                                         "5;plums;1;5;x\r\n6;raise;1;6;x\r\n7;figs;1;7;x\r\n8;table;1;8;x\r\n"
                                         "9;kiwis;1;9;x\r\n10;%1;1;10;x\r\n11;limes;1;11;x\r\n")
                              .arg(QString(2000000, u'z'));
    const QString file = HostFile(QStringLiteral("plu.txt"), lines);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(ZoltPLUConvert::LastImport().scriptFailures, 5);
    for (const auto& [plu, text] : std::vector<std::pair<int, const char*>>{
             {1, "APPLES"}, {2, "percent"}, {3, "PEARS"}, {4, "split"}, {6, "raise"}, {8, "table"}, {11, "LIMES"}})
        EXPECT_EQ(PluText(plu, "PLU_Commodity"), QString::fromLatin1(text)) << plu;
    // Eleven lines are done, failed calls included, so the pointer stands at 12.
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("12"));

    const QString log = Log();
    // An error text of four million characters and a field of two million pass through this log.
    // Both are cut to their first 1000 characters with the full length added, which keeps the
    // whole log below this size.
    EXPECT_LT(log.size(), 20000);
    EXPECT_TRUE(log.contains(QStringLiteral("The conversion script PLU_Commodity failed on \"percent\": Line 6: Overflow")))
        << log.left(4000).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("failed on \"split\": Line 8: The script used up its step budget")));
    EXPECT_TRUE(log.contains(QStringLiteral("failed on \"raise\": Line 10: ") + QString(1000, u'e') +
                             QStringLiteral("... (4000000 characters in all) (error 5)")));
    EXPECT_TRUE(log.contains(QStringLiteral("failed on \"table\": Line 12: Out of memory (error 7)")));
    EXPECT_TRUE(log.contains(QStringLiteral("failed on \"") + QString(1000, u'z') +
                             QStringLiteral("... (2000000 characters in all)\": Line 4: Type mismatch (error 13)")));

    // The next run finds nothing new to import.
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(ZoltPLUConvert::LastImport().lines, 0);
    // The counters belong to one run: the five failures of the run before are not carried over.
    EXPECT_EQ(ZoltPLUConvert::LastImport().scriptFailures, 0);
}

// The script language cannot turn Null or an array into text: such a result
// is a failed call, and the text stays as read; Empty gives "".
TEST_F(Scripts, AResultThatIsNoTextLeavesTheTextAsRead)
{
    // Three results that are not plain text. Null and the array count as failures and leave "none"
    // and "list" as read, while Empty is a valid result and clears the field.
    Script("PLU_Commodity", R"(Function Convert(text, def)
    If text = "none" Then
        Convert = Null
    ElseIf text = "list" Then
        Convert = Array(1, 2)
    ElseIf text = "empty" Then
        Convert = Empty
    Else
        Convert = UCase(text)
    End If
End Function
)");
    ASSERT_TRUE(Import(QStringLiteral("1;none;1;1;x\r\n"
                                      "2;list;1;2;x\r\n"
                                      "3;empty;1;3;x\r\n"
                                      "4;pear;1;4;x\r\n")));
    EXPECT_EQ(PluText(1, "PLU_Commodity"), QStringLiteral("none"));
    EXPECT_EQ(PluText(2, "PLU_Commodity"), QStringLiteral("list"));
    EXPECT_EQ(PluText(3, "PLU_Commodity"), QString());
    EXPECT_EQ(PluText(4, "PLU_Commodity"), QStringLiteral("PEAR"));
    EXPECT_EQ(ZoltPLUConvert::LastImport().scriptFailures, 2);
    EXPECT_TRUE(Log().contains(QStringLiteral("The conversion script PLU_Commodity failed on \"none\"")));
}

// Items of one name share the module of the first script text found.
TEST_F(Scripts, ItemsOfOneNameShareOneModule)
{
    // PLU_Ingredient and plu_ingredient differ in case only and count as one name. Both parts go
    // into the same column, joined by "\r", with a font item before each.
    SetLayout({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_MG", "FIXED", 0, "NUM", true, "7"),
               Item("PLU_UPrice", "PRICE", 0, "NUM", true, "1"),
               Item("PLU_IngreFonts", "UNFIXED", 0, "TXT", true, "1"), Item("PLU_Ingredient", "UNFIXED", 2),
               Item("PLU_IngreFonts", "UNFIXED", 0, "TXT", true, "1"), Item("plu_ingredient", "UNFIXED", 3)});
    SetKey("PLUFILE_25H", "MaxIngredLegth", QStringLiteral("40"));
    // The module keeps its state between calls: one module for both lines.
    Script("PLU_Ingredient", R"(Dim calls
calls = 0
Function Convert(text, def)
    calls = calls + 1
    Convert = calls & ":" & LCase(text)
End Function
)");
    ASSERT_TRUE(Import(QStringLiteral("1;MILK;SALT\r\n2;EGG;FLOUR\r\n")));
    // The counter shows the sharing: it runs 1, 2 over the two items of the first line and 3, 4
    // over the second. Separate modules, or a reload for each line, would start again at 1.
    EXPECT_EQ(PluText(1, "PLU_Ingredient"), QStringLiteral("1:milk\r2:salt"));
    EXPECT_EQ(PluText(2, "PLU_Ingredient"), QStringLiteral("3:egg\r4:flour"));
}

TEST_F(Scripts, ABlankScriptFileIsNoScript)
{
    Script("PLU_Commodity", "   \r\n");
    ASSERT_TRUE(Import(QStringLiteral("1;apples;1;2;x\r\n")));
    EXPECT_EQ(PluText(1, "PLU_Commodity"), QStringLiteral("apples"));
    // The log must not name the column at all: blank text is treated as if there were no script,
    // not as one that failed to compile.
    EXPECT_FALSE(Log().contains(QStringLiteral("PLU_Commodity")));
}

TEST(ScriptResults, AsText)
{
    // An invalid QVariant stands for Empty and gives "", unlike Null below, which gives no text.
    EXPECT_EQ(ConversionScripts::resultText(QVariant()), QString());
    EXPECT_EQ(ConversionScripts::resultText(QVariant(true)), QStringLiteral("True"));
    EXPECT_EQ(ConversionScripts::resultText(QVariant(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(ConversionScripts::resultText(QVariant(qlonglong(42))), QStringLiteral("42"));
    // A time of midnight is left out, so a pure date comes back without "00:00:00".
    EXPECT_EQ(ConversionScripts::resultText(QVariant(QDateTime(QDate(2024, 1, 31), QTime(0, 0)))),
              QStringLiteral("2024-01-31"));
    // 30 December 1899 is day zero of the script language's dates. A value on that day is a time
    // alone, so the date is left out.
    EXPECT_EQ(ConversionScripts::resultText(QVariant(QDateTime(QDate(1899, 12, 30), QTime(13, 5)))),
              QStringLiteral("13:05:00"));
    // std::nullopt, not an empty string, marks a result without a text form. The importer can thus
    // keep the text as read instead of clearing it.
    EXPECT_EQ(ConversionScripts::resultText(QVariant::fromValue(nullptr)), std::nullopt);
    EXPECT_EQ(ConversionScripts::resultText(QVariantList{1, 2}), std::nullopt);
}

} // namespace
