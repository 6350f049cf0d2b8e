// Builds the compiled form of a method from its parse tree (see skCompiledMethod.h).
#pragma once

#include <memory>

#include "simscript/skCompiledMethod.h"

class skMethodDefinitionNode;

namespace skMethodCompiler {

// The tree's locals must be numbered (its skLocalLayout made). Null when the method needs more
// slots than a compiled frame can address; it then runs as a parse tree.
std::unique_ptr<skCompiledMethod> compile(skMethodDefinitionNode& tree, unsigned localCount);

}  // namespace skMethodCompiler
