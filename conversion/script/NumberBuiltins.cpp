/*
 * Implements the numeric built-ins as functions of one shared signature, listed in a constant
 * table that the interpreter receives as a span. The functions first settle the types that need
 * their own result, such as Null, whole numbers or dates, and compute the rest as doubles.
 * Arguments outside a function's domain end in invalid(). Rounding to decimals and formatting are
 * left to NumberText.
 */
#include "conversion/script/NumberBuiltins.h"

#include "conversion/script/BuiltinArgs.h"
#include "conversion/script/NumberText.h"
#include "conversion/script/ScriptError.h"

#include <cmath>
#include <optional>

namespace zd::script {
namespace {

// What rounding of any kind gives for a value that is already whole: Null
// stays Null, Empty and a Boolean become the whole number they stand for,
// and whole numbers stay as they are typed. nullopt for any other value.
std::optional<Value> alreadyWhole(const Value& v)
{
    switch (v.type()) {
    case Type::Null: return Value::null();
    case Type::Empty: return Value::integer(0);
    case Type::Boolean: return Value::integer(v.rawBool() ? -1 : 0);
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return v;
    default: return std::nullopt;
    }
}

// Int and Fix keep whole numbers and dates as they are typed.
template <bool Floor>
Value wholePart(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    if (std::optional<Value> whole = alreadyWhole(v))
        return *whole;
    if (v.type() == Type::Date)
        return Value::date(Floor ? std::floor(v.rawDouble()) : std::trunc(v.rawDouble()));
    const double d = v.toDouble();
    const double r = Floor ? std::floor(d) : std::trunc(d);
    // Turns a negative zero into plain zero: Fix(-0.5) truncates to -0.0. Int and Fix differ only
    // below zero, where Int(-2.5) is -3 and Fix(-2.5) is -2.
    return Value::number(r == 0 ? 0.0 : r);
}

Value fnRound(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    const qint32 decimals = given(a, 1) ? a[1].toLong() : 0;
    // Checked before the shortcut for whole values, so a negative count of decimals is an error
    // even when there is nothing to round.
    if (decimals < 0)
        invalid();
    if (std::optional<Value> whole = alreadyWhole(v))
        return *whole;
    return Value::number(NumberText::round(v.toDouble(), decimals));
}

Value fnAbs(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    switch (v.type()) {
    case Type::Null: return Value::null();
    case Type::Empty: return Value::integer(0);
    // True stands for -1, so its absolute value is the Integer 1.
    case Type::Boolean: return Value::integer(v.rawBool() ? 1 : 0);
    case Type::Byte:
    case Type::Integer:
    // The value is widened to 64 bits first, because the magnitude of the lowest Long, 2147483648,
    // does not fit in 32.
    case Type::Long: return Value::whole(std::abs(qint64(v.rawInt())), v.type());
    case Type::Date: return Value::date(std::fabs(v.rawDouble()));
    default: return Value::number(std::fabs(v.toDouble()));
    }
}

Value fnSgn(BuiltinHost&, Args a)
{
    const double d = a[0].toDouble();
    return Value::integer(d < 0 ? -1 : d > 0 ? 1 : 0);
}

template <int Base>
Value radix(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    if (v.isNull())
        return Value::null();
    const qint32 n = v.toLong();
    const bool narrow = v.type() == Type::Integer || v.type() == Type::Byte || v.type() == Type::Boolean
        || v.type() == Type::Empty;
    // A negative value of a narrow type shows 16 bits, that of other types 32: Hex of the Integer
    // -1 is FFFF, of the Long -1 FFFFFFFF. Without the cut to 16 bits both would give the longer
    // text.
    const quint32 bits = narrow && n < 0 ? quint32(quint16(n)) : quint32(n);
    return Value::string(QString::number(bits, Base).toUpper());
}

Value fnSqr(BuiltinHost&, Args a)
{
    const double d = a[0].toDouble();
    if (d < 0)
        invalid();
    return Value::number(std::sqrt(d));
}

Value fnExp(BuiltinHost&, Args a)
{
    return Value::number(std::exp(a[0].toDouble()));
}

Value fnLog(BuiltinHost&, Args a)
{
    const double d = a[0].toDouble();
    // Zero is refused along with negative numbers, as its logarithm would be minus infinity.
    if (d <= 0)
        invalid();
    return Value::number(std::log(d));
}

template <double (*F)(double)>
Value math(BuiltinHost&, Args a)
{
    return Value::number(F(a[0].toDouble()));
}

// These wrappers give math one plain function from double to double each, whereas the names in std
// are overloaded.
double atnOf(double d) { return std::atan(d); }
double sinOf(double d) { return std::sin(d); }
double cosOf(double d) { return std::cos(d); }
double tanOf(double d) { return std::tan(d); }

// A Tristate argument: -1 True, 0 False, -2 (or left out) the default.
bool tristate(Args a, size_t i, bool fallback)
{
    if (!given(a, i))
        return fallback;
    const qint32 v = a[i].toLong();
    // Any number other than 0 and -2 counts as True, not just -1.
    return v == -2 ? fallback : v != 0;
}

Value formatted(Args a, double scale, const QString& suffix)
{
    const double v = Value::number(a[0].toDouble() * scale).rawDouble();
    qint32 decimals = given(a, 1) ? a[1].toLong() : -1;
    // Both -1 and a missing argument mean two decimals, so the range check below rejects negative
    // counts from -2 down.
    if (decimals == -1)
        decimals = 2;
    if (decimals < 0 || decimals > 99)
        invalid();
    return Value::string(NumberText::formatNumber(v, decimals, tristate(a, 2, true), tristate(a, 3, false),
                                                  tristate(a, 4, true))
                         + suffix);
}

Value fnFormatNumber(BuiltinHost&, Args a)
{
    return formatted(a, 1, QString());
}

Value fnFormatPercent(BuiltinHost&, Args a)
{
    // The factor is applied before rounding, so 0.256 becomes 25.60%.
    return formatted(a, 100, QStringLiteral("%"));
}

// The two numbers are the fewest and most arguments. They must agree with the indexes a function
// reads: formatted() looks as far as index 4, hence 5.
constexpr BuiltinDef kBuiltins[] = {
    {"Int", 1, 1, wholePart<true>},
    {"Fix", 1, 1, wholePart<false>},
    {"Round", 1, 2, fnRound},
    {"Abs", 1, 1, fnAbs},
    {"Sgn", 1, 1, fnSgn},
    {"Hex", 1, 1, radix<16>},
    {"Oct", 1, 1, radix<8>},
    {"Sqr", 1, 1, fnSqr},
    {"Exp", 1, 1, fnExp},
    {"Log", 1, 1, fnLog},
    {"Atn", 1, 1, math<atnOf>},
    {"Sin", 1, 1, math<sinOf>},
    {"Cos", 1, 1, math<cosOf>},
    {"Tan", 1, 1, math<tanOf>},
    {"FormatNumber", 1, 5, fnFormatNumber},
    {"FormatPercent", 1, 5, fnFormatPercent},
};

} // namespace

std::span<const BuiltinDef> numberBuiltins()
{
    return kBuiltins;
}

} // namespace zd::script
