// Parse-tree nodes built by the grammar and walked by the evaluator.
// Every node owns its children; clear() detaches them so that a failed parse can delete each node
// of its flat node list exactly once.
#pragma once

#include <memory>
#include <vector>

#include "simscript/skLocals.h"
#include "simscript/skString.h"
#include "simscript/skValue.h"

class skExecutable;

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
  explicit skSyntaxNode(int line, unsigned char type = s_None) : m_Line(line), m_Type(type) {}
  virtual ~skSyntaxNode() = default;
  virtual int type() const { return m_Type; }
  virtual void clear() {}
  // The type without a virtual call, for the evaluator's dispatch.
  int typeCode() const { return m_Type; }
  int line() const { return m_Line; }
  void setLine(int line) { m_Line = line; }

  skSyntaxNode(const skSyntaxNode&) = delete;
  skSyntaxNode& operator=(const skSyntaxNode&) = delete;

 private:
  int m_Line;
  unsigned char m_Type;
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

// The children a node holds in order; deleted with the list unless clear() detached them first.
// Indexing is unchecked: the evaluator walks lists by their own counts.
template <class T>
class skNodeList {
 public:
  skNodeList() = default;
  ~skNodeList() {
    for (T* item : m_Items) delete item;
  }
  skNodeList(const skNodeList&) = delete;
  skNodeList& operator=(const skNodeList&) = delete;

  void append(T* item) { m_Items.push_back(item); }
  void prepend(T* item) { m_Items.insert(m_Items.begin(), item); }
  void clear() { m_Items.clear(); }
  unsigned entries() const { return static_cast<unsigned>(m_Items.size()); }
  T* operator[](unsigned i) const { return m_Items[i]; }

 private:
  std::vector<T*> m_Items;
};

class skStatementListNode : public skSyntaxNode {
 public:
  using skSyntaxNode::skSyntaxNode;
  void addStat(skStatementNode* stat) { m_Statements.append(stat); }
  void clear() override { m_Statements.clear(); }
  unsigned numStats() const { return m_Statements.entries(); }
  skStatementNode* stat(unsigned i) const { return m_Statements[i]; }

 private:
  skNodeList<skStatementNode> m_Statements;
};

class skExpressionListNode : public skSyntaxNode {
 public:
  using skSyntaxNode::skSyntaxNode;
  void addExpr(skExpressionNode* expr) { m_Exprs.append(expr); }
  void clear() override { m_Exprs.clear(); }
  unsigned numExprs() const { return m_Exprs.entries(); }
  skExpressionNode* expr(unsigned i) const { return m_Exprs[i]; }

 private:
  skNodeList<skExpressionNode> m_Exprs;
};

class skCaseClauseNode : public skSyntaxNode {
 public:
  skCaseClauseNode(int line, skExpressionNode* expr, skStatementListNode* stats)
      : skSyntaxNode(line, s_Case), expr(expr), stats(stats) {}
  ~skCaseClauseNode() override;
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
  skNodeList<skCaseClauseNode> m_Cases;
};

// One element of a dotted path: a name, optionally called and optionally indexed.
class skNameNode : public skExpressionNode {
 public:
  // What a name stands for, decided once when the node is made.
  enum Kind : unsigned char { Plain, Indirect, True, False, Null, Self };

  skNameNode(int line, const skString& id, skExpressionListNode* args, skExpressionNode* index);
  ~skNameNode() override;
  void clear() override;
  Kind kind() const { return m_Kind; }
  static Kind kindOf(const skString& name);

  // The local-variable slot of this name in its method (skLocals.h), -1 for names that are never
  // locals (calls, indirect names, later elements of a path, expressions outside a method).
  int slot() const { return m_Slot; }
  void setSlot(int slot) { m_Slot = slot; }
  // The global this name found (null: none) while the interpreter's globals stamp stays the same.
  unsigned long long globalStamp() const { return m_GlobalStamp; }
  skValue* keptGlobal() const { return m_Global; }
  void keepGlobal(unsigned long long stamp, skValue* global) const {
    m_GlobalStamp = stamp;
    m_Global = global;
  }

  skString id;
  skExpressionListNode* args;
  skExpressionNode* index;

 private:
  Kind m_Kind;
  int m_Slot = -1;
  mutable unsigned long long m_GlobalStamp = 0;
  mutable skValue* m_Global = nullptr;
};

class skNamePathNode : public skExpressionNode {
 public:
  explicit skNamePathNode(int line) : skExpressionNode(line, s_IdList) {}
  void clear() override { m_Ids.clear(); }
  void addId(skNameNode* id) { m_Ids.append(id); }
  void prependId(skNameNode* id) { m_Ids.prepend(id); }
  unsigned numIds() const { return m_Ids.entries(); }
  skNameNode* idAt(unsigned i) const { return m_Ids[i]; }
  skNameNode* lastId() const { return m_Ids[m_Ids.entries() - 1]; }
  void setAttribute(const skString& a) { attribute = a; }

  skString attribute;

 private:
  skNodeList<skNameNode> m_Ids;
};

class skLiteralValueNode : public skExpressionNode {
 public:
  skLiteralValueNode(int line, const skString& s) : skExpressionNode(line, s_String), m_Value(s) {}
  skLiteralValueNode(int line, int i) : skExpressionNode(line, s_Integer), m_Value(i), m_Int(i) {}
  skLiteralValueNode(int line, float f) : skExpressionNode(line, s_Float), m_Value(f), m_Float(f) {}
  skLiteralValueNode(int line, char c) : skExpressionNode(line, s_Character), m_Value(c) {}

  // The literal as a ready value, so that evaluating it copies nothing.
  const skValue& value() const { return m_Value; }
  skString stringValue() const { return m_Value.asString(); }
  int intValue() const { return m_Int; }
  float floatValue() const { return m_Float; }
  char charValue() const { return m_Value.asChar(); }

 private:
  skValue m_Value;
  int m_Int = 0;
  float m_Float = 0;
};

// A number as the evaluator's arithmetic works on it.
struct skPlainNumber {
  enum Tag : unsigned char { Int, Float, Bool } tag;
  union {
    int i;
    float f;
    bool b;
  };
};

// One step of a numeric subtree in postfix order: push a literal or a local, negate the top number,
// or replace the top two numbers by an operator's result.
struct skNumericStep {
  enum Kind : unsigned char {
    Literal, Local, Negate, Plus, Subtract, Mult, Less, More, LessEqual, MoreEqual, Divide, Mod
  };
  Kind kind;
  unsigned char op;            // an operator's type code
  int slot;                    // a local's slot, -1 to find it by name
  const skNameNode* name;      // the name node of a local
  skPlainNumber literal;       // a literal's value
};

class skOperatorNode : public skExpressionNode {
 public:
  skOperatorNode(int line, unsigned char op, skExpressionNode* left, skExpressionNode* right)
      : skExpressionNode(line, op), left(left), right(right), op(op) {}
  ~skOperatorNode() override;
  void clear() override;

  skExpressionNode* left;
  skExpressionNode* right;
  unsigned char op;

  // Evaluator cache: whether this subtree is arithmetic on number literals and plain names only
  // (-1 until first evaluated), the subtree as steps in evaluation order, and the names read after
  // a step that may raise an error.
  mutable signed char numericShape = -1;
  mutable std::vector<const skNameNode*> numericNamesAfterRaise;
  mutable std::vector<skNumericStep> numericSteps;
};

class skIfStatementNode : public skStatementNode {
 public:
  skIfStatementNode(int line, skExpressionNode* expr, skStatementListNode* then,
                    skStatementListNode* otherwise)
      : skStatementNode(line, s_If), expr(expr), then(then), otherwise(otherwise) {}
  ~skIfStatementNode() override;
  void clear() override;

  skExpressionNode* expr;
  skStatementListNode* then;
  skStatementListNode* otherwise;
};

class skWhileStatementNode : public skStatementNode {
 public:
  skWhileStatementNode(int line, skExpressionNode* expr, skStatementListNode* stats)
      : skStatementNode(line, s_While), expr(expr), stats(stats) {}
  ~skWhileStatementNode() override;
  void clear() override;

  skExpressionNode* expr;
  skStatementListNode* stats;
};

class skReturnStatementNode : public skStatementNode {
 public:
  skReturnStatementNode(int line, skExpressionNode* expr) : skStatementNode(line, s_Return), expr(expr) {}
  ~skReturnStatementNode() override;
  void clear() override { expr = nullptr; }

  skExpressionNode* expr;
};

class skAssignStatementNode : public skStatementNode {
 public:
  skAssignStatementNode(int line, skNamePathNode* target, skExpressionNode* expr)
      : skStatementNode(line, s_Assign), target(target), expr(expr) {}
  ~skAssignStatementNode() override;
  void clear() override;

  skNamePathNode* target;
  skExpressionNode* expr;
  // The object that last refused the target as a field, and its fields stamp then.
  const skExecutable* refusedBy = nullptr;
  unsigned long long refusedAtStamp = 0;
  // Whether the statement puts arithmetic into a plain local (-1 until first run).
  signed char numericToLocal = -1;
};

class skCallStatementNode : public skStatementNode {
 public:
  skCallStatementNode(int line, skNamePathNode* call) : skStatementNode(line, s_Method), call(call) {}
  ~skCallStatementNode() override;
  void clear() override { call = nullptr; }

  skNamePathNode* call;
};

class skSwitchStatementNode : public skStatementNode {
 public:
  skSwitchStatementNode(int line, skExpressionNode* expr, skCaseClauseListNode* cases,
                        skStatementListNode* defaultStats)
      : skStatementNode(line, s_Switch), expr(expr), cases(cases), defaultStats(defaultStats) {}
  ~skSwitchStatementNode() override;
  void clear() override;

  skExpressionNode* expr;
  skCaseClauseListNode* cases;
  skStatementListNode* defaultStats;
};

class skForEachStatementNode : public skStatementNode {
 public:
  skForEachStatementNode(int line, const skString& id, const skString& qualifier,
                         skExpressionNode* expr, skStatementListNode* stats)
      : skStatementNode(line, s_ForEach), id(id), qualifier(qualifier), expr(expr), stats(stats) {}
  ~skForEachStatementNode() override;
  void clear() override;

  skString id;
  skString qualifier;
  skExpressionNode* expr;
  skStatementListNode* stats;
  int slot = -1;  // the loop variable's local slot; -1 for an indirect name
};

class skForStatementNode : public skStatementNode {
 public:
  skForStatementNode(int line, const skString& id, skExpressionNode* start, skExpressionNode* end,
                     skExpressionNode* step, skStatementListNode* stats)
      : skStatementNode(line, s_For), id(id), start(start), end(end), step(step), stats(stats) {}
  ~skForStatementNode() override;
  void clear() override;

  skString id;
  skExpressionNode* start;
  skExpressionNode* end;
  skExpressionNode* step;
  skStatementListNode* stats;
  int slot = -1;  // the loop variable's local slot; -1 for an indirect name
};

class skMethodDefinitionNode : public skSyntaxNode {
 public:
  skMethodDefinitionNode(int line, skStatementListNode* stats, skNamePathNode* params)
      : skSyntaxNode(line, s_MethodDef), stats(stats), params(params) {}
  ~skMethodDefinitionNode() override;
  void clear() override;

  skStatementListNode* stats;
  skNamePathNode* params;
  // Where the method runs as, kept with a cached tree so that calls need not rebuild it.
  skString location;
  // The slots of its locals, numbered when it first runs (its parameters are final by then).
  std::unique_ptr<skLocalLayout> layout;
};

class skBreakStatementNode : public skStatementNode {
 public:
  explicit skBreakStatementNode(int line) : skStatementNode(line, s_Break) {}
};
