// The interpreter: global variables, compiling and running methods, and the evaluator.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "simscript/skCallContext.h"
#include "simscript/skExecutable.h"
#include "simscript/skLoopFrames.h"
#include "simscript/skParseNode.h"
#include "simscript/skValueTable.h"

class skCompiledMethod;
class skException;
class skTreeNodeIterator;

// The object behind the script name "null".
class skNullObject : public skExecutable {};

// Receives trace text instead of standard output.
class skTraceHook {
 public:
  virtual ~skTraceHook() = default;
  virtual void trace(const skString& text) = 0;
};

// Debugging hooks; false from the first two stops the running method, false from onScriptError
// suppresses the error.
class skStepHook {
 public:
  virtual ~skStepHook() = default;
  virtual bool beforeStatement(skCallFrame& frame, int statementType) = 0;
  virtual bool afterBlock(skCallFrame& frame) = 0;
  virtual bool onScriptError(skCallFrame* frame, const skException& error) = 0;
  virtual void breakpoint(skCallFrame* frame) = 0;
};

using skStringList = skValueList<skString>;

class skInterpreter : public skExecutable {
 public:
  skInterpreter();
  ~skInterpreter() override;

  void addGlobal(const skString& name, const skValue& value);
  void removeGlobal(const skString& name);
  bool findGlobal(const skString& name, skValue& value) const;
  const skValueTable& getGlobals() const { return m_Globals; }
  void addLocal(skValueTable& locals, const skString& name, const skValue& value);

  // Compiling; a text that does not compile throws skParseException.
  skMethodDefinitionNode* parseMethod(const skString& location, const skString& code,
                                      skCallContext& context);
  skExpressionNode* parseExpression(const skString& location, const skString& code,
                                    skCallContext& context);
  // The tree's parameters become exactly the given names.
  skMethodDefinitionNode* compileMethod(const skString& location, const skStringList& params,
                                        const skString& code, skCallContext& context);

  // Compiles and runs a method text for an object; the tree goes to *treeOut when one is given
  // (the caller owns it then), else it is deleted.
  void runMethodText(const skString& location, skExecutable* object, const skStringList& params,
                     const skString& code, const skArgumentList& args, skValue& result,
                     skMethodDefinitionNode** treeOut, skCallContext& context);
  void runMethodText(const skString& location, skExecutable* object, const skString& code,
                     const skArgumentList& args, skValue& result, skCallContext& context);
  void runParseTree(const skString& location, skExecutable* object, skMethodDefinitionNode* tree,
                    const skArgumentList& args, skValue& result, skCallContext& context);
  void evaluateText(const skString& location, skExecutable* object, const skString& code,
                    skValueTable& locals, skValue& result, skCallContext& context);

  // The embedding program's count of stop requests, such as one its signal handling raises: a
  // call during which the count changes stops at its next block (every loop pass and every method
  // call runs one) with the run-time error "Script interrupted", which a step hook cannot wave
  // through. A call that began after a request is not stopped by it, only by a later one. Null:
  // scripts are never interrupted.
  void setInterruptRequests(const volatile std::sig_atomic_t* requests) {
    m_InterruptRequests = requests != nullptr ? requests : &s_NeverInterrupted;
  }
  std::sig_atomic_t interruptRequests() const { return *m_InterruptRequests; }

  // Methods run in their compiled form (the default) or by walking their parse trees; both give the
  // same results, errors, traces and step-hook calls. A method keeps the form it first ran in.
  void setRunCompiled(bool on) { m_RunCompiled = on; }

  void raiseRuntimeError(skCallFrame& frame, const skString& message);
  void raiseRuntimeError(skCallFrame& frame, const char* message);

  void trace(const skString& text);
  void trace(const char* text) { trace(skString(text)); }
  void setTraceHook(skTraceHook* hook) { m_TraceHook = hook; }
  void setStepHook(skStepHook* hook) { m_StepHook = hook; }
  bool tracing() const { return m_Tracing; }
  void setTracing(bool on) { m_Tracing = on; }
  skNullObject* nullObject() { return &m_NullObject; }

  // As a script object: the field "tracing", the method "breakpoint".
  bool setField(const skString& name, const skString& attribute, const skValue& value) override;
  bool getField(const skString& name, const skString& attribute, skValue& value) override;
  bool callMethod(const skString& name, const skArgumentList& args, skValue& result,
                  skCallContext& context) override;
  void listFields(skValueTable& table) override;

  using Number = skPlainNumber;

  // Native stack that nested script calls and expressions may use before they are stopped with a
  // run-time error instead of overflowing the stack.
  static constexpr unsigned long StackBudget = 1024 * 1024;

 private:
  // Statement outcomes.
  enum { Normal = 0, Stop = 1, Broke = 2 };

  friend class skCompiledRun;
  friend class skLoopCallScope;
  friend class skIteratorScope;
  void runCompiled(skCallFrame& frame, skCompiledMethod& method, skValue& result);

  int runStatements(skCallFrame& frame, skStatementListNode* stats, skValue& result);
  int runStatement(skCallFrame& frame, skStatementNode* stat, skValue& result);
  bool condition(skCallFrame& frame, skExpressionNode* expr);
  int runIf(skCallFrame& frame, skIfStatementNode* node, skValue& result);
  int runWhile(skCallFrame& frame, skWhileStatementNode* node, skValue& result);
  int runSwitch(skCallFrame& frame, skSwitchStatementNode* node, skValue& result);
  int runForEach(skCallFrame& frame, skForEachStatementNode* node, skValue& result);
  int runFor(skCallFrame& frame, skForStatementNode* node, skValue& result);
  int runReturn(skCallFrame& frame, skReturnStatementNode* node, skValue& result);
  void runAssign(skCallFrame& frame, skAssignStatementNode* node);
  void assign(skCallFrame& frame, skAssignStatementNode* node, const skValue& value);
  bool isNumericToLocal(skAssignStatementNode* node);
  // Whether self refused the target of the statement as a field and still gives the same fields stamp.
  static bool fieldRefused(const skAssignStatementNode* node, skExecutable* self) {
    return node->refusedBy == self && node->refusedAtStamp != 0 && node->refusedAtStamp == self->fieldsStamp();
  }
  bool offerOwnField(skAssignStatementNode* node, skExecutable* self, const skString& name, const skValue& value);
  static void storeNumber(Number number, skValue& out);
  bool setOwnField(skAssignStatementNode* node, skExecutable* self, const skString& name,
                   const skValue& value);
  void runCallStatement(skCallFrame& frame, skCallStatementNode* node, skValue& result);

  void evaluate(skCallFrame& frame, skExpressionNode* node, skValue& out);
  void evaluatePath(skCallFrame& frame, skNamePathNode* path, skValue& out);
  // An operand's value; literals and locals are read in place, anything else is evaluated into
  // scratch.
  const skValue& operand(skCallFrame& frame, skExpressionNode* node, std::optional<skValue>& scratch);
  void evaluateOperator(skCallFrame& frame, skOperatorNode* node, skValue& out);
  void collectConcat(skCallFrame& frame, skExpressionNode* node, std::vector<skString>& parts);
  // Arithmetic and comparisons on plain numbers, shared by the general path and the numeric one.
  Number arithmetic(skCallFrame& frame, int op, Number left, Number right);
  Number division(skCallFrame& frame, int op, Number left, Number right);
  // Arithmetic subtrees whose leaves are numeric literals or locals holding numbers are computed
  // without making values. hasNumericShape decides the shape once per node; computeNumber gives up,
  // with no side effect left behind, when a name is not a local holding a number, so that the
  // general path can take over.
  bool hasNumericShape(skOperatorNode* node);
  bool computeNumber(skCallFrame& frame, const skOperatorNode* node, Number& result);
  // node, when given, is the parse node of the name, which remembers where its local lives.
  void evaluateName(skCallFrame& frame, const skString& name, skNameNode::Kind kind,
                    skExpressionNode* index, const skString& attribute, skValue& out,
                    const skNameNode* node = nullptr);
  void followPath(skCallFrame& frame, skNamePathNode* path, skValue& out);
  void callObjectMethod(skCallFrame& frame, skExecutableInterface* object, const skString& methodName,
                        skExpressionNode* index, const skString& attribute,
                        skExpressionListNode* argNodes, skValue& result);
  void applyIndexOrAttribute(skCallFrame& frame, skValue& value, skExpressionNode* index,
                             const skString& attribute);

  bool getFieldValue(skCallFrame& frame, const skValue& object, const skString& name,
                     const skString& attribute, skValue& out);
  bool setFieldValue(skCallFrame& frame, const skValue& object, const skString& name,
                     const skString& attribute, const skValue& value);
  void getArrayElement(skCallFrame& frame, const skValue& object, skExpressionNode* index,
                       const skString& attribute, skValue& out);
  void setArrayElement(skCallFrame& frame, const skValue& object, skExpressionNode* index,
                       const skString& attribute, const skValue& value);
  bool getFieldElement(skCallFrame& frame, const skValue& object, const skString& name,
                       skExpressionNode* index, const skString& attribute, skValue& out);

  // The name itself, or for an "@" name what it resolves to, kept in scratch.
  const skString& resolveName(skCallFrame& frame, const skNameNode* name, skString& scratch) {
    if (name->kind() != skNameNode::Indirect) return name->id;
    scratch = resolveName(frame, name->id);
    return scratch;
  }
  skString resolveName(skCallFrame& frame, const skString& name);
  skExecutable* selfOf(skCallFrame& frame) {
    return frame.self() != nullptr ? frame.self() : &m_NullObject;
  }
  void checkStack(skCallFrame& frame) {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (m_StackBase > here && m_StackBase - here + m_LoopFrames.chargedBytes() > StackBudget) stackTooDeep(frame);
  }
  // How many calls may be running inside dispatch loops (skLoopFrames) before a call that a loop
  // whose calls see the stack at `here` starts passes the budget as checkStack measures it there.
  uint32_t loopDepthLimit(uintptr_t here) const {
    if (m_StackBase <= here) return UINT32_MAX;
    const uintptr_t used = m_StackBase - here;
    return used > StackBudget ? 0 : static_cast<uint32_t>((StackBudget - used) / skLoopFrames::BytesPerCall);
  }
  [[noreturn]] void stackTooDeep(skCallFrame& frame);
  [[noreturn]] void interrupted(skCallFrame& frame);
  // Errors that stop the script whatever a step hook answers.
  [[noreturn]] void stopScript(skCallFrame& frame, const char* message);
  // A name node that has a slot is looked up by its slot; any other name by its text.
  static skValue* findLocal(skCallFrame& frame, const skNameNode* node, const skString& name) {
    if (node != nullptr && node->slot() >= 0) return frame.local(node->slot());
    return frame.findLocal(name);
  }
  void throwParseErrors(const class skParser& parser, skCallContext& context);

  // An empty name or attribute that callers can pass without making a string each time.
  static inline const skString s_NoText;

  skValueTable m_Globals;
  // Renewed with a number unique in the process whenever a global is added or removed, so a name
  // node can keep where its global is (or that there is none) until then.
  unsigned long long m_GlobalsStamp = ++s_GlobalsStamps;
  static inline unsigned long long s_GlobalsStamps = 0;
  skValue* globalNamed(const skString& name, const skNameNode* node);
  bool m_Tracing = false;
  skTraceHook* m_TraceHook = nullptr;
  skStepHook* m_StepHook = nullptr;
  skNullObject m_NullObject;
  skLocalStack m_Locals;
  // Script calls running inside their caller's dispatch loop; they count against the stack budget.
  skLoopFrames m_LoopFrames{StackBudget};
  static constexpr std::sig_atomic_t s_NeverInterrupted = 0;
  const volatile std::sig_atomic_t* m_InterruptRequests = &s_NeverInterrupted;
  // Object values of null and of the latest self, handed out again instead of made per use.
  skValue m_NullValue;
  skValue m_SelfValue;
  const skValue& selfValue(skExecutable* self) {
    if (m_SelfValue.obj() != self) m_SelfValue.assignObject(self, false);
    return m_SelfValue;
  }
  bool m_RunCompiled = true;
  // The iterators of the running compiled for-each loops, innermost last. One over a plain tree-node
  // object (tree: the same iterator) is kept when its loop ends, for the next such loop to start over.
  struct ForEachIterator {
    std::unique_ptr<skExecutableIterator> iterator;
    skTreeNodeIterator* tree;
  };
  std::vector<ForEachIterator> m_Iterators;
  std::vector<std::unique_ptr<skExecutableIterator>> m_SpareIterators;  // each a skTreeNodeIterator
  static constexpr size_t SpareIteratorsKept = 16;                      // its capacity
  // Argument lists reused by calls nesting to the same depth, so a call allocates none.
  std::vector<std::unique_ptr<skArgumentList>> m_ArgumentLists;
  unsigned m_ArgumentDepth = 0;
  friend class skArgumentScope;
  // Stack address where the outermost running script began, and how many runs are nested.
  uintptr_t m_StackBase = 0;
  int m_Runs = 0;
};
