#pragma once
// Cuts script text into tokens: words (names are compared without case),
// literals, symbols and statement ends. Comments (' and Rem) and line
// continuations (" _" at a line's end) disappear here.
#include "conversion/script/Value.h"

#include <QString>

#include <vector>

namespace zd::script {

enum class Tok : quint8 { Word, Keyword, Literal, Symbol, Newline, Colon, End };

enum class Kw : quint8 {
    None, And, ByRef, ByVal, Call, Case, Class, Const, Dim, Do, Each, Else, ElseIf, Empty, End, Eqv,
    Erase, Exit, False, For, Function, GoTo, If, Imp, In, Is, Loop, Mod, New, Next, Not, Nothing, Null,
    On, Option, Or, Preserve, Private, Property, Public, ReDim, Resume, Select, Set, Stop, Sub, Then,
    To, True, Until, Wend, While, With, Xor
};

enum class Sym : quint8 {
    None, Plus, Minus, Star, Slash, Backslash, Caret, Amp, Eq, Ne, Lt, Gt, Le, Ge, LParen, RParen, Comma, Dot
};

struct Token {
    Tok kind = Tok::End;
    Kw keyword = Kw::None;
    Sym symbol = Sym::None;
    QString text;  // a word as written
    Value value;   // a literal
    int line = 0;
};

class Lexer {
public:
    // Throws CompileError.
    static std::vector<Token> tokenize(const QString& source);
};

} // namespace zd::script
