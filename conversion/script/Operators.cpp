/*
 * Computes VBScript's operators in two steps: operands are first reduced to a plain C++ form, then
 * combined and wrapped in a Value of the fitting subtype. Arithmetic and number comparison go
 * through Num, the logical operators through Bits, and text is joined or compared directly. The
 * public functions deal with Null before that reduction, since neither form can hold it.
 * Comparisons rest on one three-way order, which compare turns into True, False or Null. Failures
 * leave as ScriptError, except where a literal text does not convert during a comparison.
 */
#include "conversion/script/Operators.h"

#include "conversion/script/Meter.h"
#include "conversion/script/NumberText.h"
#include "conversion/script/ScriptError.h"

#include <cmath>

namespace zd::script {
namespace {

// An operand as a number: whole numbers keep their width (Byte < Integer <
// Long), everything else is a Double or a Date.
struct Num {
    enum Kind { Whole, Real, Date } kind = Whole;
    // Empty and Boolean keep this default, so they count as Integers when result widths are worked
    // out.
    Type width = Type::Integer;
    qint64 i = 0;
    // Holds the value for both Real and Date; i is then unused.
    double d = 0;
    double real() const { return kind == Whole ? double(i) : d; }
};

// Empty becomes 0 and True becomes -1. Text is read as a Double even when it looks whole, so "3" +
// 4 is computed as Real. An object is replaced by its resolved value and examined again. Null has
// no case here and ends as a type mismatch, so callers test for it first.
Num numOf(const Value& v)
{
    Num n;
    switch (v.type()) {
    case Type::Empty: return n;
    case Type::Boolean: n.i = v.rawBool() ? -1 : 0; return n;
    case Type::Byte:
    case Type::Integer:
    case Type::Long: n.width = v.type(); n.i = v.rawInt(); return n;
    case Type::Double: n.kind = Num::Real; n.d = v.rawDouble(); return n;
    case Type::Date: n.kind = Num::Date; n.d = v.rawDouble(); return n;
    case Type::String: n.kind = Num::Real; n.d = v.toDouble(); return n;
    case Type::Object: return numOf(v.resolved());
    default: throw ScriptError::make(errc::TypeMismatch);
    }
}

// Expects only Byte, Integer or Long. The result is Byte only when both sides are.
Type wider(Type a, Type b)
{
    if (a == Type::Long || b == Type::Long)
        return Type::Long;
    if (a == Type::Integer || b == Type::Integer)
        return Type::Integer;
    return Type::Byte;
}

// Operands of \ and Mod are rounded to whole numbers first.
Num wholeOf(const Value& v)
{
    // A Double, Date or text operand counts as Long after rounding, which then makes the whole
    // result at least Long; whole operands keep their own width.
    Num n = numOf(v);
    if (n.kind != Num::Whole) {
        n.i = Value::number(n.d).toLong();
        n.kind = Num::Whole;
        n.width = Type::Long;
    }
    return n;
}

// Operands of the logical operators: True/False stay Booleans, the rest
// become whole numbers whose bits are combined.
struct Bits {
    bool isBool = false;
    Type width = Type::Integer;
    qint32 v = 0;
};

// Text reading true or false, in any case and with blanks around it, counts as a Boolean. Other
// text, Doubles and Dates are converted by toLong and take Long width.
Bits bitsOf(const Value& raw)
{
    const Value v = raw.resolved();
    Bits b;
    switch (v.type()) {
    case Type::Boolean: b.isBool = true; b.v = v.rawBool() ? -1 : 0; return b;
    case Type::Empty: return b;
    case Type::Byte:
    case Type::Integer:
    case Type::Long: b.width = v.type(); b.v = v.rawInt(); return b;
    case Type::String: {
        const QString t = v.rawString().trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"false", Qt::CaseInsensitive) == 0) {
            b.isBool = true;
            b.v = v.toBool() ? -1 : 0;
            return b;
        }
        [[fallthrough]];
    }
    default: b.width = Type::Long; b.v = v.toLong(); return b;
    }
}

// For Byte the mask drops the sign bits that Not brings in: Not on a Byte 5 gives ~5 = -6, and -6
// & 0xFF is 250. An Integer loses nothing in the cast, since the upper 16 bits only repeat its
// sign.
Value bitsValue(qint32 r, bool isBool, Type width)
{
    if (isBool)
        return Value::boolean(r != 0);
    if (width == Type::Byte)
        return Value::byte(r & 0xFF);
    if (width == Type::Integer)
        return Value::integer(qint16(r));
    return Value::longValue(r);
}

// Booleans arrive as -1 and 0, all bits set or none, so the same bit operations also give the
// truth tables: True Imp False is ~(-1) | 0 = 0, False.
qint32 combine(Op op, qint32 x, qint32 y)
{
    switch (op) {
    case Op::And: return x & y;
    case Op::Or: return x | y;
    case Op::Xor: return x ^ y;
    case Op::Eqv: return ~(x ^ y);
    default: return ~x | y; // Imp
    }
}

bool isZero(const Value& v)
{
    const Bits b = bitsOf(v);
    return b.v == 0;
}

Value logic(Op op, const Value& a, const Value& b)
{
    // Null means unknown, so a result is given only when the other operand settles it alone: 0 And
    // anything is 0, and -1 Or anything is -1. That result takes the known operand's subtype:
    // False And Null is a Boolean False, while 5 And Null stays Null.
    if (a.isNull() || b.isNull()) {
        const Value& other = a.isNull() ? b : a;
        if (op == Op::And && !other.isNull() && isZero(other))
            return bitsValue(0, bitsOf(other).isBool, bitsOf(other).width);
        if (op == Op::Or && !other.isNull() && bitsOf(other).v == -1)
            return bitsValue(-1, bitsOf(other).isBool, bitsOf(other).width);
        return Value::null();
    }
    const Bits x = bitsOf(a);
    const Bits y = bitsOf(b);
    const bool isBool = x.isBool && y.isBool;
    Type width = wider(x.width, y.width);
    // A Boolean beside a number takes part as an Integer, so True And a Byte 5 gives an Integer:
    // -1 & 5 = 5.
    if (x.isBool != y.isBool)
        width = wider(x.isBool ? Type::Integer : x.width, y.isBool ? Type::Integer : y.width);
    return bitsValue(combine(op, x.v, y.v), isBool, width);
}

Value arithmetic(Op op, const Value& a, const Value& b)
{
    const Num x = numOf(a);
    const Num y = numOf(b);
    switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul: {
        if (x.kind == Num::Whole && y.kind == Num::Whole) {
            // Worked in 64 bits, where neither the sum nor the product of two Longs can overflow.
            // Two Integers of 30000 give 60000 here, and Value::whole receives the exact result
            // with the operands' width.
            const qint64 r = op == Op::Add ? x.i + y.i : op == Op::Sub ? x.i - y.i : x.i * y.i;
            return Value::whole(r, wider(x.width, y.width));
        }
        const double r = op == Op::Add ? x.real() + y.real() : op == Op::Sub ? x.real() - y.real() : x.real() * y.real();
        const bool dates = x.kind == Num::Date || y.kind == Num::Date;
        // Only a sum or difference with one Date in it, or a sum of two, stays a Date. One Date
        // minus another is a plain number of days, and a product is never a Date.
        if (op == Op::Mul || !dates || (op == Op::Sub && x.kind == Num::Date && y.kind == Num::Date))
            return Value::number(r);
        return Value::date(r);
    }
    case Op::Div:
        // Zero divided by zero reports Overflow; any other number over zero reports
        // DivisionByZero.
        if (y.real() == 0)
            throw ScriptError::make(x.real() == 0 ? errc::Overflow : errc::DivisionByZero);
        return Value::number(x.real() / y.real());
    case Op::Pow: {
        const double r = std::pow(x.real(), y.real());
        // A negative base with a fractional exponent gives NaN, and zero to a negative power gives
        // infinity; both are invalid calls. An infinity from a nonzero base goes on to
        // Value::number.
        if (std::isnan(r) || (std::isinf(r) && x.real() == 0))
            throw ScriptError::make(errc::InvalidCall);
        return Value::number(r);
    }
    default: { // IntDiv, Mod
        const Num p = wholeOf(a);
        const Num q = wholeOf(b);
        if (q.i == 0)
            throw ScriptError::make(errc::DivisionByZero);
        return Value::whole(op == Op::IntDiv ? p.i / q.i : p.i % q.i, wider(p.width, q.width));
    }
    }
}

// Refused before the text is built, so that a script doubling a text
// cannot take the memory first.
Value joined(const QString& a, const QString& b)
{
    if (a.size() + b.size() > kMaxStringLength)
        throw ScriptError::make(errc::OutOfStringSpace);
    return Value::string(a + b);
}

// Reduces any difference to -1, 0 or 1, which order promises. The 64-bit parameter lets
// compareNumbers subtract two Longs without overflow.
int sign(qint64 v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Compares by character code, so case matters and "B" comes before "a".
int compareText(const QString& a, const QString& b)
{
    return sign(QString::compare(a, b, Qt::CaseSensitive));
}

int compareNumbers(const Value& a, const Value& b)
{
    const Num x = numOf(a);
    const Num y = numOf(b);
    if (x.kind == Num::Whole && y.kind == Num::Whole)
        return sign(x.i - y.i);
    const double p = x.real();
    const double q = y.real();
    return p < q ? -1 : p > q ? 1 : 0;
}

// Text against a number.
int compareMixed(const Value& text, const Value& number, bool textLiteral, bool numberLiteral)
{
    // A literal number is turned into text, so a variable holding "10" equals the literal 10, but
    // one holding "10.0" does not.
    if (numberLiteral && !textLiteral)
        return compareText(text.rawString(), number.toText());
    if (textLiteral && !numberLiteral) {
        // A literal text that does not read as the other's type falls back
        // to the general rule rather than failing the comparison.
        try {
            Value converted;
            if (number.type() == Type::Boolean)
                converted = Value::boolean(text.toBool());
            else if (number.type() == Type::Date)
                converted = Value::date(text.toDate());
            else
                converted = Value::number(text.toDouble());
            // The text is the left side here and in the other returns, so the result says how the
            // text stands to the number; order negates it when the text was the right operand.
            return compareNumbers(converted, number);
        } catch (const ScriptError&) {
            if (Meter* meter = Meter::current())
                meter->caught();
        }
    }
    // Reached when both or neither are literals, or when the conversion failed: the text counts as
    // greater.
    return 1;
}

} // namespace

Value Operators::binary(Op op, const Value& a, const Value& b)
{
    // Takes no comparison, Neg or Not: those would reach the last case of arithmetic and be
    // computed as Mod.
    switch (op) {
    case Op::Concat:
        // Concat gives Null only when both sides are Null, unlike Add, where one is enough.
        if (a.isNull() && b.isNull())
            return Value::null();
        return joined(a.joinText(), b.joinText());
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Eqv:
    case Op::Imp:
        return logic(op, a, b);
    case Op::Add:
        if (a.isNull() || b.isNull())
            return Value::null();
        // Two texts are joined, so "1" + "2" is "12", while "1" + 2 goes on to arithmetic and
        // gives 3.
        if (a.isString() && (b.isString() || b.isEmpty()))
            return joined(a.rawString(), b.rawString());
        if (a.isEmpty() && b.isString())
            return b;
        // Starts again with the resolved values, so that the Null and text rules above apply to
        // them too.
        if (a.isObject() || b.isObject())
            return binary(op, a.resolved(), b.resolved());
        return arithmetic(op, a, b);
    default:
        if (a.isNull() || b.isNull())
            return Value::null();
        return arithmetic(op, a, b);
    }
}

Value Operators::negate(const Value& v)
{
    if (v.isNull())
        return Value::null();
    const Num n = numOf(v);
    switch (n.kind) {
    // A Byte cannot hold a negative number, so its negation is an Integer.
    case Num::Whole: return Value::whole(-n.i, n.width == Type::Byte ? Type::Integer : n.width);
    // Avoids a negative zero.
    case Num::Real: return Value::number(n.d == 0 ? 0.0 : -n.d);
    default: return Value::date(-n.d);
    }
}

// Inverts all bits: Not True is ~(-1) = 0, False, but Not 5 is -6.
Value Operators::logicalNot(const Value& v)
{
    if (v.isNull())
        return Value::null();
    const Bits b = bitsOf(v);
    return bitsValue(~b.v, b.isBool, b.width);
}

std::optional<int> Operators::order(const Value& rawA, const Value& rawB, bool aLiteral, bool bLiteral)
{
    const Value a = rawA.resolved();
    const Value b = rawB.resolved();
    if (a.isNull() || b.isNull())
        return std::nullopt;
    if (a.isArray() || b.isArray() || a.isMissing() || b.isMissing())
        throw ScriptError::make(errc::TypeMismatch);
    const bool aText = a.isString();
    const bool bText = b.isString();
    if (aText && bText)
        return compareText(a.rawString(), b.rawString());
    // Empty counts as "" against text and, through numOf, as 0 against a number.
    if (aText && b.isEmpty())
        return compareText(a.rawString(), QString());
    if (a.isEmpty() && bText)
        return compareText(QString(), b.rawString());
    if (aText)
        return compareMixed(a, b, aLiteral, bLiteral);
    if (bText)
        return -compareMixed(b, a, bLiteral, aLiteral);
    return compareNumbers(a, b);
}

Value Operators::compare(Op op, const Value& a, const Value& b, bool aLiteral, bool bLiteral)
{
    // Is compares the object pointers and not the values, so it returns before order can resolve
    // the objects.
    if (op == Op::Is) {
        if (!a.isObject() || !b.isObject())
            throw ScriptError::make(errc::ObjectRequired);
        return Value::boolean(a.objectPtr() == b.objectPtr());
    }
    const std::optional<int> c = order(a, b, aLiteral, bLiteral);
    if (!c)
        return Value::null();
    switch (op) {
    case Op::Eq: return Value::boolean(*c == 0);
    case Op::Ne: return Value::boolean(*c != 0);
    case Op::Lt: return Value::boolean(*c < 0);
    case Op::Gt: return Value::boolean(*c > 0);
    case Op::Le: return Value::boolean(*c <= 0);
    default: return Value::boolean(*c >= 0);
    }
}

} // namespace zd::script
