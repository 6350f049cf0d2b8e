/*
 * Renders parser syntax trees as compact S-expression strings for comparison in tests, and builds
 * a scripted tree object to run code against. sexpr switches on the node type and recurses: name
 * paths become dotted text, calls and indexes wrap their element, and unlisted types fall back to
 * operator form. TestScript holds a root node and an object built on it. run stores each body as a
 * new numbered child method and calls it through that object, so errors name methods m1, m2 and so
 * on.
 */
#include "interp_test_support.h"

#include "simscript/skException.h"

namespace {

// Maps operator codes to the symbols sexpr prints. Unary minus is "neg" so it differs from
// subtraction's "-", and an unknown code gives "?".
const char* opName(int op) {
  switch (op) {
    case s_Not: return "not";
    case s_And: return "and";
    case s_Or: return "or";
    case s_Less: return "<";
    case s_More: return ">";
    case s_Equals: return "=";
    case s_Plus: return "+";
    case s_Minus: return "neg";
    case s_Subtract: return "-";
    case s_Concat: return "#";
    case s_Divide: return "/";
    case s_Mult: return "*";
    case s_Mod: return "%";
    case s_NotEquals: return "!=";
    case s_LessEqual: return "<=";
    case s_MoreEqual: return ">=";
    default: return "?";
  }
}

// Joins the head and items with single spaces inside parentheses, so list("block", {}) gives
// "(block)".
std::string list(const char* head, const std::vector<std::string>& items) {
  std::string out = std::string("(") + head;
  for (const std::string& item : items) out += " " + item;
  return out + ")";
}

std::string stats(const skStatementListNode* node) {
  std::vector<std::string> items;
  for (unsigned i = 0; i < node->numStats(); ++i) items.push_back(sexpr(node->stat(i)));
  return list("block", items);
}

// A name with arguments becomes (call id args...), and an index then wraps that result, so b(1,
// 2)[3] gives (index (call b 1 2) 3).
std::string element(const skNameNode* name) {
  std::string out = name->id.c_str();
  if (name->args != nullptr) {
    std::vector<std::string> args;
    for (unsigned i = 0; i < name->args->numExprs(); ++i) args.push_back(sexpr(name->args->expr(i)));
    out = list(("call " + out).c_str(), args);
  }
  if (name->index != nullptr) out = "(index " + out + " " + sexpr(name->index) + ")";
  return out;
}

}  // namespace

// Null prints as "nil", which covers an absent else branch, step, return value or parameter list.
std::string sexpr(const skSyntaxNode* node) {
  if (node == nullptr) return "nil";
  switch (node->type()) {
    case s_IdList: {
      auto* path = static_cast<const skNamePathNode*>(node);
      std::string out;
      // Elements join with dots, and an attribute is added once at the end after ':', as in a.b:c.
      for (unsigned i = 0; i < path->numIds(); ++i) out += (i ? "." : "") + element(path->idAt(i));
      if (path->attribute.length() > 0) out += std::string(":") + path->attribute.c_str();
      return out;
    }
    case s_String:
      return std::string("\"") + static_cast<const skLiteralValueNode*>(node)->stringValue().c_str() + "\"";
    case s_Integer:
      return std::to_string(static_cast<const skLiteralValueNode*>(node)->intValue());
    case s_Float: {
      char text[64];
      // The trailing f keeps a float such as 1.5f apart from an integer rendering.
      std::snprintf(text, sizeof text, "%gf", static_cast<const skLiteralValueNode*>(node)->floatValue());
      return text;
    }
    case s_Character:
      return std::string("'") + static_cast<const skLiteralValueNode*>(node)->charValue() + "'";
    case s_If: {
      auto* n = static_cast<const skIfStatementNode*>(node);
      return list("if", {sexpr(n->expr), stats(n->then), n->otherwise ? stats(n->otherwise) : "nil"});
    }
    case s_While: {
      auto* n = static_cast<const skWhileStatementNode*>(node);
      return list("while", {sexpr(n->expr), stats(n->stats)});
    }
    case s_Return:
      return list("return", {sexpr(static_cast<const skReturnStatementNode*>(node)->expr)});
    case s_Assign: {
      auto* n = static_cast<const skAssignStatementNode*>(node);
      return list("set", {sexpr(n->target), sexpr(n->expr)});
    }
    case s_Method:
      return sexpr(static_cast<const skCallStatementNode*>(node)->call);
    case s_Switch: {
      auto* n = static_cast<const skSwitchStatementNode*>(node);
      std::vector<std::string> items{sexpr(n->expr)};
      for (unsigned i = 0; i < n->cases->numCases(); ++i)
        items.push_back(list("case", {sexpr(n->cases->caseAt(i)->expr), stats(n->cases->caseAt(i)->stats)}));
      // A switch without a default prints nil in the last position.
      items.push_back(n->defaultStats ? stats(n->defaultStats) : "nil");
      return list("switch", items);
    }
    case s_ForEach: {
      auto* n = static_cast<const skForEachStatementNode*>(node);
      // An unlabelled foreach has an empty qualifier, which gives the double space in "(foreach  x
      // y (block))".
      return list("foreach", {n->qualifier.c_str(), n->id.c_str(), sexpr(n->expr), stats(n->stats)});
    }
    case s_For: {
      auto* n = static_cast<const skForStatementNode*>(node);
      return list("for", {n->id.c_str(), sexpr(n->start), sexpr(n->end), sexpr(n->step), stats(n->stats)});
    }
    case s_MethodDef: {
      auto* n = static_cast<const skMethodDefinitionNode*>(node);
      return list("method", {n->params ? sexpr(n->params) : "nil", stats(n->stats)});
    }
    case s_Break:
      return "(break)";
    case s_None:
      return "(empty)";
    // Any type not listed above is treated as an operator node. One with no right operand prints
    // with a single argument, as in (neg b).
    default: {
      auto* n = static_cast<const skOperatorNode*>(node);
      if (n->right == nullptr) return list(opName(n->op), {sexpr(n->left)});
      return list(opName(n->op), {sexpr(n->left), sexpr(n->right)});
    }
  }
}

TestScript::TestScript(std::initializer_list<std::pair<const char*, const char*>> children)
    : root(new skTreeNode(skString("test"))), object(new skTreeNodeObject("test", root, true)) {
  for (const auto& [label, data] : children) setChild(label, data);
}

// Reuses an existing child with the same label, so a repeated call replaces its data instead of
// adding a duplicate. This lets a test change a field between runs.
void TestScript::setChild(const std::string& label, const std::string& data) {
  skTreeNode* child = root->findChild(label.c_str());
  if (child == nullptr) {
    child = new skTreeNode(skString(label.c_str()));
    root->addChild(child);
  }
  child->setData(data.c_str());
}

skValue TestScript::call(const std::string& name, const skArgumentList& args) {
  skValue result;
  object->callMethod(name.c_str(), args, result, context);
  return result;
}

// Each call takes a fresh name from m_Serial, starting at m1, so one script's runs never overwrite
// each other. The body is wrapped in "() {" and "}" on their own lines to form a method
// definition.
skValue TestScript::run(const std::string& body, const skArgumentList& args) {
  const std::string name = "m" + std::to_string(++m_Serial);
  setChild(name, "() {\n" + body + "\n}");
  skValue result;
  object->callMethod(name.c_str(), args, result, context);
  return result;
}

// Returns the thrown exception's text, or an empty string when the body runs without throwing.
std::string TestScript::runError(const std::string& body) {
  try {
    run(body);
  } catch (const skException& e) {
    return e.toString().c_str();
  }
  return "";
}
