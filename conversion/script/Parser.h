#pragma once
// Builds the syntax tree of a script from its tokens.
#include "conversion/script/SyntaxTree.h"

#include <memory>

namespace zd::script {

class Parser {
public:
    // Throws CompileError with the line of the fault.
    static std::unique_ptr<Module> parse(const QString& source);
};

} // namespace zd::script
