/*
 * Runs a parsed script by walking its tree of statements and expressions. runGlobalCode() and
 * call() start a run: both reset its state through begin() and lead to run(), which hands
 * statements to exec(); exec() evaluates expressions with eval() and returns to run() for nested
 * blocks. Leaving a loop or procedure travels upwards as a Flow value, a run-time error as a
 * thrown ScriptError that run() or test() may trap for the current frame. Names carry their
 * binding and slot already, so storage() finds a variable by index. The meter is told of steps and
 * larger pieces of work along the way.
 */
#include "conversion/script/Evaluator.h"

#include "conversion/script/ScriptError.h"

#include <QVarLengthArray>

namespace zd::script {
namespace {

// How much of the thread's stack a script may use, and how deep it may
// call, before "Out of stack space".
constexpr quintptr kMaxStack = 1024 * 1024;
constexpr int kMaxCallDepth = 5000;
// Only the distance between two of these addresses matters: begin() notes one as the base and
// enter() measures from it.
quintptr stackHere()
{
    return quintptr(__builtin_frame_address(0));
}

// Prepares the bounds and step of a For loop. A string becomes a Double, Empty becomes 0 and True
// becomes -1, so "For i = True To 1" takes three turns: -1, 0 and 1. Null, arrays and objects
// raise an error before the loop variable is touched.
Value numeric(const Value& v)
{
    if (v.isString())
        return Value::number(v.toDouble());
    if (v.isNull())
        throw ScriptError::make(errc::InvalidUseOfNull);
    if (v.isEmpty())
        return Value::integer(0);
    if (v.type() == Type::Boolean)
        return Value::integer(v.rawBool() ? -1 : 0);
    if (v.isArray() || v.isObject())
        throw ScriptError::make(errc::TypeMismatch);
    return v;
}

} // namespace

// Makes a frame current for as long as the scope lives. The destructor also runs when an error
// unwinds the call, so the caller's run() finds its own frame, and with it its own On Error
// setting, when it decides whether to trap.
class Evaluator::FrameScope {
public:
    FrameScope(Evaluator* e, Frame* frame) : m_e(e), m_saved(e->m_frame)
    {
        e->m_frame = frame;
        ++e->m_depth;
    }
    ~FrameScope()
    {
        m_e->m_frame = m_saved;
        --m_e->m_depth;
    }

private:
    Evaluator* m_e;
    Frame* m_saved;
};

// The globals get their full size here and are not resized later, which keeps the pointers from
// storage() valid. begin() leaves them alone, so values set by the global code are still there for
// later calls.
Evaluator::Evaluator(const Module& module, Meter& meter)
    : m_module(module), m_meter(meter), m_globals(size_t(module.scope.slotCount))
{
}

void Evaluator::log(const QString& line)
{
    if (m_sink)
        m_sink(logText(line));
}

void Evaluator::work(qint64 units)
{
    m_meter.work(units);
}

// The value points at the evaluator's own member, so a script that keeps it sees later errors too,
// and it must not outlive the evaluator.
Value Evaluator::errObject()
{
    return Value::object(&m_err);
}

// Belongs at the start of a run from outside only. Within a running script it would forget the
// call depth and the stack base that enter() checks against, and clear Err; nested calls therefore
// go through invoke().
void Evaluator::begin()
{
    m_meter.begin();
    m_depth = 0;
    m_err.clear();
    m_stackBase = stackHere();
}

void Evaluator::step()
{
    m_meter.step();
}

void Evaluator::charge(qint64 steps)
{
    m_meter.charge(steps);
}

// Long texts and large arrays cost in proportion to their size, so that
// work on them cannot hide inside a few steps.
void Evaluator::chargeFor(const Value& v)
{
    // A text of 1024 characters is free, one of 2560 costs 10 steps. An array of 160 elements
    // costs 10 as well, and one below 16 rounds down to nothing.
    if (v.isString()) {
        if (v.rawString().size() > 1024)
            charge(v.rawString().size() / 256);
    } else if (v.isArray()) {
        charge(qint64(v.arrayData()->items.size()) / 16);
    }
}

// This frame gets no cells, so global code must not contain names bound as Local; the frame is
// there for the On Error setting. An Exit that reaches this level just ends the run, as the
// returned flow is dropped.
void Evaluator::runGlobalCode()
{
    begin();
    Frame frame;
    FrameScope scope(this, &frame);
    run(m_module.globalCode);
}

Value Evaluator::call(const Procedure& p, std::vector<Value> args)
{
    begin();
    if (args.size() != p.params.size())
        throw ScriptError::make(errc::WrongArgumentCount, p.name);
    std::vector<Value> own(size_t(p.scope.slotCount));
    // The cells stay null, so enter() points them all at the procedure's own slots. Even a ByRef
    // parameter works on a copy here, and the host sees no change to its arguments.
    std::vector<Value*> cells(own.size());
    for (size_t i = 0; i < args.size(); ++i)
        own[size_t(p.firstParamSlot()) + i] = std::move(args[i]);
    return enter(p, own, cells);
}

// Common end of call() and invoke(). A null cell means the variable lives in the procedure's own
// slot; a cell already set is a ByRef parameter and leads to the caller's variable. Both vectors
// must keep their size until the body has finished, since the frame holds pointers into them.
Value Evaluator::enter(const Procedure& p, std::vector<Value>& own, std::vector<Value*>& cells)
{
    const quintptr here = stackHere();
    // The distance is taken either way round, so it does not matter in which direction the stack
    // grows. The check comes before the new frame is set, so "Out of stack space" is raised in the
    // caller's frame and can be trapped there.
    const quintptr used = here > m_stackBase ? here - m_stackBase : m_stackBase - here;
    if (used > kMaxStack || m_depth >= kMaxCallDepth)
        throw ScriptError::make(errc::OutOfStackSpace, p.name);
    step();
    for (size_t i = 0; i < own.size(); ++i)
        if (!cells[i])
            cells[i] = &own[i];
    Frame frame;
    frame.cells = cells.data();
    FrameScope scope(this, &frame);
    run(p.body);
    // Slot 0 of a function holds its result; a function that never assigns it returns Empty.
    return p.isFunction ? std::move(*cells[0]) : Value();
}

// ---- statements ----

Evaluator::Flow Evaluator::run(const Block& block)
{
    // An error is trapped by the innermost block that holds the failing statement, so under Resume
    // Next a failure inside a loop body goes on with the next statement of that body. If the frame
    // does not trap, the error climbs through the blocks and out of the procedure, and the
    // caller's block may then trap it at the calling statement. Exceptions of other types pass
    // straight through.
    for (const StmtPtr& s : block) {
        Flow flow;
        try {
            flow = exec(*s);
        } catch (ScriptError& e) {
            m_meter.caught();
            if (!trapped(e, s->line))
                throw;
            continue;
        }
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Evaluator::Flow Evaluator::exec(const Stmt& s)
{
    m_meter.setLine(s.line);
    step();
    switch (s.kind) {
    case StmtKind::Assign: {
        const auto& a = static_cast<const AssignStmt&>(s);
        // The value is worked out before anything in the target. In a(i) = f(), a change that f
        // makes to i decides which element is written.
        assign(*a.target, eval(*a.value), a.isSet);
        return Flow::Normal;
    }
    case StmtKind::Call:
        execCall(static_cast<const CallStmt&>(s));
        return Flow::Normal;
    case StmtKind::Dim:
    case StmtKind::ReDim:
        execDim(static_cast<const DimStmt&>(s));
        return Flow::Normal;
    case StmtKind::Erase:
        execErase(static_cast<const EraseStmt&>(s));
        return Flow::Normal;
    case StmtKind::If: {
        const auto& i = static_cast<const IfStmt&>(s);
        for (const IfStmt::Branch& branch : i.branches)
            if (test(*branch.condition))
                return run(branch.body);
        return run(i.otherwise);
    }
    case StmtKind::Select:
        return execSelect(static_cast<const SelectStmt&>(s));
    case StmtKind::For:
        return execFor(static_cast<const ForStmt&>(s));
    case StmtKind::ForEach:
        return execForEach(static_cast<const ForEachStmt&>(s));
    case StmtKind::Do:
        return execDo(static_cast<const DoStmt&>(s));
    case StmtKind::Exit:
        switch (static_cast<const ExitStmt&>(s).what) {
        case ExitStmt::For: return Flow::ExitFor;
        case ExitStmt::Do: return Flow::ExitDo;
        default: return Flow::ExitProcedure;
        }
    case StmtKind::OnError:
        // The setting belongs to the current frame: a procedure that turns it on does not change
        // it for its caller. Both forms of the statement clear Err.
        m_frame->resumeNext = static_cast<const OnErrorStmt&>(s).resumeNext;
        m_err.clear();
        return Flow::Normal;
    }
    return Flow::Normal;
}

// With On Error Resume Next, a condition that fails counts as true:
// VBScript goes on with the statement after it, which is the body.
bool Evaluator::test(const Expr& condition)
{
    try {
        return eval(condition).condition();
    } catch (ScriptError& e) {
        m_meter.caught();
        if (!trapped(e, condition.line))
            throw;
        return true;
    }
}

// Fills in the line only when none is set, so an error that climbs out of several calls keeps the
// line where it arose. Err is written only if the current frame has Resume Next on.
bool Evaluator::trapped(ScriptError& e, int line)
{
    if (e.line == 0)
        e.line = line;
    if (!m_frame->resumeNext)
        return false;
    m_err.record(e);
    return true;
}

// Runs a loop body once and returns true if the loop should go on. Otherwise *flow is what the
// loop must return: Normal if the exit was meant for this loop, else the exit unchanged. An Exit
// For inside a Do within a For thus passes through the Do and is turned into Normal by the For.
bool Evaluator::turn(const Block& body, Flow leaves, Flow* flow)
{
    const Flow f = run(body);
    if (f == Flow::Normal)
        return true;
    *flow = f == leaves ? Flow::Normal : f;
    return false;
}

Evaluator::Flow Evaluator::execFor(const ForStmt& f)
{
    // Start, end and step are evaluated once, before the variable is assigned. "For i = i To i +
    // 2" therefore uses the old i for both bounds, and changing the bounds' variables in the body
    // has no effect.
    const Value from = numeric(eval(*f.from));
    const Value to = numeric(eval(*f.to));
    const Value by = f.step ? numeric(eval(*f.step)) : Value::integer(1);
    // A step of 0 counts as upwards, so such a loop runs on while the variable is not above the
    // end.
    const bool up = by.toDouble() >= 0;
    Value* var = storage(*f.var);
    *var = from;
    for (;;) {
        step();
        // The variable is read afresh each turn, so the body may change it. "For i = 1 To 3"
        // leaves i at 4, and no turn is taken if the start is already past the end. Values without
        // an order end the loop.
        const std::optional<int> c = Operators::order(*var, to, false, false);
        if (!c || (up ? *c > 0 : *c < 0))
            break;
        Flow flow = Flow::Normal;
        if (!turn(f.body, Flow::ExitFor, &flow))
            return flow;
        *var = Operators::binary(Op::Add, *var, by);
    }
    return Flow::Normal;
}

Evaluator::Flow Evaluator::execForEach(const ForEachStmt& f)
{
    const Value collection = eval(*f.collection);
    if (!collection.isArray())
        throw ScriptError::make(errc::NotACollection);
    // Holding the array keeps it as it was: a write to it in the loop copies.
    const std::shared_ptr<ArrayData> items = collection.arrayPtr();
    for (const Value& item : items->items) {
        step();
        *storage(*f.var) = item;
        Flow flow = Flow::Normal;
        if (!turn(f.body, Flow::ExitFor, &flow))
            return flow;
    }
    return Flow::Normal;
}

Evaluator::Flow Evaluator::execDo(const DoStmt& d)
{
    for (;;) {
        // Counts the turn itself, so that a loop with an empty body and no end still uses up
        // steps.
        step();
        if (d.test == DoStmt::WhileBefore && !test(*d.condition))
            break;
        if (d.test == DoStmt::UntilBefore && test(*d.condition))
            break;
        // Exit Do passes through While ... Wend to the Do around it.
        Flow flow = Flow::Normal;
        if (!turn(d.body, d.wend ? Flow::Normal : Flow::ExitDo, &flow))
            return flow;
        if (d.test == DoStmt::WhileAfter && !test(*d.condition))
            break;
        if (d.test == DoStmt::UntilAfter && test(*d.condition))
            break;
    }
    return Flow::Normal;
}

Evaluator::Flow Evaluator::execSelect(const SelectStmt& s)
{
    // The subject is evaluated once; the tests are evaluated one by one, in order, and only until
    // the first hit. Later clauses are then neither evaluated nor run.
    const Value subject = eval(*s.subject);
    // Whether each side was written as a literal goes along with the values, because the
    // comparison takes it into account.
    const bool subjectLiteral = s.subject->literal;
    for (const SelectStmt::Clause& clause : s.clauses) {
        bool hit = clause.isElse;
        for (const CaseTest& t : clause.tests) {
            const Value v = eval(*t.value);
            if (subject.isString() || v.isString()) {
                chargeFor(subject);
                chargeFor(v);
            }
            if (t.kind == CaseTest::Equal) {
                const auto c = Operators::order(subject, v, subjectLiteral, t.value->literal);
                hit = c && *c == 0;
            } else if (t.kind == CaseTest::Range) {
                const Value upper = eval(*t.upper);
                chargeFor(upper);
                const auto low = Operators::order(subject, v, subjectLiteral, t.value->literal);
                const auto high = Operators::order(subject, upper, subjectLiteral, t.upper->literal);
                // Both ends belong to the range: Case 1 To 5 hits 1 and 5, while Case 5 To 1 hits
                // nothing. If either comparison has no answer, the test fails without an error.
                hit = low && high && *low >= 0 && *high <= 0;
            } else {
                const Value r = Operators::compare(t.op, subject, v, subjectLiteral, t.value->literal);
                // A comparison may give something other than a Boolean, such as Null; that is no
                // hit.
                hit = r.type() == Type::Boolean && r.rawBool();
            }
            if (hit)
                break;
        }
        if (hit)
            return run(clause.body);
    }
    return Flow::Normal;
}

void Evaluator::execCall(const CallStmt& s)
{
    if (s.callee->kind == ExprKind::Member) {
        callMember(static_cast<const MemberExpr&>(*s.callee), s.args);
        return;
    }
    const auto& n = static_cast<const NameExpr&>(*s.callee);
    switch (n.binding) {
    case Binding::Procedure:
        invoke(*n.procedure, s.args);
        return;
    case Binding::Builtin:
        invokeBuiltin(*n.builtin, s.args);
        return;
    case Binding::Undefined:
        throw ScriptError::make(errc::VariableUndefined, n.name);
    // Variables and constants cannot be called as statements.
    default:
        throw ScriptError::make(errc::TypeMismatch, n.name);
    }
}

void Evaluator::execDim(const DimStmt& s)
{
    for (const DimItem& item : s.items) {
        // A plain variable has its slot already, so its Dim does nothing when reached and does not
        // reset the value.
        if (!item.isArray)
            continue;
        std::vector<qint32> upper;
        for (const ExprPtr& b : item.bounds)
            upper.push_back(eval(*b).toLong());
        Value* var = storage(*item.var);
        if (s.kind == StmtKind::ReDim && var->isArray() && var->arrayData()->fixed)
            throw ScriptError::make(errc::ArrayFixed, item.var->name);
        // The array takes its memory before its elements are charged: one
        // past the script's memory is "Out of memory" whatever the budget
        // left, and one within it takes little time to make.
        if (s.kind == StmtKind::Dim) {
            // item.bounds is asked rather than upper, which may already have been moved from
            // within the same call. Without bounds, as in Dim a(), the array is not fixed, and
            // ReDim may size it later.
            auto fresh = ArrayData::make(std::move(upper), !item.bounds.empty());
            m_meter.work(qint64(fresh->items.size()) * kSlotWork);
            *var = Value::array(std::move(fresh));
            continue;
        }
        auto fresh = ArrayData::make(upper, false);
        charge(qint64(fresh->items.size()) / 16);
        // An array that has no dimensions yet has nothing to preserve, so ReDim Preserve may then
        // give it any shape.
        if (s.preserve && var->isArray() && !var->arrayData()->upper.empty()) {
            // Only the last dimension may change; its elements sit last.
            const ArrayData& old = *var->arrayData();
            if (old.upper.size() != upper.size())
                throw ScriptError::make(errc::SubscriptOutOfRange, item.var->name);
            for (size_t k = 0; k + 1 < upper.size(); ++k)
                if (old.upper[k] != upper[k])
                    throw ScriptError::make(errc::SubscriptOutOfRange, item.var->name);
            // Going from a(2, 3) to a(2, 5) keeps all 12 elements and leaves the 6 new ones Empty;
            // a smaller last dimension cuts off the tail. The variable is replaced only after the
            // checks, so a refused ReDim leaves the old array as it was.
            const size_t keep = std::min(old.items.size(), fresh->items.size());
            std::copy(old.items.begin(), old.items.begin() + qsizetype(keep), fresh->items.begin());
        }
        *var = Value::array(std::move(fresh));
    }
}

void Evaluator::execErase(const EraseStmt& s)
{
    for (const auto& name : s.vars) {
        Value* var = storage(*name);
        if (!var->isArray())
            throw ScriptError::make(errc::TypeMismatch, name->name);
        // A fixed array keeps its shape and has its elements emptied; a dynamic one loses its
        // dimensions and needs a new ReDim before use.
        if (var->arrayData()->fixed) {
            m_meter.work(qint64(var->arrayData()->items.size()) * kSlotWork);
            ArrayData& data = var->mutableArray();
            for (Value& item : data.items)
                item = Value();
        } else {
            *var = Value::array(ArrayData::make({}, false));
        }
    }
}

// ---- expressions ----

Value Evaluator::eval(const Expr& e)
{
    switch (e.kind) {
    case ExprKind::Literal:
        return static_cast<const LiteralExpr&>(e).value;
    case ExprKind::Name:
        return evalName(static_cast<const NameExpr&>(e));
    case ExprKind::Call:
        return evalCall(static_cast<const CallExpr&>(e));
    case ExprKind::Member: {
        const auto& m = static_cast<const MemberExpr&>(e);
        return objectOf(*m.object)->get(m.member);
    }
    case ExprKind::Unary: {
        const auto& u = static_cast<const UnaryExpr&>(e);
        const Value v = eval(*u.operand);
        return u.op == Op::Neg ? Operators::negate(v) : Operators::logicalNot(v);
    }
    case ExprKind::Binary: {
        const auto& b = static_cast<const BinaryExpr&>(e);
        // Both sides are evaluated whatever the operator, left first. And and Or do not stop
        // early, so a test on the left does not shield the right side from failing.
        const Value l = eval(*b.left);
        const Value r = eval(*b.right);
        if (l.isString() || r.isString()) {
            chargeFor(l);
            chargeFor(r);
        }
        // Relies on the order of Op: the comparison operators must stay together, from Eq to Is.
        if (b.op >= Op::Eq && b.op <= Op::Is)
            return Operators::compare(b.op, l, r, b.left->literal, b.right->literal);
        return Operators::binary(b.op, l, r);
    }
    }
    return Value();
}

Value Evaluator::evalName(const NameExpr& n)
{
    switch (n.binding) {
    case Binding::Local: return *m_frame->cells[n.slot];
    case Binding::Global: return m_globals[size_t(n.slot)];
    case Binding::Constant: return n.constant;
    case Binding::Procedure: return invoke(*n.procedure, {});
    case Binding::Builtin: return invokeBuiltin(*n.builtin, {});
    default: throw ScriptError::make(errc::VariableUndefined, n.name);
    }
}

Value Evaluator::evalCall(const CallExpr& c)
{
    if (c.target->kind == ExprKind::Member)
        return callMember(static_cast<const MemberExpr&>(*c.target), c.args);
    // Covers an index on a result, as in f(1)(2): the inner call is evaluated and must give an
    // array.
    if (c.target->kind != ExprKind::Name)
        return index(eval(*c.target), c.args, QString());
    const auto& n = static_cast<const NameExpr&>(*c.target);
    switch (n.binding) {
    case Binding::Procedure: return invoke(*n.procedure, c.args);
    case Binding::Builtin: return invokeBuiltin(*n.builtin, c.args);
    case Binding::Local:
    case Binding::Global: return index(*storage(n), c.args, n.name);
    case Binding::Undefined: throw ScriptError::make(errc::VariableUndefined, n.name);
    default: throw ScriptError::make(errc::TypeMismatch, n.name);
    }
}

std::vector<qint32> Evaluator::indexes(const std::vector<ExprPtr>& args)
{
    std::vector<qint32> at;
    at.reserve(args.size());
    for (const ExprPtr& a : args) {
        // A null entry is an argument left out between commas, which an index cannot have.
        if (!a)
            throw ScriptError::make(errc::SubscriptOutOfRange);
        at.push_back(eval(*a).toLong());
    }
    return at;
}

Value Evaluator::index(const Value& array, const std::vector<ExprPtr>& args, const QString& name)
{
    if (!array.isArray())
        throw ScriptError::make(errc::TypeMismatch, name);
    // The array may change while its indexes are worked out: hold it.
    const std::shared_ptr<ArrayData> data = array.arrayPtr();
    const std::vector<qint32> at = indexes(args);
    try {
        return data->items[data->offset(at)];
    } catch (ScriptError& e) {
        m_meter.caught();
        e.detail = name;
        throw;
    }
}

// Calls a procedure from within the script. The arguments are evaluated in the caller's frame,
// from left to right, before enter() makes the new one current.
Value Evaluator::invoke(const Procedure& p, const std::vector<ExprPtr>& args)
{
    if (args.size() != p.params.size())
        throw ScriptError::make(errc::WrongArgumentCount, p.name);
    std::vector<Value> own(size_t(p.scope.slotCount));
    std::vector<Value*> cells(own.size());
    const size_t first = size_t(p.firstParamSlot());
    for (size_t i = 0; i < args.size(); ++i) {
        const Expr* a = args[i].get();
        if (!a)
            throw ScriptError::make(errc::WrongArgumentCount, p.name);
        // ByRef binds the caller's variable itself; anything else (an
        // expression, a value in parentheses, an element) is passed as a copy.
        if (p.params[i].byRef && !a->parens && a->kind == ExprKind::Name) {
            const auto& n = static_cast<const NameExpr&>(*a);
            if (n.binding == Binding::Local || n.binding == Binding::Global) {
                // If the name is itself a ByRef parameter of the caller, its cell already leads
                // further out, so the new cell points at that same original variable.
                cells[first + i] = storage(n);
                continue;
            }
        }
        own[first + i] = eval(*a);
    }
    return enter(p, own, cells);
}

// Arguments and result are charged by size around the call. A negative maxArgs means no upper
// limit. An argument left out between commas is an error among the first minArgs and a missing
// value after them, which the function has to handle.
Value Evaluator::invokeBuiltin(const BuiltinDef& def, const std::vector<ExprPtr>& argExprs)
{
    const int count = int(argExprs.size());
    auto name = [&def] { return QString::fromLatin1(def.name); };
    if (count < def.minArgs || (def.maxArgs >= 0 && count > def.maxArgs))
        throw ScriptError::make(errc::WrongArgumentCount, name());
    QVarLengthArray<Value, 6> args(count);
    for (int i = 0; i < count; ++i) {
        if (argExprs[size_t(i)]) {
            args[i] = eval(*argExprs[size_t(i)]);
            chargeFor(args[i]);
        } else if (i < def.minArgs) {
            throw ScriptError::make(errc::WrongArgumentCount, name());
        } else {
            args[i] = Value::missing();
        }
    }
    try {
        Value r = def.fn(*this, std::span<const Value>(args.data(), size_t(count)));
        chargeFor(r);
        return r;
    } catch (ScriptError& e) {
        m_meter.caught();
        // A detail set further in is more exact than the function's name and is kept.
        if (e.detail.isEmpty())
            e.detail = name();
        throw;
    }
}

// Tells two failures apart: a value that is no object at all, and an object value that points to
// nothing.
ScriptObject* Evaluator::objectOf(const Expr& e)
{
    const Value v = eval(e);
    if (!v.isObject()) {
        const QString name = e.kind == ExprKind::Name ? static_cast<const NameExpr&>(e).name : QString();
        throw ScriptError::make(errc::ObjectRequired, name);
    }
    if (!v.objectPtr())
        throw ScriptError::make(errc::ObjectNotSet);
    return v.objectPtr();
}

Value Evaluator::callMember(const MemberExpr& m, const std::vector<ExprPtr>& argExprs)
{
    // The object is settled before the arguments are evaluated, so a failure there leaves the
    // arguments unevaluated.
    ScriptObject* object = objectOf(*m.object);
    std::vector<Value> args;
    args.reserve(argExprs.size());
    for (const ExprPtr& a : argExprs)
        args.push_back(a ? eval(*a) : Value::missing());
    return object->call(m.member, args);
}

// Gives the place to write to, for assignments, loop variables, arrays and ByRef arguments. A
// local cell may lead to a variable of a caller. Names that are not variables, such as constants
// and procedures, raise an illegal assignment.
Value* Evaluator::storage(const NameExpr& n)
{
    switch (n.binding) {
    case Binding::Local: return m_frame->cells[n.slot];
    case Binding::Global: return &m_globals[size_t(n.slot)];
    case Binding::Undefined: throw ScriptError::make(errc::VariableUndefined, n.name);
    default: throw ScriptError::make(errc::IllegalAssignment, n.name);
    }
}

void Evaluator::assign(const Expr& target, Value v, bool isSet)
{
    if (isSet && !v.isObject())
        throw ScriptError::make(errc::ObjectRequired);
    // Without Set an object is not stored itself but reduced to a plain value first.
    if (!isSet && v.isObject())
        v = v.resolved();
    switch (target.kind) {
    case ExprKind::Name:
        *storage(static_cast<const NameExpr&>(target)) = std::move(v);
        return;
    case ExprKind::Member: {
        const auto& m = static_cast<const MemberExpr&>(target);
        objectOf(*m.object)->set(m.member, v);
        return;
    }
    case ExprKind::Call: {
        const auto& c = static_cast<const CallExpr&>(target);
        if (c.target->kind != ExprKind::Name)
            throw ScriptError::make(errc::IllegalAssignment);
        const auto& n = static_cast<const NameExpr&>(*c.target);
        // The indexes come before the look at the variable, because evaluating them may call a
        // function that resizes or replaces this very array.
        const std::vector<qint32> at = indexes(c.args);
        Value* var = storage(n);
        if (!var->isArray())
            throw ScriptError::make(errc::TypeMismatch, n.name);
        // Writing to a shared array copies it first, and that copy is paid for here: 10 steps for
        // 160 elements. In a For Each over the same array, the loop's hold on it makes the first
        // write pay.
        if (var->arrayShared())
            charge(qint64(var->arrayData()->items.size()) / 16);
        ArrayData& data = var->mutableArray();
        try {
            data.items[data.offset(at)] = std::move(v);
        } catch (ScriptError& e) {
            m_meter.caught();
            e.detail = n.name;
            throw;
        }
        return;
    }
    default:
        throw ScriptError::make(errc::IllegalAssignment);
    }
}

} // namespace zd::script
