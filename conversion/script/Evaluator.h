#pragma once
// Runs a resolved syntax tree. Every statement, loop turn and call costs a
// step, and large texts and arrays cost in proportion to their size, so a
// call ends (ScriptAbort) once its step budget is spent, whatever the
// script does. Recursion is bounded by the stack it uses. Steps and memory
// are counted by the script's Meter, which the caller makes current.
#include "conversion/script/Builtins.h"
#include "conversion/script/ErrObject.h"
#include "conversion/script/ScriptError.h"
#include "conversion/script/SyntaxTree.h"

#include <functional>

namespace zd::script {

class Evaluator : public BuiltinHost {
public:
    Evaluator(const Module& module, Meter& meter);

    // Both throw ScriptError (not trapped by the script) or ScriptAbort.
    void runGlobalCode();
    Value call(const Procedure& procedure, std::vector<Value> args);

    void setLogSink(std::function<void(const QString&)> sink) { m_sink = std::move(sink); }

    void log(const QString& line) override;
    Value errObject() override;
    void work(qint64 units) override;

private:
    enum class Flow { Normal, ExitFor, ExitDo, ExitProcedure };

    struct Frame {
        Value** cells = nullptr;
        bool resumeNext = false;
    };

    class FrameScope;

    void begin();
    void step();
    void charge(qint64 steps);
    void chargeFor(const Value& v);

    Flow run(const Block& block);
    Flow exec(const Stmt& s);
    Flow execFor(const ForStmt& s);
    Flow execForEach(const ForEachStmt& s);
    Flow execDo(const DoStmt& s);
    Flow execSelect(const SelectStmt& s);
    void execCall(const CallStmt& s);
    void execDim(const DimStmt& s);
    void execErase(const EraseStmt& s);
    bool test(const Expr& condition);
    // With On Error Resume Next, records the error in Err and says so.
    bool trapped(ScriptError& e, int line);
    // One turn of a loop's body; false when the loop ends, *flow then being
    // what the loop statement returns (`leaves` is its own Exit).
    bool turn(const Block& body, Flow leaves, Flow* flow);

    Value eval(const Expr& e);
    Value evalName(const NameExpr& n);
    Value evalCall(const CallExpr& c);
    Value index(const Value& array, const std::vector<ExprPtr>& args, const QString& name);
    std::vector<qint32> indexes(const std::vector<ExprPtr>& args);
    Value invoke(const Procedure& p, const std::vector<ExprPtr>& args);
    Value enter(const Procedure& p, std::vector<Value>& own, std::vector<Value*>& cells);
    Value invokeBuiltin(const BuiltinDef& def, const std::vector<ExprPtr>& args);
    Value callMember(const MemberExpr& m, const std::vector<ExprPtr>& args);
    ScriptObject* objectOf(const Expr& e);
    void assign(const Expr& target, Value v, bool isSet);
    Value* storage(const NameExpr& n);

    const Module& m_module;
    Meter& m_meter;
    std::vector<Value> m_globals;
    Frame* m_frame = nullptr;
    ErrObject m_err;
    std::function<void(const QString&)> m_sink;
    int m_depth = 0;
    quintptr m_stackBase = 0;
};

} // namespace zd::script
