/*
 * Numbers the variable slots of each scope and writes into every name node what the name refers
 * to, before the script runs. In each scope the declared names get slots first, then the constants
 * are worked out, then the statements are walked and their names looked up. Global code is
 * finished before the procedures, because a name it uses without Dim becomes a global that they
 * must find. A lookup inside a procedure goes from its own scope to the module's, then to the
 * built-ins. The first fault ends the run with a CompileError.
 */
#include "conversion/script/Resolver.h"

#include "conversion/script/Builtins.h"
#include "conversion/script/ScriptError.h"

namespace zd::script {
namespace {

// The walk functions take no scope argument: bind() reads m_scope and m_procedure instead, so both
// must be set before a body is walked.
class Binder {
public:
    explicit Binder(Module& module) : m_module(module) {}

    void run()
    {
        Scope& globals = m_module.scope;
        for (auto it = globals.declared.cbegin(); it != globals.declared.cend(); ++it) {
            // Global variables and procedures share one set of names, so a Dim that repeats the
            // name of a Sub is refused here at the line of the Dim.
            if (m_module.procedureByKey.contains(it.key()))
                throw CompileError{QStringLiteral("Name redefined: '%1'").arg(it.key()), it.value()};
            addSlot(globals, it.key());
        }
        // A ReDim can declare a variable by itself; a name that already has a slot from Dim keeps
        // it.
        for (auto it = globals.redimmed.cbegin(); it != globals.redimmed.cend(); ++it)
            if (!globals.cells.contains(it.key()))
                addSlot(globals, it.key());
        checkConsts(globals);
        // bind() would work out a constant on demand, but going through all of them here reports a
        // faulty one even if nothing uses it.
        for (const auto& c : globals.consts)
            constant(*c, &globals);

        m_scope = &globals;
        m_procedure = nullptr;
        walk(m_module.globalCode);

        // By now the global scope is complete. An undeclared name first used in a procedure goes
        // into that procedure's scope, so the order of the procedures does not change what their
        // names mean.
        for (const auto& procedure : m_module.procedures)
            bindProcedure(*procedure);
    }

private:
    [[noreturn]] static void fail(const QString& message, int line) { throw CompileError{message, line}; }

    // The old count becomes the slot: with slotCount at 3 the key gets slot 3 and the count goes
    // to 4. Inserting a key that is already present would move it to a new slot, hence the checks
    // before most calls.
    static void addSlot(Scope& scope, const QString& key) { scope.cells.insert(key, scope.slotCount++); }

    void checkConsts(const Scope& scope) const
    {
        // Keys are in lower case, so the name is lowered before it is compared. Only a global
        // constant is checked against the procedures; one inside a procedure may hide a
        // procedure's name, since bind() looks there first.
        for (const auto& c : scope.consts) {
            const QString key = c->name.toLower();
            if (scope.declared.contains(key) || (&scope == &m_module.scope && m_module.procedureByKey.contains(key)))
                fail(QStringLiteral("Name redefined: '%1'").arg(c->name), c->line);
        }
    }

    void bindProcedure(Procedure& p)
    {
        Scope& scope = p.scope;
        if (p.isFunction) {
            if (scope.declared.contains(p.key))
                fail(QStringLiteral("Name redefined: '%1'").arg(p.name), p.line);
            addSlot(scope, p.key); // the function's result
        }
        // Parameters follow the result in order: counting from 0, Function F(a, b) has its result
        // in 0, a in 1 and b in 2, while a Sub starts with a in 0.
        for (const Procedure::Param& param : p.params)
            addSlot(scope, param.key);
        for (auto it = scope.declared.cbegin(); it != scope.declared.cend(); ++it)
            if (!scope.cells.contains(it.key()))
                addSlot(scope, it.key());
        // ReDim of a name that exists globally works on the global, so a local slot is added only
        // when neither scope has the name. This also covers globals that the global code created
        // without Dim.
        for (auto it = scope.redimmed.cbegin(); it != scope.redimmed.cend(); ++it)
            if (!scope.cells.contains(it.key()) && !m_module.scope.cells.contains(it.key()))
                addSlot(scope, it.key());
        checkConsts(scope);
        for (const auto& c : scope.consts)
            constant(*c, &scope);
        m_scope = &scope;
        m_procedure = &p;
        walk(p.body);
    }

    // ---- constants ----

    const Value& constant(ConstDecl& c, Scope* scope)
    {
        if (c.state == ConstDecl::Done)
            return c.value;
        // Meeting a Busy constant means its own expression led back to it. With Const A = B and
        // Const B = A, A turns Busy, asks for B, and B asks for A again, which fails here instead
        // of recursing without end.
        if (c.state == ConstDecl::Busy)
            fail(QStringLiteral("Constant defined by itself: '%1'").arg(c.name), c.line);
        c.state = ConstDecl::Busy;
        try {
            c.value = constantValue(*c.expr, scope);
        } catch (const ScriptError& e) {
            fail(QStringLiteral("Invalid constant '%1': %2").arg(c.name, e.message()), c.line);
        }
        c.state = ConstDecl::Done;
        return c.value;
    }

    const Value* namedConstant(const QString& key, Scope* scope)
    {
        if (ConstDecl* c = scope->constByKey.value(key))
            return &constant(*c, scope);
        // A module constant is evaluated in the module's scope even when a procedure asks for it,
        // so the procedure's own constants cannot change its value.
        if (ConstDecl* c = m_module.scope.constByKey.value(key))
            return &constant(*c, &m_module.scope);
        return Builtins::constant(key);
    }

    Value constantValue(const Expr& e, Scope* scope)
    {
        switch (e.kind) {
        case ExprKind::Literal:
            return static_cast<const LiteralExpr&>(e).value;
        case ExprKind::Name:
            if (const Value* v = namedConstant(static_cast<const NameExpr&>(e).key, scope))
                return *v;
            break;
        case ExprKind::Unary: {
            const auto& u = static_cast<const UnaryExpr&>(e);
            const Value v = constantValue(*u.operand, scope);
            return u.op == Op::Neg ? Operators::negate(v) : Operators::logicalNot(v);
        }
        case ExprKind::Binary: {
            const auto& b = static_cast<const BinaryExpr&>(e);
            const Value l = constantValue(*b.left, scope);
            const Value r = constantValue(*b.right, scope);
            // Relies on the comparison operators standing together in Op, from Eq to Is; an
            // operator added between them would be sent to compare() as well.
            if (b.op >= Op::Eq && b.op <= Op::Is)
                return Operators::compare(b.op, l, r, true, true);
            return Operators::binary(b.op, l, r);
        }
        default:
            break;
        }
        // Reached by calls, member accesses and names that are no constant. fail() does not
        // return, so no value is needed after it.
        fail(QStringLiteral("Expected literal constant"), e.line);
    }

    // ---- names ----

    void bind(NameExpr& n, bool called)
    {
        const QString& key = n.key;
        if (m_procedure) {
            if (ConstDecl* c = m_procedure->scope.constByKey.value(key)) {
                setConstant(n, constant(*c, &m_procedure->scope));
                return;
            }
            // Inside F, "F(...)" calls F again while a bare "F" is its result.
            if (!(called && key == m_procedure->key)) {
                const auto it = m_procedure->scope.cells.constFind(key);
                if (it != m_procedure->scope.cells.cend()) {
                    n.binding = Binding::Local;
                    n.slot = *it;
                    return;
                }
            }
        }
        // Names of the script are tried before the built-ins, so a script that declares a variable
        // or procedure with a built-in's name gets its own.
        if (ConstDecl* c = m_module.scope.constByKey.value(key)) {
            setConstant(n, constant(*c, &m_module.scope));
            return;
        }
        if (const auto it = m_module.scope.cells.constFind(key); it != m_module.scope.cells.cend()) {
            n.binding = Binding::Global;
            n.slot = *it;
            return;
        }
        if (Procedure* p = m_module.procedureByKey.value(key)) {
            n.binding = Binding::Procedure;
            n.procedure = p;
            return;
        }
        if (const Value* v = Builtins::constant(key)) {
            setConstant(n, *v);
            return;
        }
        if (const BuiltinDef* b = Builtins::find(key)) {
            n.binding = Binding::Builtin;
            n.builtin = b;
            return;
        }
        // An unknown name is only marked here, with no slot and no exception, so resolving
        // succeeds even if the script contains one.
        if (m_module.optionExplicit) {
            n.binding = Binding::Undefined;
            return;
        }
        // The first use creates the slot, and later uses in the same scope find it through the
        // lookups above.
        addSlot(*m_scope, key);
        n.binding = m_procedure ? Binding::Local : Binding::Global;
        n.slot = m_scope->cells.value(key);
    }

    static void setConstant(NameExpr& n, const Value& v)
    {
        n.binding = Binding::Constant;
        n.constant = v;
        n.literal = true;
    }

    void walk(Expr* e)
    {
        // Null is accepted so that callers can pass on a part without testing whether the script
        // wrote it.
        if (!e)
            return;
        switch (e->kind) {
        case ExprKind::Literal:
            return;
        case ExprKind::Name:
            bind(*static_cast<NameExpr*>(e), false);
            return;
        case ExprKind::Call: {
            auto* c = static_cast<CallExpr*>(e);
            if (c->target->kind == ExprKind::Name)
                bind(*static_cast<NameExpr*>(c->target.get()), true);
            else
                walk(c->target.get());
            for (auto& a : c->args)
                walk(a.get());
            return;
        }
        case ExprKind::Member:
            // Only the object is looked up; in x.Name the member's name is not a variable and
            // stays unbound.
            walk(static_cast<MemberExpr*>(e)->object.get());
            return;
        case ExprKind::Unary:
            // The operand goes first, because bind() sets its literal flag during this walk.
            walk(static_cast<UnaryExpr*>(e)->operand.get());
            // -LIMIT is as much a constant as LIMIT.
            e->literal = static_cast<UnaryExpr*>(e)->operand->literal;
            return;
        case ExprKind::Binary:
            walk(static_cast<BinaryExpr*>(e)->left.get());
            walk(static_cast<BinaryExpr*>(e)->right.get());
            return;
        }
    }

    void walk(Block& block)
    {
        for (auto& s : block)
            walk(*s);
    }

    void walk(Stmt& s)
    {
        switch (s.kind) {
        case StmtKind::Assign: {
            auto& a = static_cast<AssignStmt&>(s);
            // A plain name as target is bound as not called, so "F = 1" inside function F sets the
            // result slot.
            walk(a.target.get());
            walk(a.value.get());
            return;
        }
        case StmtKind::Call: {
            auto& c = static_cast<CallStmt&>(s);
            if (c.callee->kind == ExprKind::Name)
                bind(*static_cast<NameExpr*>(c.callee.get()), true);
            else
                walk(c.callee.get());
            for (auto& a : c.args)
                walk(a.get());
            return;
        }
        case StmtKind::Dim:
        case StmtKind::ReDim:
            for (DimItem& item : static_cast<DimStmt&>(s).items) {
                // In a procedure a ReDim may bind to a global here, since bindProcedure() gave it
                // no local slot in that case.
                bind(*item.var, false);
                for (auto& b : item.bounds)
                    walk(b.get());
            }
            return;
        case StmtKind::Erase:
            for (auto& v : static_cast<EraseStmt&>(s).vars)
                bind(*v, false);
            return;
        case StmtKind::If:
            for (auto& branch : static_cast<IfStmt&>(s).branches) {
                walk(branch.condition.get());
                walk(branch.body);
            }
            walk(static_cast<IfStmt&>(s).otherwise);
            return;
        case StmtKind::Select: {
            auto& sel = static_cast<SelectStmt&>(s);
            walk(sel.subject.get());
            for (auto& clause : sel.clauses) {
                for (auto& test : clause.tests) {
                    walk(test.value.get());
                    walk(test.upper.get());
                }
                walk(clause.body);
            }
            return;
        }
        case StmtKind::For: {
            auto& f = static_cast<ForStmt&>(s);
            bind(*f.var, false);
            walk(f.from.get());
            walk(f.to.get());
            walk(f.step.get());
            walk(f.body);
            return;
        }
        case StmtKind::ForEach: {
            auto& f = static_cast<ForEachStmt&>(s);
            bind(*f.var, false);
            walk(f.collection.get());
            walk(f.body);
            return;
        }
        case StmtKind::Do: {
            auto& d = static_cast<DoStmt&>(s);
            walk(d.condition.get());
            walk(d.body);
            return;
        }
        case StmtKind::Exit:
        case StmtKind::OnError:
            return;
        }
    }

    Module& m_module;
    // The scope that receives variables used without Dim; it must belong to m_procedure, or be the
    // module's when that is null, or slots and bindings would disagree.
    Scope* m_scope = nullptr;
    Procedure* m_procedure = nullptr;
};

} // namespace

// Meant to run once for each module: a second run would number the declared variables again from
// the old slotCount. After an exception the tree is only partly bound.
void Resolver::resolve(Module& module)
{
    Binder(module).run();
}

} // namespace zd::script
