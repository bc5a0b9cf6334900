// Random conversion scripts: each compiles and runs with a step budget and a
// memory bound far below the import's, as any script must, and whatever it
// does ends with a result or an error of its call.
#include "Targets.h"

#include "conversion/script/ScriptModule.h"
#include "conversion/script/tests/SampleScripts.h"

#include <QString>

namespace zdfuzz {
namespace {

using zd::script::ScriptModule;

// Both limits are handed to compile. They keep one input short, so that a script with an endless
// loop costs the fuzz loop little time and memory.
constexpr qint64 kSteps = 20000;
constexpr qint64 kMemory = 16 * 1024 * 1024;
// What a script's log line may hold: the cut line and its note.
constexpr qsizetype kLongestLogLine = 1100;

// Compiles the input as a script, then calls Convert and Test where the script has them. What a
// script computes is not compared with anything: the checks are that each failure carries a reason
// and that log lines stay short.
void RunScript(const std::string& input)
{
    // Byte sequences that are not valid UTF-8 become replacement characters, so every input yields
    // some source text.
    const QString source = QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size()));
    QString error;
    const std::unique_ptr<ScriptModule> module = ScriptModule::compile(source, &error, kSteps, kMemory);
    if (!module) {
        // Most mutated scripts may well end here, which is a proper result as long as the reason
        // is filled in.
        FUZZ_CHECK(!error.isEmpty(), "a script that does not compile gives no reason");
        return;
    }
    // Set before the first call, so that every line logged during the calls below passes the
    // check. The size counts UTF-16 units, not bytes.
    module->setLogSink([](const QString& line) {
        FUZZ_CHECK(line.size() <= kLongestLogLine, "a log line of " + std::to_string(line.size()) + " characters");
    });
    // Twice each, as the import calls a module once per line: what the
    // first call leaves in the script's variables meets the second.
    const struct {
        const char* name;
        QVariantList args;
    } calls[] = {
        {"Convert", {QStringLiteral("1.234,56"), QStringLiteral("0")}},
        {"Test", {}},
    };
    // Convert comes before Test on the same module, so Test also meets whatever Convert left in
    // the script's variables.
    for (const auto& call : calls) {
        const QString name = QString::fromLatin1(call.name);
        // A script needs neither function; one with none of the two is only compiled.
        if (!module->hasFunction(name))
            continue;
        for (int round = 0; round < 2; ++round) {
            // Fresh in each round, so a reason left by the first round cannot hide a missing one
            // in the second.
            QVariant result;
            QString failure;
            // The text itself is dropped. The conversion runs because a script can return any kind
            // of value, an array or Null as well as a string, and each must get through it.
            if (module->call(name, call.args, &result, &failure))
                ScriptModule::toText(result);
            else
                FUZZ_CHECK(!failure.isEmpty(), "a failed call of " + Utf8(name) + " gives no reason");
        }
    }
}

} // namespace

// The seeds define Convert or Test where they are to be called, since RunScript calls no other
// name. Neighbouring literals without a comma between them form one script, so a comma lost or
// added in the list joins or splits seeds.
Target ScriptTarget()
{
    // Some seeds aim at the limits. The first one written out here nests g 50 arrays deep, each
    // holding the one before it. The recursive F, called with 3, puts "yz" together three times to
    // "yzyzyz". Deep(200) makes 201 nested calls before the error is raised at 0, and the loop
    // around it has no exit condition, so it runs on until a limit stops it. The last list holds
    // words and edge numbers for the mutations.
    return {"script",
            RunScript,
            {zd::script::samples::kPrice, zd::script::samples::kDate, zd::script::samples::kCode,
             "Dim g, i\r\nFor i = 1 To 50\r\n  g = Array(g, i)\r\nNext\r\nFunction Test()\r\n  Test = UBound(g)\r\nEnd Function\r\n",
             "Function Test()\r\n  Dim a, s\r\n  s = String(100, \"ab\")\r\n  a = Split(s & \",\" & s, \",\")\r\n"
             "  Test = InStrRev(Join(Filter(a, \"b\"), \";\"), \"ba\", -1, vbTextCompare) & Replace(s, \"a\", \"xy\", 3, 2)\r\n"
             "End Function\r\n",
             "Function Test()\r\n  On Error Resume Next\r\n  Dim t()\r\n  ReDim t(3, 4)\r\n  ReDim Preserve t(3, 9)\r\n"
             "  t(2, 8) = FormatPercent(\"1E+307\", 0)\r\n  Test = Err.Number & Err.Description & UBound(t, 2)\r\n"
             "  Erase t\r\nEnd Function\r\n",
             "Const K = 7\r\nFunction Convert(text, default)\r\n  Select Case LCase(Trim(text))\r\n"
             "  Case \"a\", \"b\": Convert = UCase(text)\r\n  Case Else: Convert = FormatNumber(CDbl(Len(text)) * K, 2, -1, -1, 0) & "
             "StrComp(text, default, 1) & DateAdd(\"d\", K, #1/31/2024#) & Hex(-K) & Chr(65 + K Mod 26)\r\n"
             "  End Select\r\nEnd Function\r\n",
             "Function F(n)\r\n  If n > 0 Then F = F(n - 1) + Mid(\"xyz\", 2) Else F = \"\"\r\nEnd Function\r\n"
             "Function Test()\r\n  Dim i\r\n  Do While i < 3\r\n    i = i + 1\r\n  Loop\r\n  Test = F(i) & CStr(Round(2.5)) & "
             "MsgBox(Space(2000))\r\nEnd Function\r\n",
             // Errors raised deep in recursions and trapped far above, again
             // and again until the budget ends the call.
             "Function Deep(n)\r\n  If n = 0 Then Err.Raise 5\r\n  Deep = Deep(n - 1)\r\nEnd Function\r\n"
             "Function Test()\r\n  On Error Resume Next\r\n  Do\r\n    Test = Deep(200) & Err.Number\r\n  Loop\r\nEnd Function\r\n",
             "Sub Deep(n, a)\r\n  Dim i\r\n  For i = 1 To 2\r\n    If n = 0 Then a(i + 9) = CInt(\"x\") Else Deep n - 1, a\r\n  Next\r\n"
             "End Sub\r\nFunction Convert(text, default)\r\n  On Error Resume Next\r\n  Dim a(3), k\r\n  Do While k < 1000\r\n"
             "    k = k + 1\r\n    Deep 150, a\r\n    If Len(text) = \"x\" Then Convert = default\r\n  Loop\r\n"
             "  Convert = text & Err.Number\r\nEnd Function\r\n"},
            {"\r\n", " ", "(", ")", ",", "\"", "&", "+", "-", "*", "/", "\\", "^", "=", "<>", "<=", " Mod ", " And ",
             " Or ", " Not ", "Dim ", "ReDim Preserve ", "Erase ", "If ", " Then ", "Else", "End If", "For ", " To ",
             " Step ", "Next", "For Each ", " In ", "Do While ", "Loop", "While ", "Wend", "Exit For", "Exit Do",
             "Select Case ", "Case ", "Case Else", "End Select", "Function ", "End Function", "Sub ", "End Sub",
             "Call ", "Const ", "On Error Resume Next", "On Error GoTo 0", "Err.Raise ", "Err.Number", "Set ",
             "Nothing", "Null", "Empty", "True", "False", "Array(", "Split(", "Join(", "Filter(", "InStr(",
             "InStrRev(", "Replace(", "String(", "Space(", "Mid(", "Left(", "Right(", "Len(", "UCase(", "LCase(",
             "Trim(", "StrComp(", "StrReverse(", "Asc(", "ChrW(", "CStr(", "CDbl(", "CLng(", "CInt(", "CCur(",
             "CDate(", "Round(", "Int(", "Fix(", "Abs(", "Sqr(", "Exp(", "Log(", "Hex(", "Oct(", "IsNumeric(",
             "IsDate(", "IsArray(", "UBound(", "LBound(", "FormatNumber(", "FormatPercent(", "FormatDateTime(",
             "DateAdd(", "DateDiff(", "DatePart(", "DateSerial(", "TimeSerial(", "Weekday(", "MonthName(",
             "MsgBox ", "InputBox(", "CreateObject(", "Execute ", "vbTextCompare", "vbCrLf", "1E+307", "1.7E+308",
             "-32768", "32767", "2147483647", "&HFFFF", "&O777", "#1/31/2024#", "#12:30:00 PM#", "0.5", "16000000",
             "4194303", "\"\"", "'"}};
}

} // namespace zdfuzz
