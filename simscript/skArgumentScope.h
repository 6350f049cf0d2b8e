// The argument list of one script call, taken from the lists the interpreter keeps per call depth
// and emptied afterwards, so that a call allocates none once its depth has been reached before.
#pragma once

#include <memory>

#include "simscript/skInterpreter.h"

class skArgumentScope {
 public:
  explicit skArgumentScope(skInterpreter& interpreter) : m_Interpreter(interpreter), list(take(interpreter)) {}
  ~skArgumentScope() {
    list.removeAll();
    --m_Interpreter.m_ArgumentDepth;
  }
  skArgumentScope(const skArgumentScope&) = delete;
  skArgumentScope& operator=(const skArgumentScope&) = delete;

 private:
  static skArgumentList& take(skInterpreter& interpreter) {
    auto& lists = interpreter.m_ArgumentLists;
    if (interpreter.m_ArgumentDepth == lists.size()) lists.push_back(std::make_unique<skArgumentList>());
    return *lists[interpreter.m_ArgumentDepth++];
  }

  skInterpreter& m_Interpreter;

 public:
  skArgumentList& list;
};
