// Statements, procedures and error handling: each row a script, the
// procedure it calls with its arguments, and the outcome ("!n" for error n).
#include "ScriptRunner.h"

#include <gtest/gtest.h>

namespace zd::script::testing {
namespace {

// Compiles small scripts and compares what their procedure Test gives back, as text, with a fixed
// expectation. Most tests pass a table of these rows to check, which runs each one through
// runScript and shown. Every row gets a newly compiled module, so globals, constants and Err never
// carry over from one row to the next. Tests on error wording or line numbers call runScript
// themselves, and the one on lasting globals keeps a single module for two calls.
struct Row {
    const char* name;
    const char* script;
    // The variant's type matters, not just its value: {5} arrives as a number and
    // QStringLiteral("5") as text, and the two compare differently inside a script.
    QVariantList args;
    // Holds the form shown gives, so the result's type is lost: "5" matches the number 5 as well
    // as the text. A row that must tell them apart asks the script itself, as with TypeName or
    // IsEmpty.
    const char* expected;
};

void check(const std::vector<Row>& rows)
{
    // EXPECT_EQ lets the remaining rows run after a failure. All rows share this one source line,
    // so the streamed name is what tells which of them failed.
    for (const Row& row : rows)
        EXPECT_EQ(shown(runScript(QString::fromUtf8(row.script), QStringLiteral("Test"), row.args)),
                  QString::fromUtf8(row.expected))
            << row.name;
}

TEST(StatementTest, LexicalRules)
{
    // Rows about line ends use escaped literals, because a raw string would give only the line
    // breaks of this source file. The continuation row also puts blanks after one underscore,
    // which must still join the lines. In the doubled-quote row the closing three quotes are one
    // quote character followed by the end of the string.
    check({
        {"names and keywords ignore case", R"vbs(
function TEST()
  DIM X
  x = 5
  IF x = 5 THEN test = X ELSE Test = 0
END FUNCTION
)vbs", {}, "5"},
        {"comments and Rem", R"vbs(
' a comment line
Function Test() ' after code
  Rem a whole line
  Test = 1 : Rem after a colon
  REM upper case
End Function
)vbs", {}, "1"},
        {"line continuation", "Function Test()\r\n  Test = \"a\" & _\r\n    \"b\" & _  \r\n    \"c\"\r\nEnd Function\r\n", {}, "abc"},
        {"colons separate statements", "Function Test(): Dim a: a = 1: a = a + 1: Test = a: End Function", {}, "2"},
        {"bare carriage returns end lines", "Function Test()\r  Test = 7\rEnd Function", {}, "7"},
        {"quotes doubled in a string", R"vbs(Function Test()
  Test = "say ""hi"""
End Function)vbs", {}, "say \"hi\""},
        {"bracketed names", "Function Test()\n  [my value] = 3\n  Test = [my value] * 2\nEnd Function", {}, "6"},
        {"keywords as member names", R"vbs(Function Test()
  On Error Resume Next
  Err.Raise 5
  Test = Err.Number
End Function)vbs", {}, "5"},
    });
}

TEST(StatementTest, VariablesConstantsAndArrays)
{
    // Array bounds are inclusive: a(2) has three elements, so index 3 raises 9. The constants row
    // gives "x10-6" because * binds before &, and TWICE is -3 * 2. In the two-dimension Preserve
    // row the first resize passes and the second, which alters the first dimension, raises 9, so
    // the value already in Test is not returned. Grow leaves list(1) Empty, which Join writes as
    // nothing: "a--c". Erase differs by kind: a fixed array keeps its bound 1 with emptied
    // elements, while a dynamic one has no bound left, so UBound raises 9.
    check({
        {"constants", R"vbs(
Const A = 5, B = "x"
Const LIMIT = -3
Const TWICE = LIMIT * 2
Function Test()
  Test = B & A * 2 & TWICE
End Function
)vbs", {}, "x10-6"},
        {"a constant cannot be assigned", "Const A = 1\nFunction Test()\n  A = 2\nEnd Function", {}, "!501"},
        {"ReDim Preserve keeps the elements", R"vbs(
Function Test()
  Dim a()
  ReDim a(2)
  a(0) = "x": a(1) = "y": a(2) = "z"
  ReDim Preserve a(3)
  a(3) = "w"
  Test = Join(a, "") & UBound(a)
End Function
)vbs", {}, "xyzw3"},
        {"ReDim without Preserve empties", R"vbs(
Function Test()
  ReDim a(1)
  a(0) = "x"
  ReDim a(1)
  Test = IsEmpty(a(0))
End Function
)vbs", {}, "True"},
        {"ReDim Preserve changes only the last dimension", R"vbs(
Function Test()
  ReDim m(1, 1)
  m(1, 1) = 4
  ReDim Preserve m(1, 3)
  Test = m(1, 1) & UBound(m, 2)
  ReDim Preserve m(2, 3)
End Function
)vbs", {}, "!9"},
        {"ReDim in a procedure resizes the global array", R"vbs(
Dim list()
Sub Grow()
  ReDim Preserve list(2)
  list(2) = "c"
End Sub
Function Test()
  ReDim list(0)
  list(0) = "a"
  Grow
  Test = Join(list, "-")
End Function
)vbs", {}, "a--c"},
        {"ReDim declares under Option Explicit", "Option Explicit\nFunction Test()\n  ReDim a(1)\n  a(1) = 2\n  Test = a(1)\nEnd Function", {}, "2"},
        {"a fixed array cannot be resized", "Function Test()\n  Dim a(2)\n  ReDim a(3)\nEnd Function", {}, "!10"},
        {"two dimensions", R"vbs(
Function Test()
  Dim m(1, 2)
  m(1, 2) = 5
  m(0, 0) = 1
  Test = m(1, 2) & UBound(m, 2) & UBound(m, 1) & m(0, 0)
End Function
)vbs", {}, "5211"},
        {"index past the end", "Function Test()\n  Dim a(2)\n  Test = a(3)\nEnd Function", {}, "!9"},
        {"arrays are copied on assignment", R"vbs(
Function Test()
  Dim a, b
  a = Array(1, 2)
  b = a
  b(0) = 9
  Test = a(0) & b(0)
End Function
)vbs", {}, "19"},
        {"Erase empties a fixed array", R"vbs(
Function Test()
  Dim a(1)
  a(0) = 5
  Erase a
  Test = IsEmpty(a(0)) & UBound(a)
End Function
)vbs", {}, "True1"},
        {"Erase frees a dynamic array", R"vbs(
Function Test()
  Dim a
  a = Array(1, 2)
  Erase a
  Test = UBound(a)
End Function
)vbs", {}, "!9"},
        {"top-level code runs once when compiled", R"vbs(
Dim prefix
prefix = "P-"
Function Test(x)
  Test = prefix & x
End Function
)vbs", {QStringLiteral("7")}, "P-7"},
        {"undeclared variables inside a procedure are local", R"vbs(
Function Helper()
  temp = 5
End Function
Function Test()
  Helper
  Test = IsEmpty(temp)
End Function
)vbs", {}, "True"},
        {"Option Explicit refuses undeclared names", "Option Explicit\nFunction Test()\n  y = 1\n  Test = y\nEnd Function", {}, "!500"},
        {"Option Explicit allows declared names", "Option Explicit\nDim g\nFunction Test()\n  Dim y\n  y = 1: g = 2\n  Test = y + g\nEnd Function", {}, "3"},
        {"Set and Nothing", "Function Test()\n  Dim o\n  Set o = Nothing\n  Test = o Is Nothing\nEnd Function", {}, "True"},
        {"Set needs an object", "Function Test()\n  Dim o\n  Set o = 5\nEnd Function", {}, "!424"},
    });
}

TEST(StatementTest, ProceduresAndArguments)
{
    // In the first row x goes 1, 2, 3 through the two plain calls, and the parenthesised argument
    // then changes only a temporary, leaving 3. Twice must hand on the reference it was given, not
    // a copy, for total to reach 1 + 2 + 3 = 6. Fill writes into the caller's array, but FillCopy
    // writes into its own, so arr(1) stays Empty and the result ends at the bar. Inside a function
    // its bare name reads the pending result, as in Test + 1; elsewhere a bare name calls the
    // function, as TypeName(F) does.
    check({
        {"ByRef by default, Call too, parentheses pass a copy", R"vbs(
Sub Bump(n)
  n = n + 1
End Sub
Function Test()
  Dim x
  x = 1
  Bump x
  Call Bump(x)
  Bump (x)
  Test = x
End Function
)vbs", {}, "3"},
        {"ByVal leaves the caller's variable", R"vbs(
Sub Bump(ByVal n)
  n = n + 1
End Sub
Function Test()
  Dim x
  x = 1
  Bump x
  Test = x
End Function
)vbs", {}, "1"},
        {"ByRef on an expression changes nothing", R"vbs(
Sub Bump(ByRef n)
  n = n + 1
End Sub
Function Test()
  Dim x
  x = 1
  Bump x + 0
  Test = x
End Function
)vbs", {}, "1"},
        {"ByRef reaches globals through two calls", R"vbs(
Dim total
Sub AddTo(ByRef t, v)
  t = t + v
End Sub
Sub Twice(ByRef t)
  AddTo t, 2
  AddTo t, 3
End Sub
Function Test()
  total = 1
  Twice total
  Test = total
End Function
)vbs", {}, "6"},
        {"an array passed ByRef is filled by the callee", R"vbs(
Sub Fill(a)
  a(0) = "x"
End Sub
Sub FillCopy(ByVal a)
  a(1) = "y"
End Sub
Function Test()
  Dim arr(1)
  Fill arr
  FillCopy arr
  Test = arr(0) & "|" & arr(1)
End Function
)vbs", {}, "x|"},
        {"recursion", R"vbs(
Function Fact(n)
  If n <= 1 Then
    Fact = 1
  Else
    Fact = n * Fact(n - 1)
  End If
End Function
Function Test()
  Test = Fact(10)
End Function
)vbs", {}, "3628800"},
        {"a function without a result gives Empty", R"vbs(
Function F()
End Function
Function Test()
  Test = IsEmpty(F()) & TypeName(F)
End Function
)vbs", {}, "TrueEmpty"},
        {"the function's name holds its result", "Function Test()\n  Test = 1\n  Test = Test + 1\nEnd Function", {}, "2"},
        {"Exit Function", "Function Test()\n  Test = 1\n  Exit Function\n  Test = 2\nEnd Function", {}, "1"},
        {"Exit Sub", R"vbs(
Dim g
Sub S()
  g = 1
  Exit Sub
  g = 2
End Sub
Function Test()
  S
  Test = g
End Function
)vbs", {}, "1"},
        {"wrong argument count", "Function F(a, b)\nEnd Function\nFunction Test()\n  Test = F(1)\nEnd Function", {}, "!450"},
        {"a built-in with too many arguments", "Function Test()\n  Test = Len(\"a\", 2)\nEnd Function", {}, "!450"},
        {"an unknown function", "Function Test()\n  Test = NoSuchThing(1)\nEnd Function", {}, "!13"},
        {"arguments left out of a built-in", R"vbs(Function Test()
  Test = FormatNumber(1234.5, , , , False) & "|" & InStr(, "a", "a")
End Function)vbs", {}, "!450"},
        {"a function called as a statement", R"vbs(
Dim g
Function F(a, b)
  g = a & b
  F = 0
End Function
Function Test()
  F "x", "y"
  Test = g
End Function
)vbs", {}, "xy"},
        {"procedures defined after their use", "Function Test()\n  Test = Later()\nEnd Function\nFunction Later()\n  Later = \"ok\"\nEnd Function", {}, "ok"},
        {"Private and Public procedures", "Private Function Inner()\n  Inner = 2\nEnd Function\nPublic Function Test()\n  Test = Inner() * 2\nEnd Function", {}, "4"},
    });
}

TEST(StatementTest, Conditions)
{
    // The branches overlap, so the first true one has to win: 5 also satisfies n >= 0 but must
    // give "five". The arguments 9, 5, 0 and -1 each end in a different branch.
    const char* const classify = R"vbs(
Function Test(n)
  If n > 5 Then
    Test = "big"
  ElseIf n = 5 Then
    Test = "five"
  ElseIf n >= 0 Then
    Test = "small"
  Else
    Test = "negative"
  End If
End Function
)vbs";
    // With x = 0 the one-line If gives "b2": both statements after Else belong to it, and neither
    // of those before it runs. With a true and b false the nested row gives "a only"; were Else
    // bound to the outer If, Test would stay "none". A colon right after Then decides nothing by
    // itself: a statement on the same line makes a one-line If, and a line end there opens a block
    // that needs End If. Null counts as false without an error, whereas the text "maybe" raises
    // 13.
    check({
        {"If", classify, {9}, "big"},
        {"ElseIf", classify, {5}, "five"},
        {"second ElseIf", classify, {0}, "small"},
        {"Else", classify, {-1}, "negative"},
        {"one-line If with Else and colons", R"vbs(
Function Test(x)
  Dim y, z
  If x > 1 Then y = "a": z = 1 Else y = "b": z = 2
  Test = y & z
End Function
)vbs", {0}, "b2"},
        {"one-line If without Else", "Function Test(x)\n  Test = \"n\"\n  If x Then Test = \"y\"\nEnd Function", {true}, "y"},
        {"nested one-line If binds Else inward", R"vbs(
Function Test(a, b)
  Test = "none"
  If a Then If b Then Test = "both" Else Test = "a only"
End Function
)vbs", {true, false}, "a only"},
        {"one-line If closed by End If", "Function Test(x)\n  Test = 0\n  If x Then Test = 1 End If\n  If x Then : Test = Test + 1 : End If\nEnd Function", {true}, "2"},
        {"one-line If after a colon", "Function Test(x)\n  Test = 0\n  If x Then: Test = 5\nEnd Function", {true}, "5"},
        {"block If after a colon", "Function Test(x)\n  Test = 0\n  If x Then:\n    Test = 6\n  End If\nEnd Function", {true}, "6"},
        {"Null condition is false", "Function Test()\n  If Null Then Test = 1 Else Test = 2\nEnd Function", {}, "2"},
        {"text condition", "Function Test()\n  If \"True\" Then Test = 1 Else Test = 2\nEnd Function", {}, "1"},
        {"a condition that is not a truth value", "Function Test()\n  If \"maybe\" Then Test = 1\nEnd Function", {}, "!13"},
    });

    // Mixes numbers, a range, texts and an Is comparison in one Select, so a value must get past
    // cases of another type without a type mismatch. 150, for instance, matches neither the
    // numbers nor "x" and "y", and still has to reach Is >= 100.
    const char* const select = R"vbs(
Function Test(v)
  Select Case v
    Case 1, 2, 3
      Test = "small"
    Case 4 To 9
      Test = "medium"
    Case "x", "y"
      Test = "letter"
    Case Is >= 100
      Test = "huge"
    Case Else
      Test = "other"
  End Select
End Function
)vbs";
    // The text "3" matches the literal 3 because a literal takes the other side's type in a
    // comparison. 50 lies between the range and the Is case and so falls to Case Else. Without a
    // match and without Case Else the statement does nothing, and Test keeps its 0.
    check({
        {"Case list", select, {2}, "small"},
        {"Case range", select, {7}, "medium"},
        {"Case Is", select, {150}, "huge"},
        {"Case text", select, {QStringLiteral("y")}, "letter"},
        {"Case Else", select, {50}, "other"},
        {"Case numbers from text", select, {QStringLiteral("3")}, "small"},
        {"Select without a match", "Function Test()\n  Test = 0\n  Select Case 5\n    Case 1\n      Test = 1\n  End Select\nEnd Function", {}, "0"},
    });
}

TEST(StatementTest, Loops)
{
    // A For variable keeps the value that ended the loop: 10, 7, 4, 1 and then -2, the first below
    // the limit. The start value is assigned before the first test, so a loop that never runs
    // leaves i at 5. Step 0.25 is exact in binary, so x reaches 1 precisely and the body runs five
    // times. For Each walks the elements as they were at the start: s collects 1, 2, 3 although
    // a(2) is 9 from the first pass on, giving "1239". Counters that are only declared start as
    // Empty, which adds as 0. Exit Do must leave the While around it as well as its own Do.
    check({
        {"For with a negative Step", R"vbs(
Function Test()
  Dim i, s
  For i = 10 To 1 Step -3
    s = s & i & ","
  Next
  Test = s & i
End Function
)vbs", {}, "10,7,4,1,-2"},
        {"For with a fractional Step", R"vbs(
Function Test()
  Dim x, n
  For x = 0 To 1 Step 0.25
    n = n + 1
  Next
  Test = n
End Function
)vbs", {}, "5"},
        {"For that never runs", "Function Test()\n  Dim i, n\n  n = 0\n  For i = 5 To 1\n    n = n + 1\n  Next i\n  Test = n & \"/\" & i\nEnd Function", {}, "0/5"},
        {"For Each", R"vbs(
Function Test()
  Dim v, sum
  For Each v In Array(1, 2, 3, 4)
    sum = sum + v
  Next
  Test = sum
End Function
)vbs", {}, "10"},
        {"For Each over a changing array sees the old elements", R"vbs(
Function Test()
  Dim a, v, s
  a = Array(1, 2, 3)
  For Each v In a
    a(2) = 9
    s = s & v
  Next
  Test = s & a(2)
End Function
)vbs", {}, "1239"},
        {"For Each needs a collection", "Function Test()\n  Dim v\n  For Each v In 5\n  Next\nEnd Function", {}, "!451"},
        {"Exit For leaves the inner loop only", R"vbs(
Function Test()
  Dim i, j, s
  For i = 1 To 3
    For j = 1 To 3
      If j = 2 Then Exit For
      s = s & i & j & " "
    Next
  Next
  Test = Trim(s)
End Function
)vbs", {}, "11 21 31"},
        {"Do While", "Function Test()\n  Dim n\n  n = 0\n  Do While n < 5\n    n = n + 2\n  Loop\n  Test = n\nEnd Function", {}, "6"},
        {"Do Until", "Function Test()\n  Dim n\n  n = 0\n  Do Until n >= 5\n    n = n + 2\n  Loop\n  Test = n\nEnd Function", {}, "6"},
        {"Loop While runs once", "Function Test()\n  Dim n\n  n = 10\n  Do\n    n = n + 1\n  Loop While n < 5\n  Test = n\nEnd Function", {}, "11"},
        {"Loop Until", "Function Test()\n  Dim n\n  Do\n    n = n + 1\n  Loop Until n = 3\n  Test = n\nEnd Function", {}, "3"},
        {"While Wend", "Function Test()\n  Dim n\n  While n < 4\n    n = n + 1\n  Wend\n  Test = n\nEnd Function", {}, "4"},
        {"Exit Do", "Function Test()\n  Dim n\n  Do\n    n = n + 1\n    If n = 7 Then Exit Do\n  Loop\n  Test = n\nEnd Function", {}, "7"},
        {"Exit Do through a While loop", R"vbs(
Function Test()
  Dim n
  Do
    n = n + 1
    While True
      Exit Do
    Wend
  Loop
  Test = n
End Function
)vbs", {}, "1"},
        {"Exit Function from inside loops", R"vbs(
Function Test()
  Dim i
  For i = 1 To 10
    Do
      If i = 3 Then
        Test = i
        Exit Function
      End If
      Exit Do
    Loop
  Next
  Test = -1
End Function
)vbs", {}, "3"},
    });
}

TEST(StatementTest, ErrorHandling)
{
    // Resuming goes to the statement after the failed one in the procedure that traps. Risky has
    // no trap, so it is left at its first line and the whole assignment in Test is dropped: r
    // stays "before". Err is shared by all procedures and survives a return, hence the 11 after
    // Careful, but it is cleared between top-level code and a call, hence "13 0". After a failed
    // If condition the next statement is the first of the Then part. In the loop n goes -1, stays
    // -1 when i = 2 divides by zero, then becomes 0. vbObjectError + 1 is negative, so shown must
    // accept a minus sign.
    check({
        {"On Error Resume Next and Err", R"vbs(
Function Test()
  Dim x
  On Error Resume Next
  x = 1 / 0
  Test = Err.Number & "|" & Err.Description
End Function
)vbs", {}, "11|Division by zero"},
        {"Err.Raise with source and description", R"vbs(
Function Test()
  On Error Resume Next
  Err.Raise 1000, "src", "custom"
  Test = Err.Number & Err.Source & Err.Description
End Function
)vbs", {}, "1000srccustom"},
        {"Err.Raise takes the standard description", R"vbs(
Function Test()
  On Error Resume Next
  Err.Raise 13
  Test = Err.Description
End Function
)vbs", {}, "Type mismatch"},
        {"an untrapped Err.Raise fails the call", "Function Test()\n  Err.Raise vbObjectError + 1, \"me\", \"bad input\"\nEnd Function", {}, "!-2147221503"},
        {"Err.Clear", R"vbs(
Function Test()
  On Error Resume Next
  Err.Raise 5
  Err.Clear
  Test = Err.Number & "[" & Err.Description & "]"
End Function
)vbs", {}, "0[]"},
        {"Err's default property is Number", R"vbs(
Function Test()
  On Error Resume Next
  Dim x
  x = CInt("abc")
  If Err Then Test = "failed " & Err Else Test = "ok"
End Function
)vbs", {}, "failed 13"},
        {"On Error GoTo 0 stops trapping", R"vbs(
Function Test()
  Dim x
  On Error Resume Next
  x = 1 / 0
  On Error GoTo 0
  x = 1 / 0
End Function
)vbs", {}, "!11"},
        {"a callee's error resumes in the caller", R"vbs(
Function Risky()
  Risky = 1 / 0
  Risky = 5
End Function
Function Test()
  On Error Resume Next
  Dim r
  r = "before"
  r = Risky()
  Test = r & Err.Number
End Function
)vbs", {}, "before11"},
        {"trapping belongs to the procedure that asked for it", R"vbs(
Dim trace
Function Careful()
  On Error Resume Next
  Dim x
  x = 1 / 0
  trace = "careful went on"
End Function
Function Test()
  Careful
  Test = trace & " " & Err.Number
End Function
)vbs", {}, "careful went on 11"},
        {"top-level code may trap errors too", R"vbs(
On Error Resume Next
Dim failed
failed = CInt("x")
failed = Err.Number
Function Test()
  Test = failed & " " & Err.Number
End Function
)vbs", {}, "13 0"},
        {"a failing condition goes into the body", R"vbs(
Function Test()
  On Error Resume Next
  If 1 / 0 > 0 Then
    Test = "then"
  Else
    Test = "else"
  End If
End Function
)vbs", {}, "then"},
        {"errors inside a loop body resume inside it", R"vbs(
Function Test()
  On Error Resume Next
  Dim i, n
  For i = 1 To 3
    n = n + 1 / (i - 2)
  Next
  Test = n
End Function
)vbs", {}, "0"},
        {"methods of something that is no object", R"vbs(
Function Test()
  Dim fso
  fso.DeleteFile "x"
End Function
)vbs", {}, "!424"},
        {"members of Nothing", "Function Test()\n  Dim o\n  Set o = Nothing\n  Test = o.Name\nEnd Function", {}, "!91"},
        {"Err has no other members", "Function Test()\n  Test = Err.Whatever\nEnd Function", {}, "!438"},
    });
}

TEST(StatementTest, LiteralsTakeTheOtherSidesTypeInComparisons)
{
    // The first two comparisons set the same argument against 5 and "5". Both must be True whether
    // t is a number or a text, since it is the literal that is converted, not t.
    const char* const script = R"vbs(
Function Test(t)
  Test = (t = 5) & " " & (t = "5") & " " & (t > 10)
End Function
)vbs";
    // The last row has no literal on either side, so nothing is converted: the text "5" and the
    // number 5 are unequal, and a number sorts before any text, which makes b < a True.
    check({
        // "5" > 10 compares "5" with "10" as text: VBScript's own pitfall.
        {"text argument", script, {QStringLiteral("5")}, "True True True"},
        {"number argument", script, {5}, "True True False"},
        {"two variables of different kinds", "Function Test()\n  Dim a, b\n  a = \"5\": b = 5\n  Test = (a = b) & (b < a)\nEnd Function", {}, "FalseTrue"},
    });
}

// Needs the module itself, because runScript compiles a new one for each run and would start count
// afresh.
TEST(StatementTest, GlobalsKeepTheirValuesBetweenCalls)
{
    QString error;
    auto module = ScriptModule::compile(QStringLiteral("Dim count\nFunction Next1()\n  count = count + 1\n  Next1 = count\nEnd Function"), &error);
    // Stops the test here, since the calls below dereference module.
    ASSERT_TRUE(module) << error.toStdString();
    QVariant result;
    // The script spells the name Next1, so the two spellings used here also show that call looks
    // names up without regard to case.
    ASSERT_TRUE(module->call(QStringLiteral("next1"), {}, &result, &error));
    ASSERT_TRUE(module->call(QStringLiteral("NEXT1"), {}, &result, &error));
    // count begins as Empty, becomes 1 in the first call and 2 in the second; 1 would mean that
    // the globals had been reset in between.
    EXPECT_EQ(result.toLongLong(), 2);
}

// Compares the error field directly, because shown cuts a run-time message down to its number. The
// scripts are written with \n escapes: a raw string that opens with a line break would push every
// line number up by one.
TEST(StatementTest, RunTimeErrorsNameTheirLine)
{
    const Outcome direct = runScript(QStringLiteral("Function Test()\n  Dim a\n  a = 1\n  Test = a / 0\nEnd Function"), QStringLiteral("Test"));
    EXPECT_EQ(direct.error, QStringLiteral("Line 4: Division by zero (error 11)"));

    const Outcome nested = runScript(QStringLiteral("Function Inner(s)\n  Inner = Mid(s, 0)\nEnd Function\n\nFunction Test()\n  Test = Inner(\"abc\")\nEnd Function"),
                                     QStringLiteral("Test"));
    EXPECT_EQ(nested.error, QStringLiteral("Line 2: Invalid procedure call or argument: 'Mid' (error 5)"));

    const Outcome continued = runScript(QStringLiteral("Function Test()\n  Test = 1 + _\n    CInt(\"x\")\n  Test = 2\nEnd Function"), QStringLiteral("Test"));
    EXPECT_EQ(continued.error, QStringLiteral("Line 2: Type mismatch: 'CInt' (error 13)"));

    // An undeclared name passes compilation even under Option Explicit and fails only when its
    // statement runs, so the message has an error number as run-time errors do.
    const Outcome undefined = runScript(QStringLiteral("Option Explicit\nFunction Test()\n  Test = nope\nEnd Function"), QStringLiteral("Test"));
    EXPECT_EQ(undefined.error, QStringLiteral("Line 3: Variable is undefined: 'nope' (error 500)"));
}

TEST(StatementTest, CompileErrorsNameTheirLine)
{
    // Has no arguments, since a script that fails to compile is never called. The error is written
    // without the "compile: " prefix, which the loop below adds.
    struct Case {
        const char* name;
        const char* script;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"missing End If", "Function Test()\n  If True Then\n    x = 1\nEnd Function", "Line 4: Expected 'End If'"},
        {"missing End Function", "Function Test()\n  x = 1\n", "Line 3: Expected 'End Function'"},
        {"incomplete expression", "Function Test()\n  x = (1 + \nEnd Function", "Line 2: Expected expression"},
        {"unterminated string", "Function Test()\n\n  x = \"abc\nEnd Function", "Line 3: Unterminated string constant"},
        {"garbage after a statement", "Dim a\na = 1 2", "Line 2: Expected end of statement"},
        {"Next without For", "Function Test()\n  Next\nEnd Function", "Line 2: Syntax error: unexpected 'Next'"},
        {"Exit For outside a loop", "Function Test()\n  Exit For\nEnd Function", "Line 2: Invalid 'Exit' statement"},
        {"Exit Sub in a function", "Function Test()\n  Exit Sub\nEnd Function", "Line 2: Invalid 'Exit' statement"},
        {"a name declared twice", "Dim a\nDim b, a", "Line 2: Name redefined: 'a'"},
        {"a procedure defined twice", "Sub A()\nEnd Sub\nFunction a()\nEnd Function", "Line 3: Name redefined: 'a'"},
        {"a constant defined by an expression that is not constant", "Const A = Len(\"x\")", "Line 1: Expected literal constant"},
        {"a procedure inside a procedure", "Function A()\n  Function B()\n  End Function\nEnd Function", "Line 2: Syntax error: a procedure cannot be defined inside another statement or procedure"},
        {"classes", "Class Foo\nEnd Class", "Line 1: 'Class' is not supported in conversion scripts"},
        {"New", "Dim x\nSet x = New RegExp", "Line 2: 'New' is not supported: conversion scripts cannot create objects"},
        {"With", "With x\nEnd With", "Line 1: 'With' is not supported in conversion scripts"},
        {"On Error GoTo a label", "On Error GoTo Handler", "Line 1: Only 'On Error GoTo 0' is supported"},
        {"a bad date literal", "x = #not a date#", "Line 1: Syntax error in date literal"},
        {"an invalid character", "x = 1 ? 2", "Line 1: Invalid character '?'"},
        {"top-level code that fails", "Dim x\nx = 1 / 0", "Line 2: Division by zero (error 11)"},
    };
    // Several scripts define no Test at all. That does not matter, as runScript returns before the
    // call when there is no module.
    for (const Case& c : cases)
        EXPECT_EQ(shown(runScript(QString::fromUtf8(c.script), QStringLiteral("Test"))),
                  QStringLiteral("compile: ") + QString::fromUtf8(c.error))
            << c.name;
}

TEST(StatementTest, DeepNestingIsRefusedRatherThanOverflowingTheStack)
{
    // Only the start of the message is compared, so the limit and its wording may change without
    // touching this test. What must hold is that 5000 open brackets end in an ordinary compile
    // error.
    const QString parens = QStringLiteral("x = ") + QString(5000, u'(') + u'1' + QString(5000, u')');
    EXPECT_TRUE(shown(runScript(parens, QStringLiteral("Test"))).startsWith(QStringLiteral("compile: Line 1: ")));

    // No brackets here, but + groups to the left, so a tree built from the chain is as deep as it
    // has operators, and walking it recursively would need as much stack. A limit on bracket
    // nesting alone would not catch this, hence a case with its own message.
    QString chain = QStringLiteral("x = 1");
    for (int i = 0; i < 20000; ++i)
        chain += QStringLiteral(" + 1");
    EXPECT_EQ(shown(runScript(chain, QStringLiteral("Test"))), QStringLiteral("compile: Line 1: Expression too complex"));

    // Nested statements instead of expressions. The blocks are never closed, so the script cannot
    // compile in any case; the point is that an error comes back rather than a crash. The line is
    // left open because it depends on where the parser gives up.
    QString ifs;
    for (int i = 0; i < 5000; ++i)
        ifs += QStringLiteral("If True Then\n");
    EXPECT_TRUE(shown(runScript(ifs, QStringLiteral("Test"))).startsWith(QStringLiteral("compile: ")));
}

} // namespace
} // namespace zd::script::testing
