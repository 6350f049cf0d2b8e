// Which parameters of a compiled method may receive a field's number instead of the field's object
// without the method being able to tell (see skCompiledMethod::numberParameters).
#pragma once

#include <cstdint>

#include "simscript/skCompiledMethod.h"

namespace skParameterUse {

// Bit i: parameter i (below 32) is read only as a number (by arithmetic, an ordered comparison or a
// move for them), never written, and every read of it comes before the first instruction that can
// change a tree or run other code, with no jump back over that instruction. Methods that run part
// of their text as parse trees have none.
uint32_t numberOnly(const skCompiledMethod& method);

}  // namespace skParameterUse
