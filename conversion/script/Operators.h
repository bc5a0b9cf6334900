#pragma once
// VBScript's operators on variants: which subtype a result takes, when a
// string is added or compared as a number, how Null travels through.
#include "conversion/script/Value.h"

#include <optional>

namespace zd::script {

enum class Op : quint8 {
    Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
    Eq, Ne, Lt, Gt, Le, Ge, Is,
    And, Or, Xor, Eqv, Imp,
    Neg, Not
};

class Operators {
public:
    // Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat and the logical ones.
    static Value binary(Op op, const Value& a, const Value& b);
    static Value negate(const Value& v);
    static Value logicalNot(const Value& v);
    // A comparison gives True, False or Null. A literal operand (a number or
    // text written in the script, or a constant) takes the other operand's
    // type first; otherwise a number is less than any text.
    static Value compare(Op op, const Value& a, const Value& b, bool aLiteral, bool bLiteral);
    // -1, 0 or 1, or nothing when either side is Null.
    static std::optional<int> order(const Value& a, const Value& b, bool aLiteral, bool bLiteral);
};

} // namespace zd::script
