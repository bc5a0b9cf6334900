// What a script cannot do: reach objects, files, the shell or the screen,
// run text as code, run for ever or take the machine's memory.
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
    EXPECT_FALSE(module->call(QStringLiteral("Local"), {300000}, &result, &error));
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

TEST(SandboxTest, EndlessTopLevelCodeDoesNotCompile)
{
    QString error;
    EXPECT_FALSE(ScriptModule::compile(QStringLiteral("Do\nLoop\nFunction Convert(t, d)\nEnd Function"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("step budget"))) << error.toStdString();
}

} // namespace
} // namespace zd::script::testing
