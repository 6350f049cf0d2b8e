/*
 * Gives the parse-tree nodes their destructors and clear() methods, plus the one-time
 * classification of a name. Each destructor deletes the children the node points to. clear() sets
 * those pointers to null without deleting anything, so a node can then be deleted alone while its
 * children are deleted separately. Operator chains are torn down with a work list instead of
 * nested destructor calls.
 */
#include "simscript/skParseNode.h"

#include <vector>

#include "simscript/skCompiledMethod.h"

skCaseClauseNode::~skCaseClauseNode() {
  delete expr;
  delete stats;
}

// After clear the destructor's deletes see null and do nothing, so the children must be deleted
// elsewhere.
void skCaseClauseNode::clear() {
  expr = nullptr;
  stats = nullptr;
}

// The '@' test comes first, so "@true" is Indirect rather than True; an empty id is Plain.
skNameNode::Kind skNameNode::kindOf(const skString& id) {
  if (id.length() > 0 && id.at(0) == '@') return skNameNode::Indirect;
  if (id == "true") return skNameNode::True;
  if (id == "false") return skNameNode::False;
  if (id == "null") return skNameNode::Null;
  if (id == "self") return skNameNode::Self;
  return skNameNode::Plain;
}

skNameNode::skNameNode(int line, const skString& name, skExpressionListNode* arguments,
                       skExpressionNode* indexExpr)
    : skExpressionNode(line, s_Id), id(name), args(arguments), index(indexExpr), m_Kind(kindOf(name)) {}

skNameNode::~skNameNode() {
  delete args;
  delete index;
}

void skNameNode::clear() {
  args = nullptr;
  index = nullptr;
}

// A chain such as 1+1+...+1 nests one operator node per term, as deep as the script text is long,
// so the operators below are taken apart with a list instead of one destructor call per level.
skOperatorNode::~skOperatorNode() {
  // Example for (1+2)+3: pop 3 and delete it; pop (1+2), queue 1 and 2, clear it, then delete it.
  std::vector<skExpressionNode*> pending{left, right};
  while (!pending.empty()) {
    skExpressionNode* node = pending.back();
    pending.pop_back();
    // Only operator nodes are flattened; any other node still deletes its own children through its
    // destructor.
    if (auto* op = dynamic_cast<skOperatorNode*>(node)) {
      pending.push_back(op->left);
      pending.push_back(op->right);
      // The node is cleared before deletion so its own destructor finds null children and does not
      // delete the ones just queued.
      op->clear();
    }
    delete node;
  }
}

void skOperatorNode::clear() {
  left = nullptr;
  right = nullptr;
}

skIfStatementNode::~skIfStatementNode() {
  delete expr;
  delete then;
  delete otherwise;
}

void skIfStatementNode::clear() {
  expr = nullptr;
  then = nullptr;
  otherwise = nullptr;
}

skWhileStatementNode::~skWhileStatementNode() {
  delete expr;
  delete stats;
}

void skWhileStatementNode::clear() {
  expr = nullptr;
  stats = nullptr;
}

skReturnStatementNode::~skReturnStatementNode() { delete expr; }

skAssignStatementNode::~skAssignStatementNode() {
  delete target;
  delete expr;
}

void skAssignStatementNode::clear() {
  target = nullptr;
  expr = nullptr;
}

skCallStatementNode::~skCallStatementNode() { delete call; }

skSwitchStatementNode::~skSwitchStatementNode() {
  delete expr;
  delete cases;
  delete defaultStats;
}

void skSwitchStatementNode::clear() {
  expr = nullptr;
  cases = nullptr;
  defaultStats = nullptr;
}

skForEachStatementNode::~skForEachStatementNode() {
  delete expr;
  delete stats;
}

void skForEachStatementNode::clear() {
  expr = nullptr;
  stats = nullptr;
}

skForStatementNode::~skForStatementNode() {
  delete start;
  delete end;
  delete step;
  delete stats;
}

void skForStatementNode::clear() {
  start = nullptr;
  end = nullptr;
  step = nullptr;
  stats = nullptr;
}

skMethodDefinitionNode::skMethodDefinitionNode(int line, skStatementListNode* stats, skNamePathNode* params)
    : skSyntaxNode(line, s_MethodDef), stats(stats), params(params) {}

skMethodDefinitionNode::~skMethodDefinitionNode() {
  delete stats;
  delete params;
}

void skMethodDefinitionNode::clear() {
  stats = nullptr;
  params = nullptr;
}
