#pragma once
// The built-ins on numbers: whole parts and rounding, signs, radix texts,
// the mathematical functions, and numbers formatted as texts.
#include "conversion/script/Builtins.h"

#include <span>

namespace zd::script {

std::span<const BuiltinDef> numberBuiltins();

} // namespace zd::script
