/*
 * Implements the interpreter's entry points: global variables, parsing of method and expression
 * texts, and running a parse tree in a fresh call frame, plus error reporting and its own
 * script-visible field and method. A method text goes through the parser to a tree, and
 * runParseTree builds that tree's slot layout once, tries once to compile it, takes slots from the
 * shared local stack, binds arguments, and runs either the compiled form or the statements. Errors
 * pass through the step hook, which may suppress parse and run-time errors but not stops. Runs
 * nest, and the outermost one records the native stack base that checkStack measures against.
 */
#include "simscript/skInterpreter.h"

#include <iostream>
#include <memory>

#include "simscript/skCompiledMethod.h"
#include "simscript/skMethodCompiler.h"
#include "simscript/skParseException.h"
#include "simscript/skParser.h"
#include "simscript/skRuntimeException.h"
#include "simscript/skTreeNodeObject.h"

namespace {

// Marks the native stack address where the outermost script run began, so that nested runs can
// measure how deep they are.
class RunScope {
 public:
  // Only the outermost run, when the count is still 0, records the base, so nested runs measure
  // their depth from where the first one began; the destructor lowers the count during exception
  // unwinding too.
  RunScope(uintptr_t& base, int& runs) : m_Runs(runs) {
    if (runs++ == 0) base = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  }
  ~RunScope() { --m_Runs; }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  int& m_Runs;
};

// A call's slots on the interpreter's stack of locals, given back when the call ends.
struct LocalSlots {
  // The destructor gives back exactly the slots that were pushed, even when the call throws, so
  // the shared local stack stays balanced; nested calls pop before their callers because scopes
  // end in reverse order.
  LocalSlots(skLocalStack& stack, unsigned count) : stack(stack), count(count), slots(stack.push(count)) {}
  ~LocalSlots() { stack.pop(slots, count); }
  LocalSlots(const LocalSlots&) = delete;
  LocalSlots& operator=(const LocalSlots&) = delete;

  skLocalStack& stack;
  unsigned count;
  skLocalSlot* slots;
};

}  // namespace

// Scripts reach the interpreter's own field and method through the global "Interpreter", and
// m_NullValue refers to m_NullObject from the start.
skInterpreter::skInterpreter() {
  m_SpareIterators.reserve(SpareIteratorsKept);
  addGlobal("Interpreter", skValue(this, false));
  m_NullValue.assignObject(&m_NullObject, false);
}

skInterpreter::~skInterpreter() = default;

void skInterpreter::addGlobal(const skString& name, const skValue& value) {
  // Replacing the value in place keeps every pointer that name nodes hold valid, so the stamp
  // stays the same; only inserting or removing a global renews it.
  if (skValue* found = m_Globals.value(name)) {
    *found = value;  // the value stays where it is
    return;
  }
  m_Globals.insertEntry(name, new skValue(value));
  // The stamp comes from a process-wide counter, so no two interpreters share one, and a node that
  // holds a lookup from one interpreter looks up again in another.
  m_GlobalsStamp = ++s_GlobalsStamps;
}

void skInterpreter::removeGlobal(const skString& name) {
  m_Globals.del(name);
  // The stamp is renewed even when the name was absent, which only costs name nodes a fresh
  // lookup.
  m_GlobalsStamp = ++s_GlobalsStamps;
}

skValue* skInterpreter::globalNamed(const skString& name, const skNameNode* node) {
  // Only plain name nodes hold their lookup; other kinds, or a missing node, search by text every
  // time.
  if (node == nullptr || node->kind() != skNameNode::Plain) return m_Globals.value(name);
  // A held lookup may be null, meaning no such global, until the stamp changes; for example, after
  // addGlobal("x") a node that held null for x looks again and finds it.
  if (node->globalStamp() != m_GlobalsStamp) node->keepGlobal(m_GlobalsStamp, m_Globals.value(name));
  return node->keptGlobal();
}

bool skInterpreter::findGlobal(const skString& name, skValue& value) const {
  skValue* found = m_Globals.value(name);
  if (found == nullptr) return false;
  value = *found;
  return true;
}

void skInterpreter::addLocal(skValueTable& locals, const skString& name, const skValue& value) {
  if (skValue* found = locals.value(name))
    *found = value;
  else
    locals.insertEntry(name, new skValue(value));
}

void skInterpreter::throwParseErrors(const skParser& parser, skCallContext& context) {
  skParseException error(parser.errors());
  // When the step hook suppresses the error, this returns, and the parse functions then hand back
  // a null tree, so their callers must accept null.
  if (m_StepHook != nullptr && !m_StepHook->onScriptError(context.getTopFrame(), error)) return;
  throw error;
}

skMethodDefinitionNode* skInterpreter::parseMethod(const skString& location, const skString& code,
                                                   skCallContext& context) {
  skParser parser(code, location);
  skMethodDefinitionNode* tree = parser.parseMethod();
  if (tree == nullptr) throwParseErrors(parser, context);
  return tree;
}

skExpressionNode* skInterpreter::parseExpression(const skString& location, const skString& code,
                                                 skCallContext& context) {
  skParser parser(code, location);
  skExpressionNode* tree = parser.parseExpression();
  if (tree == nullptr) throwParseErrors(parser, context);
  return tree;
}

skMethodDefinitionNode* skInterpreter::compileMethod(const skString& location,
                                                     const skStringList& params,
                                                     const skString& code, skCallContext& context) {
  skParser parser(code, location);
  parser.shareNames(params);
  skMethodDefinitionNode* tree = parser.parseMethod();
  if (tree == nullptr) {
    throwParseErrors(parser, context);
    return nullptr;
  }
  // The parsed parameter list is replaced by the given names, so their order alone decides which
  // argument each one receives.
  delete tree->params;
  tree->params = new skNamePathNode(0);
  for (unsigned i = 0; i < params.entries(); ++i)
    tree->params->addId(new skNameNode(0, params[i], nullptr, nullptr));
  return tree;
}

void skInterpreter::runMethodText(const skString& location, skExecutable* object,
                                  const skStringList& params, const skString& code,
                                  const skArgumentList& args, skValue& result,
                                  skMethodDefinitionNode** treeOut, skCallContext& context) {
  // Cleared first, so a failed or suppressed parse, or an error in the run, leaves *treeOut null.
  if (treeOut != nullptr) *treeOut = nullptr;
  // The tree is freed if the run throws; it is released to the caller only after a run that
  // returned normally.
  std::unique_ptr<skMethodDefinitionNode> tree(compileMethod(location, params, code, context));
  if (!tree) return;
  runParseTree(location, object, tree.get(), args, result, context);
  if (treeOut != nullptr) *treeOut = tree.release();
}

void skInterpreter::runMethodText(const skString& location, skExecutable* object,
                                  const skString& code, const skArgumentList& args,
                                  skValue& result, skCallContext& context) {
  std::unique_ptr<skMethodDefinitionNode> tree(parseMethod(location, code, context));
  if (tree) runParseTree(location, object, tree.get(), args, result, context);
}

void skInterpreter::runParseTree(const skString& location, skExecutable* object,
                                 skMethodDefinitionNode* tree, const skArgumentList& args,
                                 skValue& result, skCallContext& context) {
  RunScope run(m_StackBase, m_Runs);
  // The layout is built on the tree's first run and reused by every later one.
  if (!tree->layout) tree->layout = std::make_unique<skLocalLayout>(*tree);
  // Compiling is tried once per tree; compileTried records the attempt, so a tree the compiler
  // could not handle (null) is walked without trying again.
  if (m_RunCompiled && !tree->compileTried) {
    tree->compiled = skMethodCompiler::compile(*tree, tree->layout->slotCount());
    tree->compileTried = true;
  }
  // With compiled running turned off, any compiled form is ignored and the tree is walked.
  skCompiledMethod* compiled = m_RunCompiled ? tree->compiled.get() : nullptr;
  // The compiled form carries its own slot count, which is used instead of the layout's when that
  // form runs.
  LocalSlots slots(m_Locals, compiled != nullptr ? compiled->slotCount : tree->layout->slotCount());
  skCallFrame frame(location, object, tree->layout.get(), slots.slots, context);
  // Checked once the frame exists, so the error carries its location, and before any argument is
  // bound.
  checkStack(frame);
  if (tree->params != nullptr) {
    unsigned count = tree->params->numIds();
    // Surplus arguments are ignored and unmatched parameters keep their fresh slots; for example,
    // 3 parameters and 2 arguments set only the first two.
    if (count > args.entries()) count = args.entries();
    for (unsigned i = 0; i < count; ++i) frame.setLocal(tree->params->idAt(i)->slot(), args[i]);
  }
  if (compiled != nullptr)
    runCompiled(frame, *compiled, result);
  else
    runStatements(frame, tree->stats, result);
}

void skInterpreter::evaluateText(const skString& location, skExecutable* object,
                                 const skString& code, skValueTable& locals, skValue& result,
                                 skCallContext& context) {
  std::unique_ptr<skExpressionNode> tree(parseExpression(location, code, context));
  if (!tree) return;
  RunScope run(m_StackBase, m_Runs);
  // This frame has no slot layout; locals come by name from the caller's table.
  skCallFrame frame(location, object, locals, context);
  skValue value;
  evaluate(frame, tree.get(), value);
  // Written only after evaluation completes, so an error leaves result unchanged.
  result = value;
}

void skInterpreter::raiseRuntimeError(skCallFrame& frame, const skString& message) {
  skRuntimeException error(frame.location(), frame.line(), message);
  // A suppressed error returns normally, so callers must be ready to carry on after this call.
  if (m_StepHook != nullptr && !m_StepHook->onScriptError(&frame, error)) return;
  throw error;
}

void skInterpreter::raiseRuntimeError(skCallFrame& frame, const char* message) {
  raiseRuntimeError(frame, skString(message));
}

void skInterpreter::stopScript(skCallFrame& frame, const char* message) {
  skRuntimeException error(frame.location(), frame.line(), message);
  // The hook is told, but its answer is ignored: these errors always throw.
  if (m_StepHook != nullptr) m_StepHook->onScriptError(&frame, error);
  throw error;
}

// Going on would overflow the stack.
void skInterpreter::stackTooDeep(skCallFrame& frame) { stopScript(frame, "Script nesting too deep\n"); }

void skCallContext::beginOutermostCall() {
  // The count at the start of the outermost call becomes the baseline that later requests are
  // compared with; without an interpreter it is 0.
  m_InterruptAt = m_Interpreter != nullptr ? m_Interpreter->interruptRequests() : 0;
}

// The program is ending; the script must not keep it from doing so.
void skInterpreter::interrupted(skCallFrame& frame) { stopScript(frame, "Script interrupted"); }

void skInterpreter::trace(const skString& text) {
  // A trace hook replaces standard output entirely.
  if (m_TraceHook != nullptr) {
    m_TraceHook->trace(text);
    return;
  }
  std::cout << text << std::flush;
}

bool skInterpreter::setField(const skString& name, const skString& attribute, const skValue& value) {
  if (name == "tracing") {
    // Any value is accepted and converted with asBool.
    m_Tracing = value.asBool();
    return true;
  }
  // "debugBreak" asks for a debugger; without one attached it is ignored and reported unhandled.
  return skExecutable::setField(name, attribute, value);
}

bool skInterpreter::getField(const skString& name, const skString& attribute, skValue& value) {
  if (name == "tracing") {
    value = m_Tracing;
    return true;
  }
  return skExecutable::getField(name, attribute, value);
}

bool skInterpreter::callMethod(const skString& name, const skArgumentList& args, skValue& result,
                               skCallContext& context) {
  if (name == "breakpoint") {
    // Handled even without a step hook, so a script's call never fails; any arguments are ignored.
    if (m_StepHook != nullptr) m_StepHook->breakpoint(context.getTopFrame());
    return true;
  }
  return skExecutable::callMethod(name, args, result, context);
}

// "tracing" is the only field listed, matching getField and setField.
void skInterpreter::listFields(skValueTable& table) { table.insertEntry("tracing", new skValue(m_Tracing)); }
