/*
 * Makes arrays from argument lists and reports their bounds. UBound and LBound share one check of
 * the array and the dimension, so both raise the same errors, while lower bounds are 0 throughout.
 */
#include "conversion/script/ArrayBuiltins.h"

#include "conversion/script/BuiltinArgs.h"
#include "conversion/script/ScriptError.h"

namespace zd::script {
namespace {

Value fnArray(BuiltinHost& host, Args a)
{
    // Charged before the copy, so a spent budget stops the call before memory is reserved.
    host.work(qint64(a.size()) * kSlotWork);
    std::vector<Value> items;
    items.reserve(a.size());
    for (const Value& v : a) {
        if (v.isMissing())
            throw ScriptError::make(errc::WrongArgumentCount, QStringLiteral("Array"));
        items.push_back(v);
    }
    return Value::array(ArrayData::list(std::move(items)));
}

// Returns the 1-based dimension, 1 when omitted, so callers subtract 1 to index upper.
qint32 dimension(Args a)
{
    if (!a[0].isArray())
        throw ScriptError::make(errc::TypeMismatch);
    const qint32 dim = given(a, 1) ? a[1].toLong() : 1;
    if (dim < 1 || dim > qint32(a[0].arrayData()->upper.size()))
        throw ScriptError::make(errc::SubscriptOutOfRange);
    return dim;
}

Value fnUBound(BuiltinHost&, Args a)
{
    const qint32 dim = dimension(a);
    return Value::longValue(a[0].arrayData()->upper[size_t(dim) - 1]);
}

Value fnLBound(BuiltinHost&, Args a)
{
    // Called only for its errors; the result is not needed.
    dimension(a);
    return Value::longValue(0);
}

constexpr BuiltinDef kBuiltins[] = {
    {"Array", 0, -1, fnArray},
    {"UBound", 1, 2, fnUBound},
    {"LBound", 1, 2, fnLBound},
};

} // namespace

std::span<const BuiltinDef> arrayBuiltins()
{
    return kBuiltins;
}

} // namespace zd::script
