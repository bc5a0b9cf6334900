#pragma once
// One compiled conversion script: the stand-in for a module of the Windows
// Script Control running VBScript. The script is parsed once; each call runs
// one of its procedures by name. Scripts run in a sandbox: they cannot
// create objects, run text as code, touch files or the shell, or show a
// window (MsgBox and InputBox write a log line through the sink), and each
// call has a step budget, so that a script can neither reach the system
// nor hang the task that runs it.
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

    // Parses the script, binds its names and runs its top-level statements.
    // nullptr, with the error (and its line) in *error, when it does not
    // compile or its top-level statements fail.
    static std::unique_ptr<ScriptModule> compile(const QString& source, QString* error);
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
    void setLogSink(std::function<void(const QString&)> sink);

    // A result as text, the way the script's own CStr would write it
    // ("True", "12.5", "1/31/2024"); Empty and Null give "".
    static QString toText(const QVariant& value);

private:
    ScriptModule();

    std::unique_ptr<Module> m_module;
    std::unique_ptr<Evaluator> m_evaluator;
};

} // namespace zd::script
