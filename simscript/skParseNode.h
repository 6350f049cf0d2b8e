// Parse-tree nodes built by the grammar and walked by the evaluator.
// Every node owns its children; clear() detaches them so that a failed parse can delete each node
// of its flat node list exactly once.
#pragma once

#include "simscript/skPointerList.h"
#include "simscript/skString.h"

// Type codes; the evaluator dispatches on them.
enum skNodeType : unsigned char {
  s_None = 0,
  s_If = 4,
  s_While = 5,
  s_Return = 6,
  s_Assign = 7,
  s_Method = 8,
  s_IdList = 9,
  s_String = 10,
  s_Integer = 11,
  s_Not = 12,
  s_And = 13,
  s_Or = 14,
  s_Less = 15,
  s_More = 16,
  s_Equals = 17,
  s_Plus = 18,
  s_Minus = 19,
  s_Subtract = 20,
  s_Concat = 21,
  s_Divide = 22,
  s_Mult = 23,
  s_Mod = 24,
  s_Float = 25,
  s_Character = 26,
  s_CaseList = 27,
  s_Case = 28,
  s_Switch = 29,
  s_Id = 30,
  s_NotEquals = 31,
  s_ForEach = 32,
  s_LessEqual = 33,
  s_MoreEqual = 34,
  s_For = 35,
  s_MethodDef = 36,
  s_Break = 37,
};

class skSyntaxNode {
 public:
  explicit skSyntaxNode(int line) : m_Line(line) {}
  virtual ~skSyntaxNode() = default;
  virtual int type() const { return s_None; }
  virtual void clear() {}
  int line() const { return m_Line; }
  void setLine(int line) { m_Line = line; }

  skSyntaxNode(const skSyntaxNode&) = delete;
  skSyntaxNode& operator=(const skSyntaxNode&) = delete;

 private:
  int m_Line;
};

class skExpressionNode : public skSyntaxNode {
 public:
  using skSyntaxNode::skSyntaxNode;
};

// A bare statement node is the empty statement ";".
class skStatementNode : public skSyntaxNode {
 public:
  using skSyntaxNode::skSyntaxNode;
};

class skStatementListNode : public skSyntaxNode {
 public:
  using skSyntaxNode::skSyntaxNode;
  void addStat(skStatementNode* stat) { m_Statements.append(stat); }
  void clear() override { m_Statements.clear(); }
  unsigned numStats() const { return m_Statements.entries(); }
  skStatementNode* stat(unsigned i) const { return m_Statements[i]; }

 private:
  skOwningList<skStatementNode> m_Statements;
};

class skExpressionListNode : public skSyntaxNode {
 public:
  using skSyntaxNode::skSyntaxNode;
  void addExpr(skExpressionNode* expr) { m_Exprs.append(expr); }
  void clear() override { m_Exprs.clear(); }
  unsigned numExprs() const { return m_Exprs.entries(); }
  skExpressionNode* expr(unsigned i) const { return m_Exprs[i]; }

 private:
  skOwningList<skExpressionNode> m_Exprs;
};

class skCaseClauseNode : public skSyntaxNode {
 public:
  skCaseClauseNode(int line, skExpressionNode* expr, skStatementListNode* stats)
      : skSyntaxNode(line), expr(expr), stats(stats) {}
  ~skCaseClauseNode() override;
  int type() const override { return s_Case; }
  void clear() override;

  skExpressionNode* expr;
  skStatementListNode* stats;
};

class skCaseClauseListNode : public skSyntaxNode {
 public:
  using skSyntaxNode::skSyntaxNode;
  void addCase(skCaseClauseNode* c) { m_Cases.append(c); }
  void clear() override { m_Cases.clear(); }
  unsigned numCases() const { return m_Cases.entries(); }
  skCaseClauseNode* caseAt(unsigned i) const { return m_Cases[i]; }

 private:
  skOwningList<skCaseClauseNode> m_Cases;
};

// One element of a dotted path: a name, optionally called and optionally indexed.
class skNameNode : public skExpressionNode {
 public:
  // What a name stands for, decided once when the node is made.
  enum Kind : unsigned char { Plain, Indirect, True, False, Null, Self };

  skNameNode(int line, const skString& id, skExpressionListNode* args, skExpressionNode* index);
  ~skNameNode() override;
  int type() const override { return s_Id; }
  void clear() override;
  Kind kind() const { return m_Kind; }
  static Kind kindOf(const skString& name);

  skString id;
  skExpressionListNode* args;
  skExpressionNode* index;

 private:
  Kind m_Kind;
};

class skNamePathNode : public skExpressionNode {
 public:
  using skExpressionNode::skExpressionNode;
  int type() const override { return s_IdList; }
  void clear() override { m_Ids.clear(); }
  void addId(skNameNode* id) { m_Ids.append(id); }
  void prependId(skNameNode* id) { m_Ids.prepend(id); }
  unsigned numIds() const { return m_Ids.entries(); }
  skNameNode* idAt(unsigned i) const { return m_Ids[i]; }
  skNameNode* lastId() const { return m_Ids[m_Ids.entries() - 1]; }
  void setAttribute(const skString& a) { attribute = a; }

  skString attribute;

 private:
  skOwningList<skNameNode> m_Ids;
};

class skLiteralValueNode : public skExpressionNode {
 public:
  skLiteralValueNode(int line, const skString& s) : skExpressionNode(line), m_Kind(s_String), m_String(s) {}
  skLiteralValueNode(int line, int i) : skExpressionNode(line), m_Kind(s_Integer), m_Int(i) {}
  skLiteralValueNode(int line, float f) : skExpressionNode(line), m_Kind(s_Float), m_Float(f) {}
  skLiteralValueNode(int line, char c) : skExpressionNode(line), m_Kind(s_Character), m_Char(c) {}
  int type() const override { return m_Kind; }

  const skString& stringValue() const { return m_String; }
  int intValue() const { return m_Int; }
  float floatValue() const { return m_Float; }
  char charValue() const { return m_Char; }

 private:
  unsigned char m_Kind;
  skString m_String;
  union {
    int m_Int;
    float m_Float;
    char m_Char;
  };
};

class skOperatorNode : public skExpressionNode {
 public:
  skOperatorNode(int line, unsigned char op, skExpressionNode* left, skExpressionNode* right)
      : skExpressionNode(line), left(left), right(right), op(op) {}
  ~skOperatorNode() override;
  int type() const override { return op; }
  void clear() override;

  skExpressionNode* left;
  skExpressionNode* right;
  unsigned char op;
};

class skIfStatementNode : public skStatementNode {
 public:
  skIfStatementNode(int line, skExpressionNode* expr, skStatementListNode* then,
                    skStatementListNode* otherwise)
      : skStatementNode(line), expr(expr), then(then), otherwise(otherwise) {}
  ~skIfStatementNode() override;
  int type() const override { return s_If; }
  void clear() override;

  skExpressionNode* expr;
  skStatementListNode* then;
  skStatementListNode* otherwise;
};

class skWhileStatementNode : public skStatementNode {
 public:
  skWhileStatementNode(int line, skExpressionNode* expr, skStatementListNode* stats)
      : skStatementNode(line), expr(expr), stats(stats) {}
  ~skWhileStatementNode() override;
  int type() const override { return s_While; }
  void clear() override;

  skExpressionNode* expr;
  skStatementListNode* stats;
};

class skReturnStatementNode : public skStatementNode {
 public:
  skReturnStatementNode(int line, skExpressionNode* expr) : skStatementNode(line), expr(expr) {}
  ~skReturnStatementNode() override;
  int type() const override { return s_Return; }
  void clear() override { expr = nullptr; }

  skExpressionNode* expr;
};

class skAssignStatementNode : public skStatementNode {
 public:
  skAssignStatementNode(int line, skNamePathNode* target, skExpressionNode* expr)
      : skStatementNode(line), target(target), expr(expr) {}
  ~skAssignStatementNode() override;
  int type() const override { return s_Assign; }
  void clear() override;

  skNamePathNode* target;
  skExpressionNode* expr;
};

class skCallStatementNode : public skStatementNode {
 public:
  skCallStatementNode(int line, skNamePathNode* call) : skStatementNode(line), call(call) {}
  ~skCallStatementNode() override;
  int type() const override { return s_Method; }
  void clear() override { call = nullptr; }

  skNamePathNode* call;
};

class skSwitchStatementNode : public skStatementNode {
 public:
  skSwitchStatementNode(int line, skExpressionNode* expr, skCaseClauseListNode* cases,
                        skStatementListNode* defaultStats)
      : skStatementNode(line), expr(expr), cases(cases), defaultStats(defaultStats) {}
  ~skSwitchStatementNode() override;
  int type() const override { return s_Switch; }
  void clear() override;

  skExpressionNode* expr;
  skCaseClauseListNode* cases;
  skStatementListNode* defaultStats;
};

class skForEachStatementNode : public skStatementNode {
 public:
  skForEachStatementNode(int line, const skString& id, const skString& qualifier,
                         skExpressionNode* expr, skStatementListNode* stats)
      : skStatementNode(line), id(id), qualifier(qualifier), expr(expr), stats(stats) {}
  ~skForEachStatementNode() override;
  int type() const override { return s_ForEach; }
  void clear() override;

  skString id;
  skString qualifier;
  skExpressionNode* expr;
  skStatementListNode* stats;
};

class skForStatementNode : public skStatementNode {
 public:
  skForStatementNode(int line, const skString& id, skExpressionNode* start, skExpressionNode* end,
                     skExpressionNode* step, skStatementListNode* stats)
      : skStatementNode(line), id(id), start(start), end(end), step(step), stats(stats) {}
  ~skForStatementNode() override;
  int type() const override { return s_For; }
  void clear() override;

  skString id;
  skExpressionNode* start;
  skExpressionNode* end;
  skExpressionNode* step;
  skStatementListNode* stats;
};

class skMethodDefinitionNode : public skSyntaxNode {
 public:
  skMethodDefinitionNode(int line, skStatementListNode* stats, skNamePathNode* params)
      : skSyntaxNode(line), stats(stats), params(params) {}
  ~skMethodDefinitionNode() override;
  int type() const override { return s_MethodDef; }
  void clear() override;

  skStatementListNode* stats;
  skNamePathNode* params;
};

class skBreakStatementNode : public skStatementNode {
 public:
  using skStatementNode::skStatementNode;
  int type() const override { return s_Break; }
};
