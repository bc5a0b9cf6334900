#pragma once
// Errors of a running script. A ScriptError is what VBScript calls a run-time
// error: On Error Resume Next traps it and Err shows it. A ScriptAbort ends the
// call whatever the script set up, because trapping it would let a script
// outlive its step budget.
#include <QString>

namespace zd::script {

namespace errc {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int ArrayFixed = 10;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int OutOfStringSpace = 14;
constexpr int OutOfStackSpace = 28;
constexpr int PermissionDenied = 70;
constexpr int ObjectNotSet = 91;
constexpr int InvalidUseOfNull = 94;
constexpr int ObjectRequired = 424;
constexpr int NoSuchMember = 438;
constexpr int WrongArgumentCount = 450;
constexpr int NotACollection = 451;
constexpr int VariableUndefined = 500;
constexpr int IllegalAssignment = 501;
} // namespace errc

struct ScriptError {
    int number = 0;
    QString description; // as Err.Description shows it
    QString detail;      // the name the error concerns, for the message only
    QString source;
    int line = 0;

    // The standard description of a run-time error number.
    static QString describe(int number);
    static ScriptError make(int number, const QString& detail = {});
    // "Type mismatch: 'CInt' (error 13)"
    QString message() const;
};

struct ScriptAbort {
    QString message;
    int line = 0;
};

// A text of a script as a log line or an error message keeps it: a script
// may hand MsgBox or Err.Raise millions of characters, of which the first
// 1,000 stay, followed by a note of the length.
QString logText(const QString& text);

} // namespace zd::script

namespace zd::script {

// A script that does not compile: the message and the line it concerns.
struct CompileError {
    QString message;
    int line = 0;
};

} // namespace zd::script
