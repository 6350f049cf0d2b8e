// Runs the compiled form of a method (skCompiledMethod.h) in its call frame. Every instruction does
// what the tree walker does for the construct it came from, in the same order: the same lookups,
// object calls, errors (with what a declined error leaves behind), lines, traces and hook calls.
#include <csignal>
#include <cstring>
#include <new>
#include <vector>

#include "simscript/skArgumentScope.h"
#include "simscript/skArithmetic.h"
#include "simscript/skCompiledMethod.h"
#include "simscript/skInterpreter.h"
#include "simscript/skNumber.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeIterator.h"
#include "simscript/skTreeNodeObject.h"

// Handlers are forced inline into the dispatch loop only when optimising: unoptimised, the loop's
// stack frame would grow to all of them together, and every script call nests one.
#ifdef __OPTIMIZE__
#define SK_INLINE [[gnu::always_inline]] inline
#else
#define SK_INLINE inline
#endif

namespace {

using namespace skOperand;
using Number = skArithmetic::Number;
using skArithmetic::makeFloat;
using skArithmetic::makeInt;
using skArithmetic::wrap;

const skString noText;

bool keeps(const skInstruction* in) { return (in->flags & skInstruction::KeepOnDecline) != 0; }

// The operators that cannot fail: two ints stay ints, otherwise both sides are read as floats, the
// left one first.
template <int Op>
SK_INLINE void plainOperator(const skValue& left, const skValue& right, skValue& out) {
  if (left.type() == skValue::T_Int && right.type() == skValue::T_Int) {
    const int a = left.asInt();
    const int b = right.asInt();
    const unsigned ua = static_cast<unsigned>(a);
    const unsigned ub = static_cast<unsigned>(b);
    if constexpr (Op == s_Plus) out = wrap(ua + ub);
    else if constexpr (Op == s_Subtract) out = wrap(ua - ub);
    else if constexpr (Op == s_Mult) out = wrap(ua * ub);
    else if constexpr (Op == s_Less) out = a < b;
    else if constexpr (Op == s_More) out = a > b;
    else if constexpr (Op == s_LessEqual) out = a <= b;
    else out = a >= b;
    return;
  }
  const float a = left.asFloat();
  const float b = right.asFloat();
  if constexpr (Op == s_Plus) out = a + b;
  else if constexpr (Op == s_Subtract) out = a - b;
  else if constexpr (Op == s_Mult) out = a * b;
  else if constexpr (Op == s_Less) out = a < b;
  else if constexpr (Op == s_More) out = a > b;
  else if constexpr (Op == s_LessEqual) out = a <= b;
  else out = a >= b;
}

template <int Op>
SK_INLINE bool comparison(const skValue& left, const skValue& right) {
  if (left.type() == skValue::T_Int && right.type() == skValue::T_Int) {
    const int a = left.asInt();
    const int b = right.asInt();
    if constexpr (Op == s_Less) return a < b;
    else if constexpr (Op == s_More) return a > b;
    else if constexpr (Op == s_LessEqual) return a <= b;
    else return a >= b;
  }
  const float a = left.asFloat();
  const float b = right.asFloat();
  if constexpr (Op == s_Less) return a < b;
  else if constexpr (Op == s_More) return a > b;
  else if constexpr (Op == s_LessEqual) return a <= b;
  else return a >= b;
}

}  // namespace

// A call's slots on the interpreter's stack of locals, given back when the call ends. A direct call
// runs within a script run, so the stack's base is already marked.
class skCompiledSlots {
 public:
  skCompiledSlots(skLocalStack& stack, const skCompiledMethod& method)
      : m_Stack(stack), m_Method(method), slots(stack.push(method.slotCount)) {}
  ~skCompiledSlots() { m_Stack.pop(slots, m_Method.slotCount, m_Method.releaseSlots); }
  skCompiledSlots(const skCompiledSlots&) = delete;
  skCompiledSlots& operator=(const skCompiledSlots&) = delete;

 private:
  skLocalStack& m_Stack;
  const skCompiledMethod& m_Method;

 public:
  skLocalSlot* const slots;
};

struct skLoopCall;

class skCompiledRun {
 public:
  skCompiledRun(skInterpreter& interpreter, skCallFrame& frame, skCompiledMethod& method, skValue& result)
      : m_In(interpreter), m_Frame(frame), m_Method(method), m_Result(result), m_Code(method.code.data()),
        m_Slots(frame.slots()), m_Constants(method.constants.data()), m_Self(interpreter.selfOf(frame)),
        m_InterruptAt(frame.context().interruptAt()) {}
  // The run of a call that the loop runs, of a method of a plain tree-node object.
  skCompiledRun(skInterpreter& interpreter, skCallFrame& frame, skCompiledMethod& method, skValue& result,
                skTreeNodeObject* self, uint32_t loopDepthLimit)
      : m_In(interpreter), m_Frame(frame), m_Method(method), m_Result(result), m_Code(method.code.data()),
        m_Slots(frame.slots()), m_Constants(method.constants.data()), m_Self(self), m_SelfTree(self),
        m_SelfTreeKnown(true), m_LoopCallee(true), m_LoopDepthLimit(loopDepthLimit),
        m_InterruptAt(frame.context().interruptAt()) {}

  void run();
  // Runs a method in its frame; the iterators its for-each loops start are gone when it ends.
  SK_INLINE static void start(skInterpreter& interpreter, skCallFrame& frame, skCompiledMethod& method,
                              skValue& result);

 private:
  // Each handler gives the instruction to run next, or null when the method ends.
  using Step = const skInstruction*;

  Step to(int32_t target) const { return m_Code + target; }
  skValue& destination(Step in) { return m_Slots[in->d].value; }
  bool hookDeclines(bool (skStepHook::*ask)(skCallFrame&)) {
    return m_In.m_StepHook != nullptr && !(m_In.m_StepHook->*ask)(m_Frame);
  }

  // Operands: a temporary, a local (looked up further through its name site while unset) or a
  // constant. AsNumber: the operand is only read as a number.
  template <uint8_t Kind, bool AsNumber = false>
  SK_INLINE const skValue& read(uint16_t index, uint16_t site) {
    if constexpr (Kind == Temp) {
      return m_Slots[index].value;
    } else if constexpr (Kind == Constant) {
      return m_Constants[index];
    } else {
      const skLocalSlot& local = m_Slots[index];
      if (__builtin_expect(local.set, 1)) return local.value;
      if constexpr (AsNumber) return fieldNumber(site);
      return unsetLocal(site, Reading::Object);
    }
  }
  // An unset local read as a number: the number of the field of self its site found, while self's
  // children stay the same; else the lookup.
  SK_INLINE const skValue& fieldNumber(uint16_t index) {
    skNameSite& site = m_Method.names[index];
    if (const skTreeNode* child = knownField(site)) {
      skValue& found = m_Slots[site.scratch].value;
      found = child->dataAsFloat();
      return found;
    }
    return unsetLocal(index, Reading::Number);
  }
  // The same for a plain name, unless a Pin instruction has already looked it up.
  SK_INLINE skTreeNode* knownField(const skNameSite& site) { return site.pinned ? nullptr : knownField(site.field); }
  // The child a site found among self's children, while they stay the same (null: look it up).
  SK_INLINE skTreeNode* knownField(const skFieldCache& cache) {
    if (cache.child == nullptr) return nullptr;
    const skTreeNodeObject* tree = selfTree();
    if (tree == nullptr || tree->getNode() == nullptr || tree->getNode()->childrenStamp() != cache.stamp)
      return nullptr;
    return cache.child;
  }
  const skValue& read(uint8_t kind, uint16_t index, uint16_t site, bool asNumber = false) {
    switch (kind) {
      case Temp: return read<Temp>(index, site);
      case Local: return asNumber ? read<Local, true>(index, site) : read<Local>(index, site);
      default: return read<Constant>(index, site);
    }
  }
  const skValue& readA(Step in, bool asNumber = false) { return read(in->ka, in->a, in->c, asNumber); }
  const skValue& readB(Step in, uint16_t site, bool asNumber = false) { return read(in->kb, in->b, site, asNumber); }

  // An operand of = or != whose other operand is a text constant: a field of self found for it gives
  // its text, which compares as its object would (an object compares with a text by its text).
  const skValue& readCompared(uint8_t kind, uint16_t index, uint16_t site, uint8_t otherKind, uint16_t other) {
    if (kind == Local && !m_Slots[index].set && otherKind == Constant &&
        m_Constants[other].type() == skValue::T_String)
      return unsetLocal(site, Reading::Text);
    return read(kind, index, site);
  }

  // = or != between an unset local whose site found a field of self and a text constant: the field's
  // text compares as it stands, as its object would (1 equal, 0 not; -1: another case). siteB is
  // operand b's name site.
  SK_INLINE int fieldEqualsText(Step in, uint16_t siteB) {
    uint16_t site;
    const skValue* text;
    if (in->ka == Local && in->kb == Constant && !m_Slots[in->a].set) {
      site = in->c;
      text = &m_Constants[in->b];
    } else if (in->kb == Local && in->ka == Constant && !m_Slots[in->b].set) {
      site = siteB;
      text = &m_Constants[in->a];
    } else {
      return -1;
    }
    if (text->type() != skValue::T_String) return -1;
    skNameSite& name = m_Method.names[site];
    const skTreeNode* child = knownField(name);
    if (child == nullptr) return -1;
    return fieldTextEquals(name, child->data(), *text) ? 1 : 0;
  }
  // The site keeps the short text it last found different, holding it (texts never change, and a held
  // text cannot be freed and another made in its place), so a field that alternates between two
  // literals compares no characters: the equal one is the constant itself.
  static bool fieldTextEquals(skNameSite& site, const skString& data, const skValue& text) {
    if (data.sharesText(site.differentText)) return false;
    const bool equal = text.isText(data);
    if (!equal && data.length() <= skNameSite::DifferentTextLength) site.differentText = data;
    return equal;
  }

  using Reading = skFieldReading;

  // The value of a name whose local is unset, kept in its site's scratch slot.
  [[gnu::noinline]] const skValue& unsetLocal(uint16_t index, Reading how) {
    skNameSite& site = m_Method.names[index];
    skValue& found = m_Slots[site.scratch].value;
    if (site.pinned) return found;
    if (const skValue* global = knownGlobal(site))
      found = *global;
    else if (!lookUp(site, found, how))
      found.clear();
    return found;
  }
  // The global that a plain name found, while self's children stay as they were when the site found
  // no field of that name (and self adds none) and the globals stay the same (null: look it up).
  SK_INLINE const skValue* knownGlobal(const skNameSite& site) {
    if (site.field.child != nullptr || !site.cached) return nullptr;
    const skTreeNodeObject* tree = selfTree();
    if (tree == nullptr) return nullptr;
    const unsigned long long stamp = tree->plainFieldsStamp();
    if (stamp == 0 || stamp != site.field.stamp || site.node->globalStamp() != m_In.m_GlobalsStamp) return nullptr;
    return site.node->keptGlobal();
  }
  // A plain name whose local is unset: a field of self, then a global.
  bool lookUp(skNameSite& site, skValue& out, Reading how) {
    const skString& name = site.node->id;
    skTreeNodeObject* tree = site.cached ? selfTree() : nullptr;
    switch (fieldOf(tree, name, site.field)) {
      case Child:
        readField(tree, site.field.child, name, out, how);
        return true;
      case Ask:
        if (m_Self->getField(name, noText, out)) return true;
        break;
      case None:
        break;
    }
    if (skValue* global = m_In.globalNamed(name, site.node)) {
      out = *global;
      return true;
    }
    m_In.raiseRuntimeError(m_Frame, skString::concat("Field ", name, " not found\n"));
    return false;
  }

  // What a plain tree-node object's getField or setField of a name would use: its child (kept in
  // cache), no child (and none would be added), or Ask: the object must be asked.
  enum Found { Child, None, Ask };
  static Found fieldOf(skTreeNodeObject* object, const skString& name, skFieldCache& cache) {
    if (object == nullptr) return Ask;
    const skTreeNode* node = object->getNode();
    if (node == nullptr) return Ask;
    const unsigned long long stamp = node->childrenStamp();
    if (stamp != cache.stamp) {
      skTreeNode* child = node->findChild(cache.label.isEmpty() ? name : cache.label);
      if (child == nullptr && object->addIfMissing()) return Ask;
      cache.stamp = stamp;
      cache.child = child;
      if (child != nullptr && !child->label().sharesText(cache.label)) cache.label = child->label();
    }
    if (cache.child != nullptr) return Child;
    return object->addIfMissing() ? Ask : None;
  }
  // A found field: its object, or only its number or text (what reading the object as a float or a
  // text gives). The object goes into a slot of its own (out never holds the object read from),
  // emptied first: the object it gave last, if nothing else holds it now, may then show the child.
  static void readField(skTreeNodeObject* object, skTreeNode* child, const skString& name, skValue& out,
                        Reading how) {
    if (how == Reading::Number) {
      out = child->dataAsFloat();
    } else if (how == Reading::Text) {
      out = child->data();
    } else if (how == Reading::Int) {
      out = child->dataAsInt();
    } else {
      out.clear();
      object->readField(child, name, out);
    }
  }
  static Reading readingOf(Step in) {
    return (in->flags & skInstruction::AsNumber) != 0 ? Reading::Number : Reading::Object;
  }
  Reading fieldReading(skFieldSite& site) {
    return site.reading != Reading::Argument ? site.reading : argumentReading(site.call, site.argument, site.taken);
  }

  // Leaving blocks early: a step hook is told afterBlock for each.
  void leave(unsigned blocks) {
    if (m_In.m_StepHook == nullptr) return;
    for (unsigned i = 0; i < blocks && m_In.m_StepHook != nullptr; ++i) m_In.m_StepHook->afterBlock(m_Frame);
  }
  // A break goes to the end of the loop it leaves, or ends the method (no loop, or a step hook asked
  // to stop on the way out).
  Step breakOut(const skUnwind& unwind) {
    for (unsigned i = 0; i < unwind.loopBlocks; ++i) {
      if (hookDeclines(&skStepHook::afterBlock)) {
        leave(unwind.blocks - i - 1u);
        return nullptr;
      }
    }
    return unwind.loopExit >= 0 ? to(unwind.loopExit) : nullptr;
  }
  const skUnwind& unwindOf(Step in) const { return m_Method.unwinds[static_cast<size_t>(in->x)]; }

  // Blocks and statements.
  SK_INLINE Step block(Step in) {
    if (*m_In.m_InterruptRequests != m_InterruptAt) m_In.interrupted(m_Frame);
    return in + 1;
  }
  SK_INLINE Step statement(Step in) {
    if ((in->flags & skInstruction::StartsBlock) != 0 && *m_In.m_InterruptRequests != m_InterruptAt)
      m_In.interrupted(m_Frame);
    m_Frame.setLine(in->x);
    if (m_In.m_StepHook != nullptr && !m_In.m_StepHook->beforeStatement(m_Frame, in->b)) {
      leave(in->a);
      return nullptr;
    }
    return in + 1;
  }
  SK_INLINE Step line(Step in) {
    m_Frame.setLine(in->x);
    return in + 1;
  }
  // The block of `blocks` enclosing blocks ends; a step hook may stop the method.
  SK_INLINE bool endBlock(unsigned blocks) {
    if (!hookDeclines(&skStepHook::afterBlock)) return true;
    leave(blocks - 1u);
    return false;
  }
  SK_INLINE Step endBlock(Step in) { return endBlock(in->a) ? in + 1 : nullptr; }
  SK_INLINE Step jump(Step in) {
    if ((in->flags & skInstruction::EndsBlock) != 0 && !endBlock(in->a)) return nullptr;
    return to(in->x);
  }
  SK_INLINE Step jumpIfNot(Step in) { return readA(in).asBool() ? in + 1 : to(in->x); }
  SK_INLINE Step jumpOnEquality(Step in) {
    const int known = fieldEqualsText(in, in->d);
    if (known >= 0) return (known != 0) == (in->op == skOp::JumpIfEqual) ? to(in->x) : in + 1;
    const skValue& left = readCompared(in->ka, in->a, in->c, in->kb, in->b);
    const skValue& right = readCompared(in->kb, in->b, in->d, in->ka, in->a);
    return (left == right) == (in->op == skOp::JumpIfEqual) ? to(in->x) : in + 1;
  }
  SK_INLINE Step returnValue(Step in) {
    if (in->ka == Temp)
      m_Result = static_cast<skValue&&>(m_Slots[in->a].value);
    else
      m_Result = readA(in);
    leave(unwindOf(in).blocks);
    return nullptr;
  }
  Step returnNothing(Step in) {
    leave(unwindOf(in).blocks);
    return nullptr;
  }
  Step breakLoop(Step in) { return breakOut(unwindOf(in)); }
  [[gnu::noinline]] Step runTree(Step in) {
    const int outcome = m_In.runStatement(m_Frame, m_Method.statements[in->b], m_Result);
    if (outcome == skInterpreter::Normal) return in + 1;
    if (outcome == skInterpreter::Stop) {
      leave(unwindOf(in).blocks);
      return nullptr;
    }
    return breakOut(unwindOf(in));
  }
  [[gnu::noinline]] Step forPrep(Step in);
  // The body's block ends, then the count goes on. Without a step hook nothing is told of the block's
  // end, and the body's first statement starts here as its mark would start it (there is no hook to
  // ask before it).
  SK_INLINE Step forLoop(Step in) {
    if (m_In.m_StepHook != nullptr) return forLoopHooked(in);
    if (!countOn(in)) return in + 1;
    const Step body = to(in->x);
    if ((in->flags & skInstruction::EntersStatement) == 0) return body;
    if (*m_In.m_InterruptRequests != m_InterruptAt) m_In.interrupted(m_Frame);
    m_Frame.setLine(body->x);
    return body + 1;
  }
  [[gnu::noinline]] Step forLoopHooked(Step in) {
    if (!endBlock(in->c)) return nullptr;
    return countOn(in) ? to(in->x) : in + 1;
  }
  // The next pass's count, in 64 bits so that a step past INT_MAX ends the loop instead of wrapping
  // (false: the loop ends). The bounds, the count and a counting variable only ever hold ints.
  SK_INLINE bool countOn(Step in) {
    skLocalSlot* numbers = m_Slots + in->d;
    skLocalSlot& variable = m_Slots[in->a];
    const int end = numbers[1].value.heldInt();
    const int step = numbers[2].value.heldInt();
    if ((in->flags & skInstruction::VariableCounts) != 0) {
      const long long next = static_cast<long long>(variable.value.heldInt()) + step;
      if (step > 0 ? next >= end : next <= end) return false;
      variable.value = static_cast<int>(next);
      return true;
    }
    const long long next = static_cast<long long>(numbers[0].value.heldInt()) + step;
    if (step > 0 ? next >= end : next <= end) return false;
    numbers[0].value = static_cast<int>(next);
    variable.value = static_cast<int>(next);
    variable.set = true;
    return true;
  }
  [[gnu::noinline]] Step forEachInit(Step in);
  SK_INLINE Step forEachNext(Step in) {
    skLocalSlot& variable = m_Slots[in->a];
    const skInterpreter::ForEachIterator& running = m_In.m_Iterators.back();
    if (!(running.tree != nullptr ? running.tree->next(variable.value) : running.iterator->next(variable.value)))
      return to(in->x);
    variable.set = true;
    return in + 1;
  }
  SK_INLINE Step forEachEnd(Step in);
  SK_INLINE Step callResult(Step in) {
    m_Result = static_cast<skValue&&>(m_Slots[in->a].value);
    return in + 1;
  }

  // Expressions.
  SK_INLINE Step move(Step in) {
    if (in->ka != Local)
      destination(in) = in->ka == Temp ? m_Slots[in->a].value : m_Constants[in->a];
    else if (m_Slots[in->a].set)
      destination(in) = m_Slots[in->a].value;
    else if (const skTreeNode* child = (in->flags & skInstruction::AsNumber) != 0 ? knownField(m_Method.names[in->c]) : nullptr)
      destination(in) = child->dataAsFloat();
    else if (const skValue* global = knownGlobal(m_Method.names[in->c]))
      destination(in) = *global;
    else
      moveFurther(in);
    return in + 1;
  }
  [[gnu::noinline]] void moveFurther(Step in);
  SK_INLINE Reading argumentReading(int32_t callAt, unsigned index, skArgumentReading& kept);
  [[gnu::noinline]] static Reading decideArgument(skCallSite& site, skTreeNodeObject* object,
                                                  skArgumentReading& kept, unsigned index);
  static Reading calleeReading(skCallSite& site, skTreeNodeObject* object, unsigned index, bool& lasting);
  SK_INLINE Step pin(Step in) {
    if (!m_Slots[in->a].set) pinFurther(in);
    return in + 1;
  }
  [[gnu::noinline]] void pinFurther(Step in) {
    skValue& found = destination(in);
    skNameSite& site = m_Method.names[in->c];
    const skTreeNode* child = (in->flags & skInstruction::AsNumber) != 0 ? knownField(site.field) : nullptr;
    if (child != nullptr)
      found = child->dataAsFloat();
    else if (!lookUp(site, found, readingOf(in)))
      found.clear();
  }
  SK_INLINE Step toInt(Step in) {
    destination(in) = readA(in).asInt();
    return in + 1;
  }
  template <int Op, uint8_t KA, uint8_t KB>
  SK_INLINE Step operate(Step in) {
    const skValue& left = read<KA, true>(in->a, in->c);
    const skValue& right = read<KB, true>(in->b, static_cast<uint16_t>(in->x));
    plainOperator<Op>(left, right, destination(in));
    return in + 1;
  }
  template <int Op, uint8_t KA, uint8_t KB>
  SK_INLINE Step jumpUnless(Step in) {
    const skValue& left = read<KA, true>(in->a, in->c);
    const skValue& right = read<KB, true>(in->b, in->d);
    return comparison<Op>(left, right) ? in + 1 : to(in->x);
  }
  // Numbers divide here unless the divisor is 0 (or -1 as an int); the rest (and the errors) take
  // the general path.
  template <int Op, uint8_t KA, uint8_t KB>
  SK_INLINE Step division(Step in) {
    const skValue& left = read<KA, true>(in->a, in->c);
    const skValue& right = read<KB, true>(in->b, static_cast<uint16_t>(in->x));
    if (left.type() == skValue::T_Int && right.type() == skValue::T_Int) {
      const int a = left.asInt();
      const int b = right.asInt();
      if (b != 0 && b != -1) {
        destination(in) = Op == s_Divide ? a / b : a % b;
        return in + 1;
      }
    } else if (isNumber(left) && isNumber(right)) {
      const float a = left.asFloat();
      const float b = right.asFloat();
      if constexpr (Op == s_Divide) {
        if (b != 0.0f) {
          destination(in) = a / b;
          return in + 1;
        }
      } else {
        const int ib = skFloatToInt(b);
        if (ib != 0 && ib != -1) {
          destination(in) = skFloatToInt(a) % ib;
          return in + 1;
        }
      }
    }
    generalDivision(left, right, in, Op);
    return in + 1;
  }
  static bool isNumber(const skValue& value) {
    return value.type() == skValue::T_Int || value.type() == skValue::T_Float;
  }
  [[gnu::noinline]] void generalDivision(const skValue& left, const skValue& right, Step in, int op);
  SK_INLINE Step equality(Step in) {
    const int known = fieldEqualsText(in, static_cast<uint16_t>(in->x));
    if (known >= 0) {
      destination(in) = in->op == skOp::Equals ? known != 0 : known == 0;
      return in + 1;
    }
    const skValue& left = readCompared(in->ka, in->a, in->c, in->kb, in->b);
    const skValue& right = readCompared(in->kb, in->b, static_cast<uint16_t>(in->x), in->ka, in->a);
    const bool equal = left == right;
    destination(in) = in->op == skOp::Equals ? equal : !equal;
    return in + 1;
  }
  SK_INLINE Step logicalNot(Step in) {
    destination(in) = !readA(in).asBool();
    return in + 1;
  }
  Step negate(Step in);
  SK_INLINE Step truth(Step in) {
    destination(in) = readA(in).asBool();
    return in + 1;
  }
  // and / or: a left side that decides the result ends the evaluation.
  SK_INLINE Step shortCircuit(Step in, bool decidingValue) {
    if (readA(in).asBool() != decidingValue) return in + 1;
    destination(in) = decidingValue;
    return to(in->x);
  }
  Step stringify(Step in) {
    skValue& text = destination(in);
    if (text.type() == skValue::T_Object) text = text.asString();
    return in + 1;
  }
  [[gnu::noinline]] Step concat(Step in);
  Step loadSelf(Step in) {
    destination(in) = m_In.selfValue(m_Self);
    return in + 1;
  }
  Step loadNull(Step in) {
    destination(in) = m_In.m_NullValue;
    return in + 1;
  }
  [[gnu::noinline]] Step getField(Step in);
  [[gnu::noinline]] Step getFieldSelf(Step in);
  [[gnu::noinline]] Step setField(Step in);
  [[gnu::noinline]] Step setFieldSelf(Step in);
  [[gnu::noinline]] Step checkTarget(Step in);
  // A call of toInt or toFloat with one argument, while the site knows the object has no method of
  // that name, converts in place when no tracing is on and the native stack has room for the call
  // (the depth check is the one a loop call makes, true wherever checkStack would pass); any other
  // call takes the general path.
  SK_INLINE Step call(skExecutableInterface* target, unsigned first, unsigned count, Step in) {
    const skCallSite& site = m_Method.calls[static_cast<size_t>(in->x)];
    const char reads = site.builtinReads;  // 'i' or 'f' only for toInt or toFloat with one argument
    if ((reads != 'i' && reads != 'f') || m_In.m_Tracing || m_In.m_LoopFrames.depth() >= m_LoopDepthLimit)
      return callGeneral(target, first, count, in);
    skTreeNodeObject* object = treeOf(target);
    if (object == nullptr || !builtinKept(site, object)) return callGeneral(target, first, count, in);
    skValue& out = destination(in);
    const skValue& argument = m_Slots[first].value;
    if (!keeps(in)) out.clear();
    if (reads == 'i')
      out = argument.asInt();
    else
      out = argument.asFloat();
    return in + 1;
  }
  [[gnu::noinline]] Step callGeneral(skExecutableInterface* target, unsigned first, unsigned count, Step in);
  // Whether the object's callMethod would call the built-in function of the site's name: it has no
  // parsed method and no child of that name. While its children stay the same it cannot parse one.
  SK_INLINE static bool knownBuiltin(skCallSite& site, skTreeNodeObject* object) {
    if (object->getNode() == nullptr) return false;
    return builtinKept(site, object) || findBuiltin(site, object);
  }
  // The site found the object without a method of its name, and the object's children are the same.
  SK_INLINE static bool builtinKept(const skCallSite& site, const skTreeNodeObject* object) {
    const skTreeNode* node = object->getNode();
    return site.builtinFor == object && node != nullptr && site.builtinStamp == node->childrenStamp();
  }
  [[gnu::noinline]] static bool findBuiltin(skCallSite& site, skTreeNodeObject* object);
  // A compiled method of a tree-node object, its arguments in this frame's slots.
  SK_INLINE void callDirect(skTreeNodeObject* self, skMethodDefinitionNode* tree, unsigned first, unsigned count,
                            skValue& out) {
    skCompiledMethod& compiled = *tree->compiled;
    skCompiledSlots slots(m_In.m_Locals, compiled);
    skCallFrame frame(tree->location, self, tree->layout.get(), slots.slots, m_Frame.context());
    m_In.checkStack(frame);
    const unsigned parameters = static_cast<unsigned>(compiled.parameterSlots.size());
    if (count > parameters) count = parameters;
    for (unsigned i = 0; i < count; ++i) frame.setLocal(compiled.parameterSlots[i], m_Slots[first + i].value);
    start(m_In, frame, compiled, out);
  }
  // `name = value` offers the value to self as a field first.
  SK_INLINE Step assignLocal(Step in) {
    const skValue& value = readA(in);
    skAssignSite& site = m_Method.assigns[static_cast<size_t>(in->x)];
    const unsigned long long stamp = selfPlainStamp();
    if (stamp != site.refusedStamp) {
      // writeKnownField's test, with the stamp at hand (a self adding missing fields takes it there).
      if (site.field.child != nullptr && stamp == site.field.stamp) {
        selfTree()->writeField(site.field.child, value);
        return in + 1;
      }
      if (writeKnownField(site, value)) return in + 1;
      if (!fieldRefused(site.node) && offerToSelf(site, value)) return in + 1;
    }
    skLocalSlot& local = m_Slots[in->d];
    if (in->ka == Temp)
      local.value = static_cast<skValue&&>(m_Slots[in->a].value);
    else
      local.value = value;
    local.set = true;
    return in + 1;
  }
  // Self's children stamp when it is a plain tree-node object that adds no missing fields (0: any
  // other self, which never matches a refusal).
  SK_INLINE unsigned long long selfPlainStamp() {
    const skTreeNodeObject* tree = selfTree();
    return tree != nullptr ? tree->plainFieldsStamp() : 0;
  }
  // The field of self that the site found while self's children stay the same takes the value, as
  // offering it to self would.
  SK_INLINE bool writeKnownField(const skAssignSite& site, const skValue& value) {
    skTreeNode* child = knownField(site.field);
    if (child == nullptr) return false;
    selfTree()->writeField(child, value);
    return true;
  }
  // skInterpreter::fieldRefused, asking a plain tree-node object self for its stamp without a call.
  bool fieldRefused(const skAssignStatementNode* node) {
    if (node->refusedBy != m_Self || node->refusedAtStamp == 0) return false;
    skTreeNodeObject* tree = selfTree();
    return node->refusedAtStamp == (tree != nullptr ? tree->plainFieldsStamp() : m_Self->fieldsStamp());
  }
  [[gnu::noinline]] Step evalTree(Step in);
  [[gnu::noinline]] bool offerToSelf(skAssignSite& site, const skValue& value);

  // Self as a plain tree-node object (null: it is not one), asked once per run.
  SK_INLINE skTreeNodeObject* selfTree() {
    if (__builtin_expect(m_SelfTree != nullptr, 1)) return m_SelfTree;
    if (!m_SelfTreeKnown) {
      m_SelfTree = m_Self->treeObject();
      m_SelfTreeKnown = true;
    }
    return m_SelfTree;
  }
  // The object called as a plain tree-node object (null: it is not one).
  SK_INLINE skTreeNodeObject* treeOf(skExecutableInterface* target) {
    return target == m_Self ? selfTree() : target->treeObject();
  }

  skInterpreter& m_In;
  skCallFrame& m_Frame;
  skCompiledMethod& m_Method;
  skValue& m_Result;
  const skInstruction* const m_Code;
  skLocalSlot* const m_Slots;
  const skValue* const m_Constants;
  skExecutable* const m_Self;
  skTreeNodeObject* m_SelfTree = nullptr;
  bool m_SelfTreeKnown = false;
  bool m_LoopCallee = false;  // this run is a call that the loop started
  // The depth of skLoopFrames past which a call that this run's loop starts is too deep. (A run sits
  // on the native stack, where every byte counts against the nesting limit: it is kept small.)
  uint32_t m_LoopDepthLimit = 0;
  const std::sig_atomic_t m_InterruptAt;

  friend struct skLoopCall;
  // The site, when a call of it with `count` arguments would run its parsed method directly inside the
  // dispatch loop (null: the call takes the general path). Tracing, built-ins and methods with
  // for-each loops take that path.
  SK_INLINE const skCallSite* loopCallee(skExecutableInterface* target, Step in, unsigned count,
                                         skTreeNodeObject*& object) {
    skCallSite& site = m_Method.calls[static_cast<size_t>(in->x)];
    if (m_In.m_Tracing || site.builtin != 0 || !m_In.m_RunCompiled) return nullptr;
    object = treeOf(target);
    if (object == nullptr) return nullptr;
    if (object == site.loopFor && object->methodsStamp() == site.loopStamp) return &site;
    return findLoopCallee(site, object, count);
  }
  // The same looked up, and kept in the site while the object's methods stay the same.
  [[gnu::noinline]] static const skCallSite* findLoopCallee(skCallSite& site, skTreeNodeObject* object,
                                                           unsigned count) {
    if (!site.direct) return nullptr;
    skMethodDefinitionNode* tree = object->parsedMethod(site.node->id);
    if (tree == nullptr || tree->compiled == nullptr || tree->compiled->hasForEach) return nullptr;
    const skCompiledMethod& compiled = *tree->compiled;
    const size_t parameters = compiled.parameterSlots.size();
    site.loopFor = object;
    site.loopStamp = object->methodsStamp();
    site.loopMethod = tree;
    site.loopArguments = static_cast<uint16_t>(count < parameters ? count : parameters);
    site.loopRelease = count >= parameters ? &compiled.releaseWithParameters : &compiled.releaseSlots;
    return &site;
  }
  // A call inside the loop gets a run of its own, which the loop goes on with (`r`) until the call
  // ends and its caller's run comes back. Its arguments are this run's slots from `first` on.
  SK_INLINE static skCompiledRun* enterLoopCall(skCompiledRun* caller, skTreeNodeObject* self,
                                                const skCallSite& site, Step in, unsigned first);
  struct Resumed {
    skCompiledRun* run;
    Step in;
  };
  SK_INLINE static Resumed leaveLoopCall(skCompiledRun* run);
  static void dispatch(skCompiledRun* r);
};

// A script call run inside its caller's dispatch loop: its frame and run over slots taken from the
// interpreter's stack of locals, its caller's run and where that goes on. end() takes it down as
// callDirect's scope does on the native stack: the frame first, then the slots.
struct skLoopCall {
  skLoopCall(skInterpreter& interpreter, skLocalSlot* slots, skCompiledRun& caller, skTreeNodeObject* self,
             skMethodDefinitionNode* tree, skValue& out, const skInstruction* resume,
             const std::vector<uint16_t>& release)
      : frame(tree->location, self, tree->layout.get(), slots, caller.m_Frame.context()),
        run(interpreter, frame, *tree->compiled, out, self, caller.m_LoopDepthLimit),
        caller(caller),
        resume(resume),
        release(release) {}

  void end(skLocalStack& locals) {
    skLocalSlot* const slots = frame.slots();
    const unsigned count = run.m_Method.slotCount;
    const std::vector<uint16_t>& slotsToRelease = release;
    this->~skLoopCall();
    locals.pop(slots, count, slotsToRelease);
  }

  skCallFrame frame;
  skCompiledRun run;
  skCompiledRun& caller;
  const skInstruction* resume;
  const std::vector<uint16_t>& release;  // the slots that its end releases
};

// The calls that a run started inside its loop end with it, however it ends.
class skLoopCallScope {
 public:
  explicit skLoopCallScope(skInterpreter& interpreter)
      : m_In(interpreter), m_Base(interpreter.m_LoopFrames.depth()) {}
  ~skLoopCallScope() {
    while (m_In.m_LoopFrames.depth() > m_Base) pop(m_In);
  }
  skLoopCallScope(const skLoopCallScope&) = delete;
  skLoopCallScope& operator=(const skLoopCallScope&) = delete;

  static skLoopCall* top(const skInterpreter& interpreter) { return interpreter.m_LoopFrames.top<skLoopCall>(); }
  static void pop(skInterpreter& interpreter) {
    top(interpreter)->end(interpreter.m_Locals);
    interpreter.m_LoopFrames.pop<skLoopCall>();
  }

 private:
  skInterpreter& m_In;
  size_t m_Base;
};

skCompiledRun* skCompiledRun::enterLoopCall(skCompiledRun* caller, skTreeNodeObject* self, const skCallSite& site,
                                            Step in, unsigned first) {
  skInterpreter& interpreter = caller->m_In;
  skLoopFrames& frames = interpreter.m_LoopFrames;
  void* room = frames.room<skLoopCall>();
  if (room == nullptr) interpreter.stackTooDeep(caller->m_Frame);
  skValue& out = caller->destination(in);
  if (!keeps(in)) out.clear();
  skMethodDefinitionNode* tree = site.loopMethod;
  const skCompiledMethod& compiled = *tree->compiled;
  skLocalSlot* slots = interpreter.m_Locals.push(compiled.slotCount);
  auto* call = new (room) skLoopCall(interpreter, slots, *caller, self, tree, out, in + 1, *site.loopRelease);
  frames.pushed<skLoopCall>();
  if (frames.depth() > caller->m_LoopDepthLimit) interpreter.stackTooDeep(call->frame);
  const unsigned count = site.loopArguments;
  const skLocalSlot* arguments = caller->m_Slots + first;
  if (compiled.parametersInOrder) {
    for (unsigned i = 0; i < count; ++i) {
      slots[i].value = arguments[i].value;
      slots[i].set = true;
    }
  } else {
    for (unsigned i = 0; i < count; ++i) call->frame.setLocal(compiled.parameterSlots[i], arguments[i].value);
  }
  return &call->run;
}

skCompiledRun::Resumed skCompiledRun::leaveLoopCall(skCompiledRun* run) {
  skInterpreter& interpreter = run->m_In;
  skLoopCall* call = skLoopCallScope::top(interpreter);
  const Resumed caller{&call->caller, call->resume};
  skLoopCallScope::pop(interpreter);
  return caller;
}

// The loops a run starts end with it, however it ends (a return from inside a loop included).
class skIteratorScope {
 public:
  explicit skIteratorScope(skInterpreter& interpreter)
      : m_In(interpreter), m_Base(interpreter.m_Iterators.size()) {}
  ~skIteratorScope() {
    while (m_In.m_Iterators.size() > m_Base) endLoop(m_In);
  }
  skIteratorScope(const skIteratorScope&) = delete;
  skIteratorScope& operator=(const skIteratorScope&) = delete;

  // The innermost loop's iterator goes, or is kept for a later loop over a plain tree-node object
  // (without allocating: the room is made when the interpreter is).
  SK_INLINE static void endLoop(skInterpreter& interpreter) {
    skInterpreter::ForEachIterator& ended = interpreter.m_Iterators.back();
    std::vector<std::unique_ptr<skExecutableIterator>>& spares = interpreter.m_SpareIterators;
    if (ended.tree != nullptr && spares.size() < spares.capacity()) spares.push_back(std::move(ended.iterator));
    interpreter.m_Iterators.pop_back();
  }

 private:
  skInterpreter& m_In;
  size_t m_Base;
};

SK_INLINE skCompiledRun::Step skCompiledRun::forEachEnd(Step in) {
  skIteratorScope::endLoop(m_In);
  m_Slots[in->a].value.clear();
  return in + 1;
}

void skCompiledRun::start(skInterpreter& interpreter, skCallFrame& frame, skCompiledMethod& method,
                          skValue& result) {
  skLoopCallScope calls(interpreter);
  if (!method.hasForEach) {
    skCompiledRun(interpreter, frame, method, result).run();
    return;
  }
  skIteratorScope iterators(interpreter);
  skCompiledRun(interpreter, frame, method, result).run();
}

void skInterpreter::runCompiled(skCallFrame& frame, skCompiledMethod& method, skValue& result) {
  skCompiledRun::start(*this, frame, method, result);
}

// Dispatch jumps from one instruction's code straight to the next one's (a GNU extension that both
// supported compilers have).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#ifdef __clang__
#pragma GCC diagnostic ignored "-Wgnu-label-as-value"
#endif

void skCompiledRun::run() { dispatch(this); }

// The stack address that a function called from the dispatch loop sees as its frame: where checkStack
// measured the calls that the loop starts when a function out of the loop started them.
[[gnu::noinline]] static uintptr_t callersStack() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

// `r` is the running method's run: this one, or that of a call started inside the loop.
void skCompiledRun::dispatch(skCompiledRun* r) {
#define SK_LABEL(name) &&op_##name,
#define SK_LABELS(name) &&op_##name##_0, &&op_##name##_1, &&op_##name##_2, &&op_##name##_3, &&op_##name##_4, \
                        &&op_##name##_5, &&op_##name##_6, &&op_##name##_7, &&op_##name##_8,
  static void* const labels[skOp::Count] = {SK_SINGLE_OPCODES(SK_LABEL) SK_PAIRED_OPCODES(SK_LABELS)};
#undef SK_LABEL
#undef SK_LABELS
#define SK_GO(step)            \
  do {                         \
    in = (step);               \
    goto* labels[in->op];      \
  } while (false)
#define SK_GO_OR_END(step)                  \
  do {                                      \
    in = (step);                            \
    if (in == nullptr) goto methodEnded;    \
    goto* labels[in->op];                   \
  } while (false)

  r->m_LoopDepthLimit = r->m_In.loopDepthLimit(callersStack());
  Step in = r->m_Code;
  goto* labels[in->op];

methodEnded:
  if (!r->m_LoopCallee) return;
  {
    const Resumed caller = leaveLoopCall(r);
    r = caller.run;
    SK_GO(caller.in);
  }

op_Block: SK_GO(r->block(in));
op_Stat: SK_GO_OR_END(r->statement(in));
op_Line: SK_GO(r->line(in));
op_EndBlock: SK_GO_OR_END(r->endBlock(in));
op_Jump: SK_GO_OR_END(r->jump(in));
op_JumpIfNot: SK_GO(r->jumpIfNot(in));
op_JumpUnlessEqual:
op_JumpIfEqual: SK_GO(r->jumpOnEquality(in));
op_Return: SK_GO_OR_END(r->returnValue(in));
op_ReturnNone: SK_GO_OR_END(r->returnNothing(in));
op_Break: SK_GO_OR_END(r->breakLoop(in));
op_RunTree: SK_GO_OR_END(r->runTree(in));
op_ForPrep: SK_GO(r->forPrep(in));
op_ForLoop: SK_GO_OR_END(r->forLoop(in));
op_ForEachInit: SK_GO(r->forEachInit(in));
op_ForEachNext: SK_GO(r->forEachNext(in));
op_ForEachEnd: SK_GO(r->forEachEnd(in));
op_CallResult: SK_GO(r->callResult(in));
op_End: goto methodEnded;
op_Move: SK_GO(r->move(in));
op_ToInt: SK_GO(r->toInt(in));
op_Equals:
op_NotEquals: SK_GO(r->equality(in));
op_Not: SK_GO(r->logicalNot(in));
op_Negate: SK_GO(r->negate(in));
op_Truth: SK_GO(r->truth(in));
op_AndJump: SK_GO(r->shortCircuit(in, false));
op_OrJump: SK_GO(r->shortCircuit(in, true));
op_Stringify: SK_GO(r->stringify(in));
op_Concat: SK_GO(r->concat(in));
op_LoadSelf: SK_GO(r->loadSelf(in));
op_LoadNull: SK_GO(r->loadNull(in));
op_GetField: SK_GO(r->getField(in));
op_GetFieldSelf: SK_GO(r->getFieldSelf(in));
op_SetField: SK_GO(r->setField(in));
op_SetFieldSelf: SK_GO(r->setFieldSelf(in));
op_CheckTarget: SK_GO(in->ka == Temp && r->m_Slots[in->a].value.obj() != nullptr ? in + 1 : r->checkTarget(in));
op_CallSelf: {
  skTreeNodeObject* object;
  if (const skCallSite* site = r->loopCallee(r->m_Self, in, in->b, object)) {
    r = enterLoopCall(r, object, *site, in, in->a);
    SK_GO(r->m_Code);
  }
  SK_GO(r->call(r->m_Self, in->a, in->b, in));
}
op_CallObject: {
  skExecutableInterface* target = r->m_Slots[in->a].value.obj();
  skTreeNodeObject* object;
  if (const skCallSite* site = r->loopCallee(target, in, in->c, object)) {
    r = enterLoopCall(r, object, *site, in, in->b);
    SK_GO(r->m_Code);
  }
  SK_GO(r->call(target, in->b, in->c, in));
}
op_AssignLocal: SK_GO(r->assignLocal(in));
op_EvalTree: SK_GO(r->evalTree(in));
op_Pin: SK_GO(r->pin(in));

#define SK_PAIR(name, k, KA, KB, HANDLER, Op) \
  op_##name##_##k: SK_GO((r->HANDLER<Op, KA, KB>(in)));
#define SK_PAIRS(name, HANDLER, Op)                                                                  \
  SK_PAIR(name, 0, Temp, Temp, HANDLER, Op) SK_PAIR(name, 1, Temp, Local, HANDLER, Op)               \
  SK_PAIR(name, 2, Temp, Constant, HANDLER, Op) SK_PAIR(name, 3, Local, Temp, HANDLER, Op)           \
  SK_PAIR(name, 4, Local, Local, HANDLER, Op) SK_PAIR(name, 5, Local, Constant, HANDLER, Op)         \
  SK_PAIR(name, 6, Constant, Temp, HANDLER, Op) SK_PAIR(name, 7, Constant, Local, HANDLER, Op)       \
  SK_PAIR(name, 8, Constant, Constant, HANDLER, Op)
  SK_PAIRS(Add, operate, s_Plus)
  SK_PAIRS(Subtract, operate, s_Subtract)
  SK_PAIRS(Mult, operate, s_Mult)
  SK_PAIRS(Less, operate, s_Less)
  SK_PAIRS(More, operate, s_More)
  SK_PAIRS(LessEqual, operate, s_LessEqual)
  SK_PAIRS(MoreEqual, operate, s_MoreEqual)
  SK_PAIRS(JumpUnlessLess, jumpUnless, s_Less)
  SK_PAIRS(JumpUnlessMore, jumpUnless, s_More)
  SK_PAIRS(JumpUnlessLessEqual, jumpUnless, s_LessEqual)
  SK_PAIRS(JumpUnlessMoreEqual, jumpUnless, s_MoreEqual)
  SK_PAIRS(Divide, division, s_Divide)
  SK_PAIRS(Mod, division, s_Mod)
#undef SK_PAIR
#undef SK_PAIRS
#undef SK_GO
#undef SK_GO_OR_END
}

#pragma GCC diagnostic pop

// An unset local read into a temporary: a failed lookup whose error is declined leaves it empty, or
// as it was for a for loop's bound.
void skCompiledRun::moveFurther(Step in) {
  skValue& out = destination(in);
  const Reading how = (in->flags & skInstruction::FieldArgument) != 0
                          ? argumentReading(in->x, in->b, m_Method.names[in->c].argument)
                          : readingOf(in);
  if (!lookUp(m_Method.names[in->c], out, how) && !keeps(in)) out.clear();
}

// How a field given as argument `index` of the call at `callAt` is read: as its object, or as what
// the method or built-in function called takes of it (a compiled method's parameter that cannot tell
// a number from the object; the int, float or text a built-in function reads). The call's later
// arguments run no code, so it calls what it would call now. A step hook or tracing could see the
// difference in a method's frame, so neither may be on.
SK_INLINE skCompiledRun::Reading skCompiledRun::argumentReading(int32_t callAt, unsigned index,
                                                               skArgumentReading& kept) {
  if (m_In.m_StepHook != nullptr || m_In.m_Tracing || !m_In.m_RunCompiled) return Reading::Object;
  const skInstruction& call = m_Code[callAt];
  skCallSite& site = m_Method.calls[static_cast<size_t>(call.x)];
  if (!site.direct) return Reading::Object;
  skTreeNodeObject* object = nullptr;
  if (call.op == skOp::CallSelf) {
    object = selfTree();
  } else {
    skExecutableInterface* target = m_Slots[call.a].value.obj();
    object = target == nullptr ? nullptr : treeOf(target);
  }
  if (object == nullptr || object->getNode() == nullptr) return Reading::Object;
  const unsigned long long children = object->getNode()->childrenStamp();
  if (object == kept.object && children == kept.children && object->methodsStamp() == kept.methods)
    return kept.reading;
  return decideArgument(site, object, kept, index);
}

// argumentReading's decision made, and kept while it lasts.
skCompiledRun::Reading skCompiledRun::decideArgument(skCallSite& site, skTreeNodeObject* object,
                                                     skArgumentReading& kept, unsigned index) {
  bool lasting = true;
  const Reading how = calleeReading(site, object, index, lasting);
  if (lasting) {
    kept.object = object;
    kept.children = object->getNode()->childrenStamp();
    kept.methods = object->methodsStamp();
    kept.reading = how;
  }
  return how;
}

// What the built-in function or method of the site that the object would call reads of a field
// given as argument `index`; `lasting`: the answer holds while the object's children and methods
// stay the same (a method not compiled yet is read as the object only until it is).
skCompiledRun::Reading skCompiledRun::calleeReading(skCallSite& site, skTreeNodeObject* object, unsigned index,
                                                   bool& lasting) {
  if (site.builtin != 0 && knownBuiltin(site, object)) {
    switch (index == 0 ? site.builtinReads : 0) {
      case 'i': return Reading::Int;
      case 'f': return Reading::Number;
      case 't': return Reading::Text;
      default: return Reading::Object;
    }
  }
  const skMethodDefinitionNode* tree = object->parsedMethod(site.node->id);
  if (tree == nullptr) return Reading::Object;
  if (tree->compiled == nullptr) {
    lasting = false;
    return Reading::Object;
  }
  const skCompiledMethod& method = *tree->compiled;
  const bool number = index < method.parameterSlots.size() && index < 32 && ((method.numberParameters >> index) & 1u) != 0;
  return number ? Reading::Number : Reading::Object;
}

void skCompiledRun::generalDivision(const skValue& left, const skValue& right, Step in, int op) {
  const bool ints = left.type() == skValue::T_Int && right.type() == skValue::T_Int;
  const Number a = ints ? makeInt(left.asInt()) : makeFloat(left.asFloat());
  const Number b = ints ? makeInt(right.asInt()) : makeFloat(right.asFloat());
  skInterpreter::storeNumber(m_In.division(m_Frame, op, a, b), destination(in));
}

skCompiledRun::Step skCompiledRun::negate(Step in) {
  const skValue& value = readA(in);
  if (value.type() == skValue::T_Float)
    destination(in) = -value.asFloat();
  else
    destination(in) = wrap(0u - static_cast<unsigned>(value.asInt()));
  return in + 1;
}

// The texts are read in order and joined once; ints are written straight into the result.
skCompiledRun::Step skCompiledRun::concat(Step in) {
  struct Piece {
    skString text;
    const char* chars;
    unsigned length;
    char digits[64];
  };
  const unsigned count = in->b;
  Piece few[8];
  std::vector<Piece> many(count > 8 ? count : 0);
  Piece* pieces = count > 8 ? many.data() : few;
  size_t length = 0;
  for (unsigned i = 0; i < count; ++i) {
    const skPart& part = m_Method.parts[in->a + i];
    const skValue& value = read(part.kind, part.index, part.site);
    Piece& piece = pieces[i];
    if (value.type() == skValue::T_Int) {
      piece.length = skFormatInt(value.asInt(), piece.digits);
      piece.chars = piece.digits;
    } else {
      piece.text = value.asString();
      piece.chars = piece.text.c_str();
      piece.length = piece.text.length();
    }
    length += piece.length;
  }
  skValue& out = destination(in);
  if (length > skString::MaxScriptLength) {
    m_In.raiseRuntimeError(m_Frame, "String too long");
    out = skString();
    return in + 1;
  }
  char* chars = nullptr;
  skString text = skString::ofLength(length, &chars);
  for (unsigned i = 0; i < count; ++i) {
    std::memcpy(chars, pieces[i].chars, pieces[i].length);
    chars += pieces[i].length;
  }
  out = text;
  return in + 1;
}

skCompiledRun::Step skCompiledRun::getField(Step in) {
  const skValue& object = readA(in);
  skFieldSite& site = m_Method.fields[static_cast<size_t>(in->x)];
  const skString& name = site.node->id;
  skValue& out = destination(in);
  if (site.cached && object.type() == skValue::T_Object && object.obj() != nullptr) {
    skTreeNodeObject* tree = object.obj()->treeObject();
    const Found found = fieldOf(tree, name, site.field);
    if (found == Child) {
      readField(tree, site.field.child, name, out, fieldReading(site));
      return in + 1;
    }
    if (found == None) {
      m_In.raiseRuntimeError(m_Frame, skString::concat("Cannot get field ", name, "\n"));
      if (!keeps(in)) out.clear();
      return in + 1;
    }
  }
  if (!m_In.getFieldValue(m_Frame, object, name, noText, out)) {
    m_In.raiseRuntimeError(m_Frame, skString::concat("Cannot get field ", name, "\n"));
    if (!keeps(in)) out.clear();
  }
  return in + 1;
}

skCompiledRun::Step skCompiledRun::getFieldSelf(Step in) {
  skFieldSite& site = m_Method.fields[static_cast<size_t>(in->x)];
  const skString& name = site.node->id;
  skValue& out = destination(in);
  skTreeNodeObject* tree = site.cached ? selfTree() : nullptr;
  switch (fieldOf(tree, name, site.field)) {
    case Child:
      readField(tree, site.field.child, name, out, fieldReading(site));
      return in + 1;
    case Ask:
      if (m_Self->getField(name, noText, out)) return in + 1;
      break;
    case None:
      break;
  }
  m_In.raiseRuntimeError(m_Frame, skString::concat("Cannot get field ", name, "\n"));
  if (!keeps(in)) out.clear();
  return in + 1;
}

// The value was evaluated before the path to the object; a missing field is ignored.
skCompiledRun::Step skCompiledRun::setField(Step in) {
  const skValue& value = readB(in, in->d);
  const skValue& object = readA(in);
  skFieldSite& site = m_Method.fields[static_cast<size_t>(in->x)];
  if (site.cached && object.type() == skValue::T_Object && object.obj() != nullptr) {
    skTreeNodeObject* tree = object.obj()->treeObject();
    switch (fieldOf(tree, site.node->id, site.field)) {
      case Child: tree->writeField(site.field.child, value); return in + 1;
      case None: return in + 1;
      case Ask: break;
    }
  }
  m_In.setFieldValue(m_Frame, object, site.node->id, noText, value);
  return in + 1;
}

skCompiledRun::Step skCompiledRun::setFieldSelf(Step in) {
  const skValue& value = readA(in);
  skFieldSite& site = m_Method.fields[static_cast<size_t>(in->x)];
  skTreeNodeObject* tree = site.cached ? selfTree() : nullptr;
  switch (fieldOf(tree, site.node->id, site.field)) {
    case Child: tree->writeField(site.field.child, value); return in + 1;
    case None: return in + 1;
    case Ask: break;
  }
  m_Self->setField(site.node->id, noText, value);
  return in + 1;
}

// Whether self takes the value as its field; a refusal is remembered with self's fields stamp.
bool skCompiledRun::offerToSelf(skAssignSite& site, const skValue& value) {
  skTreeNodeObject* tree = site.cached ? selfTree() : nullptr;
  const skString& name = site.node->target->idAt(0)->id;
  if (fieldOf(tree, name, site.field) == Child) {
    tree->writeField(site.field.child, value);
    return true;
  }
  if (m_In.offerOwnField(site.node, m_Self, name, value)) return true;
  if (tree != nullptr && tree->plainFieldsStamp() != 0) site.refusedStamp = tree->plainFieldsStamp();
  return false;
}

skCompiledRun::Step skCompiledRun::checkTarget(Step in) {
  const skValue& target = readA(in);
  if (target.type() == skValue::T_Object && target.obj() != nullptr) return in + 1;
  m_In.raiseRuntimeError(m_Frame,
                         skString::concat("Cannot call Method ", m_Method.calls[in->b].node->id, " on a non-object\n"));
  if (!keeps(in)) destination(in).clear();
  return to(in->x);
}

// The result starts empty, so a method that returns nothing gives the empty string. A plain
// tree-node object's parsed method runs directly, and its built-in functions are called by number
// while its children stay the same (it has no method of that name then).
skCompiledRun::Step skCompiledRun::callGeneral(skExecutableInterface* target, unsigned first, unsigned count, Step in) {
  skCallSite& site = m_Method.calls[static_cast<size_t>(in->x)];
  const skString& name = site.node->id;
  if (m_In.m_Tracing)
    m_In.trace(skString::concat(m_Frame.location(), ":", skString::fromInt(m_Frame.line() + 1), ":", name, "()\n"));
  skValue& out = destination(in);
  if (!keeps(in)) out.clear();
  skTreeNodeObject* object = !site.direct ? nullptr : treeOf(target);
  if (object != nullptr) {
    if (site.builtin != 0 && knownBuiltin(site, object)) {
      m_In.checkStack(m_Frame);
      const skValue* firstArgument = count > 0 ? &m_Slots[first].value : nullptr;
      const skValue* secondArgument = count > 1 ? &m_Slots[first + 1].value : nullptr;
      if (!skExecutable::callBuiltin(site.builtin, count, firstArgument, secondArgument, out, m_Frame.context()))
        m_In.raiseRuntimeError(m_Frame, skString::concat("Method ", name, " not found\n"));
      return in + 1;
    }
    skMethodDefinitionNode* tree = object->parsedMethod(name);
    if (tree != nullptr && tree->compiled != nullptr && m_In.m_RunCompiled) {
      callDirect(object, tree, first, count, out);
      return in + 1;
    }
    m_In.checkStack(m_Frame);
  }
  if (object == nullptr) m_In.checkStack(m_Frame);
  skArgumentScope scope(m_In);
  for (unsigned i = 0; i < count; ++i) scope.list.append(m_Slots[first + i].value);
  if (!target->callMethod(name, scope.list, out, m_Frame.context()))
    m_In.raiseRuntimeError(m_Frame, skString::concat("Method ", name, " not found\n"));
  return in + 1;
}

// knownBuiltin's answer looked up, and kept in the site while the object's children stay the same.
bool skCompiledRun::findBuiltin(skCallSite& site, skTreeNodeObject* object) {
  const skTreeNode* node = object->getNode();
  if (object->parsedMethod(site.node->id) != nullptr || node->findChild(site.node->id) != nullptr) return false;
  site.builtinFor = object;
  site.builtinStamp = node->childrenStamp();
  return true;
}

skCompiledRun::Step skCompiledRun::evalTree(Step in) {
  skValue& out = destination(in);
  if (!keeps(in)) out.clear();
  m_In.evaluate(m_Frame, m_Method.expressions[static_cast<size_t>(in->x)], out);
  return in + 1;
}

// Slots d, d+1, d+2 hold start, end and step; d then counts the passes.
skCompiledRun::Step skCompiledRun::forPrep(Step in) {
  const skLocalSlot* numbers = m_Slots + in->d;
  const int start = numbers[0].value.asInt();
  const int end = numbers[1].value.asInt();
  const int step = numbers[2].value.asInt();
  if (start == end) return to(in->x);
  if (step > 0 && start >= end) {
    m_In.raiseRuntimeError(m_Frame, "End value is not greater than the start value in a for statement\n");
    return to(in->x);
  }
  if (step < 0 && end >= start) {
    m_In.raiseRuntimeError(m_Frame, "Start value is not greater than the end value in a for statement\n");
    return to(in->x);
  }
  if (step == 0) {
    m_In.raiseRuntimeError(m_Frame, "Cannot use a zero step increment in a for statement\n");
    return to(in->x);
  }
  skLocalSlot& variable = m_Slots[in->a];
  variable.value = start;
  variable.set = true;
  return in + 1;
}

skCompiledRun::Step skCompiledRun::forEachInit(Step in) {
  const skValue& collection = m_Slots[in->a].value;
  skExecutableInterface* object = collection.obj();
  if (collection.type() != skValue::T_Object || object == nullptr) {
    m_In.raiseRuntimeError(m_Frame, "Cannot apply foreach to a non-executable object\n");
    return to(in->x);
  }
  const bool qualified = (in->flags & skInstruction::HasQualifier) != 0;
  // A plain tree-node object's iterator is one of this class, made or kept from a loop that ended.
  skTreeNodeObject* tree = object->treeObject();
  std::vector<std::unique_ptr<skExecutableIterator>>& spares = m_In.m_SpareIterators;
  if (tree != nullptr && !spares.empty()) {
    auto* iterator = static_cast<skTreeNodeIterator*>(spares.back().get());
    iterator->restart(tree, qualified ? m_Constants[in->b].asString() : skString());
    m_In.m_Iterators.push_back({std::move(spares.back()), iterator});
    spares.pop_back();
    return in + 1;
  }
  std::unique_ptr<skExecutableIterator> iterator(qualified ? object->makeLabelIterator(m_Constants[in->b].asString())
                                                           : object->makeIterator());
  if (!iterator) {
    m_In.raiseRuntimeError(m_Frame, "Object could not create an iterator, in a foreach statement\n");
    return to(in->x);
  }
  auto* treeIterator = tree != nullptr ? static_cast<skTreeNodeIterator*>(iterator.get()) : nullptr;
  m_In.m_Iterators.push_back({std::move(iterator), treeIterator});
  return in + 1;
}
