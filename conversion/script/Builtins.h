#pragma once
// The built-in functions and constants scripts may use. Nothing here
// reaches outside the interpreter: object creation, Execute/Eval and the
// like raise "Permission denied", and MsgBox/InputBox write a log line.
// Each family (TextBuiltins, TypeBuiltins, NumberBuiltins, DateBuiltins,
// ArrayBuiltins, SandboxBuiltins) lists its own; Builtins finds them by name.
#include "conversion/script/Value.h"

#include <span>

namespace zd::script {

// What a built-in may ask of the running script.
class BuiltinHost {
public:
    virtual ~BuiltinHost() = default;
    virtual void log(const QString& line) = 0;
    virtual Value errObject() = 0;
    // Charges the running call, before the work is done, for work beyond
    // reading the arguments and making the result: Meter::kWorkPerStep
    // units make a step. Throws ScriptAbort once the budget is spent.
    virtual void work(qint64 units) = 0;
};


using BuiltinFn = Value (*)(BuiltinHost& host, std::span<const Value> args);

struct BuiltinDef {
    const char* name;
    int minArgs;
    int maxArgs; // -1: any number
    BuiltinFn fn;
};

class Builtins {
public:
    // By lower-case name; nullptr when there is none.
    static const BuiltinDef* find(const QString& key);
    static const Value* constant(const QString& key);
};

} // namespace zd::script
