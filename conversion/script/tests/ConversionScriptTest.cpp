// Conversion scripts as a shop writes them: Convert(text, default) returns
// the field text for one target column.
#include "SampleScripts.h"
#include "ScriptRunner.h"

#include <gtest/gtest.h>

namespace zd::script::testing {
namespace {

struct Row {
    const char* text;
    const char* defaultValue;
    const char* expected;
};

// Compiles the script once and runs all rows on the same module. A failed ASSERT leaves only this
// function, so a compile error or a failing call skips the remaining rows, while a wrong result is
// reported and the next row still runs.
void check(const char* script, const std::vector<Row>& rows)
{
    QString error;
    auto module = ScriptModule::compile(QString::fromUtf8(script), &error);
    ASSERT_TRUE(module) << error.toStdString();
    ASSERT_TRUE(module->hasFunction(QStringLiteral("Convert")));
    for (const Row& row : rows) {
        QVariant result;
        ASSERT_TRUE(module->call(QStringLiteral("Convert"), {QString::fromUtf8(row.text), QString::fromUtf8(row.defaultValue)}, &result, &error))
            << row.text << ": " << error.toStdString();
        EXPECT_EQ(ScriptModule::toText(result), QString::fromUtf8(row.expected)) << row.text;
    }
}

// The row "0,005" fixes the rounding of halves: they go up to 0.01, where rounding to even would
// give 0.00. Text that is no number yields the default.
TEST(ConversionScriptTest, PriceWithADecimalCommaToHundredths)
{
    check(samples::kPrice,
          {
              {"12,5", "0.00", "12.50"},
              {"1.234,56", "0.00", "1234.56"},
              {" 7 ", "0.00", "7.00"},
              {"0,005", "0.00", "0.01"},
              {"2,675", "0.00", "2.68"},
              {"-3,1", "0.00", "-3.10"},
              {"abc", "0.00", "0.00"},
              {"", "0.00", "0.00"},
          });
}

// CLng("x") raises an error, the script carries on, and the Err test then replaces the result by
// the default. No zeros are padded: 1250 gives 12.5.
TEST(ConversionScriptTest, PriceInCentsWithRound)
{
    check(R"vbs(
Function Convert(text, default)
  On Error Resume Next
  Convert = Round(CLng(text) / 100, 2)
  If Err.Number <> 0 Then Convert = default
End Function
)vbs",
          {
              {"1250", "0", "12.5"},
              {"99", "0", "0.99"},
              {"x", "0", "0"},
          });
}

// Two-digit years fall in either century: 24 is read as 2024 and 99 as 1999.
TEST(ConversionScriptTest, DayMonthYearDateToIso)
{
    check(samples::kDate,
          {
              {"31.01.24", "", "2024-01-31"},
              {"1.2.99", "", "1999-02-01"},
              {"29.02.2024", "", "2024-02-29"},
              {"garbage", "2000-01-01", "2000-01-01"},
          });
}

TEST(ConversionScriptTest, DateThroughCDateAndFormatDateTime)
{
    check(R"vbs(
Function Convert(text, default)
  If IsDate(text) Then
    Convert = FormatDateTime(CDate(text), vbShortDate)
  Else
    Convert = default
  End If
End Function
)vbs",
          {
              {"31.01.24", "", "1/31/2024"},
              {"2024-01-31", "", "1/31/2024"},
              {"not a date", "?", "?"},
          });
}

// "A-45/7" keeps its digits 457 and is padded to six; "1234567" keeps its last six. The default is
// padded as well, so "9" becomes 000009.
TEST(ConversionScriptTest, CodePaddedWithZeros)
{
    check(samples::kCode,
          {
              {"123", "0", "000123"},
              {"A-45/7", "0", "000457"},
              {"1234567", "0", "234567"},
              {"", "9", "000009"},
          });
}

// Text comparison heeds case, so the script trims and uppercases before it selects.
TEST(ConversionScriptTest, UnitWordsBySelectCase)
{
    check(R"vbs(
Function Convert(text, default)
  Select Case UCase(Trim(text))
    Case "KG", "KILO"
      Convert = "1"
    Case "ST", "PCS", "STK"
      Convert = "0"
    Case Else
      Convert = default
  End Select
End Function
)vbs",
          {
              {"kg", "9", "1"},
              {" Stk ", "9", "0"},
              {"box", "9", "9"},
          });
}

} // namespace
} // namespace zd::script::testing
