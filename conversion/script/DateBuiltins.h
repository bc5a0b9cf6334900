#pragma once
// The built-ins on dates and times: the clock, parts of a date, dates
// made, added and compared, names of months and weekdays, and dates
// formatted as texts.
#include "conversion/script/Builtins.h"

#include <span>

namespace zd::script {

std::span<const BuiltinDef> dateBuiltins();

} // namespace zd::script
