// Method texts: parsed and run on a small script object with a step budget.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/simscript_budget.h"
#include "simscript/skBoundsException.h"
#include "simscript/skException.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeObject.h"

namespace {

// Makes a node with the given label and data and adds it under the parent; it returns the new node
// so calls can nest, as the list's "j" node does with its "k" child.
skTreeNode* child(skTreeNode* parent, const char* label, const char* data) {
  auto* node = new skTreeNode(skString(label));
  node->setData(data);
  parent->addChild(node);
  return node;
}

}  // namespace

// Runs once before any input, so the redirect holds for every run in the process.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The built-in "trace" writes to standard output.
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  body.resize(std::string(body.c_str()).size());  // script texts end at a NUL

  skInterpreter interpreter;
  // Each statement and each block takes one step; when the count reaches zero the hook stops the
  // method, so looping bodies end.
  FuzzStepBudget budget(20000);
  FuzzTraceSink sink;
  interpreter.setStepHook(&budget);
  interpreter.setTraceHook(&sink);
  skCallContext context(&interpreter);

  auto* root = new skTreeNode(skString("fuzz"));
  child(root, "a", "1");
  child(root, "b", "text");
  skTreeNode* list = child(root, "list", "");
  child(list, "i", "1");
  child(list, "i", "2");
  child(child(list, "j", "3"), "k", "4");
  child(root, "twice", "(x) { return x * 2; }");
  // The input becomes the rest of method "m" after "(p, q) {", including its closing brace; p is 1
  // and q is "two" from the arguments below.
  child(root, "m", ("(p, q) {" + body).c_str());
  skTreeNodeObject object("fuzz", root, true);
  // The global "g" names the same object, so a body can reach its own fields and methods through
  // it.
  interpreter.addGlobal("g", skValue(&object, false));

  skArgumentList args;
  args.append(skValue(1));
  args.append(skValue(skString("two")));
  skValue result;
  try {
    // Either exception type ends the run quietly.
    object.callMethod("m", args, result, context);
    object.callMethod("m", args, result, context);  // the cached tree
  } catch (const skException&) {
  } catch (const skBoundsException&) {
  }
  return 0;
}
