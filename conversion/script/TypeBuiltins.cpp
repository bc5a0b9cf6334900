/*
 * Implements the script's conversion functions and its questions about a value's type, and offers
 * them as one table. The conversions lean on Value's own to... methods and wrap the result in the
 * wanted subtype, adding range checks where the subtype needs them. The tests look at the type tag
 * first and parse a text only when the answer depends on it.
 */
#include "conversion/script/TypeBuiltins.h"

#include "conversion/script/BuiltinArgs.h"
#include "conversion/script/DateText.h"
#include "conversion/script/NumberText.h"
#include "conversion/script/ScriptError.h"

#include <cmath>

namespace zd::script {
namespace {

Value fnCStr(BuiltinHost&, Args a)
{
    return a[0].isString() ? a[0] : Value::string(a[0].toText());
}

Value fnCInt(BuiltinHost&, Args a)
{
    return Value::integer(a[0].toInteger());
}

Value fnCLng(BuiltinHost&, Args a)
{
    return Value::longValue(a[0].toLong());
}

Value fnCDbl(BuiltinHost&, Args a)
{
    return Value::number(a[0].toDouble());
}

// Currency keeps four decimals; the value stays a Double here, as the
// interpreter has no Currency subtype.
Value fnCCur(BuiltinHost&, Args a)
{
    const double d = a[0].toDouble();
    // One test on the magnitude covers both signs, and it comes before the rounding.
    if (std::fabs(d) > 922337203685477.0)
        throw ScriptError::make(errc::Overflow);
    // For example, 1.23456 becomes 1.2346.
    return Value::number(NumberText::round(d, 4));
}

Value fnCByte(BuiltinHost&, Args a)
{
    // The value is made a whole number first and then checked, so 256 raises an overflow instead
    // of wrapping to 0.
    const qint32 v = a[0].toLong();
    if (v < 0 || v > 255)
        throw ScriptError::make(errc::Overflow);
    return Value::byte(v);
}

Value fnCBool(BuiltinHost&, Args a)
{
    return Value::boolean(a[0].toBool());
}

Value fnCDate(BuiltinHost&, Args a)
{
    return Value::date(a[0].toDate());
}

Value fnIsNumeric(BuiltinHost& host, Args a)
{
    // An object is judged by the value it resolves to. One without a pointer is kept as it is and
    // ends in the default branch as False, as do Null, dates and arrays.
    const Value v = a[0].isObject() && a[0].objectPtr() ? a[0].resolved() : a[0];
    switch (v.type()) {
    case Type::Empty:
    case Type::Boolean:
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::Double: return Value::boolean(true);
    case Type::String: {
        // Parsing reads the whole text, so it is charged by length first; the parsed number itself
        // is not used.
        host.work(v.rawString().size() * kCharWork);
        double d = 0;
        return Value::boolean(NumberText::parse(v.rawString(), &d));
    }
    default: return Value::boolean(false);
    }
}

// Builds a handler from one of Value's yes/no methods, so kindTest<&Value::isNull> returns
// a[0].isNull() as a Boolean.
template <bool (Value::*Is)() const>
Value kindTest(BuiltinHost&, Args a)
{
    return Value::boolean((a[0].*Is)());
}

Value fnIsDate(BuiltinHost& host, Args a)
{
    if (a[0].type() == Type::Date)
        return Value::boolean(true);
    host.work(a[0].isString() ? a[0].rawString().size() * kCharWork : 0);
    double d = 0;
    // Only a text is parsed. A plain number gives False, since it is neither a Date nor a text.
    return Value::boolean(a[0].isString() && DateText::parse(a[0].rawString(), &d));
}

// These are the codes VBScript documents for VarType, which scripts compare against as plain
// numbers, so they must not change. An array is the array flag plus the Variant code: 8192 + 12 =
// 8204.
int varType(const Value& v)
{
    switch (v.type()) {
    case Type::Empty: return 0;
    case Type::Null: return 1;
    case Type::Integer: return 2;
    case Type::Long: return 3;
    case Type::Double: return 5;
    case Type::Date: return 7;
    case Type::String: return 8;
    case Type::Object: return 9;
    case Type::Boolean: return 11;
    case Type::Byte: return 17;
    case Type::Array: return 8192 + 12;
    default: return 10;
    }
}

Value fnVarType(BuiltinHost&, Args a)
{
    return Value::integer(varType(a[0]));
}

Value fnTypeName(BuiltinHost&, Args a)
{
    const Value& v = a[0];
    switch (v.type()) {
    case Type::Empty: return Value::string(QStringLiteral("Empty"));
    case Type::Null: return Value::string(QStringLiteral("Null"));
    case Type::Boolean: return Value::string(QStringLiteral("Boolean"));
    case Type::Byte: return Value::string(QStringLiteral("Byte"));
    case Type::Integer: return Value::string(QStringLiteral("Integer"));
    case Type::Long: return Value::string(QStringLiteral("Long"));
    case Type::Double: return Value::string(QStringLiteral("Double"));
    case Type::Date: return Value::string(QStringLiteral("Date"));
    case Type::String: return Value::string(QStringLiteral("String"));
    case Type::Array: return Value::string(QStringLiteral("Variant()"));
    case Type::Object:
        // An object names its own type; a reference without an object is "Nothing".
        return Value::string(v.objectPtr() ? v.objectPtr()->typeName() : QStringLiteral("Nothing"));
    default: return Value::string(QStringLiteral("Error"));
    }
}

// CSng shares CDbl's handler, so its result keeps double precision and TypeName calls it "Double".
constexpr BuiltinDef kBuiltins[] = {
    {"CStr", 1, 1, fnCStr},
    {"CInt", 1, 1, fnCInt},
    {"CLng", 1, 1, fnCLng},
    {"CDbl", 1, 1, fnCDbl},
    {"CSng", 1, 1, fnCDbl},
    {"CByte", 1, 1, fnCByte},
    {"CCur", 1, 1, fnCCur},
    {"CBool", 1, 1, fnCBool},
    {"CDate", 1, 1, fnCDate},
    {"IsNumeric", 1, 1, fnIsNumeric},
    {"IsEmpty", 1, 1, kindTest<&Value::isEmpty>},
    {"IsNull", 1, 1, kindTest<&Value::isNull>},
    {"IsArray", 1, 1, kindTest<&Value::isArray>},
    {"IsObject", 1, 1, kindTest<&Value::isObject>},
    {"IsDate", 1, 1, fnIsDate},
    {"VarType", 1, 1, fnVarType},
    {"TypeName", 1, 1, fnTypeName},
};

} // namespace

std::span<const BuiltinDef> typeBuiltins()
{
    return kBuiltins;
}

} // namespace zd::script
