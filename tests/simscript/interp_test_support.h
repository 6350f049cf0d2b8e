// Helpers shared by the interpreter tests: a tree-node object with methods written in its
// children, and a printer of parse trees as S-expressions.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "simscript/skInterpreter.h"
#include "simscript/skParseNode.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeObject.h"

std::string sexpr(const skSyntaxNode* node);

// A script object named "test" whose children are given as (label, data) pairs.
class TestScript {
 public:
  explicit TestScript(std::initializer_list<std::pair<const char*, const char*>> children = {});

  // Adds a method m with the given body (the body starts on line 0) and calls it.
  skValue run(const std::string& body, const skArgumentList& args = {});
  // Calls a method of the object.
  skValue call(const std::string& name, const skArgumentList& args = {});
  // The text of the error that run raises, "" when it runs without one.
  std::string runError(const std::string& body);

  void setChild(const std::string& label, const std::string& data);

  skInterpreter interpreter;
  skCallContext context{&interpreter};
  skTreeNode* root;
  std::unique_ptr<skTreeNodeObject> object;

 private:
  int m_Serial = 0;
};
