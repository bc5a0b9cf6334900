#pragma once
// The parsed form of a script. The parser builds it once; the resolver binds
// every name to its storage; the evaluator walks it on every call.
#include "conversion/script/Operators.h"
#include "conversion/script/Value.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace zd::script {

struct BuiltinDef;
struct Procedure;

enum class ExprKind : quint8 { Literal, Name, Call, Member, Unary, Binary };

struct Expr {
    explicit Expr(ExprKind k, int l) : kind(k), line(l) {}
    virtual ~Expr() = default;
    ExprKind kind;
    bool parens = false;  // written in parentheses: passed ByVal
    bool literal = false; // a literal or a constant, for VBScript's comparison rule
    int depth = 1;        // nesting below this node, bounded by the parser
    int line = 0;
};
using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr : Expr {
    LiteralExpr(Value v, int l) : Expr(ExprKind::Literal, l), value(std::move(v)) { literal = true; }
    Value value;
};

enum class Binding : quint8 { Unbound, Local, Global, Constant, Procedure, Builtin, Undefined };

struct NameExpr : Expr {
    NameExpr(QString n, int l) : Expr(ExprKind::Name, l), name(std::move(n)), key(name.toLower()) {}
    QString name; // as written, for messages
    QString key;  // names are compared without case
    Binding binding = Binding::Unbound;
    int slot = -1;
    const Procedure* procedure = nullptr;
    const BuiltinDef* builtin = nullptr;
    Value constant;
};

struct CallExpr : Expr {
    CallExpr(ExprPtr t, int l) : Expr(ExprKind::Call, l), target(std::move(t)) {}
    ExprPtr target;
    std::vector<ExprPtr> args; // a null entry is an argument left out
};

struct MemberExpr : Expr {
    MemberExpr(ExprPtr o, QString m, int l) : Expr(ExprKind::Member, l), object(std::move(o)), member(std::move(m)) {}
    ExprPtr object;
    QString member; // lower case
};

struct UnaryExpr : Expr {
    UnaryExpr(Op o, ExprPtr e, int l) : Expr(ExprKind::Unary, l), op(o), operand(std::move(e)) {}
    Op op;
    ExprPtr operand;
};

struct BinaryExpr : Expr {
    BinaryExpr(Op o, ExprPtr a, ExprPtr b, int l) : Expr(ExprKind::Binary, l), op(o), left(std::move(a)), right(std::move(b)) {}
    Op op;
    ExprPtr left;
    ExprPtr right;
};

enum class StmtKind : quint8 { Assign, Call, Dim, ReDim, Erase, If, Select, For, ForEach, Do, Exit, OnError };

struct Stmt {
    Stmt(StmtKind k, int l) : kind(k), line(l) {}
    virtual ~Stmt() = default;
    StmtKind kind;
    int line;
};
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct AssignStmt : Stmt {
    explicit AssignStmt(int l) : Stmt(StmtKind::Assign, l) {}
    ExprPtr target;
    ExprPtr value;
    bool isSet = false;
};

struct CallStmt : Stmt {
    explicit CallStmt(int l) : Stmt(StmtKind::Call, l) {}
    ExprPtr callee; // a name or a member
    std::vector<ExprPtr> args;
};

struct DimItem {
    std::unique_ptr<NameExpr> var;
    std::vector<ExprPtr> bounds;
    bool isArray = false; // "a()" or "a(5)"
};

// Dim and ReDim: Dim does something at run time only for arrays.
struct DimStmt : Stmt {
    DimStmt(StmtKind k, int l) : Stmt(k, l) {}
    std::vector<DimItem> items;
    bool preserve = false;
};

struct EraseStmt : Stmt {
    explicit EraseStmt(int l) : Stmt(StmtKind::Erase, l) {}
    std::vector<std::unique_ptr<NameExpr>> vars;
};

struct IfStmt : Stmt {
    explicit IfStmt(int l) : Stmt(StmtKind::If, l) {}
    struct Branch {
        ExprPtr condition;
        Block body;
    };
    std::vector<Branch> branches;
    Block otherwise;
};

struct CaseTest {
    enum Kind { Equal, Range, Relation } kind = Equal;
    Op op = Op::Eq;
    ExprPtr value;
    ExprPtr upper;
};

struct SelectStmt : Stmt {
    explicit SelectStmt(int l) : Stmt(StmtKind::Select, l) {}
    struct Clause {
        std::vector<CaseTest> tests; // empty for Case Else
        Block body;
        bool isElse = false;
    };
    ExprPtr subject;
    std::vector<Clause> clauses;
};

struct ForStmt : Stmt {
    explicit ForStmt(int l) : Stmt(StmtKind::For, l) {}
    std::unique_ptr<NameExpr> var;
    ExprPtr from;
    ExprPtr to;
    ExprPtr step;
    Block body;
};

struct ForEachStmt : Stmt {
    explicit ForEachStmt(int l) : Stmt(StmtKind::ForEach, l) {}
    std::unique_ptr<NameExpr> var;
    ExprPtr collection;
    Block body;
};

struct DoStmt : Stmt {
    explicit DoStmt(int l) : Stmt(StmtKind::Do, l) {}
    enum Test { Endless, WhileBefore, UntilBefore, WhileAfter, UntilAfter } test = Endless;
    bool wend = false; // While ... Wend: Exit Do leaves the Do around it
    ExprPtr condition;
    Block body;
};

struct ExitStmt : Stmt {
    enum What { For, Do, Procedure };
    ExitStmt(What w, int l) : Stmt(StmtKind::Exit, l), what(w) {}
    What what;
};

struct OnErrorStmt : Stmt {
    OnErrorStmt(bool r, int l) : Stmt(StmtKind::OnError, l), resumeNext(r) {}
    bool resumeNext;
};

struct ConstDecl {
    QString name;
    ExprPtr expr;
    int line = 0;
    enum State { Pending, Busy, Done } state = Pending;
    Value value;
};

// What one scope (the module or a procedure) declares.
struct Scope {
    QHash<QString, int> declared; // Dim and parameter names, with their line
    QHash<QString, int> redimmed; // ReDim names: a variable of an outer scope when there is one
    std::vector<std::unique_ptr<ConstDecl>> consts;
    QHash<QString, ConstDecl*> constByKey;
    QHash<QString, int> cells; // filled by the resolver
    int slotCount = 0;
};

struct Procedure {
    QString name;
    QString key;
    bool isFunction = false;
    struct Param {
        QString key;
        bool byRef = true;
    };
    std::vector<Param> params;
    Block body;
    Scope scope;
    int line = 0;
    // Slot 0 of a function holds its result; parameters follow.
    int firstParamSlot() const { return isFunction ? 1 : 0; }
};

struct Module {
    std::vector<std::unique_ptr<Procedure>> procedures;
    QHash<QString, Procedure*> procedureByKey;
    Block globalCode;
    Scope scope;
    bool optionExplicit = false;
};

} // namespace zd::script
