#pragma once
// One compiled conversion script: the stand-in for a module of the Windows
// Script Control running VBScript. The script is parsed once; each call runs
// one of its procedures by name. Scripts run in a sandbox: they cannot
// create objects, run text as code, touch files or the shell, or show a
// window (MsgBox and InputBox write a log line through the sink, cut to a
// sane length), each call has a step budget and the script one bound on the
// memory it holds, so that a script can neither reach the system, hang the
// task that runs it nor take its memory.
#include "conversion/script/Meter.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace zd::script {

struct Module;
class Evaluator;

class ScriptModule {
public:
    static constexpr qint64 kDefaultStepBudget = 1'000'000;

    // Parses the script, binds its names and runs its top-level statements
    // within the step budget and memory limit given (which its calls keep
    // until set anew). nullptr, with the error (and its line) in *error,
    // when it does not compile or its top-level statements fail.
    static std::unique_ptr<ScriptModule> compile(const QString& source, QString* error,
                                                 qint64 stepBudget = kDefaultStepBudget,
                                                 qint64 memoryLimit = kDefaultMemoryLimit);
    ~ScriptModule();
    ScriptModule(const ScriptModule&) = delete;
    ScriptModule& operator=(const ScriptModule&) = delete;

    // Runs the Function or Sub `name` (any case) with the arguments: QString,
    // integers, double, bool, QDateTime/QDate/QTime, QVariantList (an array),
    // an invalid QVariant (Empty) or std::nullptr_t (Null). The result comes
    // back the same way (integers as qlonglong, dates as QDateTime). False,
    // with "Line N: ..." in *error, on a run-time error the script does not
    // trap or when the call spends its step budget; arrays nested more than
    // 64 deep cross neither way ("Out of stack space").
    bool call(const QString& name, const QVariantList& args, QVariant* result, QString* error);
    // Whether the script defines a Function or Sub of that name (any case).
    bool hasFunction(const QString& name) const;
    void setStepBudget(qint64 steps);
    // Bytes the texts and arrays of the script may hold at once, across its
    // calls (kDefaultMemoryLimit unless set): a call that would pass it
    // fails with "Out of memory" (error 7).
    void setMemoryLimit(qint64 bytes);
    void setLogSink(std::function<void(const QString&)> sink);

    // A result as text, the way the script's own CStr would write it
    // ("True", "12.5", "1/31/2024"); Empty and Null give "".
    static QString toText(const QVariant& value);

private:
    ScriptModule();

    Meter m_meter; // first: the script's values give their memory back to it as they go
    std::unique_ptr<Module> m_module;
    std::unique_ptr<Evaluator> m_evaluator;
};

} // namespace zd::script
