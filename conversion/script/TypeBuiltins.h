#pragma once
// The built-ins that convert a value to a subtype (CStr, CInt, CDate...)
// and those that tell what a value is (IsNumeric, VarType, TypeName...).
#include "conversion/script/Builtins.h"

#include <span>

namespace zd::script {

std::span<const BuiltinDef> typeBuiltins();

} // namespace zd::script
