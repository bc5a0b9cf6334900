#pragma once
// The built-ins that would reach outside the interpreter: MsgBox and
// InputBox write a line to the host's log instead of asking anyone, Err is
// the host's error object, and object creation, Execute, Eval and the like
// raise "Permission denied".
#include "conversion/script/Builtins.h"

#include <span>

namespace zd::script {

std::span<const BuiltinDef> sandboxBuiltins();

} // namespace zd::script
