#pragma once
// The built-ins on texts: their length, parts, searches, replacing,
// splitting and joining, case, and character codes.
#include "conversion/script/Builtins.h"

#include <span>

namespace zd::script {

std::span<const BuiltinDef> textBuiltins();

} // namespace zd::script
