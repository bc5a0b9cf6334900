#pragma once
// The built-ins that make an array and tell its bounds.
#include "conversion/script/Builtins.h"

#include <span>

namespace zd::script {

std::span<const BuiltinDef> arrayBuiltins();

} // namespace zd::script
