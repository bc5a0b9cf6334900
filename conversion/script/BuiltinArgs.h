#pragma once
// What every family of built-ins reads its arguments with.
#include "conversion/script/Builtins.h"
#include "conversion/script/ScriptError.h"

#include <span>

namespace zd::script {

using Args = std::span<const Value>;

[[noreturn]] inline void invalid()
{
    throw ScriptError::make(errc::InvalidCall);
}

// Whether the call gave argument i: one left out between commas is missing.
inline bool given(Args a, size_t i)
{
    return i < a.size() && !a[i].isMissing();
}

} // namespace zd::script
