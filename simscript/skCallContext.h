// The context every call into a script carries, and the stack frame of each running method.
#pragma once

#include "simscript/skString.h"

class skCallFrame;
class skExecutable;
class skInterpreter;
class skValueTable;

class skCallContext {
 public:
  explicit skCallContext(skInterpreter* interpreter) : m_Interpreter(interpreter) {}

  skCallFrame* getTopFrame() const { return m_TopFrame; }
  skInterpreter* getInterpreter() const { return m_Interpreter; }

 private:
  friend class skCallFrame;
  skCallFrame* m_TopFrame = nullptr;
  skInterpreter* m_Interpreter;
};

// One running method. Constructing a frame pushes it on its context; destroying it pops it, so
// frames live on the native stack and nest strictly.
class skCallFrame {
 public:
  skCallFrame(const skString& location, skExecutable* self, skValueTable& locals,
              skCallContext& context)
      : m_Location(location), m_Context(context), m_Self(self), m_Locals(locals),
        m_Parent(context.m_TopFrame), m_Serial(++s_Serials) {
    context.m_TopFrame = this;
  }
  ~skCallFrame() { m_Context.m_TopFrame = m_Parent; }
  skCallFrame(const skCallFrame&) = delete;
  skCallFrame& operator=(const skCallFrame&) = delete;

  const skString& location() const { return m_Location; }
  int line() const { return m_Line; }
  void setLine(int line) { m_Line = line; }
  skCallContext& context() const { return m_Context; }
  skExecutable* self() const { return m_Self; }
  skValueTable& locals() const { return m_Locals; }
  skCallFrame* parent() const { return m_Parent; }
  // Unique for every frame of the process, so that a name can remember its local's slot per frame.
  unsigned long long serial() const { return m_Serial; }

 private:
  skString m_Location;
  int m_Line = 0;
  skCallContext& m_Context;
  skExecutable* m_Self;
  skValueTable& m_Locals;
  skCallFrame* m_Parent;
  unsigned long long m_Serial;
  static inline unsigned long long s_Serials = 0;
};
