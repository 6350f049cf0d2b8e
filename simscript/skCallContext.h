// The context every call into a script carries, and the stack frame of each running method.
#pragma once

#include <csignal>
#include <memory>

#include "simscript/skLocals.h"
#include "simscript/skString.h"
#include "simscript/skValueTable.h"

class skCallFrame;
class skExecutable;
class skInterpreter;

class skCallContext {
 public:
  explicit skCallContext(skInterpreter* interpreter) : m_Interpreter(interpreter) {}

  skCallFrame* getTopFrame() const { return m_TopFrame; }
  skInterpreter* getInterpreter() const { return m_Interpreter; }
  // The interpreter's interrupt count when the outermost running call began: only a request made
  // while a call runs stops it.
  std::sig_atomic_t interruptAt() const { return m_InterruptAt; }

 private:
  friend class skCallFrame;
  void beginOutermostCall();
  skCallFrame* m_TopFrame = nullptr;
  skInterpreter* m_Interpreter;
  std::sig_atomic_t m_InterruptAt = 0;
};

// One running method. Constructing a frame pushes it on its context; destroying it pops it, so
// frames live on the native stack and nest strictly.
//
// A method's locals are slots numbered by its layout (skLocals.h); a name the layout does not know
// (reached only through an indirect name) is kept by name. A frame made over a table of locals keeps
// every local there by name.
class skCallFrame {
 public:
  skCallFrame(const skString& location, skExecutable* self, const skLocalLayout* layout, skLocalSlot* slots,
              skCallContext& context)
      : m_Location(location), m_Context(context), m_Self(self), m_Layout(layout), m_Slots(slots),
        m_Parent(context.m_TopFrame) {
    if (m_Parent == nullptr) context.beginOutermostCall();
    context.m_TopFrame = this;
  }
  skCallFrame(const skString& location, skExecutable* self, skValueTable& locals, skCallContext& context)
      : m_Location(location), m_Context(context), m_Self(self), m_Named(&locals), m_Parent(context.m_TopFrame) {
    if (m_Parent == nullptr) context.beginOutermostCall();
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
  skCallFrame* parent() const { return m_Parent; }

  // The local in a slot of this frame's method, null while the method has not set it.
  skValue* local(int slot) const {
    skLocalSlot& entry = m_Slots[slot];
    return entry.set ? &entry.value : nullptr;
  }
  // Sets the local in a slot; the slot stays where it is until the frame ends.
  skValue& setLocal(int slot, const skValue& value) {
    skLocalSlot& entry = m_Slots[slot];
    entry.value = value;
    entry.set = true;
    return entry.value;
  }
  // The local in a slot, marked set, for the caller to write.
  skValue& localSlot(int slot) {
    skLocalSlot& entry = m_Slots[slot];
    entry.set = true;
    return entry.value;
  }
  // The frame's slots: its method's locals, then the temporaries of its compiled form.
  skLocalSlot* slots() const { return m_Slots; }
  // The same by name, for names found only while the method runs.
  skValue* findLocal(const skString& name) const;
  skValue& setLocal(const skString& name, const skValue& value);

 private:
  const skString& m_Location;  // held by the caller for as long as the frame lives
  int m_Line = 0;
  skCallContext& m_Context;
  skExecutable* m_Self;
  const skLocalLayout* m_Layout = nullptr;
  skLocalSlot* m_Slots = nullptr;
  skValueTable* m_Named = nullptr;
  std::unique_ptr<skValueTable> m_OwnNamed;
  skCallFrame* m_Parent;
};
