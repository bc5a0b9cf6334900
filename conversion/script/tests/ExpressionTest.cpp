// Operators, variant rules and built-ins, each row an expression whose value
// is shown as "TypeName:CStr", so that a row checks the subtype as well.
#include "ScriptRunner.h"

#include "conversion/script/NumberText.h"
#include "conversion/script/ScriptError.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zd::script::testing {
namespace {

// A row's expression is pasted into the script as source, so texts in it need the script's own
// double quotes.
struct Row {
    const char* expression;
    const char* expected; // "!n" for run-time error n
};

// The order of the tests matters: CStr fails with error 94 on Null, and an array has no text of
// its own, so both must be caught before the last branch. Empty would convert to "" and look like
// a text. An array is shown by its joined elements, which leaves their subtypes unseen; a row that
// must check one has to index the element.
const char* const kShowScript = R"vbs(
Function Show(v)
  If IsNull(v) Then
    Show = "<Null>"
  ElseIf IsArray(v) Then
    Show = "(" & Join(v, ",") & ")"
  ElseIf IsEmpty(v) Then
    Show = "<Empty>"
  Else
    Show = TypeName(v) & ":" & CStr(v)
  End If
End Function
Function Test()
  Test = Show(%1)
End Function
)vbs";

QString evaluate(const char* expression)
{
    // Both texts are read as UTF-8 because some rows hold characters outside ASCII, such as the
    // euro sign and the umlauts. Each row compiles and runs a script of its own, so no row can
    // leave state in script variables for the next.
    return shown(runScript(QString::fromUtf8(kShowScript).arg(QString::fromUtf8(expression)), QStringLiteral("Test")));
}

// Uses EXPECT, so one wrong row does not hide the others, and prints the expression to tell which
// row failed.
void check(const std::vector<Row>& rows)
{
    for (const Row& row : rows)
        EXPECT_EQ(evaluate(row.expression), QString::fromUtf8(row.expected)) << row.expression;
}

class ExpressionTest : public ::testing::Test {
protected:
    // Now, Date, Time and Timer, and dates written without a year, depend on this moment. Timer
    // counts seconds since midnight: 15 * 3600 + 4 * 60 + 5.678 = 54245.678. The clock is set
    // through static calls, so TearDown has to undo it or the fixed time would reach other tests.
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2024, 1, 31), QTime(15, 4, 5, 678))); }
    void TearDown() override { Clock::reset(); }
};

// The subtype is the point of many rows. A sum or product that no longer fits widens: 200 * 200 =
// 40000 passes 32767 and becomes a Long, and 2147483647 + 1 becomes a Double. True counts as -1,
// so True + True is -2. Two texts are joined by +, but a text and a number are added.
TEST_F(ExpressionTest, ArithmeticFollowsTheVariantRules)
{
    check({
        {R"("1" + "2")", "String:12"},
        {R"("1" + 2)", "Double:3"},
        {"1 + 2", "Integer:3"},
        {"32767 + 1", "Long:32768"},
        {"2147483647 + 1", "Double:2147483648"},
        {"-32768 - 1", "Long:-32769"},
        {"200 * 200", "Long:40000"},
        {"True + True", "Integer:-2"},
        {"Empty + Empty", "Integer:0"},
        {R"("a" + Empty)", "String:a"},
        {"Null + 1", "<Null>"},
        {R"("abc" + 1)", "!13"},
        {"10 / 4", "Double:2.5"},
        {"1 / 3", "Double:0.333333333333333"},
        {"0.1 + 0.2", "Double:0.3"},
        {"1 / 0", "!11"},
        {"0 / 0", "!6"},
        {"7 \\ 2", "Integer:3"},
        {"-7 \\ 2", "Integer:-3"},
        {"7.5 \\ 2", "Long:4"},
        {"5 \\ 0", "!11"},
        {"7 Mod 3", "Integer:1"},
        {"-7 Mod 3", "Integer:-1"},
        {"7.5 Mod 2", "Long:0"},
        {"2 ^ 10", "Double:1024"},
        {"-2 ^ 2", "Double:-4"},
        {"2 ^ -1", "Double:0.5"},
        {"(-8) ^ 0.5", "!5"},
        {"-(-32768)", "Long:32768"},
        {"1E15", "Double:1E+15"},
        {"123456789012345", "Double:123456789012345"},
        {"0.0001", "Double:0.0001"},
        {"0.00001", "Double:1E-05"},
        {".5", "Double:0.5"},
        {"&HFF", "Integer:255"},
        {"&HFFFF", "Integer:-1"},
        {"&H10000", "Long:65536"},
        {"&O17", "Integer:15"},
        {"40000", "Long:40000"},
        {"1 + 2 * 3", "Integer:7"},
        {"(1 + 2) * 3", "Integer:9"},
        {"2 * 3 Mod 4", "Integer:2"},
        {"7 \\ 2 * 2", "Integer:1"},
        {"#1/31/2024# + 1", "Date:2/1/2024"},
        {"#1/31/2024# - #1/1/2024#", "Double:30"},
        {"#1/31/2024# - 0.5", "Date:1/30/2024 12:00:00 PM"},
    });
}

// A single Null counts as an empty text, but two Nulls give Null. Addition binds tighter than &,
// so "a" & 1 + 2 is "a" & 3.
TEST_F(ExpressionTest, ConcatenationTurnsEverythingIntoText)
{
    check({
        {"1 & 2", "String:12"},
        {R"("x" & 1.5)", "String:x1.5"},
        {R"("x" & True)", "String:xTrue"},
        {R"("a" & Null)", "String:a"},
        {"Null & Null", "<Null>"},
        {R"("a" & Empty & "b")", "String:ab"},
        {R"("a" & 1 + 2)", "String:a3"},
        {R"("d" & #1/31/2024#)", "String:d1/31/2024"},
    });
}

// Texts compare by character code, so "a" (97) is not less than "B" (66). Not binds looser than =,
// so Not 1 = 2 negates the comparison; the other grouping would compare -2 with 2 and give False.
// A comparison with Null gives Null rather than False, and Empty equals both 0 and "". A literal
// text that is no number makes the comparison False instead of raising error 13.
TEST_F(ExpressionTest, ComparisonsFollowTheVariantRules)
{
    check({
        {"5 = 5.0", "Boolean:True"},
        {R"("abc" < "abd")", "Boolean:True"},
        {R"("a" < "B")", "Boolean:False"},
        {"Null = Null", "<Null>"},
        {"1 = Null", "<Null>"},
        {"Empty = 0", "Boolean:True"},
        {R"(Empty = "")", "Boolean:True"},
        {"Not 1 = 2", "Boolean:True"},
        // A literal takes the other side's type; two computed values of
        // different kinds compare as "a number is less than any text".
        {"CStr(1) = 1", "Boolean:True"},
        {R"(CInt("10") = "10")", "Boolean:True"},
        {R"(CInt("10") = "abc")", "Boolean:False"},
        {"CStr(1) = CInt(1)", "Boolean:False"},
        {"CInt(1) < CStr(1)", "Boolean:True"},
        {"#1/31/2024# > #1/30/2024#", "Boolean:True"},
        {"Nothing Is Nothing", "Boolean:True"},
        {"1 Is Nothing", "!424"},
    });
}

// Numbers are combined bit by bit: 5 is 101 and 3 is 011, so And gives 001, Or 111 and Xor 110.
// Not 0 sets all bits, which is -1. Null spreads only where the other side leaves the result open:
// False And Null is already False and True Or Null already True, but True And Null stays Null.
TEST_F(ExpressionTest, LogicalOperatorsWorkOnBooleansAndBits)
{
    check({
        {"Not True", "Boolean:False"},
        {"Not 0", "Integer:-1"},
        {"5 And 3", "Integer:1"},
        {"5 Or 3", "Integer:7"},
        {"5 Xor 3", "Integer:6"},
        {"True And False", "Boolean:False"},
        {"True Or False", "Boolean:True"},
        {"True Xor True", "Boolean:False"},
        {"True Eqv True", "Boolean:True"},
        {"True Imp False", "Boolean:False"},
        {"True And Null", "<Null>"},
        {"False And Null", "Boolean:False"},
        {"True Or Null", "Boolean:True"},
        {"Not Null", "<Null>"},
        {"1 < 2 And 3 < 4", "Boolean:True"},
    });
}

// A comma in a number is a thousands separator, never a decimal one. Halves go to the even
// neighbour, in CCur at the fourth decimal: 12.34565 becomes 12.3456. Blanks around a number are
// ignored, but an empty text is a type mismatch, unlike Empty, which is 0.
TEST_F(ExpressionTest, ConversionsReadTextWithoutTheLocale)
{
    // Dates with dots are read day first, those with slashes month first. A missing year comes
    // from the fixed clock, so "1/31" falls in 2024. A number is a count of days with the time as
    // its fraction: 45322.75 is 6 PM on day 45322. A day that does not exist, such as 2/30, is
    // refused and not carried into March.
    check({
        {R"(CDbl("12.50"))", "Double:12.5"},
        {R"(CDbl("1,234.5"))", "Double:1234.5"},
        {R"(CDbl(" 7 "))", "Double:7"},
        {R"(CDbl("-.5"))", "Double:-0.5"},
        {R"(CDbl("1e3"))", "Double:1000"},
        {R"(CDbl("&H10"))", "Double:16"},
        {R"(CDbl("abc"))", "!13"},
        {R"(CDbl(""))", "!13"},
        {R"(CInt("3.5"))", "Integer:4"},
        {"CInt(2.5)", "Integer:2"},
        {"CInt(-2.5)", "Integer:-2"},
        {"CInt(32768)", "!6"},
        {"CInt(Null)", "!94"},
        {"CInt(Empty)", "Integer:0"},
        {R"(CLng("&HFF"))", "Long:255"},
        {"CLng(2147483648)", "!6"},
        {"CByte(255)", "Byte:255"},
        {"CByte(256)", "!6"},
        {R"(CCur("12.34565"))", "Double:12.3456"},
        {"CStr(True)", "String:True"},
        {"CStr(12.5)", "String:12.5"},
        {"CStr(Null)", "!94"},
        {R"(CBool("true"))", "Boolean:True"},
        {"CBool(0)", "Boolean:False"},
        {R"(CBool("2"))", "Boolean:True"},
        {R"(CBool("x"))", "!13"},
        {R"(CDate("2024-01-31"))", "Date:1/31/2024"},
        {R"(CDate("31.01.24"))", "Date:1/31/2024"},
        {R"(CDate("1/31/2024 3:04:05 PM"))", "Date:1/31/2024 3:04:05 PM"},
        {R"(CDate("2024-01-31 15:04"))", "Date:1/31/2024 3:04:00 PM"},
        {R"(CDate("15:30"))", "Date:3:30:00 PM"},
        {R"(CDate("12:00 AM"))", "Date:12:00:00 AM"},
        {R"(CDate("January 31, 2024"))", "Date:1/31/2024"},
        {R"(CDate("31 Jan 2024"))", "Date:1/31/2024"},
        {R"(CDate("1/31"))", "Date:1/31/2024"},
        {R"(CDate("2/30/2024"))", "!13"},
        {R"(CDate("soon"))", "!13"},
        {"CDate(45322)", "Date:1/31/2024"},
        {"CDate(45322.75)", "Date:1/31/2024 6:00:00 PM"},
    });
}

// Int goes down and Fix goes toward zero, so -1.5 gives -2 and -1. Both Int and Round keep the
// Integer subtype of a whole number, while a numeric text becomes a Double.
TEST_F(ExpressionTest, NumberFunctionsRoundAsVBScriptDoes)
{
    // Round takes a half to the even last digit: 2.675 goes to 2.68, 1.005 to 1 and 12.345 to
    // 12.34, but 12.3451 is past the half and goes to 12.35. A huge digit count leaves the value
    // alone; a negative one is error 5. The width Hex writes for -1 follows the subtype: four
    // digits for an Integer, eight for a Long.
    check({
        {"Int(-1.5)", "Double:-2"},
        {"Fix(-1.5)", "Double:-1"},
        {"Int(7)", "Integer:7"},
        {R"(Int("3.7"))", "Double:3"},
        {"Int(Null)", "<Null>"},
        {"Round(2.5)", "Double:2"},
        {"Round(3.5)", "Double:4"},
        {"Round(-2.5)", "Double:-2"},
        {"Round(2.675, 2)", "Double:2.68"},
        {"Round(1.005, 2)", "Double:1"},
        {"Round(12.345, 2)", "Double:12.34"},
        {"Round(12.3451, 2)", "Double:12.35"},
        {"Round(5)", "Integer:5"},
        {"Round(1.25, 2000000000)", "Double:1.25"},
        {"Round(1.5, -1)", "!5"},
        {"Abs(-3)", "Integer:3"},
        {"Abs(-2.5)", "Double:2.5"},
        {"Abs(-32768)", "Long:32768"},
        {"Sgn(-0.1)", "Integer:-1"},
        {"Sgn(0)", "Integer:0"},
        {"Hex(255)", "String:FF"},
        {"Hex(-1)", "String:FFFF"},
        {"Hex(65535)", "String:FFFF"},
        {"Hex(CLng(-1))", "String:FFFFFFFF"},
        {"Oct(8)", "String:10"},
        {"Sqr(16)", "Double:4"},
        {"Sqr(-1)", "!5"},
        {"Log(0)", "!5"},
        {"Exp(0)", "Double:1"},
    });
}

// These functions answer False where a conversion would fail. They do not mirror the conversions
// fully: CDate accepts a number, yet IsDate(5) is False, and a date is not numeric although it can
// be calculated with. Empty counts as numeric because it converts to 0. For an array VarType adds
// 8192 to the 12 of a variant, giving 8204.
TEST_F(ExpressionTest, TestsOfKindAndType)
{
    check({
        {R"(IsNumeric("12.5"))", "Boolean:True"},
        {R"(IsNumeric(" 1,000 "))", "Boolean:True"},
        {R"(IsNumeric("12a"))", "Boolean:False"},
        {R"(IsNumeric(""))", "Boolean:False"},
        {"IsNumeric(Empty)", "Boolean:True"},
        {"IsNumeric(Null)", "Boolean:False"},
        {"IsNumeric(#1/1/2024#)", "Boolean:False"},
        {"IsEmpty(Empty)", "Boolean:True"},
        {R"(IsEmpty(""))", "Boolean:False"},
        {"IsNull(Null)", "Boolean:True"},
        {R"(IsDate("1/31/2024"))", "Boolean:True"},
        {R"(IsDate("abc"))", "Boolean:False"},
        {"IsDate(5)", "Boolean:False"},
        {"IsArray(Array())", "Boolean:True"},
        {"TypeName(Nothing)", "String:Nothing"},
        {R"(VarType("a"))", "Integer:8"},
        {"VarType(Array())", "Integer:8204"},
    });
}

// Positions count from 1, and 0 stands for not found. A search that starts later still reports the
// position in the whole text: InStr from 4 finds the second "c" at 6. Replace differs: with start
// 2 it drops what lies before, so "abcabc" gives "bcxbc". Running past the end is harmless for
// Left and Mid, while a negative length or a start of 0 is error 5.
TEST_F(ExpressionTest, StringFunctions)
{
    // Comparison heeds case unless the last argument is 1. Split keeps empty parts, puts the
    // unsplit rest in the last part when a limit is given, and makes an array without elements
    // from "". The "|" added after LTrim, RTrim and Space makes trailing blanks visible. Asc and
    // Chr use the Windows code page, where the euro sign is 128; AscW and ChrW use its Unicode
    // value 8364.
    check({
        {R"(Len("abc"))", "Long:3"},
        {"Len(12345)", "Long:5"},
        {"Len(Null)", "<Null>"},
        {R"(Left("abcdef", 2))", "String:ab"},
        {R"(Right("abcdef", 2))", "String:ef"},
        {R"(Left("ab", 5))", "String:ab"},
        {R"(Left("ab", -1))", "!5"},
        {R"(Mid("abc", 2))", "String:bc"},
        {R"(Mid("abcdef", 2, 3))", "String:bcd"},
        {R"(Mid("abc", 5))", "String:"},
        {R"(Mid("abc", 0))", "!5"},
        {R"(InStr("abcabc", "c"))", "Long:3"},
        {R"(InStr(4, "abcabc", "c"))", "Long:6"},
        {R"(InStr(1, "aXb", "x", 1))", "Long:2"},
        {R"(InStr(1, "aXb", "x"))", "Long:0"},
        {R"(InStr("abc", ""))", "Long:1"},
        {R"(InStr("", "a"))", "Long:0"},
        {R"(InStr(5, "abc", "a"))", "Long:0"},
        {R"(InStr("abc", Null))", "<Null>"},
        {R"(InStrRev("abcabc", "c"))", "Long:6"},
        {R"(InStrRev("abcabc", "c", 5))", "Long:3"},
        {R"(InStrRev("abc", "x"))", "Long:0"},
        {R"(Replace("a.b.c", ".", ","))", "String:a,b,c"},
        {R"(Replace("aXaxa", "x", "-", 1, -1, 1))", "String:a-a-a"},
        {R"(Replace("abcabc", "a", "x", 2))", "String:bcxbc"},
        {R"(Replace("aaa", "a", "b", 1, 2))", "String:bba"},
        {R"(Join(Split("a,b,,c", ","), "|"))", "String:a|b||c"},
        {R"(Join(Split("a,b,c", ",", 2), "|"))", "String:a|b,c"},
        {R"(Split("aXbxc", "x", -1, 1))", "(a,b,c)"},
        {R"(UBound(Split("")))", "Long:-1"},
        {R"(UBound(Split("a b c")))", "Long:2"},
        {R"(Trim("  a b  "))", "String:a b"},
        {R"(LTrim("  a ") & "|")", "String:a |"},
        {R"(RTrim(" a  ") & "|")", "String: a|"},
        {R"(UCase("abc"))", "String:ABC"},
        {R"(LCase("ÄB"))", "String:äb"},
        {R"(Space(3) & "|")", "String:   |"},
        {R"(String(3, "xy"))", "String:xxx"},
        {"String(2, 65)", "String:AA"},
        {R"(StrReverse("abc"))", "String:cba"},
        {R"(StrComp("a", "B"))", "Integer:1"},
        {R"(StrComp("a", "A", 1))", "Integer:0"},
        {R"(StrComp("a", "b"))", "Integer:-1"},
        {R"(Asc("A"))", "Integer:65"},
        {R"(Asc("€"))", "Integer:128"},
        {R"(Asc(""))", "!5"},
        {"Chr(65)", "String:A"},
        {"Chr(128)", "String:€"},
        {"Chr(256)", "!5"},
        {R"(AscW("€"))", "Integer:8364"},
        {"ChrW(8364)", "String:€"},
        {R"(Filter(Array("ab", "cd", "ad"), "a"))", "(ab,ad)"},
        {"vbCr & vbLf = vbCrLf", "Boolean:True"},
        {"Len(vbTab)", "Long:1"},
        {R"(vbNullString = "")", "Boolean:True"},
        {"Asc(vbLf)", "Integer:10"},
    });
}

// An array without elements has the upper bound -1, so a loop from 0 to UBound does not run.
// Asking for a dimension the array lacks is error 9, asking a number for its bound is error 13.
// Join takes Null as an empty text, where CStr would fail.
TEST_F(ExpressionTest, ArrayFunctions)
{
    check({
        {R"(Array(1, "a", True))", "(1,a,True)"},
        {"UBound(Array())", "Long:-1"},
        {"UBound(Array(1, 2, 3))", "Long:2"},
        {"LBound(Array(1))", "Long:0"},
        {"UBound(Array(1), 2)", "!9"},
        {"UBound(5)", "!13"},
        {"Array(1, 2)(1)", "Integer:2"},
        {R"(Join(Array(1, Null, "x"), "-"))", "String:1--x"},
    });
}

// DateSerial and TimeSerial carry parts that are out of range: month 13 is January of the next
// year, day 0 the last day of the month before, and 90 minutes are 1:30. DateAdd with months or
// years cuts to the last day instead: January 31 plus one month is February 29.
TEST_F(ExpressionTest, DateFunctions)
{
    // DateDiff counts the boundaries crossed, not the time passed: from 1:59 to 2:00 is one hour,
    // and from December 31 to January 1 one year. Weeks start on Sunday, so Saturday January 6 to
    // Sunday January 7 is one week. January 31, 2024 is a Wednesday: day 4 counted from Sunday,
    // day 3 from Monday.
    check({
        {"Year(#1/31/2024#)", "Integer:2024"},
        {R"(Month("2024-01-31"))", "Integer:1"},
        {"Day(#1/31/2024 10:20:30#)", "Integer:31"},
        {"Hour(#1/31/2024 10:20:30#)", "Integer:10"},
        {"Minute(#1/31/2024 10:20:30#)", "Integer:20"},
        {"Second(#1/31/2024 10:20:30#)", "Integer:30"},
        {"Year(Null)", "<Null>"},
        {"DateSerial(2024, 1, 31)", "Date:1/31/2024"},
        {"DateSerial(2024, 13, 1)", "Date:1/1/2025"},
        {"DateSerial(2024, 3, 0)", "Date:2/29/2024"},
        {"DateSerial(24, 1, 31)", "Date:1/31/2024"},
        {"DateSerial(99, 1, 1)", "Date:1/1/1999"},
        {"DateSerial(2024, 1, -1)", "Date:12/30/2023"},
        {"TimeSerial(15, 4, 5)", "Date:3:04:05 PM"},
        {"TimeSerial(0, 90, 0)", "Date:1:30:00 AM"},
        {R"(DateAdd("m", 1, #1/31/2024#))", "Date:2/29/2024"},
        {R"(DateAdd("d", -1, #3/1/2024#))", "Date:2/29/2024"},
        {R"(DateAdd("yyyy", 1, #2/29/2024#))", "Date:2/28/2025"},
        {R"(DateAdd("h", 25, #1/31/2024#))", "Date:2/1/2024 1:00:00 AM"},
        {R"(DateAdd("ww", 2, "1/1/2024"))", "Date:1/15/2024"},
        {R"(DateAdd("x", 1, Date))", "!5"},
        {R"(DateDiff("d", #1/1/2024#, #3/1/2024#))", "Long:60"},
        {R"(DateDiff("d", #1/2/2024#, #1/1/2024#))", "Long:-1"},
        {R"(DateDiff("m", #1/31/2024#, #2/1/2024#))", "Long:1"},
        {R"(DateDiff("yyyy", #12/31/2023#, #1/1/2024#))", "Long:1"},
        {R"(DateDiff("h", #1/1/2024 1:59#, #1/1/2024 2:00#))", "Long:1"},
        {R"(DateDiff("n", #1/1/2024 1:59#, #1/1/2024 2:00#))", "Long:1"},
        {R"(DateDiff("ww", #1/6/2024#, #1/7/2024#))", "Long:1"},
        {R"(DatePart("q", #5/1/2024#))", "Integer:2"},
        {R"(DatePart("y", #2/1/2024#))", "Integer:32"},
        {R"(DatePart("w", #1/31/2024#))", "Integer:4"},
        {R"(DatePart("ww", #1/1/2024#))", "Integer:1"},
        {R"(DatePart("ww", #12/31/2024#))", "Integer:53"},
        {"Weekday(#1/31/2024#)", "Integer:4"},
        {"Weekday(#1/31/2024#, vbMonday)", "Integer:3"},
        {"MonthName(1)", "String:January"},
        {"MonthName(2, True)", "String:Feb"},
        {"MonthName(13)", "!5"},
        {"WeekdayName(1)", "String:Sunday"},
        {"WeekdayName(1, True, vbMonday)", "String:Mon"},
        {R"(DateValue("1/31/2024 15:04"))", "Date:1/31/2024"},
        {R"(TimeValue("1/31/2024 15:04"))", "Date:3:04:00 PM"},
        {"Now", "Date:1/31/2024 3:04:05 PM"},
        {"Date", "Date:1/31/2024"},
        {"Date()", "Date:1/31/2024"},
        {"Time", "Date:3:04:05 PM"},
        {"Timer", "Double:54245.678"},
    });
}

// The formatters take halves away from zero, unlike Round: 1234.5 without decimals gives 1,235,
// and 12.345 gives 12.35 where Round gives 12.34. The arguments after the digits choose the
// leading zero, parentheses for negatives and grouping; one that is left out keeps its default.
TEST_F(ExpressionTest, FormattingUsesTheDefaultEnglishConventions)
{
    check({
        {"FormatDateTime(#1/31/2024 15:04:05#)", "String:1/31/2024 3:04:05 PM"},
        {"FormatDateTime(#1/31/2024 15:04:05#, vbLongDate)", "String:Wednesday, January 31, 2024"},
        {"FormatDateTime(#1/31/2024 15:04:05#, vbShortDate)", "String:1/31/2024"},
        {"FormatDateTime(#1/31/2024 15:04:05#, vbLongTime)", "String:3:04:05 PM"},
        {"FormatDateTime(#1/31/2024 15:04:05#, vbShortTime)", "String:15:04"},
        {"FormatDateTime(#1/31/2024#, 7)", "!5"},
        {"FormatNumber(1234.5)", "String:1,234.50"},
        {"FormatNumber(1234.5, 0)", "String:1,235"},
        {"FormatNumber(0.5, 2, 0)", "String:.50"},
        {"FormatNumber(-1234.567, 2, , -1)", "String:(1,234.57)"},
        {"FormatNumber(-1234.567, 2)", "String:-1,234.57"},
        {"FormatNumber(1234.5, 1, , , 0)", "String:1234.5"},
        {R"(FormatNumber("12.345", 2))", "String:12.35"},
        {"FormatNumber(1234567.891, 2, vbUseDefault, vbFalse, vbTrue)", "String:1,234,567.89"},
        {"FormatPercent(0.256, 1)", "String:25.6%"},
    });
}

// A value times 100 past the largest Double, or a host value that is no
// finite number, fails the call that meets it: no formatter writes digits
// of an infinity.
TEST_F(ExpressionTest, NumbersPastTheDoubleRangeFailTheirCall)
{
    // The largest Double is about 1.8E+308, so 1E+307 as a percentage overflows while 1E+306 still
    // fits. That one has 309 digits, 102 commas and the percent sign, 412 characters in all.
    check({
        {R"(FormatPercent("1E+307", 0))", "!6"},
        {"FormatPercent(1.7E+308)", "!6"},
        {"FormatPercent(-1.7E+308, 2, , -1)", "!6"},
        {"FormatNumber(1.7E+308 * 10)", "!6"},
        {"CStr(1.7E+308 + 1.7E+308)", "!6"},
        {"Round(1.7E+308 * 2, 2)", "!6"},
        {"CCur(Exp(710))", "!6"},
        {"Len(FormatPercent(1E+306, 0))", "Long:412"},
        {"Left(FormatPercent(1E+306, 0), 8) & Right(FormatPercent(1E+306, 0), 4)", "String:100,000,000%"},
    });
    // Here the bad number comes in as an argument, so no operation of the script has had a chance
    // to refuse it.
    for (const double bad : {qInf(), -qInf(), qQNaN()}) {
        for (const char* expression : {"CStr(v)", "FormatNumber(v, 2)", "FormatPercent(v, 0)", "Round(v, 2)", "CCur(v)"}) {
            const Outcome o = runScript(QStringLiteral("Function Test(v)\n  Test = %1\nEnd Function").arg(QString::fromLatin1(expression)),
                                        QStringLiteral("Test"), {bad});
            // Infinity and NaN fail with different errors, the same split that Value::number()
            // makes.
            EXPECT_EQ(shown(o), std::isnan(bad) ? QStringLiteral("!5") : QStringLiteral("!6")) << expression << " of " << bad;
        }
    }
    // The formatters are also called directly, so that they must refuse such numbers themselves
    // and not rely on a check made when a value is created.
    for (const double bad : {qInf(), -qInf(), qQNaN()}) {
        EXPECT_THROW(NumberText::format(bad), ScriptError) << bad;
        EXPECT_THROW(NumberText::fixed(bad, 2, true), ScriptError) << bad;
        EXPECT_THROW(NumberText::formatNumber(bad, 0, true, false, true), ScriptError) << bad;
    }
}

// The names are known to the script, but calling them is error 70. The refusal does not depend on
// the argument: Eval fails on plain arithmetic, and GetRef fails although Show is defined in the
// same script.
TEST_F(ExpressionTest, ObjectsAndCodeFromTextAreRefused)
{
    check({
        {R"(CreateObject("Scripting.FileSystemObject"))", "!70"},
        {R"(GetObject("winmgmts:"))", "!70"},
        {R"(Eval("1 + 1"))", "!70"},
        {R"(GetRef("Show"))", "!70"},
    });
}

} // namespace
} // namespace zd::script::testing
