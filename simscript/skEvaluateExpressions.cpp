// The evaluator's expressions, name lookup and the error-reporting forms of the object protocol.
#include "simscript/skInterpreter.h"
#include "simscript/skNumber.h"
#include "simscript/skStringBuffer.h"

namespace {

// Null for any value that is not an object, so callObjectMethod reports a call on a non-object
// instead of dereferencing it.
skExecutableInterface* objectOf(const skValue& value) {
  return value.type() == skValue::T_Object ? value.obj() : nullptr;
}

// Two's-complement wrap-around for the int operators, without signed overflow.
int wrap(unsigned value) { return static_cast<int>(value); }

}  // namespace

// The argument list of one call, taken from the lists kept for its depth and emptied afterwards.
class skArgumentScope {
 public:
  // Each scope takes the list for the current depth and raises the depth, so a call made while
  // evaluating arguments gets its own, deeper list.
  explicit skArgumentScope(skInterpreter& interpreter)
      : m_Interpreter(interpreter), list(take(interpreter)) {}
  // Emptying the list on exit lets the next call at this depth reuse it without keeping these
  // arguments alive.
  ~skArgumentScope() {
    list.removeAll();
    --m_Interpreter.m_ArgumentDepth;
  }
  skArgumentScope(const skArgumentScope&) = delete;
  skArgumentScope& operator=(const skArgumentScope&) = delete;

 private:
  static skArgumentList& take(skInterpreter& interpreter) {
    auto& lists = interpreter.m_ArgumentLists;
    // A new list is made only when the depth has never been reached before; for example, depth 2
    // with two lists in the pool adds a third.
    if (interpreter.m_ArgumentDepth == lists.size()) lists.push_back(std::make_unique<skArgumentList>());
    return *lists[interpreter.m_ArgumentDepth++];
  }

  skInterpreter& m_Interpreter;

 public:
  skArgumentList& list;
};

namespace {

using Number = skInterpreter::Number;

// The deepest numeric subtree computed on plain numbers; deeper ones take the general path.
constexpr int NumericDepth = 64;

Number makeInt(int i) {
  Number n{Number::Int, {}};
  n.i = i;
  return n;
}

Number makeFloat(float f) {
  Number n{Number::Float, {}};
  n.f = f;
  return n;
}

Number makeBool(bool b) {
  Number n{Number::Bool, {}};
  n.b = b;
  return n;
}

// A bool reads as 1 or 0, so true + 1.5 gives 2.5.
float floatOf(Number n) {
  switch (n.tag) {
    case Number::Int: return static_cast<float>(n.i);
    case Number::Float: return n.f;
    default: return n.b ? 1.0f : 0.0f;
  }
}

// Comparisons count as arithmetic here because they take numbers and run through the same numeric
// paths.
bool isArithmetic(int op) {
  switch (op) {
    case s_Plus:
    case s_Subtract:
    case s_Mult:
    case s_Divide:
    case s_Mod:
    case s_Less:
    case s_More:
    case s_LessEqual:
    case s_MoreEqual:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Two ints give int arithmetic (wrapping, truncating division, C remainder); anything else is done
// on floats, except "%", which truncates both floats to ints. The operators that cannot fail are
// kept apart from "/" and "%", small enough to inline where the numeric steps run them.
static Number plainArithmetic(int op, Number left, Number right) {
  // Int arithmetic is done on unsigned copies and then converted back, so 2147483647 + 1 wraps to
  // -2147483648.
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
  // Any mix that is not two ints, bools included, goes to floats: 1 < 1.5 compares 1.0 with 1.5.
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

// "/" and "%", which raise an error on a zero divisor.
Number skInterpreter::division(skCallFrame& frame, int op, Number left, Number right) {
  if (left.tag == Number::Int && right.tag == Number::Int) {
    const int a = left.i;
    const int b = right.i;
    if (b == 0) {
      raiseRuntimeError(frame, "Divide by zero error");
      // A number is still returned after the error is raised, so a caller that goes on receives 1.
      return makeInt(1);
    }
    // The most negative int divided by -1 wraps, as "-" does.
    if (op == s_Divide) return makeInt(b == -1 ? wrap(0u - static_cast<unsigned>(a)) : a / b);
    // A remainder by -1 is always 0. Giving it directly avoids computing the most negative int %
    // -1, which overflows.
    return makeInt(b == -1 ? 0 : a % b);
  }
  const float a = floatOf(left);
  const float b = floatOf(right);
  if (op == s_Divide) {
    if (b == 0.0f) {
      raiseRuntimeError(frame, "Divide by zero error");
      return makeFloat(1.0f);
    }
    return makeFloat(a / b);
  }
  // "%" on floats truncates both sides first, so 7.9 % 2.5 becomes 7 % 2, which is 1.
  const int ia = skFloatToInt(a);
  const int ib = skFloatToInt(b);
  // The zero check is on the truncated divisor, so 5 % 0.5 raises the error even though 0.5 is not
  // zero.
  if (ib == 0) {
    raiseRuntimeError(frame, "Divide by zero error");
    return makeInt(1);
  }
  return makeInt(ib == -1 ? 0 : ia % ib);
}

// Only "/" and "%" can raise an error, so they alone need the frame; the rest take the plain path.
inline Number skInterpreter::arithmetic(skCallFrame& frame, int op, Number left, Number right) {
  if (op == s_Divide || op == s_Mod) return division(frame, op, left, right);
  return plainArithmetic(op, left, right);
}

// Names and paths, literals, and everything else is an operator node.
void skInterpreter::evaluate(skCallFrame& frame, skExpressionNode* node, skValue& out) {
  switch (node->typeCode()) {
    case s_IdList:
      evaluatePath(frame, static_cast<skNamePathNode*>(node), out);
      return;
    case s_String:
    case s_Integer:
    case s_Float:
    case s_Character:
      out = static_cast<skLiteralValueNode*>(node)->value();
      return;
    default:
      evaluateOperator(frame, static_cast<skOperatorNode*>(node), out);
      return;
  }
}

// A plain name without call, index or attribute.
static skNameNode* simpleName(skExpressionNode* node) {
  if (node->typeCode() != s_IdList) return nullptr;
  auto* path = static_cast<skNamePathNode*>(node);
  if (path->numIds() != 1 || path->attribute.length() != 0) return nullptr;
  skNameNode* name = path->idAt(0);
  if (name->kind() != skNameNode::Plain || name->args != nullptr || name->index != nullptr) return nullptr;
  return name;
}

// Returns a literal's stored value, or a set local's slot, by reference without copying. Any other
// expression is evaluated into scratch, which the caller must keep alive for as long as it uses
// the reference.
const skValue& skInterpreter::operand(skCallFrame& frame, skExpressionNode* node,
                                      std::optional<skValue>& scratch) {
  switch (node->typeCode()) {
    case s_String:
    case s_Integer:
    case s_Float:
    case s_Character:
      return static_cast<skLiteralValueNode*>(node)->value();
    default:
      break;
  }
  // Evaluating the other operand cannot touch this frame's locals (assignments are statements), so
  // a local's slot can be read in place.
  if (skNameNode* name = simpleName(node)) {
    // A name that is not a set local falls through to full evaluation: fields of self, globals, or
    // the not-found error.
    if (skValue* slot = findLocal(frame, name, name->id)) return *slot;
  }
  scratch.emplace();
  evaluate(frame, node, *scratch);
  return *scratch;
}

// The texts of a chain of concatenations, in evaluation order, so that the chain is joined once.
void skInterpreter::collectConcat(skCallFrame& frame, skExpressionNode* node, std::vector<skString>& parts) {
  // Each leaf is read as text as soon as it is reached, left before right, so parts come out in
  // source order.
  if (node->typeCode() != s_Concat) {
    std::optional<skValue> scratch;
    parts.push_back(operand(frame, node, scratch).asString());
    return;
  }
  // The chain recurses once per nested concatenation, so the stack is checked at each level.
  checkStack(frame);
  auto* op = static_cast<skOperatorNode*>(node);
  collectConcat(frame, op->left, parts);
  collectConcat(frame, op->right, parts);
}

// Concatenations are joined in one buffer. Arithmetic subtrees of plain numbers run on a number
// stack, and anything else evaluates its operands in turn, with "and" and "or" stopping early.
void skInterpreter::evaluateOperator(skCallFrame& frame, skOperatorNode* node, skValue& out) {
  checkStack(frame);
  if (node->op == s_Concat) {
    std::vector<skString> parts;
    collectConcat(frame, node, parts);
    // The total length is summed before the buffer is built, so an over-long result raises its
    // error without allocating the text.
    size_t length = 0;
    for (const skString& part : parts) length += part.length();
    if (length > skString::MaxScriptLength) {
      raiseRuntimeError(frame, "String too long");
      out = skString();
      return;
    }
    // The buffer starts at the exact total length, so appending the parts does not reallocate.
    skStringBuffer text(static_cast<unsigned>(length), 16);
    for (const skString& part : parts) text.append(part);
    out = text.takeString();
    return;
  }
  // When computeNumber returns false, for example because a name holds text, nothing has been
  // stored and the code below evaluates the operands again the general way.
  if ((node->op == s_Minus || isArithmetic(node->op)) && hasNumericShape(node)) {
    Number result;
    if (computeNumber(frame, node, result)) {
      storeNumber(result, out);
      return;
    }
  }
  std::optional<skValue> leftScratch;
  const skValue& left = operand(frame, node->left, leftScratch);
  switch (node->op) {
    case s_Not:
      out = !left.asBool();
      return;
    // Any non-float is read as an int and negated with wrap-around, so negating the most negative
    // int gives that same int back.
    case s_Minus:
      if (left.type() == skValue::T_Float)
        out = -left.asFloat();
      else
        out = wrap(0u - static_cast<unsigned>(left.asInt()));
      return;
    case s_And:
      // When the left side decides the result, the right operand is never evaluated.
      if (!left.asBool()) {
        out = false;
        return;
      }
      break;
    case s_Or:
      if (left.asBool()) {
        out = true;
        return;
      }
      break;
    default:
      break;
  }
  std::optional<skValue> rightScratch;
  const skValue& right = operand(frame, node->right, rightScratch);
  switch (node->op) {
    // Once the left side has not decided, the result is the truth of the right side.
    case s_And:
    case s_Or:
      out = right.asBool();
      return;
    case s_Equals:
      out = left == right;
      return;
    case s_NotEquals:
      out = !(left == right);
      return;
    default: {
      // Two ints stay ints; otherwise both sides are read as floats.
      const bool ints = left.type() == skValue::T_Int && right.type() == skValue::T_Int;
      const Number a = ints ? makeInt(left.asInt()) : makeFloat(left.asFloat());
      const Number b = ints ? makeInt(right.asInt()) : makeFloat(right.asFloat());
      storeNumber(arithmetic(frame, node->op, a, b), out);
      return;
    }
  }
}


// Keeps the number's own type, so comparisons store bools and int arithmetic stores ints.
void skInterpreter::storeNumber(Number n, skValue& out) {
  switch (n.tag) {
    case Number::Int: out = n.i; return;
    case Number::Float: out = n.f; return;
    default: out = n.b; return;
  }
}

bool skInterpreter::isArithmeticOperator(int op) { return isArithmetic(op); }

// Every other operator maps to MoreEqual, so only the arithmetic operators may be passed;
// collectNumericShape checks isArithmetic before calling this.
static skNumericStep::Kind stepOf(int op) {
  switch (op) {
    case s_Plus: return skNumericStep::Plus;
    case s_Subtract: return skNumericStep::Subtract;
    case s_Mult: return skNumericStep::Mult;
    case s_Divide: return skNumericStep::Divide;
    case s_Mod: return skNumericStep::Mod;
    case s_Less: return skNumericStep::Less;
    case s_More: return skNumericStep::More;
    case s_LessEqual: return skNumericStep::LessEqual;
    default: return skNumericStep::MoreEqual;  // s_MoreEqual
  }
}

// Collects the postfix steps of an arithmetic subtree; false when some part is not a number literal,
// a plain name or an arithmetic operator. Deep subtrees are left to the general path.
static bool collectNumericShape(const skExpressionNode* node, std::vector<skNumericStep>& steps, int depth) {
  // The depth limit keeps the number of entries computeNumber needs within its fixed stack.
  if (depth > NumericDepth) return false;
  switch (node->typeCode()) {
    case s_Integer:
    case s_Float: {
      const auto* literal = static_cast<const skLiteralValueNode*>(node);
      // A literal step carries its number; a slot of -1 marks a step that reads no slot.
      steps.push_back({skNumericStep::Literal, 0, -1, nullptr,
                       node->typeCode() == s_Integer ? makeInt(literal->intValue()) : makeFloat(literal->floatValue())});
      return true;
    }
    case s_IdList: {
      const skNameNode* name = simpleName(const_cast<skExpressionNode*>(node));
      if (name == nullptr) return false;
      // A name's slot may be negative when its layout has none; computeNumber then finds the local
      // by name.
      steps.push_back({skNumericStep::Local, 0, name->slot(), name, {}});
      return true;
    }
    case s_Minus:
      if (!collectNumericShape(static_cast<const skOperatorNode*>(node)->left, steps, depth + 1))
        return false;
      // Unary minus follows its operand, as postfix order needs.
      steps.push_back({skNumericStep::Negate, s_Minus, -1, nullptr, {}});
      return true;
    default: {
      if (!isArithmetic(node->typeCode())) return false;
      auto* op = static_cast<const skOperatorNode*>(node);
      if (!collectNumericShape(op->left, steps, depth + 1) || !collectNumericShape(op->right, steps, depth + 1))
        return false;
      // Postfix order: a + b * 2 becomes Local a, Local b, Literal 2, Mult, Plus.
      steps.push_back({stepOf(op->op), op->op, -1, nullptr, {}});
      return true;
    }
  }
}

// Only a division or a remainder can raise an error (by zero), so the names read after the first of
// them are kept apart: they are checked before anything is computed.
bool skInterpreter::hasNumericShape(skOperatorNode* node) {
  // The shape is worked out once per node: a negative numericShape means not yet known, after
  // which 1 or 0 is cached together with the steps.
  if (node->numericShape < 0) {
    std::vector<skNumericStep> steps;
    node->numericShape = collectNumericShape(node, steps, 0) ? 1 : 0;
    std::vector<const skNameNode*> names;
    bool mayRaise = false;
    for (const skNumericStep& step : steps) {
      // Example: a / b + c gives Local a, Local b, Divide, Local c, Plus. Only c comes after the
      // Divide, so only c is collected.
      if (step.kind == skNumericStep::Divide || step.kind == skNumericStep::Mod) mayRaise = true;
      if (step.kind == skNumericStep::Local && mayRaise) names.push_back(step.name);
    }
    node->numericNamesAfterRaise = std::move(names);
    node->numericSteps = std::move(steps);
  }
  return node->numericShape == 1;
}

// Bools count as numbers, as they do on the stack.
static bool isNumber(const skValue* slot) {
  if (slot == nullptr) return false;
  const skValue::Type type = slot->type();
  return type == skValue::T_Int || type == skValue::T_Float || type == skValue::T_Bool;
}

namespace {

// The operators that cannot fail, on the top two numbers of a stack; two ints stay ints.
template <skNumericStep::Kind kind>
inline void combine(Number& a, Number b) {
  // The result replaces the lower entry a, and the caller has already dropped b from the top.
  if (a.tag == Number::Int && b.tag == Number::Int) {
    const unsigned ua = static_cast<unsigned>(a.i);
    const unsigned ub = static_cast<unsigned>(b.i);
    if constexpr (kind == skNumericStep::Plus) a.i = wrap(ua + ub);
    else if constexpr (kind == skNumericStep::Subtract) a.i = wrap(ua - ub);
    else if constexpr (kind == skNumericStep::Mult) a.i = wrap(ua * ub);
    else if constexpr (kind == skNumericStep::Less) a = makeBool(a.i < b.i);
    else if constexpr (kind == skNumericStep::More) a = makeBool(a.i > b.i);
    else if constexpr (kind == skNumericStep::LessEqual) a = makeBool(a.i <= b.i);
    else a = makeBool(a.i >= b.i);
    return;
  }
  const float x = floatOf(a);
  const float y = floatOf(b);
  if constexpr (kind == skNumericStep::Plus) a = makeFloat(x + y);
  else if constexpr (kind == skNumericStep::Subtract) a = makeFloat(x - y);
  else if constexpr (kind == skNumericStep::Mult) a = makeFloat(x * y);
  else if constexpr (kind == skNumericStep::Less) a = makeBool(x < y);
  else if constexpr (kind == skNumericStep::More) a = makeBool(x > y);
  else if constexpr (kind == skNumericStep::LessEqual) a = makeBool(x <= y);
  else a = makeBool(x >= y);
}

}  // namespace

// Runs the steps on a stack of numbers: a subtree no deeper than NumericDepth needs at most one
// entry per level, plus one.
bool skInterpreter::computeNumber(skCallFrame& frame, const skOperatorNode* node, Number& result) {
  // Names read after a division are checked before anything runs. Otherwise a zero divisor could
  // raise its error, a later name could then fail, and the general path would run the whole
  // expression again and raise the error twice.
  for (const skNameNode* name : node->numericNamesAfterRaise)
    if (!isNumber(findLocal(frame, name, name->id))) return false;
  // With at most NumericDepth levels, postfix evaluation never needs more entries than this.
  Number stack[NumericDepth + 2];
  unsigned top = 0;
  for (const skNumericStep& step : node->numericSteps) {
    switch (step.kind) {
      case skNumericStep::Literal:
        stack[top++] = step.literal;
        break;
      case skNumericStep::Local: {
        // A step without a slot looks the name up in the frame by name.
        const skValue* slot = step.slot >= 0 ? frame.local(step.slot) : frame.findLocal(step.name->id);
        // An unset local or one that is not a number returns false without writing result; the
        // caller then takes the general path.
        if (slot == nullptr) return false;
        switch (slot->type()) {
          case skValue::T_Int: stack[top++] = makeInt(slot->asInt()); break;
          case skValue::T_Float: stack[top++] = makeFloat(slot->asFloat()); break;
          case skValue::T_Bool: stack[top++] = makeBool(slot->asBool()); break;
          default: return false;
        }
        break;
      }
      case skNumericStep::Negate: {
        const Number value = stack[top - 1];
        if (value.tag == Number::Float) {
          stack[top - 1] = makeFloat(-value.f);
        } else {
          // A bool is negated as an int, so -true gives -1.
          const int i = value.tag == Number::Int ? value.i : (value.b ? 1 : 0);
          stack[top - 1] = makeInt(wrap(0u - static_cast<unsigned>(i)));
        }
        break;
      }
      case skNumericStep::Plus: --top; combine<skNumericStep::Plus>(stack[top - 1], stack[top]); break;
      case skNumericStep::Subtract: --top; combine<skNumericStep::Subtract>(stack[top - 1], stack[top]); break;
      case skNumericStep::Mult: --top; combine<skNumericStep::Mult>(stack[top - 1], stack[top]); break;
      case skNumericStep::Less: --top; combine<skNumericStep::Less>(stack[top - 1], stack[top]); break;
      case skNumericStep::More: --top; combine<skNumericStep::More>(stack[top - 1], stack[top]); break;
      case skNumericStep::LessEqual: --top; combine<skNumericStep::LessEqual>(stack[top - 1], stack[top]); break;
      case skNumericStep::MoreEqual: --top; combine<skNumericStep::MoreEqual>(stack[top - 1], stack[top]); break;
      case skNumericStep::Divide:
      case skNumericStep::Mod:
        --top;
        // After raising its error, division still leaves a number, so the remaining steps run and
        // the stack stays balanced.
        stack[top - 1] = division(frame, step.op, stack[top - 1], stack[top]);
        break;
    }
  }
  // Well-formed postfix steps leave exactly one entry, the value of the whole subtree.
  result = stack[0];
  return true;
}

// A one-name path reads a set local directly, or else a name or method of self. A longer path
// first reaches the object before the last name, then reads or calls that last name on it.
void skInterpreter::evaluatePath(skCallFrame& frame, skNamePathNode* path, skValue& out) {
  const skString& attribute = path->attribute;
  if (path->numIds() == 1) {
    skNameNode* element = path->idAt(0);
    if (element->kind() == skNameNode::Plain && element->args == nullptr && element->index == nullptr &&
        attribute.length() == 0) {
      if (skValue* slot = findLocal(frame, element, element->id)) {
        out = *slot;
        return;
      }
    }
    if (element->args == nullptr)
      evaluateName(frame, element->id, element->kind(), element->index, attribute, out, element);
    else
      callObjectMethod(frame, selfOf(frame), element->id, element->index, attribute, element->args, out);
    return;
  }
  skValue object;
  followPath(frame, path, object);
  skNameNode* last = path->lastId();
  if (last->args != nullptr) {
    callObjectMethod(frame, objectOf(object), last->id, last->index, attribute, last->args, out);
    return;
  }
  skString scratch;
  // The last name may be indirect ("@x"), so the name actually used is resolved here.
  const skString& name = resolveName(frame, last, scratch);
  if (last->index != nullptr) {
    skValue holder;
    // For an indexed last name, the field is read without the attribute, and the attribute is
    // applied to the element instead.
    if (!getFieldValue(frame, object, name, s_NoText, holder)) {
      raiseRuntimeError(frame, skString::concat("Cannot get field ", name, "\n"));
      return;
    }
    getArrayElement(frame, holder, last->index, attribute, out);
    return;
  }
  if (!getFieldValue(frame, object, name, attribute, out))
    raiseRuntimeError(frame, skString::concat("Cannot get field ", name, "\n"));
}

// Leaves in out the object reached by every element but the last; for a two-name path only the
// first name is evaluated.
void skInterpreter::followPath(skCallFrame& frame, skNamePathNode* path, skValue& out) {
  skNameNode* first = path->idAt(0);
  if (first->args != nullptr)
    callObjectMethod(frame, selfOf(frame), first->id, first->index, s_NoText, first->args, out);
  else
    evaluateName(frame, first->id, first->kind(), first->index, s_NoText, out, first);
  const unsigned last = path->numIds() - 1;
  for (unsigned i = 1; i < last; ++i) {
    skNameNode* element = path->idAt(i);
    skValue next;
    if (element->args != nullptr) {
      callObjectMethod(frame, objectOf(out), element->id, element->index, s_NoText, element->args, next);
    } else {
      skString scratch;
      const skString& name = resolveName(frame, element, scratch);
      const bool found = element->index != nullptr
                             ? getFieldElement(frame, out, name, element->index, s_NoText, next)
                             : getFieldValue(frame, out, name, s_NoText, next);
      // After this error, next stays a default value, which out takes.
      if (!found) raiseRuntimeError(frame, skString::concat("Cannot get field ", name, "\n"));
    }
    out = next;
  }
}

void skInterpreter::callObjectMethod(skCallFrame& frame, skExecutableInterface* target,
                                     const skString& methodName, skExpressionNode* index,
                                     const skString& attribute, skExpressionListNode* argNodes,
                                     skValue& result) {
  checkStack(frame);
  skString resolved;
  // A name starting with '@' is indirect and is resolved before use.
  const skString& name = methodName.at(0) == '@' ? (resolved = resolveName(frame, methodName)) : methodName;
  if (target == nullptr) {
    raiseRuntimeError(frame, skString::concat("Cannot call Method ", name, " on a non-object\n"));
    return;
  }
  // The arguments live in the per-depth pool, so argument expressions that call methods themselves
  // use deeper lists.
  skArgumentScope scope(*this);
  skArgumentList& args = scope.list;
  for (unsigned i = 0; i < argNodes->numExprs(); ++i) {
    skValue arg;
    evaluate(frame, argNodes->expr(i), arg);
    args.append(arg);
  }
  // The trace shows the line one-based.
  if (m_Tracing)
    trace(skString::concat(frame.location(), ":", skString::fromInt(frame.line() + 1), ":", name,
                           "()\n"));
  // callMethod returning false means the object has no such method.
  if (!target->callMethod(name, args, result, frame.context())) {
    raiseRuntimeError(frame, skString::concat("Method ", name, " not found\n"));
    return;
  }
  if (index != nullptr) {
    // The result is copied out first because getArrayElement writes into result while reading the
    // container.
    const skValue container = result;
    getArrayElement(frame, container, index, attribute, result);
  } else if (attribute.length() > 0) {
    const skValue container = result;
    skValue field;
    getFieldValue(frame, container, s_NoText, attribute, field);
    result = field;
  }
}

// "@x" names whatever the value of x reads as.
skString skInterpreter::resolveName(skCallFrame& frame, const skString& name) {
  // The rest is evaluated as a name of its own kind, so "@@x" reads x, then the name x holds, and
  // gives that name's value as text; checkStack bounds the recursion.
  if (name.at(0) != '@') return name;
  checkStack(frame);
  const skString rest = name.substring(1);
  skValue value;
  evaluateName(frame, rest, skNameNode::kindOf(rest), nullptr, s_NoText, value);
  return value.asString();
}

void skInterpreter::evaluateName(skCallFrame& frame, const skString& id, skNameNode::Kind kind,
                                 skExpressionNode* index, const skString& attribute, skValue& out,
                                 const skNameNode* node) {
  skString resolved;
  const skString* name = &id;
  // A resolved name that starts with '@' again is then taken as plain, so one lookup resolves once
  // here.
  if (kind == skNameNode::Indirect) {
    resolved = resolveName(frame, id);
    name = &resolved;
    kind = skNameNode::kindOf(resolved);
    if (kind == skNameNode::Indirect) kind = skNameNode::Plain;
  }
  skExecutable* self = selfOf(frame);
  switch (kind) {
    case skNameNode::True:
      out = true;
      return;
    case skNameNode::False:
      out = false;
      return;
    case skNameNode::Null:
      out = m_NullValue;
      return;
    case skNameNode::Self:
      out = selfValue(self);
      applyIndexOrAttribute(frame, out, index, attribute);
      return;
    default:
      break;
  }
  // Lookup order: local, then field of self, then global, else the not-found error.
  if (skValue* local = findLocal(frame, node, *name)) {
    out = *local;
    applyIndexOrAttribute(frame, out, index, attribute);
    return;
  }
  // With an index, self's field is read without the attribute, and the attribute goes to the
  // element.
  if (index != nullptr) {
    skValue field;
    if (self->getField(*name, s_NoText, field)) {
      getArrayElement(frame, field, index, attribute, out);
      return;
    }
  } else if (self->getField(*name, attribute, out)) {
    return;
  }
  if (skValue* global = globalNamed(*name, node)) {
    out = *global;
    applyIndexOrAttribute(frame, out, index, attribute);
    return;
  }
  raiseRuntimeError(frame, skString::concat("Field ", *name, " not found\n"));
}

// value is both input and output, so it is copied into container before being overwritten.
void skInterpreter::applyIndexOrAttribute(skCallFrame& frame, skValue& value, skExpressionNode* index,
                                          const skString& attribute) {
  if (index != nullptr) {
    const skValue container = value;
    getArrayElement(frame, container, index, attribute, value);
  } else if (attribute.length() > 0) {
    const skValue container = value;
    skExecutableInterface* object = container.obj();
    if (container.type() != skValue::T_Object || object == nullptr ||
        !object->getField(s_NoText, attribute, value))
      raiseRuntimeError(frame, skString::concat("Cannot get attribute ", attribute, "\n"));
  }
}

// Returns false in two ways: a non-object, after raising an error, or a field the object does not
// give, without raising one.
bool skInterpreter::getFieldValue(skCallFrame& frame, const skValue& object, const skString& name,
                                  const skString& attribute, skValue& out) {
  skExecutableInterface* target = object.obj();
  if (object.type() != skValue::T_Object || target == nullptr) {
    raiseRuntimeError(frame, skString::concat("Cannot get field ", name, "  from a non-object\n"));
    return false;
  }
  return target->getField(name, attribute, out);
}

bool skInterpreter::setFieldValue(skCallFrame& frame, const skValue& object, const skString& name,
                                  const skString& attribute, const skValue& value) {
  skExecutableInterface* target = object.obj();
  if (object.type() != skValue::T_Object || target == nullptr) {
    raiseRuntimeError(frame, skString::concat("Cannot set field ", name, " on a non-object\n"));
    return false;
  }
  return target->setField(name, attribute, value);
}

void skInterpreter::getArrayElement(skCallFrame& frame, const skValue& object, skExpressionNode* index,
                                    const skString& attribute, skValue& out) {
  skValue indexValue;
  // The index is evaluated before the object is checked, so its side effects happen even when the
  // error is raised.
  evaluate(frame, index, indexValue);
  skExecutableInterface* target = object.obj();
  if (object.type() != skValue::T_Object || target == nullptr) {
    raiseRuntimeError(frame, "Cannot get an array member from a non-object\n");
    return;
  }
  if (!target->getElement(indexValue, attribute, out))
    raiseRuntimeError(frame, "Cannot get an array member\n");
}

void skInterpreter::setArrayElement(skCallFrame& frame, const skValue& object, skExpressionNode* index,
                                    const skString& attribute, const skValue& value) {
  skValue indexValue;
  evaluate(frame, index, indexValue);
  skExecutableInterface* target = object.obj();
  if (object.type() != skValue::T_Object || target == nullptr) {
    raiseRuntimeError(frame, "Cannot set an array member on a non-object\n");
    return;
  }
  if (!target->setElement(indexValue, attribute, value))
    raiseRuntimeError(frame, "Setting array member failed\n");
}

// False only when the field itself could not be read; a failure while indexing raises its own
// error and still returns true.
bool skInterpreter::getFieldElement(skCallFrame& frame, const skValue& object, const skString& name,
                                    skExpressionNode* index, const skString& attribute, skValue& out) {
  skValue field;
  if (!getFieldValue(frame, object, name, s_NoText, field)) return false;
  getArrayElement(frame, field, index, attribute, out);
  return true;
}
