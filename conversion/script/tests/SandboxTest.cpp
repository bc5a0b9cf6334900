// What a script cannot do: reach objects, files, the shell or the screen,
// run text as code, run for ever or take the machine's memory.
#include "SampleScripts.h"
#include "ScriptRunner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace zd::script::testing {
namespace {

TEST(SandboxTest, ObjectCreationIsRefusedWithAClearError)
{
    const Outcome o = runScript(QStringLiteral("Function Test()\n  Dim fso\n  Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
                                               "  fso.DeleteFile \"C:\\x\"\nEnd Function"),
                                QStringLiteral("Test"));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, QStringLiteral("Line 3: Permission denied: 'CreateObject' (error 70)"));
}

TEST(SandboxTest, ARefusedObjectStaysUnusableUnderResumeNext)
{
    const Outcome o = runScript(QStringLiteral(R"vbs(
Function Test()
  On Error Resume Next
  Dim sh, steps
  Set sh = CreateObject("WScript.Shell")
  steps = Err.Number
  Err.Clear
  sh.Run "cmd /c del *.*"
  steps = steps & " " & Err.Number
  Err.Clear
  WScript.Echo "hi"
  Test = steps & " " & Err.Number & " " & IsEmpty(sh)
End Function
)vbs"),
                                QStringLiteral("Test"));
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(ScriptModule::toText(o.value), QStringLiteral("70 424 424 True"));
}

TEST(SandboxTest, CodeFromTextIsRefused)
{
    const char* const statements[] = {
        "Execute \"x = 1\"",
        "ExecuteGlobal \"Dim y\"",
        "x = Eval(\"1 + 1\")",
        "Set o = GetObject(\"winmgmts:\")",
        "x = LoadPicture(\"a.bmp\")",
    };
    for (const char* statement : statements) {
        const Outcome o = runScript(QStringLiteral("Function Test()\n  %1\nEnd Function").arg(QString::fromUtf8(statement)), QStringLiteral("Test"));
        EXPECT_FALSE(o.ok) << statement;
        EXPECT_TRUE(o.error.contains(QStringLiteral("Permission denied"))) << o.error.toStdString();
    }
}

TEST(SandboxTest, MessageBoxesWriteALogLineInstead)
{
    const Outcome o = runScript(QStringLiteral(R"vbs(
Function Test()
  Dim answer, typed
  answer = MsgBox("Price missing", vbOKOnly, "Convert")
  MsgBox "second"
  typed = InputBox("Enter a price", "Convert", "0.00")
  Test = answer & " " & typed
End Function
)vbs"),
                                QStringLiteral("Test"));
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(ScriptModule::toText(o.value), QStringLiteral("1 0.00"));
    EXPECT_EQ(o.log, QStringList({QStringLiteral("MsgBox [Convert]: Price missing"), QStringLiteral("MsgBox: second"),
                                  QStringLiteral("InputBox: Enter a price")}));
}

TEST(SandboxTest, EndlessLoopsEndAtTheStepBudget)
{
    const char* const loops[] = {
        "Do\nLoop",
        "While True\nWend",
        "Dim i\nFor i = 1 To 2 Step 0\nNext",
        "On Error Resume Next\nDo\n  x = 1 / 0\nLoop",
        "On Error Resume Next\nDo While 1 / 0\nLoop",
        "Dim s\ns = \"x\"\nOn Error Resume Next\nDo\n  s = s & s\nLoop",
    };
    for (const char* loop : loops) {
        QElapsedTimer timer;
        timer.start();
        const Outcome o = runScript(QStringLiteral("Function Test()\n%1\nEnd Function").arg(QString::fromUtf8(loop)),
                                    QStringLiteral("Test"), {}, 100000);
        EXPECT_FALSE(o.ok) << loop;
        EXPECT_TRUE(o.error.contains(QStringLiteral("step budget (100000 steps)"))) << o.error.toStdString();
        EXPECT_LT(timer.elapsed(), 5000) << loop;
    }
}

TEST(SandboxTest, TheBudgetIsPerCall)
{
    QString error;
    auto module = ScriptModule::compile(QStringLiteral("Function Count(n)\n  Dim i\n  For i = 1 To n\n  Next\n  Count = i\nEnd Function"), &error);
    ASSERT_TRUE(module);
    module->setStepBudget(1000);
    QVariant result;
    EXPECT_FALSE(module->call(QStringLiteral("Count"), {5000}, &result, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Line 3: The script used up its step budget"))) << error.toStdString();
    for (int call = 0; call < 3; ++call) {
        ASSERT_TRUE(module->call(QStringLiteral("Count"), {400}, &result, &error)) << error.toStdString();
        EXPECT_EQ(result.toLongLong(), 401);
    }
}

TEST(SandboxTest, RunawayRecursionEndsWithoutCrashing)
{
    const Outcome plain = runScript(QStringLiteral("Function F(n)\n  F = F(n + 1)\nEnd Function\nFunction Test()\n  Test = F(1)\nEnd Function"),
                                    QStringLiteral("Test"));
    EXPECT_FALSE(plain.ok);
    EXPECT_TRUE(plain.error.contains(QStringLiteral("Out of stack space"))) << plain.error.toStdString();

    const Outcome trapped = runScript(QStringLiteral("Function F(n)\n  On Error Resume Next\n  F = F(n + 1) + 1\nEnd Function\n"
                                                     "Function Test()\n  Test = F(1) > 0\nEnd Function"),
                                      QStringLiteral("Test"));
    EXPECT_TRUE(trapped.ok || trapped.error.contains(QStringLiteral("step budget"))) << trapped.error.toStdString();
}

// An error raised deep in a script and trapped far above it costs the C++
// runtime a walk up the stack to every handler on the way, far longer than
// a statement takes: each handler it reaches is charged, so that a script
// raising errors through deep calls under On Error Resume Next ends at its
// budget as soon as a plain loop would, not a hundred times later. Each
// row's Test counts its rounds until the budget ends it; a round passes
// the error through at least `caught` handlers.
TEST(SandboxTest, RaisedErrorsAreChargedForEveryHandlerTheyReach)
{
    struct Row {
        const char* name;
        const char* procedures; // Deep and what it needs
        const char* round;      // one round of Test's loop
        int caught;
    };
    const std::vector<Row> rows = {
        {"raised at the bottom of a 200-deep recursion, trapped at the top",
         "Function Deep(n)\n  If n = 0 Then Err.Raise 5\n  Deep = Deep(n - 1)\nEnd Function", "x = Deep(200)", 200},
        {"from a built-in inside a loop and a block, 200 calls deep",
         "Sub Deep(n)\n  Dim i\n  For i = 1 To 1\n    If n = 0 Then\n      i = CInt(\"x\")\n    Else\n"
         "      Deep n - 1\n    End If\n  Next\nEnd Sub",
         "Deep 200", 200},
        {"in a condition 200 calls deep",
         "Function Deep(n)\n  If n = 0 Then\n    If CInt(\"x\") Then Deep = 1\n  Else\n    Deep = Deep(n - 1)\n"
         "  End If\nEnd Function",
         "x = Deep(200)", 200},
        {"an index out of range 200 calls deep",
         "Function Deep(n)\n  Dim a(1)\n  If n = 0 Then Deep = a(5) Else Deep = Deep(n - 1)\nEnd Function",
         "x = Deep(200)", 200},
        {"trapped in each of 200 frames",
         "Function Deep(n)\n  On Error Resume Next\n  If n > 0 Then Deep = Deep(n - 1)\n  Err.Raise 5\nEnd Function",
         "x = Deep(200)", 200},
        {"a number compared with a text that is none", "Dim n", "n = 1\n    If n = \"a\" Then x = 1", 1},
    };
    constexpr qint64 kBudget = 2000000;
    for (const Row& row : rows) {
        QString error;
        auto module = ScriptModule::compile(
            QStringLiteral("Dim rounds, x\n%1\nFunction Test()\n  On Error Resume Next\n  Do\n    rounds = rounds + 1\n"
                           "    %2\n  Loop\nEnd Function\nFunction Count()\n  Count = rounds\nEnd Function")
                .arg(QString::fromUtf8(row.procedures), QString::fromUtf8(row.round)),
            &error);
        ASSERT_TRUE(module) << row.name << ": " << error.toStdString();
        module->setStepBudget(kBudget);
        QVariant result;
        EXPECT_FALSE(module->call(QStringLiteral("Test"), {}, &result, &error)) << row.name;
        EXPECT_TRUE(error.contains(QStringLiteral("step budget"))) << row.name << ": " << error.toStdString();
        ASSERT_TRUE(module->call(QStringLiteral("Count"), {}, &result, &error)) << error.toStdString();
        const qint64 rounds = result.toLongLong();
        EXPECT_GE(rounds, 2) << row.name;
        EXPECT_LE(rounds, kBudget / (row.caught * Meter::kCatchSteps) + 1) << row.name;
    }

    // Without the error the same recursion costs its statements alone.
    const Outcome plain = runScript(QStringLiteral("Function Deep(n)\n  If n = 0 Then Exit Function\n  Deep = Deep(n - 1)\n"
                                                   "End Function\nFunction Test()\n  Dim i\n  For i = 1 To 1000\n"
                                                   "    Test = Deep(200)\n  Next\n  Test = i\nEnd Function"),
                                    QStringLiteral("Test"), {}, kBudget);
    EXPECT_TRUE(plain.ok) << plain.error.toStdString();
}

// An array of arrays a few hundred thousand levels deep is freed without
// taking a stack frame per level; handed back to the host, it fails the call.
TEST(SandboxTest, DeeplyNestedArraysAreFreedAndRefusedAsResults)
{
    QString error;
    auto module = ScriptModule::compile(QStringLiteral(R"vbs(
Dim g, i
For i = 1 To 40000
  g = Array(g)
Next
Sub Nest(n)
  Dim i
  For i = 1 To n
    g = Array(g)
  Next
End Sub
Function Depth()
  Dim a, n
  a = g
  Do While IsArray(a)
    a = a(0)
    n = n + 1
  Loop
  Depth = n
End Function
Function Whole()
  Whole = g
End Function
Function Local(n)
  Dim x, i
  For i = 1 To n
    x = Array(x)
  Next
  Local = x
End Function
Function Shallow()
  Shallow = Array(1, Array(2, Array(3)))
End Function
)vbs"),
                                        &error);
    ASSERT_TRUE(module) << error.toStdString();
    module->setStepBudget(5000000);
    QVariant result;
    ASSERT_TRUE(module->call(QStringLiteral("Nest"), {260000}, &result, &error)) << error.toStdString();
    ASSERT_TRUE(module->call(QStringLiteral("Depth"), {}, &result, &error)) << error.toStdString();
    EXPECT_EQ(result.toLongLong(), 300000);
    EXPECT_FALSE(module->call(QStringLiteral("Whole"), {}, &result, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Out of stack space"))) << error.toStdString();
    EXPECT_FALSE(module->call(QStringLiteral("Local"), {100000}, &result, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Out of stack space"))) << error.toStdString();
    ASSERT_TRUE(module->call(QStringLiteral("Shallow"), {}, &result, &error)) << error.toStdString();
    EXPECT_EQ(result, QVariant(QVariantList{1, QVariantList{2, QVariantList{3}}}));

    // A host list nested past what the script may be handed fails the call.
    QVariant deep = QVariantList{1};
    for (int level = 0; level < 100; ++level)
        deep = QVariantList{deep};
    EXPECT_FALSE(module->call(QStringLiteral("Local"), {deep}, &result, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Out of stack space"))) << error.toStdString();
    module.reset(); // frees g, 300,000 levels deep
}

TEST(SandboxTest, HugeTextsAndArraysAreRefused)
{
    const Outcome text = runScript(QStringLiteral("Function Test()\n  Test = Len(Space(100000000))\nEnd Function"), QStringLiteral("Test"));
    EXPECT_EQ(shown(text), QStringLiteral("!14"));
    const Outcome array = runScript(QStringLiteral("Function Test()\n  ReDim a(100000, 100000)\nEnd Function"), QStringLiteral("Test"));
    EXPECT_EQ(shown(array), QStringLiteral("!7"));
    const Outcome doubling = runScript(QStringLiteral("Function Test()\n  Dim s\n  s = \"x\"\n  Do\n    s = s & s\n  Loop\nEnd Function"),
                                       QStringLiteral("Test"), {}, 100000000);
    EXPECT_FALSE(doubling.ok);
}

TEST(SandboxTest, WorkOnLongTextsCountsAgainstTheBudget)
{
    // Each InStr reads a megabyte: a few thousand steps of statements would
    // otherwise hide minutes of work.
    const Outcome o = runScript(QStringLiteral("Function Test()\n  Dim big, n\n  big = Space(1000000)\n  Do\n    n = n + InStr(big, \"x\")\n  Loop\nEnd Function"),
                                QStringLiteral("Test"), {}, 1000000);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.error.contains(QStringLiteral("step budget"))) << o.error.toStdString();
}

// One call of a built-in is charged for the characters it scans and the
// elements it makes, so that it ends within the import's budget whatever
// it is handed. Each row's third line holds the call that spends the budget.
TEST(SandboxTest, EveryBuiltInChargesTheWorkItDoes)
{
    struct Row {
        const char* name;
        const char* body; // lines 2 and 3 of the procedure Test
    };
    const std::vector<Row> rows = {
        {"Filter over many texts", "Dim a(40000), i, s : s = String(4000, \"a\") : For i = 0 To 40000 : a(i) = s : Next\n"
                                    "Test = UBound(Filter(a, \"b\"))"},
        {"Split into a million texts", "Dim s : s = String(1000000, \",\")\nTest = UBound(Split(s, \",\"))"},
        {"Replace of a million matches", "Dim s : s = String(1000000, \"a\")\nTest = Len(Replace(s, \"a\", \"bb\"))"},
        {"UCase", "Dim s : s = String(2000000, \"a\")\nTest = Len(UCase(s))"},
        {"LCase", "Dim s : s = String(2000000, \"A\")\nTest = Len(LCase(s))"},
        {"StrComp without case", "Dim s : s = String(1000000, \"a\")\nTest = StrComp(s, s, vbTextCompare)"},
        {"Trim", "Dim s : s = Space(2000000)\nTest = Len(Trim(s))"},
        {"IsNumeric", "Dim s : s = String(2000000, \"1\")\nTest = IsNumeric(s)"},
        {"a number read from a long text", "Dim s : s = String(2000000, \"1\")\nTest = -s"},
        {"arrays made again and again", "Dim t(), i\nFor i = 1 To 20 : ReDim t(400000) : Next"},
        {"Select Case on long texts", "Dim s, t, i : s = String(1000000, \"a\") : t = String(1000000, \"a\")\n"
                                       "For i = 1 To 100 : Select Case s : Case t : End Select : Next"},
    };
    for (const Row& row : rows) {
        const Outcome o = runScript(QStringLiteral("Function Test()\n%1\nEnd Function").arg(QString::fromUtf8(row.body)),
                                    QStringLiteral("Test"), {}, 200000);
        EXPECT_FALSE(o.ok) << row.name << ": " << ScriptModule::toText(o.value).toStdString();
        EXPECT_TRUE(o.error.startsWith(QStringLiteral("Line 3: The script used up its step budget")))
            << row.name << ": " << o.error.toStdString();
    }
}

// Scripts on texts of a line's length cost their statements alone: the
// charge for work starts only past a few hundred characters.
TEST(SandboxTest, TypicalScriptsCostWhatTheyDid)
{
    struct Row {
        const char* script;
        const char* value;
        qint64 steps;
    };
    const std::vector<Row> rows = {
        {samples::kPrice, "1.234,56", 7},
        {samples::kPrice, "12.345.678,99", 7},
        {samples::kDate, "31.01.24", 7},
        {samples::kCode, "A-457", 23},
        {samples::kCode, "ABC-123456789", 53},
    };
    for (const Row& row : rows) {
        const QVariantList args = {QString::fromLatin1(row.value), QStringLiteral("0")};
        EXPECT_TRUE(runScript(QString::fromUtf8(row.script), QStringLiteral("Convert"), args, row.steps).ok) << row.value;
        EXPECT_FALSE(runScript(QString::fromUtf8(row.script), QStringLiteral("Convert"), args, row.steps - 1).ok) << row.value;
    }
}

// Everything a script keeps, in one call or across calls, counts against
// one bound; a call that would pass it fails with "Out of memory", and what
// the script lets go counts no more.
TEST(SandboxTest, OneScriptHoldsAtMostItsMemory)
{
    const Outcome huge = runScript(QStringLiteral("Function Test()\n  Dim t(4194303)\nEnd Function"), QStringLiteral("Test"), {},
                                   100000000);
    EXPECT_EQ(shown(huge), QStringLiteral("!7"));

    QString error;
    auto module = ScriptModule::compile(QStringLiteral(R"vbs(
Dim keep(1000), kept
Function Add(n)
  keep(kept) = String(n, ChrW(65 + kept Mod 26))
  kept = kept + 1
  Add = kept
End Function
Function Table(n)
  Dim t()
  ReDim t(n)
  keep(kept) = t
  kept = kept + 1
  Table = kept
End Function
Function Describe(n)
  Err.Description = String(n, "e")
  Describe = Len(Err.Description)
End Function
Function Forget()
  Erase keep
  kept = 0
  Forget = 0
End Function
)vbs"),
                                        &error);
    ASSERT_TRUE(module) << error.toStdString();
    module->setStepBudget(10000000);
    module->setMemoryLimit(4 * 1024 * 1024);
    QVariant result;
    int calls = 0;
    // 512K characters hold a megabyte: the fourth text no longer fits.
    while (module->call(QStringLiteral("Add"), {512 * 1024}, &result, &error))
        ++calls;
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(error.contains(QStringLiteral("Out of memory")) && error.endsWith(QStringLiteral("(error 7)"))) << error.toStdString();
    EXPECT_FALSE(module->call(QStringLiteral("Table"), {40000}, &result, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Out of memory")) && error.endsWith(QStringLiteral("(error 7)"))) << error.toStdString();
    EXPECT_FALSE(module->call(QStringLiteral("Describe"), {1024 * 1024}, &result, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Out of memory")) && error.endsWith(QStringLiteral("(error 7)"))) << error.toStdString();

    ASSERT_TRUE(module->call(QStringLiteral("Forget"), {}, &result, &error)) << error.toStdString();
    ASSERT_TRUE(module->call(QStringLiteral("Table"), {10000}, &result, &error)) << error.toStdString();
    ASSERT_TRUE(module->call(QStringLiteral("Add"), {512 * 1024}, &result, &error)) << error.toStdString();
    ASSERT_TRUE(module->call(QStringLiteral("Describe"), {512 * 1024}, &result, &error)) << error.toStdString();
    EXPECT_EQ(result.toLongLong(), 512 * 1024);
}

// An array past the script's memory is "Out of memory" at any budget, the
// import's too, however often the script asks for it, and a refused array
// holds nothing afterwards.
TEST(SandboxTest, AnArrayPastTheMemoryIsRefusedAtEveryBudget)
{
    for (const qint64 budget : {qint64(200000), qint64(100000000)}) {
        QString error;
        auto module = ScriptModule::compile(QStringLiteral(R"vbs(
Dim keep(10), kept
Function Huge()
  Dim t(4194303)
  Huge = UBound(t)
End Function
Function Again()
  Dim t(), i
  For i = 1 To 100
    ReDim t(4194303)
  Next
End Function
Function Hold()
  Dim t()
  ReDim t(400000)
  keep(kept) = t
  kept = kept + 1
  Hold = kept
End Function
)vbs"),
                                            &error);
        ASSERT_TRUE(module) << error.toStdString();
        module->setStepBudget(budget);
        QVariant result;
        for (int call = 0; call < 5; ++call) {
            for (const char* name : {"Huge", "Again"}) {
                EXPECT_FALSE(module->call(QString::fromLatin1(name), {}, &result, &error)) << name;
                EXPECT_TRUE(error.endsWith(QStringLiteral("Out of memory (error 7)"))) << budget << " " << name << ": "
                                                                                       << error.toStdString();
            }
        }
        // Two arrays of 400,001 elements fit in the 128 MB the import gives a
        // script, the third does not.
        ASSERT_TRUE(module->call(QStringLiteral("Hold"), {}, &result, &error)) << error.toStdString();
        ASSERT_TRUE(module->call(QStringLiteral("Hold"), {}, &result, &error)) << error.toStdString();
        EXPECT_FALSE(module->call(QStringLiteral("Hold"), {}, &result, &error));
        EXPECT_TRUE(error.endsWith(QStringLiteral("Out of memory (error 7)"))) << error.toStdString();
    }
}

// The error a script raises reaches the log as a line does: a description,
// source or name of millions of characters is cut, the number stays.
TEST(SandboxTest, AnErrorMessageFromAScriptIsCut)
{
    const Outcome raised = runScript(QStringLiteral("Function Test()\n  Dim s : s = String(4000000, \"e\")\n"
                                                    "  Err.Raise 5, s, s\nEnd Function"),
                                     QStringLiteral("Test"), {}, 200000);
    EXPECT_FALSE(raised.ok);
    EXPECT_EQ(raised.error, QStringLiteral("Line 3: ") + QString(1000, u'e') +
                                QStringLiteral("... (4000000 characters in all) (error 5)"));
    const Outcome named = runScript(QStringLiteral("Function Test()\n  Test = %1(1)\nEnd Function").arg(QString(5000, u'f')),
                                    QStringLiteral("Test"));
    EXPECT_FALSE(named.ok);
    EXPECT_LT(named.error.size(), 1100) << named.error.left(200).toStdString();
    QString error;
    EXPECT_FALSE(ScriptModule::compile(QStringLiteral("x = \"%1").arg(QString(5000, u'q')), &error));
    EXPECT_LT(error.size(), 1100) << error.left(200).toStdString();
}

TEST(SandboxTest, ALogLineFromAScriptIsCut)
{
    const Outcome o = runScript(QStringLiteral("Function Test()\n  MsgBox String(16000000, \"m\")\n  InputBox Space(5000) & \"?\"\nEnd Function"),
                                QStringLiteral("Test"));
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    ASSERT_EQ(o.log.size(), 2);
    EXPECT_EQ(o.log[0], QStringLiteral("MsgBox: ") + QString(992, u'm') + QStringLiteral("... (16000008 characters in all)"));
    EXPECT_EQ(o.log[1], QStringLiteral("InputBox: ") + QString(990, u' ') + QStringLiteral("... (5011 characters in all)"));
}

TEST(SandboxTest, EndlessTopLevelCodeDoesNotCompile)
{
    QString error;
    EXPECT_FALSE(ScriptModule::compile(QStringLiteral("Do\nLoop\nFunction Convert(t, d)\nEnd Function"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("step budget"))) << error.toStdString();
}

} // namespace
} // namespace zd::script::testing
