// Method texts run twice, compiled and as parse trees, on two identical script objects: results,
// errors, traces, every step-hook call (with its line) and the trees afterwards must match; then, when
// they ended within the step budget, twice more without a step hook. The first
// byte chooses which errors the step hook declines, so the paths that go on after a declined error
// are compared too. Runs that reach the nesting limit are not compared: the two forms use different
// amounts of native stack per call.
#include <cstdint>
#include <cstdio>
#include <string>

#include "simscript/skInterpreter.h"
#include "simscript/skBoundsException.h"
#include "simscript/skException.h"
#include "simscript/skStringBuffer.h"
#include "simscript/skTextSink.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeObject.h"

namespace {

// Records every hook call; stops the method after a fixed number of steps; declines the errors
// whose number (mod 8) is set in the mask.
class RecordingHook : public skStepHook {
 public:
  RecordingHook(int steps, uint8_t declined, std::string& log) : m_Left(steps), m_Declined(declined), m_Log(log) {}
  bool beforeStatement(skCallFrame& frame, int type) override {
    m_Log += "S" + std::to_string(type) + "@" + place(frame) + ";";
    return --m_Left > 0;
  }
  bool afterBlock(skCallFrame& frame) override {
    m_Log += "B@" + place(frame) + ";";
    return --m_Left > 0;
  }
  bool onScriptError(skCallFrame* frame, const skException& error) override {
    m_Log += std::string("E@") + (frame != nullptr ? place(*frame) : "-") + ":" + error.toString().c_str() + ";";
    return (m_Declined & (1u << (m_Errors++ % 8))) == 0;
  }
  void breakpoint(skCallFrame*) override { m_Log += "P;"; }
  bool stopped() const { return m_Left <= 0; }

 private:
  static std::string place(const skCallFrame& frame) {
    return std::string(frame.location().c_str()) + ":" + std::to_string(frame.line());
  }
  int m_Left;
  uint8_t m_Declined;
  unsigned m_Errors = 0;
  std::string& m_Log;
};

class RecordingTrace : public skTraceHook {
 public:
  explicit RecordingTrace(std::string& log) : m_Log(log) {}
  void trace(const skString& text) override { m_Log += std::string("T:") + text.c_str(); }

 private:
  std::string& m_Log;
};

skTreeNode* child(skTreeNode* parent, const char* label, const char* data) {
  auto* node = new skTreeNode(skString(label));
  node->setData(data);
  parent->addChild(node);
  return node;
}

struct Outcome {
  std::string log;
  std::string tree;
  bool stopped = false;  // the step hook stopped the method
};

// Without a step hook (hooked false), errors end the method and nothing bounds its steps.
Outcome run(const std::string& body, uint8_t declined, bool compiled, bool hooked) {
  Outcome outcome;
  skInterpreter interpreter;
  interpreter.setRunCompiled(compiled);
  RecordingHook hook(20000, declined, outcome.log);
  RecordingTrace trace(outcome.log);
  if (hooked) interpreter.setStepHook(&hook);
  interpreter.setTraceHook(&trace);
  skCallContext context(&interpreter);

  auto* root = new skTreeNode(skString("fuzz"));
  child(root, "a", "1");
  child(root, "b", "text");
  child(root, "n", "2.5");
  skTreeNode* list = child(root, "list", "");
  child(list, "i", "1");
  child(list, "i", "2");
  child(child(list, "j", "3"), "k", "4");
  child(root, "twice", "(x) { return x * 2; }");
  child(root, "none", "() { x = 1; }");
  child(root, "hit", "(v, w) { a = a - v * w; if (a < 0) { a = 10; } return a; }");
  // Children with fields, a list of their own and a method, for loops reading fields of children.
  skTreeNode* units = child(root, "units", "");
  const char* const unitFields[][3] = {{"3", "2.5", "idle"}, {"5", "7", "walk"}};
  for (const auto& fields : unitFields) {
    skTreeNode* unit = child(units, "u", "");
    child(unit, "hp", fields[0]);
    child(unit, "x", fields[1]);
    child(unit, "s", fields[2]);
    skTreeNode* gear = child(unit, "gear", "");
    child(child(gear, "item", ""), "w", fields[0]);
    child(gear, "item", fields[1]);
    child(unit, "get", "(v) { return hp * v; }");
  }
  child(root, "m", ("(p, q) {" + body).c_str());
  skTreeNodeObject object("fuzz", root, true);
  interpreter.addGlobal("g", skValue(&object, false));

  for (int call = 0; call < 2; ++call) {
    skArgumentList args;
    args.append(skValue(1));
    args.append(skValue(skString("two")));
    skValue result;
    try {
      object.callMethod("m", args, result, context);
      outcome.log += "R" + std::to_string(result.type()) + ":" + result.asString().c_str() + ";";
    } catch (const skException& error) {
      outcome.log += std::string("X:") + error.toString().c_str() + ";";
    } catch (const skBoundsException& error) {
      outcome.log += std::string("X:") + error.toString().c_str() + ";";
    }
  }
  skStringBuffer text(256, 256);
  skStringTextSink sink(text);
  root->write(sink, 0, true);
  outcome.tree = text.takeString().c_str();
  outcome.stopped = hook.stopped();
  return outcome;
}

void compare(const Outcome& tree, const Outcome& compiled) {
  const char* nesting = "Script nesting too deep";
  if (tree.log.find(nesting) != std::string::npos || compiled.log.find(nesting) != std::string::npos) return;
  if (tree.log != compiled.log || tree.tree != compiled.tree) {
    std::fprintf(stderr, "compiled and tree runs differ\n--- tree:\n%s\n%s\n--- compiled:\n%s\n%s\n", tree.log.c_str(),
                 tree.tree.c_str(), compiled.log.c_str(), compiled.tree.c_str());
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t declined = data[0];
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  body.resize(std::string(body.c_str()).size());  // script texts end at a NUL

  const Outcome tree = run(body, declined, false, true);
  compare(tree, run(body, declined, true, true));
  // Some paths are taken only without a step hook (a field passed as its number). A method that ended
  // within the step budget with the hook ends within it without one: an error then ends the method
  // where the hook might have declined it.
  if (!tree.stopped) compare(run(body, declined, false, false), run(body, declined, true, false));
  return 0;
}
