/*
 * Supplies a fixed table of built-ins that either log and answer at once, return the host's error
 * object, or throw PermissionDenied, so no call here waits for a user.
 */
#include "conversion/script/SandboxBuiltins.h"

#include "conversion/script/BuiltinArgs.h"
#include "conversion/script/ScriptError.h"

namespace zd::script {
namespace {

Value fnMsgBox(BuiltinHost& host, Args a)
{
    // The third argument is the title: MsgBox "Hi", 0, "T" logs "MsgBox [T]: Hi".
    QString line = QStringLiteral("MsgBox");
    if (given(a, 2))
        line += QStringLiteral(" [%1]").arg(a[2].joinText());
    host.log(line + QStringLiteral(": ") + a[0].joinText());
    return Value::integer(1); // vbOK
}

Value fnInputBox(BuiltinHost& host, Args a)
{
    host.log(QStringLiteral("InputBox: ") + a[0].joinText());
    // The answer is the script's own default, the third argument, or an empty string without one.
    return Value::string(given(a, 2) ? a[2].joinText() : QString());
}

Value fnErr(BuiltinHost& host, Args)
{
    return host.errObject();
}

// The name is a template argument, so each refused built-in is a plain function that fits the
// table yet reports its own name. Such an argument must be a named array, not a string literal.
template <const char* Name>
Value refused(BuiltinHost&, Args)
{
    throw ScriptError::make(errc::PermissionDenied, QString::fromLatin1(Name));
}

constexpr char kCreateObject[] = "CreateObject";
constexpr char kGetObject[] = "GetObject";
constexpr char kExecute[] = "Execute";
constexpr char kExecuteGlobal[] = "ExecuteGlobal";
constexpr char kEval[] = "Eval";
constexpr char kGetRef[] = "GetRef";
constexpr char kLoadPicture[] = "LoadPicture";

constexpr BuiltinDef kBuiltins[] = {
    {"MsgBox", 1, 5, fnMsgBox},
    {"InputBox", 1, 7, fnInputBox},
    {"Err", 0, 0, fnErr},
    {kCreateObject, 0, -1, refused<kCreateObject>},
    {kGetObject, 0, -1, refused<kGetObject>},
    {kExecute, 0, -1, refused<kExecute>},
    {kExecuteGlobal, 0, -1, refused<kExecuteGlobal>},
    {kEval, 0, -1, refused<kEval>},
    {kGetRef, 0, -1, refused<kGetRef>},
    {kLoadPicture, 0, -1, refused<kLoadPicture>},
};

} // namespace

std::span<const BuiltinDef> sandboxBuiltins()
{
    // The span points at the static table, so it stays valid for the whole program.
    return kBuiltins;
}

} // namespace zd::script
