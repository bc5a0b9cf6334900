/*
 * Turns a script's tokens into a Module tree by recursive descent, moving one cursor forward and
 * going back only to reread a call written without parentheses. Procedures are stored in the
 * module, and other top-level statements go to its global code. Statement parsers append to the
 * Block they are given and leave the separator for their caller to check. Expressions pass through
 * one function per precedence level, from parseImp down to parsePrimary. Declarations go to the
 * current scope, which is the procedure's while its body is read. The first error throws
 * CompileError and ends the parse.
 */
#include "conversion/script/Parser.h"

#include "conversion/script/Lexer.h"
#include "conversion/script/ScriptError.h"

#include <algorithm>
#include <initializer_list>

namespace zd::script {
namespace {

// Bounds on nesting keep the parser, the evaluator and the tree's
// destructor well inside the thread's stack, whatever a script holds.
constexpr int kMaxNesting = 100;
// Limits the height of an expression tree, which kMaxNesting does not catch: a long flat chain
// such as a + b + c is read by a loop, yet each operator makes the tree one level higher.
constexpr int kMaxDepth = 500;

// Serves one parse, since run gives the module away. The token list must end with Tok::End: cur()
// does not check bounds and relies on no step ever moving past that token.
class Reader {
public:
    explicit Reader(std::vector<Token> tokens) : m_t(std::move(tokens)), m_module(std::make_unique<Module>())
    {
        // Points into the module on the heap, so it stays valid when the owning pointer is moved.
        m_scope = &m_module->scope;
    }

    std::unique_ptr<Module> run()
    {
        skipSeparators();
        while (cur().kind != Tok::End) {
            if (isKw(Kw::Option)) {
                ++m_p;
                if (!isWord("explicit"))
                    fail(QStringLiteral("Expected 'Explicit'"));
                ++m_p;
                m_module->optionExplicit = true;
            } else if (startsProcedure()) {
                parseProcedure();
            } else {
                parseStatement(m_module->globalCode);
            }
            // Demands a separator after each item, so "x = 1 y = 2" on one line is an error.
            endStatement();
            skipSeparators();
        }
        return std::move(m_module);
    }

private:
    // Counts one level of recursion for as long as it lives. Functions that can call themselves,
    // directly or through others, hold one on their stack.
    struct Nest {
        explicit Nest(Reader* r) : reader(r)
        {
            // If this throws, the destructor does not run and the count stays one too high, which
            // does no harm because the error ends the parse.
            if (++reader->m_nesting > kMaxNesting)
                reader->fail(QStringLiteral("Statements or expressions nested too deeply"));
        }
        ~Nest() { --reader->m_nesting; }
        Reader* reader;
    };

    const Token& cur() const { return m_t[m_p]; }
    // Looking beyond the list gives its last token, so lookahead needs no bounds check. peek(0) is
    // the current token.
    const Token& peek(size_t k = 1) const { return m_t[std::min(m_p + k, m_t.size() - 1)]; }
    bool isKw(Kw k) const { return cur().kind == Tok::Keyword && cur().keyword == k; }
    bool isSym(Sym s) const { return cur().kind == Tok::Symbol && cur().symbol == s; }
    // Matches words that have a meaning only in certain places, such as Step, Error or Explicit.
    // They arrive as ordinary words and so can still be used as names.
    bool isWord(const char* lower) const
    {
        return cur().kind == Tok::Word && cur().text.compare(QLatin1String(lower), Qt::CaseInsensitive) == 0;
    }

    // Reports the line of the current token, so a check should fail before the cursor moves on.
    [[noreturn]] void fail(const QString& message) const { throw CompileError{message, cur().line}; }

    void expectKw(Kw k, const char* text)
    {
        if (!isKw(k))
            fail(QStringLiteral("Expected '%1'").arg(QLatin1String(text)));
        ++m_p;
    }

    void expectSym(Sym s, const char* text)
    {
        if (!isSym(s))
            fail(QStringLiteral("Expected '%1'").arg(QLatin1String(text)));
        ++m_p;
    }

    // Returns the name as the script spells it. Callers lower its case where they need a lookup
    // key.
    QString expectName()
    {
        if (cur().kind != Tok::Word)
            fail(QStringLiteral("Expected identifier"));
        return m_t[m_p++].text;
    }

    // Says whether a statement may stop here, without consuming anything.
    bool atStatementEnd() const
    {
        const Tok k = cur().kind;
        if (k == Tok::Newline || k == Tok::Colon || k == Tok::End)
            return true;
        // A one-line If ends its statements at Else, and may end with End If.
        return m_singleLine > 0
            && (isKw(Kw::Else) || (isKw(Kw::End) && peek().kind == Tok::Keyword && peek().keyword == Kw::If));
    }

    // Only checks. The separator stays in place because parseInline must still see the newline
    // that closes a one-line If.
    void endStatement()
    {
        if (!atStatementEnd())
            fail(QStringLiteral("Expected end of statement"));
    }

    void skipSeparators()
    {
        while (cur().kind == Tok::Newline || cur().kind == Tok::Colon)
            ++m_p;
    }

    // ---- declarations ----

    void declare(Scope& scope, const QString& name, bool redim)
    {
        // Names ignore case, so "Dim a, A" is a redefinition.
        const QString key = name.toLower();
        // A ReDim may name a variable that is already declared, so it is noted apart from the
        // declarations and never clashes. A repeated one keeps the last line number.
        if (redim) {
            scope.redimmed.insert(key, cur().line);
            return;
        }
        if (scope.declared.contains(key))
            fail(QStringLiteral("Name redefined: '%1'").arg(name));
        scope.declared.insert(key, cur().line);
    }

    bool startsProcedure() const
    {
        // The number of tokens to look past: 0 for a bare Sub, 1 after Private or Public, 2 for
        // "Public Default". The cursor does not move, so "Private x" can still be read as a
        // declaration.
        size_t k = 0;
        if (isKw(Kw::Private) || isKw(Kw::Public)) {
            k = 1;
            if (peek(1).kind == Tok::Word && peek(1).text.compare(u"default", Qt::CaseInsensitive) == 0)
                k = 2;
        }
        const Token& t = peek(k);
        return t.kind == Tok::Keyword && (t.keyword == Kw::Function || t.keyword == Kw::Sub);
    }

    void parseProcedure()
    {
        // The modifiers are skipped and leave no trace in the tree.
        while (isKw(Kw::Private) || isKw(Kw::Public) || isWord("default"))
            ++m_p;
        auto proc = std::make_unique<Procedure>();
        proc->line = cur().line;
        proc->isFunction = isKw(Kw::Function);
        ++m_p;
        proc->name = expectName();
        proc->key = proc->name.toLower();
        // Checked before the body is read, though the procedure is registered only after its end.
        if (m_module->procedureByKey.contains(proc->key))
            fail(QStringLiteral("Name redefined: '%1'").arg(proc->name));
        if (isSym(Sym::LParen)) {
            ++m_p;
            if (!isSym(Sym::RParen)) {
                do {
                    Procedure::Param param;
                    if (isKw(Kw::ByVal) || isKw(Kw::ByRef)) {
                        param.byRef = isKw(Kw::ByRef);
                        ++m_p;
                    }
                    const QString name = expectName();
                    param.key = name.toLower();
                    // An array parameter may be written "a()"; the parentheses are checked and not
                    // recorded.
                    if (isSym(Sym::LParen)) {
                        ++m_p;
                        expectSym(Sym::RParen, ")");
                    }
                    // Parameters share the scope of the procedure's own variables, so a repeated
                    // parameter or a Dim of the same name in the body is refused.
                    declare(proc->scope, name, false);
                    proc->params.push_back(param);
                } while (isSym(Sym::Comma) && (++m_p, true));
            }
            expectSym(Sym::RParen, ")");
        }
        endStatement();
        // From here until the end of the body, declarations land in the procedure's scope.
        // m_procedure is what allows Exit Function or Exit Sub and forbids Private and Public.
        m_scope = &proc->scope;
        m_procedure = proc.get();
        proc->body = parseBlock({Kw::End});
        // The body stops at any End, so a stray "End If" is reported here as a missing "End
        // Function" or "End Sub".
        expectKw(Kw::End, proc->isFunction ? "End Function" : "End Sub");
        expectKw(proc->isFunction ? Kw::Function : Kw::Sub, proc->isFunction ? "End Function" : "End Sub");
        m_scope = &m_module->scope;
        m_procedure = nullptr;
        // The raw pointer must be taken before the move on the next line, which leaves proc empty.
        // The procedure itself stays where it is on the heap.
        m_module->procedureByKey.insert(proc->key, proc.get());
        m_module->procedures.push_back(std::move(proc));
    }

    // ---- statements ----

    Block parseBlock(std::initializer_list<Kw> enders)
    {
        Nest nest(this);
        // A block may stand inside a one-line If, as in "If a Then Do : x : Loop". Inside it Else
        // and End If must not end a statement, so the count is set aside and restored afterwards.
        const int singleLine = m_singleLine;
        m_singleLine = 0;
        Block block;
        for (;;) {
            skipSeparators();
            // Running out of text also ends the block. The caller then looks for its closing
            // keyword and reports that as missing.
            if (cur().kind == Tok::End)
                break;
            // The closing keyword is left unread, so the caller can tell which of several it was,
            // such as ElseIf, Else or End.
            if (cur().kind == Tok::Keyword && std::find(enders.begin(), enders.end(), cur().keyword) != enders.end())
                break;
            parseStatement(block);
            endStatement();
        }
        m_singleLine = singleLine;
        return block;
    }

    // Reads one statement and stops behind it. It may append nothing: Const, Stop and a Dim
    // without arrays leave no statement in the block.
    void parseStatement(Block& out)
    {
        // Taken before the cursor moves, so the statement carries the line it starts on.
        const int line = cur().line;
        if (cur().kind == Tok::Word) {
            parseSimple(out);
            return;
        }
        if (cur().kind != Tok::Keyword)
            fail(QStringLiteral("Syntax error"));
        switch (cur().keyword) {
        case Kw::Dim:
            ++m_p;
            parseDim(out, StmtKind::Dim, line);
            return;
        // At module level both work like Dim, or like a plain Const. A procedure with these words
        // in front does not get here from run, which tests for it first.
        case Kw::Private:
        case Kw::Public:
            if (m_procedure)
                fail(QStringLiteral("Syntax error: '%1' inside a procedure").arg(cur().text));
            ++m_p;
            if (isKw(Kw::Const))
                parseConst();
            else
                parseDim(out, StmtKind::Dim, line);
            return;
        case Kw::Const:
            parseConst();
            return;
        case Kw::ReDim:
            ++m_p;
            parseDim(out, StmtKind::ReDim, line);
            return;
        case Kw::Erase: {
            ++m_p;
            auto s = std::make_unique<EraseStmt>(line);
            do {
                s->vars.push_back(std::make_unique<NameExpr>(expectName(), line));
            } while (isSym(Sym::Comma) && (++m_p, true));
            out.push_back(std::move(s));
            return;
        }
        case Kw::If: parseIf(out); return;
        case Kw::Select: parseSelect(out); return;
        case Kw::For: parseFor(out); return;
        case Kw::Do: parseDo(out); return;
        case Kw::While: parseWhile(out); return;
        case Kw::Exit: parseExit(out); return;
        case Kw::On: parseOnError(out); return;
        case Kw::Call: {
            ++m_p;
            if (cur().kind != Tok::Word)
                fail(QStringLiteral("Expected identifier"));
            // With Call the parentheses belong to the syntax, so a single argument is not marked
            // as a value in them.
            out.push_back(callFrom(parsePostfix(), line, false));
            return;
        }
        case Kw::Set: {
            ++m_p;
            auto s = std::make_unique<AssignStmt>(line);
            if (cur().kind != Tok::Word)
                fail(QStringLiteral("Expected identifier"));
            s->target = parsePostfix();
            expectSym(Sym::Eq, "=");
            s->value = parseExpr();
            s->isSet = true;
            checkTarget(*s->target);
            out.push_back(std::move(s));
            return;
        }
        // Accepted and ignored: no statement is produced.
        case Kw::Stop:
            ++m_p;
            return;
        // Reached only from inside a block or a one-line If, because run handles procedures at
        // module level.
        case Kw::Function:
        case Kw::Sub:
            fail(QStringLiteral("Syntax error: a procedure cannot be defined inside another statement or procedure"));
        // Known to the language but refused, with a message that says so instead of a general
        // syntax error.
        case Kw::Class:
        case Kw::With:
        case Kw::Property:
        case Kw::GoTo:
        case Kw::Resume:
        case Kw::New:
            fail(QStringLiteral("'%1' is not supported in conversion scripts").arg(cur().text));
        default:
            fail(QStringLiteral("Syntax error: unexpected '%1'").arg(cur().text));
        }
    }

    void parseDim(Block& out, StmtKind kind, int line)
    {
        auto s = std::make_unique<DimStmt>(kind, line);
        if (kind == StmtKind::ReDim && isKw(Kw::Preserve)) {
            s->preserve = true;
            ++m_p;
        }
        // Plain variables need only their entry in the scope. Once one array is among the names,
        // the statement is kept with all of them.
        bool anyArray = false;
        do {
            DimItem item;
            const QString name = expectName();
            item.var = std::make_unique<NameExpr>(name, line);
            if (isSym(Sym::LParen)) {
                ++m_p;
                // "Dim a()" is an array without bounds, which leaves item.bounds empty; ReDim
                // refuses that form below.
                item.isArray = true;
                anyArray = true;
                if (!isSym(Sym::RParen)) {
                    do {
                        item.bounds.push_back(parseExpr());
                    } while (isSym(Sym::Comma) && (++m_p, true));
                }
                expectSym(Sym::RParen, ")");
            } else if (kind == StmtKind::ReDim) {
                fail(QStringLiteral("Expected '('"));
            }
            if (kind == StmtKind::ReDim && item.bounds.empty())
                fail(QStringLiteral("Expected array bounds"));
            // Declared after the bounds have been parsed, in the scope that is current at this
            // point.
            declare(*m_scope, name, kind == StmtKind::ReDim);
            s->items.push_back(std::move(item));
        } while (isSym(Sym::Comma) && (++m_p, true));
        // True for every ReDim, since that requires parentheses after each name.
        if (anyArray)
            out.push_back(std::move(s));
    }

    void parseConst()
    {
        // Steps over Const itself, so the cursor must be on that keyword, also when Private or
        // Public came before it.
        ++m_p;
        do {
            auto decl = std::make_unique<ConstDecl>();
            decl->line = cur().line;
            decl->name = expectName();
            expectSym(Sym::Eq, "=");
            decl->expr = parseExpr();
            const QString key = decl->name.toLower();
            if (m_scope->constByKey.contains(key))
                fail(QStringLiteral("Name redefined: '%1'").arg(decl->name));
            // Constants live in the scope and not in the block. The map holds a plain pointer,
            // taken before the move that gives ownership to the list.
            m_scope->constByKey.insert(key, decl.get());
            m_scope->consts.push_back(std::move(decl));
        } while (isSym(Sym::Comma) && (++m_p, true));
    }

    void parseIf(Block& out)
    {
        auto s = std::make_unique<IfStmt>(cur().line);
        ++m_p;
        IfStmt::Branch first;
        first.condition = parseExpr();
        expectKw(Kw::Then, "Then");
        // Decides the form once, right after Then, because the two differ in what ends a statement
        // and in whether End If is required.
        if (blockIf()) {
            first.body = parseBlock({Kw::ElseIf, Kw::Else, Kw::End});
            s->branches.push_back(std::move(first));
            for (;;) {
                if (isKw(Kw::ElseIf)) {
                    ++m_p;
                    IfStmt::Branch branch;
                    branch.condition = parseExpr();
                    expectKw(Kw::Then, "Then");
                    branch.body = parseBlock({Kw::ElseIf, Kw::Else, Kw::End});
                    s->branches.push_back(std::move(branch));
                } else if (isKw(Kw::Else)) {
                    ++m_p;
                    s->otherwise = parseBlock({Kw::End});
                    // After Else only End If may follow. Testing here keeps the loop from
                    // accepting a second Else; the next round then consumes the two words.
                    if (!(isKw(Kw::End) && peek().kind == Tok::Keyword && peek().keyword == Kw::If))
                        fail(QStringLiteral("Expected 'End If'"));
                } else if (isKw(Kw::End) && peek().kind == Tok::Keyword && peek().keyword == Kw::If) {
                    m_p += 2;
                    break;
                } else {
                    fail(QStringLiteral("Expected 'End If'"));
                }
            }
        } else {
            // One line: If c Then a : b Else c : d
            ++m_singleLine;
            // The count is raised around both parts, so that Else and End If can end a statement
            // on this line. It is a count and not a flag because one-line Ifs can be nested.
            parseInline(first.body);
            s->branches.push_back(std::move(first));
            // In "If a Then If b Then x Else y" the inner If reaches this test first, so the Else
            // belongs to it.
            if (isKw(Kw::Else)) {
                ++m_p;
                parseInline(s->otherwise);
            }
            --m_singleLine;
            // End If is optional after a one-line If and is read past when present.
            if (isKw(Kw::End) && peek().kind == Tok::Keyword && peek().keyword == Kw::If)
                m_p += 2;
        }
        out.push_back(std::move(s));
    }

    // After Then: a block If when nothing but colons follows on the line;
    // otherwise a one-line If ("If a Then: b", "If a Then b : End If").
    bool blockIf() const
    {
        for (size_t k = m_p; k < m_t.size(); ++k) {
            if (m_t[k].kind == Tok::Newline || m_t[k].kind == Tok::End)
                return true;
            if (m_t[k].kind != Tok::Colon)
                return false;
        }
        return true;
    }

    // Reads statements up to the end of the line, Else or End If, and leaves that token for
    // parseIf. Colons are skipped, so an empty part is allowed.
    void parseInline(Block& block)
    {
        Nest nest(this);
        for (;;) {
            if (cur().kind == Tok::Newline || cur().kind == Tok::End || isKw(Kw::Else))
                return;
            if (isKw(Kw::End) && peek().kind == Tok::Keyword && peek().keyword == Kw::If)
                return;
            if (cur().kind == Tok::Colon) {
                ++m_p;
                continue;
            }
            parseStatement(block);
            endStatement();
        }
    }

    void parseSelect(Block& out)
    {
        auto s = std::make_unique<SelectStmt>(cur().line);
        ++m_p;
        expectKw(Kw::Case, "Case");
        s->subject = parseExpr();
        endStatement();
        // Nothing but separators may stand between the subject and the first Case.
        skipSeparators();
        while (isKw(Kw::Case)) {
            ++m_p;
            SelectStmt::Clause clause;
            if (isKw(Kw::Else)) {
                ++m_p;
                clause.isElse = true;
            } else {
                do {
                    CaseTest test;
                    if (isKw(Kw::Is)) {
                        ++m_p;
                        test.kind = CaseTest::Relation;
                        test.op = comparison();
                        if (test.op == Op::Is)
                            fail(QStringLiteral("Expected a comparison after 'Is'"));
                        ++m_p;
                        test.value = parseExpr();
                    } else {
                        // A single value or the lower end of a range: "Case 1 To 5, 9" gives one
                        // test with value 1 and upper 5, then one with value 9.
                        test.value = parseExpr();
                        if (isKw(Kw::To)) {
                            ++m_p;
                            test.kind = CaseTest::Range;
                            test.upper = parseExpr();
                        }
                    }
                    clause.tests.push_back(std::move(test));
                } while (isSym(Sym::Comma) && (++m_p, true));
            }
            // Stops at the next Case or at End. A nested Select consumes its own End Select, so it
            // does not end this body.
            clause.body = parseBlock({Kw::Case, Kw::End});
            s->clauses.push_back(std::move(clause));
        }
        if (!(isKw(Kw::End) && peek().kind == Tok::Keyword && peek().keyword == Kw::Select))
            fail(QStringLiteral("Expected 'End Select'"));
        m_p += 2;
        out.push_back(std::move(s));
    }

    void parseFor(Block& out)
    {
        const int line = cur().line;
        ++m_p;
        if (isKw(Kw::Each)) {
            ++m_p;
            auto s = std::make_unique<ForEachStmt>(line);
            // The loop variable is a plain name; a member or an array element is refused.
            s->var = std::make_unique<NameExpr>(expectName(), line);
            expectKw(Kw::In, "In");
            s->collection = parseExpr();
            endStatement();
            s->body = loopBody(Kw::Next, true);
            closeNext();
            out.push_back(std::move(s));
            return;
        }
        auto s = std::make_unique<ForStmt>(line);
        s->var = std::make_unique<NameExpr>(expectName(), line);
        expectSym(Sym::Eq, "=");
        s->from = parseExpr();
        expectKw(Kw::To, "To");
        s->to = parseExpr();
        // Step is not a keyword but an ordinary word, recognised by its text. Without it, step
        // stays unset.
        if (isWord("step")) {
            ++m_p;
            s->step = parseExpr();
        }
        endStatement();
        s->body = loopBody(Kw::Next, true);
        closeNext();
        out.push_back(std::move(s));
    }

    // The depth is raised only while the body is read, which is what makes Exit For or Exit Do
    // valid there. Procedures cannot begin inside a loop, so the counts need no reset between
    // them.
    Block loopBody(Kw ender, bool isFor)
    {
        ++(isFor ? m_forDepth : m_doDepth);
        Block body = parseBlock({ender});
        --(isFor ? m_forDepth : m_doDepth);
        return body;
    }

    // A name after Next is optional and is read past.
    void closeNext()
    {
        expectKw(Kw::Next, "Next");
        if (cur().kind == Tok::Word)
            ++m_p;
    }

    void parseDo(Block& out)
    {
        auto s = std::make_unique<DoStmt>(cur().line);
        ++m_p;
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            s->test = isKw(Kw::While) ? DoStmt::WhileBefore : DoStmt::UntilBefore;
            ++m_p;
            s->condition = parseExpr();
        }
        endStatement();
        s->body = loopBody(Kw::Loop, false);
        expectKw(Kw::Loop, "Loop");
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            // Endless means that no condition stood after Do. With one already read, a second
            // after Loop is refused.
            if (s->test != DoStmt::Endless)
                fail(QStringLiteral("Syntax error: a loop can test only once"));
            s->test = isKw(Kw::While) ? DoStmt::WhileAfter : DoStmt::UntilAfter;
            ++m_p;
            s->condition = parseExpr();
        }
        out.push_back(std::move(s));
    }

    // While...Wend becomes a Do loop tested before each round, with wend set to tell the two
    // apart.
    void parseWhile(Block& out)
    {
        auto s = std::make_unique<DoStmt>(cur().line);
        ++m_p;
        s->test = DoStmt::WhileBefore;
        s->wend = true;
        s->condition = parseExpr();
        endStatement();
        // Uses parseBlock and not loopBody, so this loop does not count for Exit Do, which then
        // needs an enclosing Do.
        s->body = parseBlock({Kw::Wend});
        expectKw(Kw::Wend, "Wend");
        out.push_back(std::move(s));
    }

    void parseExit(Block& out)
    {
        const int line = cur().line;
        ++m_p;
        ExitStmt::What what = ExitStmt::Procedure;
        // Any enclosing For is enough, even with a Do in between. Exit Function and Exit Sub must
        // match the kind of the current procedure and fail at module level.
        if (isKw(Kw::For) && m_forDepth > 0)
            what = ExitStmt::For;
        else if (isKw(Kw::Do) && m_doDepth > 0)
            what = ExitStmt::Do;
        else if (!(isKw(Kw::Function) && m_procedure && m_procedure->isFunction)
                 && !(isKw(Kw::Sub) && m_procedure && !m_procedure->isFunction))
            fail(QStringLiteral("Invalid 'Exit' statement"));
        ++m_p;
        out.push_back(std::make_unique<ExitStmt>(what, line));
    }

    void parseOnError(Block& out)
    {
        const int line = cur().line;
        ++m_p;
        if (!isWord("error"))
            fail(QStringLiteral("Expected 'Error'"));
        ++m_p;
        if (isKw(Kw::Resume)) {
            ++m_p;
            expectKw(Kw::Next, "Next");
            out.push_back(std::make_unique<OnErrorStmt>(true, line));
            return;
        }
        expectKw(Kw::GoTo, "GoTo");
        // isWhole is tested before the raw integer is read, so a text or a fraction is refused
        // without being looked at as one.
        if (cur().kind != Tok::Literal || !cur().value.isWhole() || cur().value.rawInt() != 0)
            fail(QStringLiteral("Only 'On Error GoTo 0' is supported"));
        ++m_p;
        out.push_back(std::make_unique<OnErrorStmt>(false, line));
    }

    // A statement that starts with a name: an assignment or a call.
    void parseSimple(Block& out)
    {
        const int line = cur().line;
        // Kept so that the statement can be read a second time if it turns out to be a call
        // without parentheses around its arguments.
        const size_t start = m_p;
        ExprPtr target = parsePostfix();
        // The target is read by parsePostfix, which knows no operators, so the first "=" is still
        // unread and means assignment. Later ones in the value are comparisons: "a = b = c" stores
        // the result of b = c.
        if (isSym(Sym::Eq)) {
            ++m_p;
            auto s = std::make_unique<AssignStmt>(line);
            checkTarget(*target);
            s->target = std::move(target);
            s->value = parseExpr();
            out.push_back(std::move(s));
            return;
        }
        if (atStatementEnd()) {
            out.push_back(callFrom(std::move(target), line, true));
            return;
        }
        // "Name arg, arg": what looked like an index was the first argument.
        m_p = start;
        // In "F (a), b" the first reading took F(a) and stopped at the comma. This one takes just
        // the name and its members, leaving (a) and b as two arguments. "F (1) + 2" likewise
        // becomes a single argument, 3.
        ExprPtr callee = std::make_unique<NameExpr>(expectName(), line);
        while (isSym(Sym::Dot) && peek().kind == Tok::Word) {
            ++m_p;
            callee = std::make_unique<MemberExpr>(std::move(callee), m_t[m_p++].text.toLower(), line);
        }
        auto s = std::make_unique<CallStmt>(line);
        s->callee = std::move(callee);
        do {
            // An omitted argument is kept as a null entry so that later ones hold their position:
            // "F , 2" gives null and 2.
            if (isSym(Sym::Comma) || atStatementEnd())
                s->args.push_back(nullptr);
            else
                s->args.push_back(parseExpr());
        } while (isSym(Sym::Comma) && (++m_p, true));
        out.push_back(std::move(s));
    }

    // A Call is allowed because "a(1) = 2" is parsed as one: the syntax does not tell an array
    // element from a call.
    void checkTarget(const Expr& target) const
    {
        if (target.kind != ExprKind::Name && target.kind != ExprKind::Call && target.kind != ExprKind::Member)
            fail(QStringLiteral("Illegal assignment"));
    }

    // "F(x)" as a statement passes (x), a value: VBScript's rule, which
    // keeps x from being changed by a ByRef parameter. "Call F(x)" does not.
    StmtPtr callFrom(ExprPtr target, int line, bool parenthesizedAlone)
    {
        auto s = std::make_unique<CallStmt>(line);
        // Takes the call expression apart and moves its target and arguments into the statement,
        // so no CallExpr remains around them.
        if (target->kind == ExprKind::Call) {
            auto* call = static_cast<CallExpr*>(target.get());
            s->callee = std::move(call->target);
            s->args = std::move(call->args);
            // Applies to exactly one argument that is present. With two, as in F(x, y), the
            // parentheses enclose the list and mark nothing.
            if (parenthesizedAlone && s->args.size() == 1 && s->args[0])
                s->args[0]->parens = true;
        } else {
            s->callee = std::move(target);
        }
        // Only a name or a member can be called as a statement. "F(1)(2)" leaves a Call as the
        // callee and fails here.
        if (s->callee->kind != ExprKind::Name && s->callee->kind != ExprKind::Member)
            fail(QStringLiteral("Syntax error"));
        return s;
    }

    // ---- expressions ----

    ExprPtr bounded(ExprPtr e)
    {
        // The caller must have set the node's depth before passing it in.
        if (e->depth > kMaxDepth)
            fail(QStringLiteral("Expression too complex"));
        return e;
    }

    ExprPtr binary(Op op, ExprPtr a, ExprPtr b, int line)
    {
        // Must be read before the operands are moved into the new node, which leaves a and b null.
        const int depth = 1 + std::max(a->depth, b->depth);
        ExprPtr e = std::make_unique<BinaryExpr>(op, std::move(a), std::move(b), line);
        e->depth = depth;
        return bounded(std::move(e));
    }

    ExprPtr unary(Op op, ExprPtr a, int line)
    {
        // A minus before a number literal is computed at once, so -5 is a literal in the tree and
        // not an operation on 5. This matters because comparisons treat literals by a rule of
        // their own.
        if (op == Op::Neg && a->kind == ExprKind::Literal) {
            const Value& v = static_cast<LiteralExpr*>(a.get())->value;
            if (v.isWhole() || v.type() == Type::Double)
                return std::make_unique<LiteralExpr>(Operators::negate(v), line);
        }
        const int depth = 1 + a->depth;
        ExprPtr e = std::make_unique<UnaryExpr>(op, std::move(a), line);
        e->depth = depth;
        return bounded(std::move(e));
    }

    // The entry for each complete expression. Parentheses, arguments and bounds come back here, so
    // they count toward the nesting limit.
    ExprPtr parseExpr()
    {
        Nest nest(this);
        return parseImp();
    }

    // This level and those below share one pattern: read an operand of the next tighter level,
    // then fold repeated operators to the left, so that 10 - 3 - 2 is (10 - 3) - 2 = 5.
    ExprPtr parseImp()
    {
        ExprPtr e = parseEqv();
        while (isKw(Kw::Imp)) {
            const int line = cur().line;
            ++m_p;
            // The argument that moves e and the one that parses the right side may be evaluated in
            // either order. That is fine, since parsing never looks at e.
            e = binary(Op::Imp, std::move(e), parseEqv(), line);
        }
        return e;
    }

    ExprPtr parseEqv()
    {
        ExprPtr e = parseXor();
        while (isKw(Kw::Eqv)) {
            const int line = cur().line;
            ++m_p;
            e = binary(Op::Eqv, std::move(e), parseXor(), line);
        }
        return e;
    }

    ExprPtr parseXor()
    {
        ExprPtr e = parseOr();
        while (isKw(Kw::Xor)) {
            const int line = cur().line;
            ++m_p;
            e = binary(Op::Xor, std::move(e), parseOr(), line);
        }
        return e;
    }

    ExprPtr parseOr()
    {
        ExprPtr e = parseAnd();
        while (isKw(Kw::Or)) {
            const int line = cur().line;
            ++m_p;
            e = binary(Op::Or, std::move(e), parseAnd(), line);
        }
        return e;
    }

    ExprPtr parseAnd()
    {
        ExprPtr e = parseNot();
        while (isKw(Kw::And)) {
            const int line = cur().line;
            ++m_p;
            e = binary(Op::And, std::move(e), parseNot(), line);
        }
        return e;
    }

    // Not binds looser than comparison, so "Not a = b" means Not (a = b).
    ExprPtr parseNot()
    {
        if (isKw(Kw::Not)) {
            // "Not Not Not x" recurses without passing through parseExpr, so it has to be counted
            // here.
            Nest nest(this);
            const int line = cur().line;
            ++m_p;
            return unary(Op::Not, parseNot(), line);
        }
        return parseComparison();
    }

    // The comparison at the current token, or Op::Is for "Is"; Op::Add when
    // there is none.
    Op comparison() const
    {
        if (isKw(Kw::Is))
            return Op::Is;
        if (cur().kind != Tok::Symbol)
            return Op::Add;
        switch (cur().symbol) {
        case Sym::Eq: return Op::Eq;
        case Sym::Ne: return Op::Ne;
        case Sym::Lt: return Op::Lt;
        case Sym::Gt: return Op::Gt;
        case Sym::Le: return Op::Le;
        case Sym::Ge: return Op::Ge;
        default: return Op::Add;
        }
    }

    ExprPtr parseComparison()
    {
        ExprPtr e = parseConcat();
        // Chains fold to the left: 3 > 2 > 1 compares True with 1, and as True counts as -1 the
        // result is False.
        for (Op op = comparison(); op != Op::Add; op = comparison()) {
            const int line = cur().line;
            ++m_p;
            e = binary(op, std::move(e), parseConcat(), line);
        }
        return e;
    }

    // Concatenation binds looser than addition, so "a" & 1 + 2 joins "a" and 3.
    ExprPtr parseConcat()
    {
        ExprPtr e = parseAdditive();
        while (isSym(Sym::Amp)) {
            const int line = cur().line;
            ++m_p;
            e = binary(Op::Concat, std::move(e), parseAdditive(), line);
        }
        return e;
    }

    ExprPtr parseAdditive()
    {
        ExprPtr e = parseMod();
        while (isSym(Sym::Plus) || isSym(Sym::Minus)) {
            const Op op = isSym(Sym::Plus) ? Op::Add : Op::Sub;
            const int line = cur().line;
            ++m_p;
            e = binary(op, std::move(e), parseMod(), line);
        }
        return e;
    }

    ExprPtr parseMod()
    {
        ExprPtr e = parseIntDiv();
        while (isKw(Kw::Mod)) {
            const int line = cur().line;
            ++m_p;
            e = binary(Op::Mod, std::move(e), parseIntDiv(), line);
        }
        return e;
    }

    ExprPtr parseIntDiv()
    {
        ExprPtr e = parseMultiplicative();
        while (isSym(Sym::Backslash)) {
            const int line = cur().line;
            ++m_p;
            e = binary(Op::IntDiv, std::move(e), parseMultiplicative(), line);
        }
        return e;
    }

    // Both operators share one level and fold to the left: 12 / 2 * 3 is 18.
    ExprPtr parseMultiplicative()
    {
        ExprPtr e = parseUnary();
        while (isSym(Sym::Star) || isSym(Sym::Slash)) {
            const Op op = isSym(Sym::Star) ? Op::Mul : Op::Div;
            const int line = cur().line;
            ++m_p;
            e = binary(op, std::move(e), parseUnary(), line);
        }
        return e;
    }

    // Negation binds looser than ^: -2^2 is -4.
    ExprPtr parseUnary()
    {
        if (isSym(Sym::Minus) || isSym(Sym::Plus)) {
            Nest nest(this);
            const bool minus = isSym(Sym::Minus);
            const int line = cur().line;
            ++m_p;
            ExprPtr operand = parseUnary();
            // A plus sign adds no node: the operand is handed on unchanged and is not converted to
            // a number.
            return minus ? unary(Op::Neg, std::move(operand), line) : std::move(operand);
        }
        return parsePower();
    }

    // Powers also fold to the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64.
    ExprPtr parsePower()
    {
        ExprPtr e = parsePrimary();
        while (isSym(Sym::Caret)) {
            const int line = cur().line;
            ++m_p;
            e = binary(Op::Pow, std::move(e), parseExponent(), line);
        }
        return e;
    }

    // Allows signs directly after ^. They apply to the next primary only, so 2 ^ -2 ^ 2 is (2 ^
    // -2) ^ 2 = 0.0625.
    ExprPtr parseExponent()
    {
        if (isSym(Sym::Minus) || isSym(Sym::Plus)) {
            Nest nest(this);
            const bool minus = isSym(Sym::Minus);
            const int line = cur().line;
            ++m_p;
            ExprPtr operand = parseExponent();
            return minus ? unary(Op::Neg, std::move(operand), line) : std::move(operand);
        }
        return parsePrimary();
    }

    ExprPtr parsePrimary()
    {
        const int line = cur().line;
        if (cur().kind == Tok::Literal)
            return std::make_unique<LiteralExpr>(m_t[m_p++].value, line);
        if (cur().kind == Tok::Word)
            return parsePostfix();
        if (cur().kind == Tok::Keyword) {
            // The Empty keyword leaves v as it is constructed; the other keywords replace it.
            Value v;
            switch (cur().keyword) {
            case Kw::True: v = Value::boolean(true); break;
            case Kw::False: v = Value::boolean(false); break;
            case Kw::Empty: break;
            case Kw::Null: v = Value::null(); break;
            case Kw::Nothing: v = Value::object(nullptr); break;
            case Kw::New: fail(QStringLiteral("'New' is not supported: conversion scripts cannot create objects"));
            default: fail(QStringLiteral("Expected expression"));
            }
            ++m_p;
            return std::make_unique<LiteralExpr>(v, line);
        }
        if (isSym(Sym::LParen)) {
            ++m_p;
            ExprPtr e = parseExpr();
            expectSym(Sym::RParen, ")");
            // The tree's shape already holds the grouping. The mark is kept because an argument in
            // parentheses is passed as a value.
            e->parens = true;
            return e;
        }
        if (isSym(Sym::Dot))
            fail(QStringLiteral("'With' is not supported in conversion scripts"));
        fail(QStringLiteral("Expected expression"));
    }

    // Reads a name and whatever follows it, in any mix of argument lists and members, such as
    // a.b(1).c. Each addition wraps what was read so far, so the last one is the root.
    ExprPtr parsePostfix()
    {
        const int line = cur().line;
        ExprPtr e = std::make_unique<NameExpr>(expectName(), line);
        for (;;) {
            if (isSym(Sym::LParen)) {
                // Held while the arguments are read, on top of the one in parseExpr, so each call
                // nested in an argument uses up two levels.
                Nest nest(this);
                ++m_p;
                auto call = std::make_unique<CallExpr>(std::move(e), line);
                int depth = call->target->depth;
                if (!isSym(Sym::RParen)) {
                    do {
                        // Missing arguments become null entries: F(, 2) gives null and 2, F(1, )
                        // gives 1 and null, while F() has no arguments.
                        if (isSym(Sym::Comma) || isSym(Sym::RParen)) {
                            call->args.push_back(nullptr);
                        } else {
                            call->args.push_back(parseExpr());
                            depth = std::max(depth, call->args.back()->depth);
                        }
                    } while (isSym(Sym::Comma) && (++m_p, true));
                }
                expectSym(Sym::RParen, ")");
                call->depth = depth + 1;
                e = bounded(std::move(call));
            } else if (isSym(Sym::Dot) && peek().kind == Tok::Word) {
                ++m_p;
                // Read before e is moved into the new node.
                const int depth = e->depth + 1;
                e = std::make_unique<MemberExpr>(std::move(e), m_t[m_p++].text.toLower(), line);
                e->depth = depth;
                e = bounded(std::move(e));
            } else {
                return e;
            }
        }
    }

    std::vector<Token> m_t;
    size_t m_p = 0;
    std::unique_ptr<Module> m_module;
    // The scope that receives declarations: the module's, or that of the procedure whose body is
    // being read.
    Scope* m_scope = nullptr;
    // Null at module level; not an owner.
    Procedure* m_procedure = nullptr;
    int m_forDepth = 0;
    int m_doDepth = 0;
    // Above zero while statements of a one-line If are read directly; parseBlock sets it to zero
    // for the blocks inside.
    int m_singleLine = 0;
    int m_nesting = 0;
};

} // namespace

std::unique_ptr<Module> Parser::parse(const QString& source)
{
    // The whole source is split into tokens before parsing starts, so the parser can look ahead
    // and go back freely.
    return Reader(Lexer::tokenize(source)).run();
}

} // namespace zd::script
