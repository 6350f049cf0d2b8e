#include "simscript/skParameterUse.h"

#include <algorithm>

namespace {

bool paired(skOp::Code op, skOp::Code first, skOp::Code last) { return op >= first && op <= last; }

// Instructions that only read values, compute, test or jump: none of them changes a tree node's
// data or children, or runs a script method.
bool changesNothing(skOp::Code op) {
  if (paired(op, skOp::Add, skOp::MoreEqualLast) || paired(op, skOp::JumpUnlessLess, skOp::ModLast)) return true;
  switch (op) {
    case skOp::Block:
    case skOp::Stat:
    case skOp::Line:
    case skOp::EndBlock:
    case skOp::Jump:
    case skOp::JumpIfNot:
    case skOp::JumpUnlessEqual:
    case skOp::JumpIfEqual:
    case skOp::Move:
    case skOp::Pin:
    case skOp::GetField:
    case skOp::GetFieldSelf:
    case skOp::LoadSelf:
    case skOp::LoadNull:
    case skOp::CheckTarget:
    case skOp::Stringify:
    case skOp::Concat:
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

// The instruction an instruction may jump to, -1 for none.
int32_t jumpTarget(const skInstruction& in) {
  if (paired(in.op, skOp::JumpUnlessLess, skOp::JumpUnlessMoreEqualLast)) return in.x;
  switch (in.op) {
    case skOp::Jump:
    case skOp::JumpIfNot:
    case skOp::JumpUnlessEqual:
    case skOp::JumpIfEqual:
    case skOp::ForPrep:
    case skOp::ForLoop:
    case skOp::ForEachInit:
    case skOp::ForEachNext:
    case skOp::AndJump:
    case skOp::OrJump:
    case skOp::CheckTarget:
      return in.x;
    default:
      return -1;
  }
}

enum class Use { None, Number, Other };

// How the instruction uses the local in slot: not at all, read only as a number, or otherwise
// (read as a value, or written).
Use useOf(const skCompiledMethod& method, const skInstruction& in, uint16_t slot) {
  using namespace skOperand;
  const bool readsA = in.ka == Local && in.a == slot;
  const bool readsB = in.kb == Local && in.b == slot;
  switch (in.op) {
    case skOp::ForPrep:
    case skOp::ForLoop:
    case skOp::ForEachNext:
      return in.a == slot ? Use::Other : Use::None;
    case skOp::AssignLocal:
      return in.d == slot || readsA ? Use::Other : Use::None;
    case skOp::Concat:
      for (unsigned i = 0; i < in.b; ++i) {
        const skPart& part = method.parts[in.a + i];
        if (part.kind == Local && part.index == slot) return Use::Other;
      }
      return Use::None;
    default:
      break;
  }
  if (!readsA && !readsB) return Use::None;
  const bool asNumber = paired(in.op, skOp::Add, skOp::MoreEqualLast) ||
                        paired(in.op, skOp::JumpUnlessLess, skOp::ModLast) ||
                        ((in.op == skOp::Move || in.op == skOp::Pin) && (in.flags & skInstruction::AsNumber) != 0);
  return asNumber ? Use::Number : Use::Other;
}

}  // namespace

uint32_t skParameterUse::numberOnly(const skCompiledMethod& method) {
  const std::vector<skInstruction>& code = method.code;
  if (!method.statements.empty() || !method.expressions.empty()) return 0;
  size_t firstChange = 0;
  while (firstChange < code.size() && changesNothing(code[firstChange].op)) ++firstChange;
  // The lowest instruction that a run may come back to after the first change: a jump from there on,
  // or any jump backwards (it may be reached after coming back).
  int32_t lowestReturn = static_cast<int32_t>(code.size());
  for (size_t i = 0; i < code.size(); ++i) {
    const int32_t target = jumpTarget(code[i]);
    if (target >= 0 && (i >= firstChange || target <= static_cast<int32_t>(i)) && target < lowestReturn)
      lowestReturn = target;
  }
  const size_t safeEnd = std::min(firstChange, static_cast<size_t>(lowestReturn));
  uint32_t numbers = 0;
  const size_t count = std::min<size_t>(method.parameterSlots.size(), 32);
  for (size_t p = 0; p < count; ++p) {
    const uint16_t slot = method.parameterSlots[p];
    bool numberOnly = true;
    for (size_t i = 0; i < code.size() && numberOnly; ++i) {
      const Use use = useOf(method, code[i], slot);
      if (use == Use::Other || (use == Use::Number && i >= safeEnd)) numberOnly = false;
    }
    if (numberOnly) numbers |= 1u << p;
  }
  return numbers;
}
