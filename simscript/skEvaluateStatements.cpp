// The evaluator's statements.
#include <cmath>
#include <memory>

#include "simscript/skInterpreter.h"

int skInterpreter::runStatements(skCallFrame& frame, skStatementListNode* stats, skValue& result) {
  checkStack(frame);
  if (*m_InterruptRequests != frame.context().interruptAt()) interrupted(frame);
  int outcome = Normal;
  const unsigned count = stats->numStats();
  for (unsigned i = 0; i < count && outcome == Normal; ++i) {
    skStatementNode* stat = stats->stat(i);
    frame.setLine(stat->line());
    if (m_StepHook != nullptr && !m_StepHook->beforeStatement(frame, stat->typeCode())) outcome = Stop;
    if (outcome == Normal) outcome = runStatement(frame, stat, result);
  }
  if (m_StepHook != nullptr && !m_StepHook->afterBlock(frame)) outcome = Stop;
  return outcome;
}

int skInterpreter::runStatement(skCallFrame& frame, skStatementNode* stat, skValue& result) {
  switch (stat->typeCode()) {
    case s_If:
      return runIf(frame, static_cast<skIfStatementNode*>(stat), result);
    case s_While:
      return runWhile(frame, static_cast<skWhileStatementNode*>(stat), result);
    case s_Return:
      return runReturn(frame, static_cast<skReturnStatementNode*>(stat), result);
    case s_Assign:
      runAssign(frame, static_cast<skAssignStatementNode*>(stat));
      return Normal;
    case s_Method:
      runCallStatement(frame, static_cast<skCallStatementNode*>(stat), result);
      return Normal;
    case s_Switch:
      return runSwitch(frame, static_cast<skSwitchStatementNode*>(stat), result);
    case s_ForEach:
      return runForEach(frame, static_cast<skForEachStatementNode*>(stat), result);
    case s_For:
      return runFor(frame, static_cast<skForStatementNode*>(stat), result);
    case s_Break:
      return Broke;
    default:
      return Normal;
  }
}

// A condition's truth as asBool gives it; arithmetic and comparisons on numbers are decided without
// making a value.
bool skInterpreter::condition(skCallFrame& frame, skExpressionNode* expr) {
  const int op = expr->typeCode();
  if ((op == s_Minus || skIsArithmetic(op)) && hasNumericShape(static_cast<skOperatorNode*>(expr))) {
    Number number;
    if (computeNumber(frame, static_cast<skOperatorNode*>(expr), number)) {
      switch (number.tag) {
        case Number::Int: return number.i != 0;
        case Number::Float: return !std::isnan(number.f) && number.f != 0.0f;
        default: return number.b;
      }
    }
  }
  skValue value;
  evaluate(frame, expr, value);
  return value.asBool();
}

int skInterpreter::runIf(skCallFrame& frame, skIfStatementNode* node, skValue& result) {
  if (condition(frame, node->expr)) return runStatements(frame, node->then, result);
  if (node->otherwise != nullptr) return runStatements(frame, node->otherwise, result);
  return Normal;
}

int skInterpreter::runWhile(skCallFrame& frame, skWhileStatementNode* node, skValue& result) {
  int outcome = Normal;
  while (outcome == Normal) {
    // The body moved the frame's line on; an error in the condition belongs to the while.
    frame.setLine(node->line());
    if (!condition(frame, node->expr)) break;
    outcome = runStatements(frame, node->stats, result);
  }
  return outcome == Broke ? Normal : outcome;
}

int skInterpreter::runSwitch(skCallFrame& frame, skSwitchStatementNode* node, skValue& result) {
  skValue value;
  evaluate(frame, node->expr, value);
  for (unsigned i = 0; i < node->cases->numCases(); ++i) {
    skCaseClauseNode* clause = node->cases->caseAt(i);
    skValue caseValue;
    evaluate(frame, clause->expr, caseValue);
    if (caseValue == value) return runStatements(frame, clause->stats, result);
  }
  if (node->defaultStats != nullptr) return runStatements(frame, node->defaultStats, result);
  return Normal;
}

int skInterpreter::runForEach(skCallFrame& frame, skForEachStatementNode* node, skValue& result) {
  const skString name = resolveName(frame, node->id);
  // The iterated value stays held until the iterator is gone, so a temporary object outlives the loop.
  skValue collection;
  evaluate(frame, node->expr, collection);
  skExecutableInterface* object = collection.obj();
  if (collection.type() != skValue::T_Object || object == nullptr) {
    raiseRuntimeError(frame, "Cannot apply foreach to a non-executable object\n");
    return Normal;
  }
  std::unique_ptr<skExecutableIterator> iterator(
      node->qualifier.length() == 0 ? object->makeIterator() : object->makeLabelIterator(node->qualifier));
  if (!iterator) {
    raiseRuntimeError(frame, "Object could not create an iterator, in a foreach statement\n");
    return Normal;
  }
  int outcome = Normal;
  skValue item;
  while (outcome == Normal && iterator->next(item)) {
    if (node->slot >= 0)
      frame.setLocal(node->slot, item);
    else
      frame.setLocal(name, item);
    outcome = runStatements(frame, node->stats, result);
  }
  return outcome == Broke ? Normal : outcome;
}

int skInterpreter::runFor(skCallFrame& frame, skForStatementNode* node, skValue& result) {
  const skString name = resolveName(frame, node->id);
  skValue value;
  evaluate(frame, node->start, value);
  const int start = value.asInt();
  evaluate(frame, node->end, value);
  const int end = value.asInt();
  int step = 1;
  if (node->step != nullptr) {
    evaluate(frame, node->step, value);
    step = value.asInt();
  }
  if (start == end) return Normal;
  if (step > 0 && start >= end) {
    raiseRuntimeError(frame, "End value is not greater than the start value in a for statement\n");
    return Normal;
  }
  if (step < 0 && end >= start) {
    raiseRuntimeError(frame, "Start value is not greater than the end value in a for statement\n");
    return Normal;
  }
  if (step == 0) {
    raiseRuntimeError(frame, "Cannot use a zero step increment in a for statement\n");
    return Normal;
  }
  // Locals are never removed while the method runs, so the loop variable's slot stays put.
  skValue* slot = node->slot >= 0 ? frame.local(node->slot) : frame.findLocal(name);
  if (slot == nullptr) slot = node->slot >= 0 ? &frame.setLocal(node->slot, start) : &frame.setLocal(name, start);
  int outcome = Normal;
  // The counter is 64-bit so that a step past INT_MAX ends the loop instead of wrapping.
  for (long long i = start; outcome == Normal && (step > 0 ? i < end : i > end); i += step) {
    *slot = static_cast<int>(i);
    outcome = runStatements(frame, node->stats, result);
  }
  return outcome == Broke ? Normal : outcome;
}

// The value replaces the result once it is complete: a returned call that gives nothing returns
// the empty string, not what the method's result held before.
int skInterpreter::runReturn(skCallFrame& frame, skReturnStatementNode* node, skValue& result) {
  if (node->expr == nullptr) return Stop;
  skValue value;
  evaluate(frame, node->expr, value);
  result = static_cast<skValue&&>(value);
  return Stop;
}

void skInterpreter::runCallStatement(skCallFrame& frame, skCallStatementNode* node, skValue& result) {
  skValue value;
  evaluatePath(frame, node->call, value);
  result = value;
}

// A plain `name = value` offers the value to self's field first. A refusal is remembered while self
// keeps the same fields stamp, so a loop assigning a local asks once.
bool skInterpreter::setOwnField(skAssignStatementNode* node, skExecutable* self, const skString& name,
                                const skValue& value) {
  return !fieldRefused(node, self) && offerOwnField(node, self, name, value);
}

// Offers the value to self as a field, remembering a refusal.
bool skInterpreter::offerOwnField(skAssignStatementNode* node, skExecutable* self, const skString& name,
                                  const skValue& value) {
  if (self->setField(name, s_NoText, value)) return true;
  node->refusedBy = self;
  node->refusedAtStamp = self->fieldsStamp();
  return false;
}

// Arithmetic on numbers into a plain name that has a slot: the number goes straight into the local
// once self is known to refuse the name as a field.
bool skInterpreter::isNumericToLocal(skAssignStatementNode* node) {
  const skNamePathNode* target = node->target;
  if (target->numIds() != 1 || target->attribute.length() != 0) return false;
  const skNameNode* element = target->idAt(0);
  if (element->kind() != skNameNode::Plain || element->index != nullptr || element->slot() < 0) return false;
  const int op = node->expr->typeCode();
  if (op != s_Minus && !skIsArithmetic(op)) return false;
  return hasNumericShape(static_cast<skOperatorNode*>(node->expr));
}

void skInterpreter::runAssign(skCallFrame& frame, skAssignStatementNode* node) {
  if (node->numericToLocal < 0) node->numericToLocal = isNumericToLocal(node) ? 1 : 0;
  if (node->numericToLocal == 1) {
    Number number;
    if (computeNumber(frame, static_cast<skOperatorNode*>(node->expr), number)) {
      if (fieldRefused(node, selfOf(frame))) {
        storeNumber(number, frame.localSlot(node->target->idAt(0)->slot()));
        return;
      }
      skValue value;
      storeNumber(number, value);
      assign(frame, node, value);
      return;
    }
  }
  skValue value;
  evaluate(frame, node->expr, value);
  assign(frame, node, value);
}

void skInterpreter::assign(skCallFrame& frame, skAssignStatementNode* node, const skValue& value) {
  skNamePathNode* target = node->target;
  const skString& attribute = target->attribute;
  if (target->numIds() == 1) {
    skNameNode* element = target->idAt(0);
    skString scratch;
    const skString& name = resolveName(frame, element, scratch);
    const skNameNode::Kind kind =
        element->kind() == skNameNode::Indirect ? skNameNode::kindOf(name) : element->kind();
    skExecutable* self = selfOf(frame);
    if (kind == skNameNode::Self) {
      if (element->index != nullptr) {
        const skValue selfObject = selfValue(self);  // the index may run a method with another self
        setArrayElement(frame, selfObject, element->index, attribute, value);
        return;
      }
      if (self->setField(s_NoText, attribute, value)) return;
    } else if (element->index != nullptr) {
      skValue holder;
      evaluateName(frame, name, skNameNode::kindOf(name), nullptr, s_NoText, holder);
      setArrayElement(frame, holder, element->index, attribute, value);
      return;
    } else if (attribute.length() > 0) {
      if (self->setField(name, attribute, value)) return;
      raiseRuntimeError(frame, skString::concat("Setting attribute ", attribute, " on ", name, " failed\n"));
    } else if (element->kind() != skNameNode::Indirect ? setOwnField(node, self, name, value)
                                                       : self->setField(name, s_NoText, value)) {
      return;
    }
    if (element->slot() >= 0)
      frame.setLocal(element->slot(), value);
    else
      frame.setLocal(name, value);
    return;
  }
  skValue object;
  followPath(frame, target, object);
  skNameNode* last = target->lastId();
  skString scratch;
  const skString& name = resolveName(frame, last, scratch);
  if (last->index == nullptr) {
    // A missing field is ignored here, as scripts have always had it.
    setFieldValue(frame, object, name, attribute, value);
    return;
  }
  skValue holder;
  if (!getFieldValue(frame, object, name, s_NoText, holder)) {
    raiseRuntimeError(frame, skString::concat("Cannot find field ", name, "\n"));
    return;
  }
  setArrayElement(frame, holder, last->index, attribute, value);
}
