#pragma once
// Binds every name of a parsed script to what it stands for: a local or
// global variable's slot, a constant's value, a procedure or a built-in.
// Doing it once before the first call spares the evaluator any lookup by
// name. Variables a script uses without Dim become variables of the scope
// that uses them, as in VBScript.
#include "conversion/script/SyntaxTree.h"

namespace zd::script {

class Resolver {
public:
    // Throws CompileError.
    static void resolve(Module& module);
};

} // namespace zd::script
