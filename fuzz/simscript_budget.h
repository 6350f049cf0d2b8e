// A step hook that stops a script after a fixed number of statements and blocks, so fuzzed loops end.
#pragma once

#include "simscript/skInterpreter.h"

class FuzzStepBudget : public skStepHook {
 public:
  explicit FuzzStepBudget(int steps) : m_Left(steps) {}
  bool beforeStatement(skCallFrame&, int) override { return --m_Left > 0; }
  bool afterBlock(skCallFrame&) override { return --m_Left > 0; }
  bool onScriptError(skCallFrame*, const skException&) override { return true; }
  void breakpoint(skCallFrame*) override {}

 private:
  int m_Left;
};

// Trace text is dropped.
class FuzzTraceSink : public skTraceHook {
 public:
  void trace(const skString&) override {}
};
