// Arithmetic and comparisons on plain numbers, shared by the tree walker and the compiled form.
#pragma once

#include "simscript/skParseNode.h"

namespace skArithmetic {

using Number = skPlainNumber;

// Two's-complement wrap-around for the int operators, without signed overflow.
inline int wrap(unsigned value) { return static_cast<int>(value); }

inline Number makeInt(int i) {
  Number n{Number::Int, {}};
  n.i = i;
  return n;
}

inline Number makeFloat(float f) {
  Number n{Number::Float, {}};
  n.f = f;
  return n;
}

inline Number makeBool(bool b) {
  Number n{Number::Bool, {}};
  n.b = b;
  return n;
}

inline float floatOf(Number n) {
  switch (n.tag) {
    case Number::Int: return static_cast<float>(n.i);
    case Number::Float: return n.f;
    default: return n.b ? 1.0f : 0.0f;
  }
}

// The operators that cannot fail (op is the operator's node type). Two ints give int arithmetic
// (wrapping) and int comparisons; anything else is done on floats.
inline Number plain(int op, Number left, Number right) {
  if (left.tag == Number::Int && right.tag == Number::Int) {
    const int a = left.i;
    const int b = right.i;
    const unsigned ua = static_cast<unsigned>(a);
    const unsigned ub = static_cast<unsigned>(b);
    switch (op) {
      case s_Plus: return makeInt(wrap(ua + ub));
      case s_Subtract: return makeInt(wrap(ua - ub));
      case s_Mult: return makeInt(wrap(ua * ub));
      case s_Less: return makeBool(a < b);
      case s_More: return makeBool(a > b);
      case s_LessEqual: return makeBool(a <= b);
      default: return makeBool(a >= b);  // s_MoreEqual
    }
  }
  const float a = floatOf(left);
  const float b = floatOf(right);
  switch (op) {
    case s_Plus: return makeFloat(a + b);
    case s_Subtract: return makeFloat(a - b);
    case s_Mult: return makeFloat(a * b);
    case s_Less: return makeBool(a < b);
    case s_More: return makeBool(a > b);
    case s_LessEqual: return makeBool(a <= b);
    default: return makeBool(a >= b);  // s_MoreEqual
  }
}

}  // namespace skArithmetic
