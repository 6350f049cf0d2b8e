#include "simscript/skLocals.h"

#include <algorithm>

#include "simscript/skCallContext.h"
#include "simscript/skParseNode.h"

// Walks one method tree and gives each name that can be a local its slot. Statements nest only as
// deep as the parser allows; expressions (a long chain of "+" nests as deep as the text is long) are
// walked with a list instead of recursion.
class skLocalLayout::Numbering {
 public:
  explicit Numbering(skLocalLayout& layout) : m_Layout(layout) {}

  void statements(const skStatementListNode* list) {
    if (list == nullptr) return;
    for (unsigned i = 0; i < list->numStats(); ++i) statement(list->stat(i));
  }

 private:
  int slotFor(const skString& name) { return m_Layout.add(name); }

  void name(skNameNode* node) {
    if (node->kind() == skNameNode::Plain && node->args == nullptr) node->setSlot(slotFor(node->id));
  }

  // The first element of a path may be a local; the others are fields or methods of what comes before.
  void path(skNamePathNode* path, std::vector<skExpressionNode*>& pending) {
    for (unsigned i = 0; i < path->numIds(); ++i) {
      skNameNode* element = path->idAt(i);
      if (i == 0) name(element);
      if (element->index != nullptr) pending.push_back(element->index);
      if (element->args != nullptr)
        for (unsigned a = 0; a < element->args->numExprs(); ++a) pending.push_back(element->args->expr(a));
    }
  }

  void expression(skExpressionNode* root) {
    if (root == nullptr) return;
    std::vector<skExpressionNode*> pending{root};
    while (!pending.empty()) {
      skExpressionNode* node = pending.back();
      pending.pop_back();
      switch (node->typeCode()) {
        case s_IdList:
          path(static_cast<skNamePathNode*>(node), pending);
          break;
        case s_String:
        case s_Integer:
        case s_Float:
        case s_Character:
          break;
        default: {
          auto* op = static_cast<skOperatorNode*>(node);
          if (op->right != nullptr) pending.push_back(op->right);
          if (op->left != nullptr) pending.push_back(op->left);
          break;
        }
      }
    }
  }

  int loopVariable(const skString& id, bool counter) {
    const int slot = id.at(0) == '@' ? -1 : slotFor(id);
    m_Layout.assigned(slot, counter);
    return slot;
  }

  void statement(skStatementNode* stat) {
    switch (stat->typeCode()) {
      case s_If: {
        auto* node = static_cast<skIfStatementNode*>(stat);
        expression(node->expr);
        statements(node->then);
        statements(node->otherwise);
        break;
      }
      case s_While: {
        auto* node = static_cast<skWhileStatementNode*>(stat);
        expression(node->expr);
        statements(node->stats);
        break;
      }
      case s_Return:
        expression(static_cast<skReturnStatementNode*>(stat)->expr);
        break;
      case s_Assign: {
        auto* node = static_cast<skAssignStatementNode*>(stat);
        expression(node->expr);
        expression(node->target);
        if (node->target->numIds() == 1) {
          const skNameNode* target = node->target->idAt(0);
          if (target->kind() == skNameNode::Indirect) m_Layout.assigned(-1);
          if (target->kind() == skNameNode::Plain && target->slot() >= 0) m_Layout.assigned(target->slot());
        }
        break;
      }
      case s_Method:
        expression(static_cast<skCallStatementNode*>(stat)->call);
        break;
      case s_Switch: {
        auto* node = static_cast<skSwitchStatementNode*>(stat);
        expression(node->expr);
        for (unsigned i = 0; i < node->cases->numCases(); ++i) {
          expression(node->cases->caseAt(i)->expr);
          statements(node->cases->caseAt(i)->stats);
        }
        statements(node->defaultStats);
        break;
      }
      case s_ForEach: {
        auto* node = static_cast<skForEachStatementNode*>(stat);
        node->slot = loopVariable(node->id, false);
        expression(node->expr);
        statements(node->stats);
        break;
      }
      case s_For: {
        auto* node = static_cast<skForStatementNode*>(stat);
        node->slot = loopVariable(node->id, true);
        expression(node->start);
        expression(node->end);
        expression(node->step);
        statements(node->stats);
        break;
      }
      default:
        break;
    }
  }

  skLocalLayout& m_Layout;
};

skLocalLayout::skLocalLayout(skMethodDefinitionNode& tree) {
  if (tree.params != nullptr)
    for (unsigned i = 0; i < tree.params->numIds(); ++i) {
      skNameNode* param = tree.params->idAt(i);
      param->setSlot(add(param->id));
      assigned(param->slot());
    }
  Numbering(*this).statements(tree.stats);
}

// A slot the method sets (by a `for` statement's count: byCounter); -1: an indirect name, which may
// set any.
void skLocalLayout::assigned(int slot, bool byCounter) {
  if (slot < 0) {
    m_AnyAssigned = true;
    return;
  }
  if (m_Assigned.size() <= static_cast<size_t>(slot)) m_Assigned.resize(static_cast<size_t>(slot) + 1, Unwritten);
  Writes& writes = m_Assigned[static_cast<size_t>(slot)];
  writes = writes == Unwritten && byCounter ? OneCounter : Other;
}

int skLocalLayout::add(const skString& name) {
  const auto [at, added] = m_Slots.emplace(name, static_cast<unsigned>(m_Names.size()));
  if (added) m_Names.push_back(name);
  return static_cast<int>(at->second);
}

// The current block is full (or there is none yet): the next block takes the call, made or enlarged
// as needed. Blocks stay allocated for later calls.
skLocalSlot* skLocalStack::pushInNewBlock(unsigned count) {
  if (!m_Blocks.empty()) {
    m_Blocks[m_Current].next = m_Next;
    ++m_Current;
  }
  if (m_Current == m_Blocks.size()) {
    const unsigned size = std::max(count, BlockSize);
    m_Blocks.push_back(Block{std::make_unique<skLocalSlot[]>(size), size, nullptr});
  } else if (m_Blocks[m_Current].size < count) {
    m_Blocks[m_Current].slots = std::make_unique<skLocalSlot[]>(count);
    m_Blocks[m_Current].size = count;
  }
  Block& block = m_Blocks[m_Current];
  m_Next = block.slots.get() + count;
  m_End = block.slots.get() + block.size;
  return block.slots.get();
}

// The call that ended was the first in its block: the calls below it are in the block before.
void skLocalStack::backToPreviousBlock() {
  --m_Current;
  Block& block = m_Blocks[m_Current];
  m_Next = block.next;
  m_End = block.slots.get() + block.size;
}

skValue* skCallFrame::findLocal(const skString& name) const {
  if (m_Layout != nullptr) {
    const int slot = m_Layout->slotOf(name);
    if (slot >= 0) return local(slot);
  }
  return m_Named != nullptr ? m_Named->value(name) : nullptr;
}

skValue& skCallFrame::setLocal(const skString& name, const skValue& value) {
  if (m_Layout != nullptr) {
    const int slot = m_Layout->slotOf(name);
    if (slot >= 0) return setLocal(slot, value);
  }
  if (m_Named == nullptr) {
    m_OwnNamed = std::make_unique<skValueTable>();
    m_Named = m_OwnNamed.get();
  }
  if (skValue* found = m_Named->value(name)) {
    *found = value;
    return *found;
  }
  auto* made = new skValue(value);
  m_Named->insertEntry(name, made);
  return *made;
}
