/*
 * Turns script text into a flat list of tokens in one pass from left to right. The main loop
 * chooses a scanner by the character at hand. A scanner moves the shared position past what it
 * used and adds at most one token, stamped with the current line. Some choices also depend on the
 * last token made, so tokens must be added in source order. A successful run ends the list with an
 * End token, while malformed text throws CompileError with the line reached and yields no list.
 */
#include "conversion/script/Lexer.h"

#include "conversion/script/DateText.h"
#include "conversion/script/NumberText.h"
#include "conversion/script/ScriptError.h"
#include "platform/hexdigit.h"

#include <QHash>

#include <charconv>
#include <cmath>
#include <string>

namespace zd::script {
namespace {

// The keys are lower case, so a word must be lowered before it is looked up. Rem is absent because
// word() treats it as the start of a comment. The table is built once, on first use.
const QHash<QString, Kw>& keywords()
{
    static const QHash<QString, Kw> table = {
        {QStringLiteral("and"), Kw::And}, {QStringLiteral("byref"), Kw::ByRef},
        {QStringLiteral("byval"), Kw::ByVal}, {QStringLiteral("call"), Kw::Call},
        {QStringLiteral("case"), Kw::Case}, {QStringLiteral("class"), Kw::Class},
        {QStringLiteral("const"), Kw::Const}, {QStringLiteral("dim"), Kw::Dim},
        {QStringLiteral("do"), Kw::Do}, {QStringLiteral("each"), Kw::Each},
        {QStringLiteral("else"), Kw::Else}, {QStringLiteral("elseif"), Kw::ElseIf},
        {QStringLiteral("empty"), Kw::Empty}, {QStringLiteral("end"), Kw::End},
        {QStringLiteral("eqv"), Kw::Eqv}, {QStringLiteral("erase"), Kw::Erase},
        {QStringLiteral("exit"), Kw::Exit}, {QStringLiteral("false"), Kw::False},
        {QStringLiteral("for"), Kw::For}, {QStringLiteral("function"), Kw::Function},
        {QStringLiteral("goto"), Kw::GoTo}, {QStringLiteral("if"), Kw::If},
        {QStringLiteral("imp"), Kw::Imp}, {QStringLiteral("in"), Kw::In},
        {QStringLiteral("is"), Kw::Is}, {QStringLiteral("loop"), Kw::Loop},
        {QStringLiteral("mod"), Kw::Mod}, {QStringLiteral("new"), Kw::New},
        {QStringLiteral("next"), Kw::Next}, {QStringLiteral("not"), Kw::Not},
        {QStringLiteral("nothing"), Kw::Nothing}, {QStringLiteral("null"), Kw::Null},
        {QStringLiteral("on"), Kw::On}, {QStringLiteral("option"), Kw::Option},
        {QStringLiteral("or"), Kw::Or}, {QStringLiteral("preserve"), Kw::Preserve},
        {QStringLiteral("private"), Kw::Private}, {QStringLiteral("property"), Kw::Property},
        {QStringLiteral("public"), Kw::Public}, {QStringLiteral("redim"), Kw::ReDim},
        {QStringLiteral("resume"), Kw::Resume}, {QStringLiteral("select"), Kw::Select},
        {QStringLiteral("set"), Kw::Set}, {QStringLiteral("stop"), Kw::Stop},
        {QStringLiteral("sub"), Kw::Sub}, {QStringLiteral("then"), Kw::Then},
        {QStringLiteral("to"), Kw::To}, {QStringLiteral("true"), Kw::True},
        {QStringLiteral("until"), Kw::Until}, {QStringLiteral("wend"), Kw::Wend},
        {QStringLiteral("while"), Kw::While}, {QStringLiteral("with"), Kw::With},
        {QStringLiteral("xor"), Kw::Xor},
    };
    return table;
}

// Only ASCII digits count. QChar::isDigit would also accept digits of other writing systems, which
// the narrowing to char in number() would garble.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The no-break space and the byte order mark count as blanks, so neither ends up as an invalid
// character. Line breaks are left out because they end a statement and need their own token.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0xA0) || c == QChar(0xFEFF);
}

// Tells which characters continue a name. The first one is held to a stricter rule in run(), which
// wants a letter, so a name without brackets cannot begin with a digit or an underscore.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Serves for a single run: run() moves the token list out, and the source is held by reference, so
// the text must outlive the object.
class Cutter {
public:
    explicit Cutter(const QString& source) : m_s(source) {}

    std::vector<Token> run()
    {
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i];
            if (isBlank(c)) {
                ++m_i;
            } else if (c == u'\r' || c == u'\n') {
                push(Tok::Newline); // on the line it ends
                newline();
            } else if (c == u'\'') {
                skipComment();
            } else if (c == u'_' && continuation()) {
                // The position has already moved to the next line and no Newline token was made,
                // so the parser sees one statement. When continuation() says no, the underscore
                // falls through to symbol(), which rejects it.
                continue;
            } else if (c == u':') {
                ++m_i;
                push(Tok::Colon);
            } else if (c == u'"') {
                stringLiteral();
            } else if (c == u'#') {
                // A dot opens a number only where no operand stands before it: x = .5 gives the
                // literal 0.5, while after a word or a closing parenthesis the dot is a symbol of
                // its own.
                dateLiteral();
            } else if (isDigit(c) || (c == u'.' && m_i + 1 < m_s.size() && isDigit(m_s[m_i + 1]) && !afterOperand())) {
                // This test must come before symbol(). An ampersand that touches H, O or a digit
                // opens a radix literal; with a space after it, as in a & 10, it becomes the Amp
                // symbol.
                number();
            } else if (c == u'&' && m_i + 1 < m_s.size()
                       && (m_s[m_i + 1] == u'H' || m_s[m_i + 1] == u'h' || m_s[m_i + 1] == u'O'
                           || m_s[m_i + 1] == u'o' || isDigit(m_s[m_i + 1]))) {
                radixNumber();
            } else if (c.isLetter()) {
                word();
            } else if (c == u'[') {
                bracketName();
            } else {
                symbol();
            }
        }
        push(Tok::End);
        return std::move(m_tokens);
    }

private:
    [[noreturn]] void fail(const QString& message) { throw CompileError{message, m_line}; }

    void push(Tok kind)
    {
        Token t;
        t.kind = kind;
        t.line = m_line;
        m_tokens.push_back(std::move(t));
    }

    void pushLiteral(Value v)
    {
        Token t;
        t.kind = Tok::Literal;
        t.value = std::move(v);
        t.line = m_line;
        m_tokens.push_back(std::move(t));
    }

    // Bracketed names count here too, since they are also Word tokens. Keywords and literals do
    // not.
    bool afterOperand() const
    {
        if (m_tokens.empty())
            return false;
        const Token& t = m_tokens.back();
        return t.kind == Tok::Word || (t.kind == Tok::Symbol && t.symbol == Sym::RParen);
    }

    bool atStatementStart() const
    {
        return m_tokens.empty() || m_tokens.back().kind == Tok::Newline || m_tokens.back().kind == Tok::Colon;
    }

    void newline()
    {
        // A carriage return with a line feed is one line end, and either of them alone is one as
        // well. Counting the pair twice would put later errors on the wrong line.
        if (m_s[m_i] == u'\r' && m_i + 1 < m_s.size() && m_s[m_i + 1] == u'\n')
            ++m_i;
        ++m_i;
        ++m_line;
    }

    void skipComment()
    {
        while (m_i < m_s.size() && m_s[m_i] != u'\r' && m_s[m_i] != u'\n')
            ++m_i;
    }

    // " _" followed by the end of the line joins the next line to this one.
    bool continuation()
    {
        // Looks ahead with its own index, so that a refusal leaves the position on the underscore.
        // The end of the text counts as a line end. The line count still goes up, so tokens on the
        // joined line report the line they stand on.
        qsizetype j = m_i + 1;
        while (j < m_s.size() && isBlank(m_s[j]))
            ++j;
        if (j < m_s.size() && m_s[j] != u'\r' && m_s[j] != u'\n')
            return false;
        m_i = j;
        if (m_i < m_s.size())
            newline();
        return true;
    }

    void stringLiteral()
    {
        QString text;
        ++m_i;
        for (;;) {
            if (m_i >= m_s.size() || m_s[m_i] == u'\r' || m_s[m_i] == u'\n')
                fail(QStringLiteral("Unterminated string constant"));
            // Two quotes in a row stand for one quote inside the text: "a""b" gives a"b. A single
            // quote closes the literal.
            if (m_s[m_i] == u'"') {
                if (m_i + 1 < m_s.size() && m_s[m_i + 1] == u'"') {
                    text += u'"';
                    m_i += 2;
                    continue;
                }
                ++m_i;
                break;
            }
            text += m_s[m_i++];
        }
        pushLiteral(Value::string(text));
    }

    void dateLiteral()
    {
        const qsizetype start = ++m_i;
        while (m_i < m_s.size() && m_s[m_i] != u'#' && m_s[m_i] != u'\r' && m_s[m_i] != u'\n')
            ++m_i;
        if (m_i >= m_s.size() || m_s[m_i] != u'#')
            fail(QStringLiteral("Syntax error in date literal"));
        double serial = 0;
        // The parser gets just the text between the two # signs. A date it cannot read is a
        // compile error, so a bad date stops the script before any of it runs.
        if (!DateText::parse(QStringView(m_s).mid(start, m_i - start), &serial))
            fail(QStringLiteral("Syntax error in date literal"));
        ++m_i;
        pushLiteral(Value::date(serial));
    }

    void number()
    {
        std::string text = m_s[m_i] == u'.' ? "0" : "";
        bool real = false;
        while (m_i < m_s.size() && isDigit(m_s[m_i]))
            text += char(m_s[m_i++].unicode());
        if (m_i < m_s.size() && m_s[m_i] == u'.') {
            real = true;
            text += '.';
            ++m_i;
            while (m_i < m_s.size() && isDigit(m_s[m_i]))
                text += char(m_s[m_i++].unicode());
        }
        if (m_i < m_s.size() && (m_s[m_i] == u'e' || m_s[m_i] == u'E')) {
            // The exponent is read ahead and taken only if it has a digit: 2e3 becomes 2000. For
            // 2e the position stays on the letter, and the check below rejects it.
            qsizetype j = m_i + 1;
            std::string exponent = "e";
            if (j < m_s.size() && (m_s[j] == u'+' || m_s[j] == u'-'))
                exponent += char(m_s[j++].unicode());
            if (j < m_s.size() && isDigit(m_s[j])) {
                while (j < m_s.size() && isDigit(m_s[j]))
                    exponent += char(m_s[j++].unicode());
                text += exponent;
                real = true;
                m_i = j;
            }
        }
        // A number that runs straight into a name, such as 12abc, is an error here instead of
        // being cut into a number and a word.
        if (m_i < m_s.size() && isNameChar(m_s[m_i]))
            fail(QStringLiteral("Expected end of statement"));
        double v = 0;
        // from_chars ignores the locale, so the dot is the decimal sign on every system. A literal
        // beyond the range of a double, such as 1e999, is reported as an overflow.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec != std::errc() || !std::isfinite(v))
            fail(QStringLiteral("Overflow in number literal"));
        // A literal's subtype is the narrowest that holds it: 5 is an
        // Integer, 40000 a Long, 3000000000 a Double.
        if (!real && v <= 2147483647.0)
            pushLiteral(Value::whole(qint64(v), Type::Integer));
        else
            pushLiteral(Value::number(v));
    }

    void radixNumber()
    {
        ++m_i; // &
        // Without a letter the digits are octal, so &17 and &O17 both give 15.
        int base = 8;
        if (m_s[m_i] == u'H' || m_s[m_i] == u'h') {
            base = 16;
            ++m_i;
        } else if (m_s[m_i] == u'O' || m_s[m_i] == u'o') {
            ++m_i;
        }
        quint64 v = 0;
        int digits = 0;
        while (m_i < m_s.size()) {
            const int value = zd::hexDigitValue(m_s[m_i].unicode());
            if (value < 0 || value >= base)
                break;
            v = v * base + value;
            // Checked after each digit, so the value is below 2^32 before the next multiplication
            // and the 64-bit sum cannot wrap, however many digits follow.
            if (v > 0xFFFFFFFFull)
                fail(QStringLiteral("Overflow in number literal"));
            ++digits;
            ++m_i;
        }
        if (digits == 0)
            fail(QStringLiteral("Syntax error in number literal"));
        // A closing ampersand asks for a Long. &HFFFF has 16 bits and becomes the Integer -1,
        // while &HFFFF& becomes the Long 65535. With 32 bits the sign bit counts as well, so
        // &HFFFFFFFF is -1.
        const bool forceLong = m_i < m_s.size() && m_s[m_i] == u'&';
        if (forceLong)
            ++m_i;
        if (v <= 0xFFFF && !forceLong)
            pushLiteral(Value::integer(qint16(quint16(v))));
        else
            pushLiteral(Value::longValue(qint32(quint32(v))));
    }

    void word()
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && isNameChar(m_s[m_i]))
            ++m_i;
        const QString text = m_s.mid(start, m_i - start);
        const QString key = text.toLower();
        // Rem is a comment only where a statement can begin, at the start of the text or after a
        // line end or colon. Elsewhere it goes on as an ordinary word.
        if (key == u"rem" && atStatementStart()) {
            skipComment();
            return;
        }
        Token t;
        t.line = m_line;
        t.text = text;
        const auto it = keywords().constFind(key);
        // After a dot every word is a member name (Err.Raise, x.Next).
        const bool afterDot = !m_tokens.empty() && m_tokens.back().kind == Tok::Symbol && m_tokens.back().symbol == Sym::Dot;
        if (it != keywords().cend() && !afterDot) {
            t.kind = Tok::Keyword;
            t.keyword = *it;
        } else {
            t.kind = Tok::Word;
        }
        m_tokens.push_back(std::move(t));
    }

    // The name is not looked up among the keywords, so [Select] is a Word token with the text
    // Select. The brackets are dropped, and the name must close on its own line.
    void bracketName()
    {
        const qsizetype start = ++m_i;
        while (m_i < m_s.size() && m_s[m_i] != u']' && m_s[m_i] != u'\r' && m_s[m_i] != u'\n')
            ++m_i;
        if (m_i >= m_s.size() || m_s[m_i] != u']')
            fail(QStringLiteral("Expected ']'"));
        Token t;
        t.kind = Tok::Word;
        t.line = m_line;
        t.text = m_s.mid(start, m_i - start);
        ++m_i;
        m_tokens.push_back(std::move(t));
    }

    // Comparison signs of two characters are matched first and must touch: <> is one Ne token, but
    // < > is cut into Lt and Gt.
    void symbol()
    {
        const QChar c = m_s[m_i];
        const QChar next = m_i + 1 < m_s.size() ? m_s[m_i + 1] : QChar();
        Sym s = Sym::None;
        int length = 1;
        switch (c.unicode()) {
        case u'+': s = Sym::Plus; break;
        case u'-': s = Sym::Minus; break;
        case u'*': s = Sym::Star; break;
        case u'/': s = Sym::Slash; break;
        case u'\\': s = Sym::Backslash; break;
        case u'^': s = Sym::Caret; break;
        case u'&': s = Sym::Amp; break;
        case u'=': s = Sym::Eq; break;
        case u'(': s = Sym::LParen; break;
        case u')': s = Sym::RParen; break;
        case u',': s = Sym::Comma; break;
        case u'.': s = Sym::Dot; break;
        case u'<':
            if (next == u'>') {
                s = Sym::Ne;
                length = 2;
            } else if (next == u'=') {
                s = Sym::Le;
                length = 2;
            } else {
                s = Sym::Lt;
            }
            break;
        case u'>':
            if (next == u'=') {
                s = Sym::Ge;
                length = 2;
            } else {
                s = Sym::Gt;
            }
            break;
        default:
            fail(QStringLiteral("Invalid character '%1'").arg(c));
        }
        Token t;
        t.kind = Tok::Symbol;
        t.symbol = s;
        t.line = m_line;
        m_tokens.push_back(std::move(t));
        m_i += length;
    }

    const QString& m_s;
    qsizetype m_i = 0;
    int m_line = 1;
    std::vector<Token> m_tokens;
};

} // namespace

std::vector<Token> Lexer::tokenize(const QString& source)
{
    return Cutter(source).run();
}

} // namespace zd::script
