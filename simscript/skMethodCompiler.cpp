#include "simscript/skMethodCompiler.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "simscript/skExecutable.h"
#include "simscript/skParameterUse.h"
#include "simscript/skParseNode.h"

namespace {

using namespace skOperand;

// Statements and expressions nested deeper than this run as parse trees: the compiler recurses over
// them, and the tree walker reports nesting past the stack budget as it always has.
constexpr int MaxDepth = 100;

struct Operand {
  uint8_t kind;
  uint16_t index;
  uint16_t site = 0;  // the name site of a Local operand
};

bool isLiteral(const skExpressionNode* node) {
  switch (node->typeCode()) {
    case s_String:
    case s_Integer:
    case s_Float:
    case s_Character:
      return true;
    default:
      return false;
  }
}

// A plain name read on its own: its local, else a field of self, else a global.
const skNameNode* plainName(const skExpressionNode* node) {
  if (node->typeCode() != s_IdList) return nullptr;
  const auto* path = static_cast<const skNamePathNode*>(node);
  if (path->numIds() != 1 || path->attribute.length() != 0) return nullptr;
  const skNameNode* name = path->idAt(0);
  if (name->kind() != skNameNode::Plain || name->args != nullptr || name->index != nullptr || name->slot() < 0)
    return nullptr;
  return name;
}

// Whether tree-node objects look the name up among their children (they answer two themselves).
bool cacheable(const skString& name) { return name != "numChildren" && name != "label"; }

// Whether reading the node as an operand runs no code before the instruction that uses it.
bool needsCode(const skExpressionNode* node) { return !isLiteral(node) && plainName(node) == nullptr; }

bool shallow(const skExpressionNode* node, int budget);

bool shallowPath(const skNamePathNode* path, int budget) {
  for (unsigned i = 0; i < path->numIds(); ++i) {
    const skNameNode* element = path->idAt(i);
    if (element->index != nullptr && !shallow(element->index, budget)) return false;
    if (element->args != nullptr)
      for (unsigned a = 0; a < element->args->numExprs(); ++a)
        if (!shallow(element->args->expr(a), budget)) return false;
  }
  return true;
}

// Whether the expression nests less than budget levels.
bool shallow(const skExpressionNode* node, int budget) {
  if (node == nullptr) return true;
  if (budget <= 0) return false;
  if (isLiteral(node)) return true;
  if (node->typeCode() == s_IdList) return shallowPath(static_cast<const skNamePathNode*>(node), budget - 1);
  const auto* op = static_cast<const skOperatorNode*>(node);
  return shallow(op->left, budget - 1) && shallow(op->right, budget - 1);
}

bool isComparison(int type) {
  switch (type) {
    case s_Less:
    case s_More:
    case s_LessEqual:
    case s_MoreEqual:
    case s_Equals:
    case s_NotEquals:
      return true;
    default:
      return false;
  }
}

// The opcode of a binary operator; arithmetic and ordered comparisons come in one opcode per pair
// of operand kinds.
skOp::Code opOf(int type, uint8_t ka, uint8_t kb) {
  const int kinds = ka * Kinds + kb;
  switch (type) {
    case s_Plus: return static_cast<skOp::Code>(skOp::Add + kinds);
    case s_Subtract: return static_cast<skOp::Code>(skOp::Subtract + kinds);
    case s_Mult: return static_cast<skOp::Code>(skOp::Mult + kinds);
    case s_Less: return static_cast<skOp::Code>(skOp::Less + kinds);
    case s_More: return static_cast<skOp::Code>(skOp::More + kinds);
    case s_LessEqual: return static_cast<skOp::Code>(skOp::LessEqual + kinds);
    case s_MoreEqual: return static_cast<skOp::Code>(skOp::MoreEqual + kinds);
    case s_Divide: return static_cast<skOp::Code>(skOp::Divide + kinds);
    case s_Mod: return static_cast<skOp::Code>(skOp::Mod + kinds);
    case s_Equals: return skOp::Equals;
    default: return skOp::NotEquals;  // s_NotEquals
  }
}

// The opcode of a condition that jumps when the comparison is false.
skOp::Code jumpUnlessOf(int type, uint8_t ka, uint8_t kb) {
  const int kinds = ka * Kinds + kb;
  switch (type) {
    case s_Less: return static_cast<skOp::Code>(skOp::JumpUnlessLess + kinds);
    case s_More: return static_cast<skOp::Code>(skOp::JumpUnlessMore + kinds);
    case s_LessEqual: return static_cast<skOp::Code>(skOp::JumpUnlessLessEqual + kinds);
    case s_MoreEqual: return static_cast<skOp::Code>(skOp::JumpUnlessMoreEqual + kinds);
    case s_Equals: return skOp::JumpUnlessEqual;
    default: return skOp::JumpIfEqual;  // s_NotEquals
  }
}

// An instruction whose error, when a step hook declines it, leaves the destination as it was.
bool mayLeaveDestination(skOp::Code op) {
  switch (op) {
    case skOp::Move:
    case skOp::GetField:
    case skOp::GetFieldSelf:
    case skOp::CheckTarget:
    case skOp::CallSelf:
    case skOp::CallObject:
    case skOp::EvalTree:
      return true;
    default:
      return false;
  }
}

// An instruction that writes no slot, or only a number into slot d (its other writes go to locals).
bool writesNoReference(skOp::Code op) {
  if (op >= skOp::Add && op <= skOp::MoreEqualLast) return true;
  if (op >= skOp::JumpUnlessLess && op <= skOp::ModLast) return true;
  switch (op) {
    case skOp::Block:
    case skOp::Stat:
    case skOp::Line:
    case skOp::EndBlock:
    case skOp::Jump:
    case skOp::JumpIfNot:
    case skOp::JumpUnlessEqual:
    case skOp::JumpIfEqual:
    case skOp::ForPrep:
    case skOp::ForLoop:
    case skOp::ToInt:
    case skOp::Equals:
    case skOp::NotEquals:
    case skOp::Not:
    case skOp::Negate:
    case skOp::Truth:
    case skOp::AndJump:
    case skOp::OrJump:
      return true;
    default:
      return false;
  }
}

class Compiler {
 public:
  // Two slots after the locals hold what unset locals are found to be, for an instruction's
  // operands a and b.
  Compiler(skMethodDefinitionNode& tree, unsigned localCount)
      : m_Tree(tree), m_Next(localCount), m_Out(std::make_unique<skCompiledMethod>()) {
    m_Out->slotCount = localCount;
    m_Out->localCount = localCount;
    m_Scratch[0] = slot();
    m_Scratch[1] = slot();
    m_TooLarge = m_Next > skCompiledMethod::MaxIndex;
  }

  std::unique_ptr<skCompiledMethod> run() {
    if (m_TooLarge) return nullptr;
    if (m_Tree.params != nullptr)
      for (unsigned i = 0; i < m_Tree.params->numIds(); ++i)
        m_Out->parameterSlots.push_back(static_cast<uint16_t>(m_Tree.params->idAt(i)->slot()));
    m_Out->parametersInOrder = true;
    for (size_t i = 0; i < m_Out->parameterSlots.size(); ++i)
      if (m_Out->parameterSlots[i] != i) m_Out->parametersInOrder = false;
    block(m_Tree.stats, 0);
    emit(skOp::End);
    if (m_TooLarge) return nullptr;
    listReferenceTemps();
    m_Out->numberParameters = skParameterUse::numberOnly(*m_Out);
    return std::move(m_Out);
  }

 private:
  // Slots and code.
  uint16_t slot() {
    const unsigned next = m_Next++;
    if (m_Next > m_Out->slotCount) m_Out->slotCount = m_Next;
    if (m_Next > skCompiledMethod::MaxIndex) m_TooLarge = true;
    return static_cast<uint16_t>(next);
  }

  // Every temporary that an instruction may leave a text or an object in: the scratch slots of unset
  // locals, and slot d of every instruction other than those writing numbers only.
  void listReferenceTemps() {
    const std::vector<bool> holds = referenceWrites(true);
    for (unsigned slot = m_Out->localCount; slot < holds.size(); ++slot)
      if (holds[slot]) m_Out->referenceTemps.push_back(static_cast<uint16_t>(slot));
    for (unsigned slot = 0; slot < m_Out->localCount; ++slot) m_Out->releaseSlots.push_back(static_cast<uint16_t>(slot));
    m_Out->releaseSlots.insert(m_Out->releaseSlots.end(), m_Out->referenceTemps.begin(), m_Out->referenceTemps.end());
    listReleaseWithParameters();
  }
  // The slots that can come to hold a text or an object; lookups: also those that names looked up
  // further are read into (the scratch slots and the temporaries of Pin instructions).
  std::vector<bool> referenceWrites(bool lookups) const {
    std::vector<bool> holds(m_Out->slotCount, false);
    if (lookups) holds[m_Scratch[0]] = holds[m_Scratch[1]] = true;
    for (const skInstruction& in : m_Out->code)
      if (!writesNoReference(in.op) && (lookups || in.op != skOp::Pin) && in.d < holds.size()) holds[in.d] = true;
    return holds;
  }
  // When every name the method reads is a parameter and every parameter is given, no name is ever
  // looked up further: the scratch slots and the temporaries of Pin instructions stay as they were.
  void listReleaseWithParameters() {
    const size_t parameters = m_Out->parameterSlots.size();
    bool onlyParameters = m_Out->parametersInOrder;
    for (const skNameSite& site : m_Out->names)
      if (site.node->slot() < 0 || static_cast<size_t>(site.node->slot()) >= parameters) onlyParameters = false;
    if (!onlyParameters) {
      m_Out->releaseWithParameters = m_Out->releaseSlots;
      return;
    }
    const std::vector<bool> holds = referenceWrites(false);
    for (unsigned slot = 0; slot < m_Out->slotCount; ++slot)
      if (slot < m_Out->localCount || holds[slot]) m_Out->releaseWithParameters.push_back(static_cast<uint16_t>(slot));
  }

  int here() const { return static_cast<int>(m_Out->code.size()); }

  skInstruction& emit(skOp::Code op) {
    m_Out->code.push_back(skInstruction{op});
    return m_Out->code.back();
  }

  void patch(int at) { m_Out->code[static_cast<size_t>(at)].x = here(); }

  skInstruction& setA(skInstruction& in, Operand operand) {
    in.ka = operand.kind;
    in.a = operand.index;
    if (operand.kind == Local) {
      in.c = operand.site;
      if (!m_Out->names[operand.site].pinned) m_Out->names[operand.site].scratch = m_Scratch[0];
    }
    return in;
  }
  // Operand b's name site goes in x, or in d for instructions whose x is a jump target.
  void setB(skInstruction& in, Operand operand, bool siteInD) {
    in.kb = operand.kind;
    in.b = operand.index;
    if (operand.kind != Local) return;
    if (!m_Out->names[operand.site].pinned) m_Out->names[operand.site].scratch = m_Scratch[1];
    if (siteInD)
      in.d = operand.site;
    else
      in.x = operand.site;
  }

  // An instruction reading one operand into target; the operand's code (if any) is emitted first.
  void unary(skOp::Code op, Operand operand, uint16_t target) { setA(emit(op), operand).d = target; }

  int index(size_t size) {
    if (size > 0x7FFFFFFF) m_TooLarge = true;
    return static_cast<int>(size);
  }

  uint16_t narrow(size_t value) {
    if (value > skCompiledMethod::MaxIndex) m_TooLarge = true;
    return static_cast<uint16_t>(value);
  }

  // Equal text literals share one constant, so a field holding one literal compares with another
  // equal one by its text's address.
  Operand constant(const skValue& value) {
    if (value.type() == skValue::T_String) {
      const skString text = value.asString();
      const auto known = m_Texts.try_emplace(std::string(text.c_str(), text.length()), m_Out->constants.size());
      if (!known.second) return {Constant, narrow(known.first->second)};
    }
    m_Out->constants.push_back(value);
    return {Constant, narrow(m_Out->constants.size() - 1)};
  }

  int fieldSite(const skNameNode* node) {
    m_Out->fields.push_back({node, cacheable(node->id)});
    return index(m_Out->fields.size() - 1);
  }

  int callSite(const skNameNode* node) {
    const int builtin = skExecutable::builtinNamed(node->id);
    const unsigned count = node->args != nullptr ? node->args->numExprs() : 0;
    m_Out->calls.push_back({node, builtin, node->id != "enumerate", skExecutable::builtinReads(builtin, count, 0)});
    return index(m_Out->calls.size() - 1);
  }

  Operand nameOperand(const skNameNode* node) {
    m_Out->names.push_back({node, m_Scratch[0], cacheable(node->id), {}});
    return {Local, static_cast<uint16_t>(node->slot()), narrow(m_Out->names.size() - 1)};
  }

  // A local read whose value (or lookup, when it is unset) must be taken now, because code runs
  // before the value is used.
  Operand pin(Operand operand, bool asNumber) {
    if (operand.kind != Local) return operand;
    if (!m_Tree.layout->maySet(operand.index)) {
      // Never a set local: its lookup is the value.
      const uint16_t target = slot();
      unary(skOp::Move, operand, target);
      if (asNumber) m_Out->code.back().flags |= skInstruction::AsNumber;
      return {Temp, target};
    }
    skNameSite& site = m_Out->names[operand.site];
    site.scratch = slot();
    site.pinned = true;
    skInstruction& in = emit(skOp::Pin);
    in.ka = Local;
    in.a = operand.index;
    in.c = operand.site;
    in.d = site.scratch;
    if (asNumber) in.flags |= skInstruction::AsNumber;
    return operand;
  }

  // Whether evaluating the node can run no code: +, - and * over literals and loop counters (locals
  // that only their `for` sets, inside its body: set, and ints).
  bool runsNoCode(const skExpressionNode* node, int budget = 8) const {
    if (isLiteral(node)) return true;
    if (const skNameNode* name = plainName(node)) return isCounter(static_cast<unsigned>(name->slot()));
    if (budget == 0 || node->typeCode() == s_IdList) return false;
    const auto* op = static_cast<const skOperatorNode*>(node);
    if (op->op != s_Plus && op->op != s_Subtract && op->op != s_Mult) return false;
    return runsNoCode(op->left, budget - 1) && runsNoCode(op->right, budget - 1);
  }
  bool isCounter(unsigned slot) const {
    for (unsigned counter : m_Counters)
      if (counter == slot) return true;
    return false;
  }
  // A left operand must be read (or pinned) before a right operand that runs code.
  bool pinsLeft(const skExpressionNode* right) const { return needsCode(right) && !runsNoCode(right); }

  // Expressions.

  // How a value is read: as it is, or only as a number or a text (a field read then gives the
  // field's number or text: skFieldSite::reading, skInstruction::AsNumber).
  enum class Use { Value, Number, Text };

  // How an operator reads one operand, the other being `other`: arithmetic and ordered comparisons
  // read numbers; = and != with a text literal compare texts (an object compares with a text by its
  // text).
  static Use operandUse(int op, const skExpressionNode* other) {
    if (skIsArithmetic(op)) return Use::Number;
    if ((op == s_Equals || op == s_NotEquals) && other->typeCode() == s_String) return Use::Text;
    return Use::Value;
  }

  Operand value(skExpressionNode* node, Use use = Use::Value) {
    if (isLiteral(node)) return constant(static_cast<skLiteralValueNode*>(node)->value());
    if (const skNameNode* name = plainName(node)) return nameOperand(name);
    const uint16_t target = slot();
    into(node, target, use);
    return {Temp, target};
  }

  void into(skExpressionNode* node, uint16_t target, Use use = Use::Value) {
    const unsigned mark = m_Next;
    if (isLiteral(node) || plainName(node) != nullptr) {
      unary(skOp::Move, value(node), target);
    } else if (node->typeCode() == s_IdList) {
      path(static_cast<skNamePathNode*>(node), target);
      skInstruction& last = m_Out->code.back();
      if (use != Use::Value && last.d == target && (last.op == skOp::GetField || last.op == skOp::GetFieldSelf))
        m_Out->fields[static_cast<size_t>(last.x)].reading =
            use == Use::Number ? skFieldReading::Number : skFieldReading::Text;
    } else {
      operation(static_cast<skOperatorNode*>(node), target);
    }
    m_Next = mark;
  }

  void evalTree(skExpressionNode* node, uint16_t target) {
    m_Out->expressions.push_back(node);
    skInstruction& in = emit(skOp::EvalTree);
    in.d = target;
    in.x = index(m_Out->expressions.size() - 1);
  }

  void operation(skOperatorNode* node, uint16_t target) {
    switch (node->op) {
      case s_Not:
      case s_Minus:
        unary(node->op == s_Not ? skOp::Not : skOp::Negate, value(node->left), target);
        return;
      case s_And:
      case s_Or: {
        const unsigned mark = m_Next;
        const Operand left = value(node->left);
        const int jump = here();
        unary(node->op == s_And ? skOp::AndJump : skOp::OrJump, left, target);
        m_Next = mark;
        unary(skOp::Truth, value(node->right), target);
        patch(jump);
        return;
      }
      case s_Concat:
        concat(node, target);
        return;
      default: {
        const Use leftUse = operandUse(node->op, node->right);
        const Operand left = pinsLeft(node->right) ? pin(value(node->left, leftUse), leftUse == Use::Number)
                                                   : value(node->left, leftUse);
        const Operand right = value(node->right, operandUse(node->op, node->left));
        skInstruction& in = emit(opOf(node->op, left.kind, right.kind));
        in.d = target;
        setA(in, left);
        setB(in, right, false);
        return;
      }
    }
  }

  static void collectParts(skExpressionNode* node, std::vector<skExpressionNode*>& parts) {
    if (node->typeCode() != s_Concat) {
      parts.push_back(node);
      return;
    }
    auto* op = static_cast<skOperatorNode*>(node);
    collectParts(op->left, parts);
    collectParts(op->right, parts);
  }

  // Each part reads as text at once when a later part runs code (which might change an object an
  // earlier part shows); other parts are read when the texts are joined.
  void concat(skOperatorNode* node, uint16_t target) {
    std::vector<skExpressionNode*> parts;
    collectParts(node, parts);
    std::vector<bool> codeFollows(parts.size(), false);
    for (size_t i = parts.size() - 1; i-- > 0;) codeFollows[i] = codeFollows[i + 1] || needsCode(parts[i + 1]);
    std::vector<Operand> operands;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (isLiteral(parts[i])) {
        operands.push_back(value(parts[i]));
      } else if (!codeFollows[i] && plainName(parts[i]) != nullptr) {
        operands.push_back(value(parts[i]));
      } else {
        const uint16_t text = slot();
        into(parts[i], text, Use::Text);
        if (codeFollows[i]) emit(skOp::Stringify).d = text;
        operands.push_back({Temp, text});
      }
    }
    skInstruction& in = emit(skOp::Concat);
    in.d = target;
    in.a = narrow(m_Out->parts.size());
    in.b = narrow(operands.size());
    for (const Operand& operand : operands) m_Out->parts.push_back({operand.kind, operand.index, operand.site});
  }

  // A path compiles when every name in it is a plain one (not "@") without an index and it has no
  // attribute; the first element may also be self, null, true or false.
  // (A later element named like a keyword reads the field or calls the method of that name.)
  static bool compilablePath(const skNamePathNode* path) {
    if (path->attribute.length() != 0) return false;
    for (unsigned i = 0; i < path->numIds(); ++i) {
      const skNameNode* element = path->idAt(i);
      if (element->index != nullptr || element->kind() == skNameNode::Indirect) return false;
    }
    return true;
  }

  // The value of the path's first `count` elements.
  Operand pathObject(skNamePathNode* path, unsigned count) {
    skNameNode* first = path->idAt(0);
    Operand object{};
    if (first->args != nullptr) {
      object = {Temp, slot()};
      callSelf(first, object.index);
    } else {
      object = element(first);
    }
    for (unsigned i = 1; i < count; ++i) {
      skNameNode* next = path->idAt(i);
      const uint16_t target = slot();
      if (next->args != nullptr) {
        callObject(object, next, target);
      } else {
        skInstruction& in = emit(skOp::GetField);
        in.d = target;
        setA(in, object);
        in.x = fieldSite(next);
      }
      object = {Temp, target};
    }
    return object;
  }

  // A first element without arguments.
  Operand element(const skNameNode* name) {
    switch (name->kind()) {
      case skNameNode::True: return constant(skValue(true));
      case skNameNode::False: return constant(skValue(false));
      case skNameNode::Null:
      case skNameNode::Self: {
        const uint16_t target = slot();
        emit(name->kind() == skNameNode::Null ? skOp::LoadNull : skOp::LoadSelf).d = target;
        return {Temp, target};
      }
      default:
        return nameOperand(name);
    }
  }

  void path(skNamePathNode* node, uint16_t target) {
    if (!compilablePath(node)) {
      evalTree(node, target);
      return;
    }
    const unsigned count = node->numIds();
    skNameNode* last = node->lastId();
    if (count == 1) {
      if (last->args != nullptr)
        callSelf(last, target);
      else
        unary(skOp::Move, element(last), target);
      return;
    }
    if (count == 2 && last->args == nullptr && node->idAt(0)->kind() == skNameNode::Self &&
        node->idAt(0)->args == nullptr) {
      skInstruction& in = emit(skOp::GetFieldSelf);
      in.d = target;
      in.x = fieldSite(last);
      return;
    }
    const Operand object = pathObject(node, count - 1);
    if (last->args != nullptr) {
      callObject(object, last, target);
      return;
    }
    skInstruction& in = emit(skOp::GetField);
    in.d = target;
    setA(in, object);
    in.x = fieldSite(last);
  }

  // A plain name as an argument is moved as what the method called takes of a field when every
  // argument is a literal or a plain name; a field read as an argument is read so when every later
  // argument is.
  uint16_t arguments(const skNameNode* name) {
    const unsigned count = name->args->numExprs();
    const unsigned first = m_Next;
    for (unsigned i = 0; i < count; ++i) slot();
    std::vector<bool> plainFrom(count + 1, true);
    for (unsigned i = count; i-- > 0;) plainFrom[i] = plainFrom[i + 1] && !needsCode(name->args->expr(i));
    m_ArgumentMoves.clear();
    m_ArgumentReads.clear();
    for (unsigned i = 0; i < count; ++i) {
      const auto target = static_cast<uint16_t>(first + i);
      into(name->args->expr(i), target);
      skInstruction& last = m_Out->code.back();
      if (plainFrom[0] && !isLiteral(name->args->expr(i))) {
        m_ArgumentMoves.push_back(here() - 1);
        last.flags |= skInstruction::FieldArgument;
        last.b = static_cast<uint16_t>(i);
      } else if (plainFrom[i + 1] && last.d == target && (last.op == skOp::GetField || last.op == skOp::GetFieldSelf)) {
        skFieldSite& site = m_Out->fields[static_cast<size_t>(last.x)];
        site.reading = skFieldReading::Argument;
        site.argument = static_cast<uint16_t>(i);
        m_ArgumentReads.push_back(last.x);
      }
    }
    return static_cast<uint16_t>(first);
  }

  // The calling instruction, just emitted, is where its arguments' moves and reads find the method
  // called.
  void pointArgumentsAtCall() {
    for (int at : m_ArgumentMoves) m_Out->code[static_cast<size_t>(at)].x = here() - 1;
    for (int site : m_ArgumentReads) m_Out->fields[static_cast<size_t>(site)].call = here() - 1;
    m_ArgumentMoves.clear();
    m_ArgumentReads.clear();
  }

  void callSelf(const skNameNode* name, uint16_t target) {
    const unsigned mark = m_Next;
    const uint16_t first = arguments(name);
    skInstruction& in = emit(skOp::CallSelf);
    in.d = target;
    in.a = first;
    in.b = narrow(name->args->numExprs());
    in.x = callSite(name);
    pointArgumentsAtCall();
    m_Next = mark;
  }

  // The target must be an object before the arguments are evaluated.
  void callObject(Operand object, const skNameNode* name, uint16_t target) {
    const unsigned mark = m_Next;
    if (object.kind != Temp) {
      const uint16_t held = slot();
      unary(skOp::Move, object, held);
      object = {Temp, held};
    }
    const int site = callSite(name);
    const int check = here();
    skInstruction& guard = emit(skOp::CheckTarget);
    guard.d = target;
    setA(guard, object);
    guard.b = narrow(static_cast<size_t>(site));
    const uint16_t first = arguments(name);
    skInstruction& in = emit(skOp::CallObject);
    in.d = target;
    in.a = object.index;
    in.b = first;
    in.c = narrow(name->args->numExprs());
    in.x = site;
    pointArgumentsAtCall();
    patch(check);
    m_Next = mark;
  }

  // Statements.

  struct Loop {
    unsigned outerBlocks;
    std::vector<size_t> breaks;  // unwind entries to point at the loop's exit
  };

  int unwind() {
    skUnwind entry{narrow(m_Blocks), narrow(m_Blocks), -1};
    if (!m_Loops.empty()) {
      entry.loopBlocks = narrow(m_Blocks - m_Loops.back().outerBlocks);
      m_Loops.back().breaks.push_back(m_Out->unwinds.size());
    }
    m_Out->unwinds.push_back(entry);
    return index(m_Out->unwinds.size() - 1);
  }

  void endLoop(int exit) {
    for (size_t entry : m_Loops.back().breaks) m_Out->unwinds[entry].loopExit = exit;
    m_Loops.pop_back();
  }

  // A block's first statement also starts the block; its end is a separate instruction unless the
  // jump that follows it takes the end (closeBlock gives the blocks that enclose it, itself included).
  void openBlock(const skStatementListNode* list, int depth) {
    ++m_Blocks;
    if (list->numStats() == 0) emit(skOp::Block);
    for (unsigned i = 0; i < list->numStats(); ++i) statement(list->stat(i), depth, i == 0);
  }

  uint16_t closeBlock() { return narrow(m_Blocks--); }

  void block(const skStatementListNode* list, int depth) {
    openBlock(list, depth);
    emit(skOp::EndBlock).a = closeBlock();
  }

  // A jump to `to` (patched later when -1) that ends the block before it.
  int jumpEndingBlock(int to) {
    const int at = here();
    const uint16_t blocks = closeBlock();
    skInstruction& in = emit(skOp::Jump);
    in.flags |= skInstruction::EndsBlock;
    in.a = blocks;
    in.x = to;
    return at;
  }

  void runTree(skStatementNode* stat) {
    m_Out->statements.push_back(stat);
    skInstruction& in = emit(skOp::RunTree);
    in.b = narrow(m_Out->statements.size() - 1);
    in.x = unwind();
  }

  void statement(skStatementNode* stat, int depth, bool startsBlock) {
    skInstruction& mark = emit(skOp::Stat);
    mark.a = narrow(m_Blocks);
    mark.b = static_cast<uint16_t>(stat->typeCode());
    mark.x = stat->line();
    if (startsBlock) mark.flags |= skInstruction::StartsBlock;
    if (depth >= MaxDepth || !compilable(stat)) {
      runTree(stat);
      return;
    }
    switch (stat->typeCode()) {
      case s_If: ifStatement(static_cast<skIfStatementNode*>(stat), depth); return;
      case s_While: whileStatement(static_cast<skWhileStatementNode*>(stat), depth); return;
      case s_Return: returnStatement(static_cast<skReturnStatementNode*>(stat)); return;
      case s_Assign: assignStatement(static_cast<skAssignStatementNode*>(stat)); return;
      case s_Method: callStatement(static_cast<skCallStatementNode*>(stat)); return;
      case s_Switch: switchStatement(static_cast<skSwitchStatementNode*>(stat), depth); return;
      case s_ForEach: forEachStatement(static_cast<skForEachStatementNode*>(stat), depth); return;
      case s_For: forStatement(static_cast<skForStatementNode*>(stat), depth); return;
      case s_Break: emit(skOp::Break).x = unwind(); return;
      default: return;  // the empty statement
    }
  }

  // Statements whose own expressions nest too deeply, whose loop variable is an indirect name, or
  // whose assignment target is more than plain names are left to the tree walker.
  static bool compilable(const skStatementNode* stat) {
    switch (stat->typeCode()) {
      case s_If: return shallow(static_cast<const skIfStatementNode*>(stat)->expr, MaxDepth);
      case s_While: return shallow(static_cast<const skWhileStatementNode*>(stat)->expr, MaxDepth);
      case s_Return: return shallow(static_cast<const skReturnStatementNode*>(stat)->expr, MaxDepth);
      case s_Method: return shallow(static_cast<const skCallStatementNode*>(stat)->call, MaxDepth);
      case s_Switch: {
        const auto* node = static_cast<const skSwitchStatementNode*>(stat);
        if (!shallow(node->expr, MaxDepth)) return false;
        for (unsigned i = 0; i < node->cases->numCases(); ++i)
          if (!shallow(node->cases->caseAt(i)->expr, MaxDepth)) return false;
        return true;
      }
      case s_ForEach: {
        const auto* node = static_cast<const skForEachStatementNode*>(stat);
        return node->slot >= 0 && shallow(node->expr, MaxDepth);
      }
      case s_For: {
        const auto* node = static_cast<const skForStatementNode*>(stat);
        return node->slot >= 0 && shallow(node->start, MaxDepth) && shallow(node->end, MaxDepth) &&
               shallow(node->step, MaxDepth);
      }
      case s_Assign: {
        const auto* node = static_cast<const skAssignStatementNode*>(stat);
        return shallow(node->expr, MaxDepth) && shallowPath(node->target, MaxDepth) && plainTarget(node->target);
      }
      default:
        return true;
    }
  }

  // `name = v`, where name has a local slot, or `a.b.c = v` over a compilable path.
  static bool plainTarget(const skNamePathNode* target) {
    const skNameNode* last = target->lastId();
    if (target->attribute.length() != 0 || last->index != nullptr || last->kind() == skNameNode::Indirect)
      return false;
    if (target->numIds() == 1) return last->kind() == skNameNode::Plain && last->slot() >= 0;
    return compilablePath(target);
  }

  void condition(skExpressionNode* expr, std::vector<int>& whenFalse) {
    if (isComparison(expr->typeCode())) {
      auto* op = static_cast<skOperatorNode*>(expr);
      const unsigned mark = m_Next;
      const Use leftUse = operandUse(op->op, op->right);
      const Operand left =
          pinsLeft(op->right) ? pin(value(op->left, leftUse), leftUse == Use::Number) : value(op->left, leftUse);
      const Operand right = value(op->right, operandUse(op->op, op->left));
      whenFalse.push_back(here());
      skInstruction& in = emit(jumpUnlessOf(op->op, left.kind, right.kind));
      setA(in, left);
      setB(in, right, true);
      m_Next = mark;
      return;
    }
    const unsigned mark = m_Next;
    const Operand test = value(expr);
    whenFalse.push_back(here());
    setA(emit(skOp::JumpIfNot), test);
    m_Next = mark;
  }

  void patchAll(const std::vector<int>& jumps) {
    for (int at : jumps) patch(at);
  }

  void ifStatement(skIfStatementNode* node, int depth) {
    std::vector<int> whenFalse;
    condition(node->expr, whenFalse);
    if (node->otherwise == nullptr) {
      block(node->then, depth + 1);
      patchAll(whenFalse);
      return;
    }
    openBlock(node->then, depth + 1);
    const int skip = jumpEndingBlock(-1);
    patchAll(whenFalse);
    block(node->otherwise, depth + 1);
    patch(skip);
  }

  void whileStatement(skWhileStatementNode* node, int depth) {
    const int top = here();
    emit(skOp::Line).x = node->line();
    std::vector<int> whenFalse;
    condition(node->expr, whenFalse);
    m_Loops.push_back({m_Blocks, {}});
    openBlock(node->stats, depth + 1);
    jumpEndingBlock(top);
    patchAll(whenFalse);
    endLoop(here());
  }

  void returnStatement(skReturnStatementNode* node) {
    if (node->expr == nullptr) {
      emit(skOp::ReturnNone).x = unwind();
      return;
    }
    const unsigned mark = m_Next;
    const Operand result = value(node->expr);
    skInstruction& in = emit(skOp::Return);
    setA(in, result);
    in.x = unwind();
    m_Next = mark;
  }

  void assignStatement(skAssignStatementNode* node) {
    const unsigned mark = m_Next;
    skNamePathNode* target = node->target;
    skNameNode* last = target->lastId();
    if (target->numIds() == 1) {
      const Operand source = value(node->expr);
      m_Out->assigns.push_back({node, cacheable(last->id), {}});
      skInstruction& in = emit(skOp::AssignLocal);
      setA(in, source);
      in.d = static_cast<uint16_t>(last->slot());
      in.x = index(m_Out->assigns.size() - 1);
      m_Next = mark;
      return;
    }
    const skNameNode* first = target->idAt(0);
    // The value is evaluated before the path to the object that receives it.
    const bool pathRunsCode = target->numIds() > 2 || first->args != nullptr || first->kind() != skNameNode::Plain;
    if (target->numIds() == 2 && first->kind() == skNameNode::Self && first->args == nullptr) {
      const Operand source = value(node->expr);
      skInstruction& in = emit(skOp::SetFieldSelf);
      setA(in, source);
      in.x = fieldSite(last);
      m_Next = mark;
      return;
    }
    const Operand source = pathRunsCode ? pin(value(node->expr), false) : value(node->expr);
    const Operand object = pathObject(target, target->numIds() - 1);
    skInstruction& in = emit(skOp::SetField);
    setA(in, object);
    setB(in, source, true);
    in.x = fieldSite(last);
    m_Next = mark;
  }

  void callStatement(skCallStatementNode* node) {
    const unsigned mark = m_Next;
    const uint16_t target = slot();
    path(node->call, target);
    emit(skOp::CallResult).a = target;
    m_Next = mark;
  }

  void switchStatement(skSwitchStatementNode* node, int depth) {
    const unsigned mark = m_Next;
    const uint16_t subject = slot();
    into(node->expr, subject);
    std::vector<int> toEnd;
    for (unsigned i = 0; i < node->cases->numCases(); ++i) {
      skCaseClauseNode* clause = node->cases->caseAt(i);
      const unsigned caseMark = m_Next;
      const Operand caseValue = value(clause->expr);
      const int test = here();
      skInstruction& in = emit(skOp::JumpUnlessEqual);
      setA(in, caseValue);
      setB(in, {Temp, subject}, true);
      m_Next = caseMark;
      openBlock(clause->stats, depth + 1);
      toEnd.push_back(jumpEndingBlock(-1));
      patch(test);
    }
    if (node->defaultStats != nullptr) block(node->defaultStats, depth + 1);
    patchAll(toEnd);
    m_Next = mark;
  }

  // Marks the instructions that wrote target since `from` to leave it as it was on a declined
  // error: a for loop's bounds are evaluated into one value, as the tree walker does.
  void keepOnDecline(int from, uint16_t target) {
    for (size_t i = static_cast<size_t>(from); i < m_Out->code.size(); ++i) {
      skInstruction& in = m_Out->code[i];
      if (in.d == target && mayLeaveDestination(in.op)) in.flags |= skInstruction::KeepOnDecline;
    }
  }

  void forStatement(skForStatementNode* node, int depth) {
    const unsigned mark = m_Next;
    const uint16_t bound = slot();
    const uint16_t numbers = slot();  // start, end and step as ints
    slot();
    slot();
    into(node->start, bound);
    unary(skOp::ToInt, {Temp, bound}, numbers);
    int from = here();
    into(node->end, bound);
    keepOnDecline(from, bound);
    unary(skOp::ToInt, {Temp, bound}, static_cast<uint16_t>(numbers + 1));
    if (node->step != nullptr) {
      from = here();
      into(node->step, bound);
      keepOnDecline(from, bound);
      unary(skOp::ToInt, {Temp, bound}, static_cast<uint16_t>(numbers + 2));
    } else {
      unary(skOp::Move, constant(skValue(1)), static_cast<uint16_t>(numbers + 2));
    }
    const int prep = here();
    skInstruction& start = emit(skOp::ForPrep);
    start.d = numbers;
    start.a = static_cast<uint16_t>(node->slot);
    const int body = here();
    const bool counter = m_Tree.layout->onlyCounter(node->slot);
    if (counter) m_Counters.push_back(static_cast<unsigned>(node->slot));
    m_Loops.push_back({m_Blocks, {}});
    openBlock(node->stats, depth + 1);
    if (counter) m_Counters.pop_back();
    const uint16_t blocks = closeBlock();
    skInstruction& loop = emit(skOp::ForLoop);
    if (counter) loop.flags |= skInstruction::VariableCounts;
    const skInstruction& first = m_Out->code[static_cast<size_t>(body)];
    if (first.op == skOp::Stat && (first.flags & skInstruction::StartsBlock) != 0)
      loop.flags |= skInstruction::EntersStatement;
    loop.d = numbers;
    loop.a = static_cast<uint16_t>(node->slot);
    loop.c = blocks;
    loop.x = body;
    patch(prep);
    endLoop(here());
    m_Next = mark;
  }

  void forEachStatement(skForEachStatementNode* node, int depth) {
    m_Out->hasForEach = true;
    const unsigned mark = m_Next;
    const uint16_t collection = slot();
    into(node->expr, collection);
    const int init = here();
    skInstruction& start = emit(skOp::ForEachInit);
    start.a = collection;
    if (node->qualifier.length() != 0) {
      start.b = constant(skValue(node->qualifier)).index;
      start.flags |= skInstruction::HasQualifier;
    }
    const int top = here();
    emit(skOp::ForEachNext).a = static_cast<uint16_t>(node->slot);
    m_Loops.push_back({m_Blocks, {}});
    openBlock(node->stats, depth + 1);
    jumpEndingBlock(top);
    const int done = here();
    patch(top);
    emit(skOp::ForEachEnd).a = collection;
    patch(init);
    endLoop(done);
    m_Next = mark;
  }

  skMethodDefinitionNode& m_Tree;
  unsigned m_Next;
  uint16_t m_Scratch[2] = {};
  unsigned m_Blocks = 0;
  bool m_TooLarge = false;
  std::vector<Loop> m_Loops;
  std::vector<unsigned> m_Counters;   // the loop counters whose bodies are being compiled
  std::vector<int> m_ArgumentMoves;  // of the call being compiled, whose arguments run no code
  std::vector<int> m_ArgumentReads;  // the field sites of its arguments read as the method called takes them
  std::unordered_map<std::string, size_t> m_Texts;  // the constant of each text literal
  std::unique_ptr<skCompiledMethod> m_Out;
};

}  // namespace

std::unique_ptr<skCompiledMethod> skMethodCompiler::compile(skMethodDefinitionNode& tree, unsigned localCount) {
  return Compiler(tree, localCount).run();
}
