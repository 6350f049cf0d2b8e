// Loop passes and assignments to plain names where the compiled form skips work: a `for` loop that
// starts its body's first statement itself, a loop variable that holds the count, a name assigned
// as a local once self refused it. Each case must behave as the tree walker does.
#include <gtest/gtest.h>

#include <string>

#include "interp_test_support.h"
#include "simscript/skExecutable.h"
#include "simscript/skRuntimeException.h"

namespace {

struct Log : skStepHook {
  bool beforeStatement(skCallFrame& frame, int) override {
    text += std::to_string(frame.line()) + " ";
    return true;
  }
  bool afterBlock(skCallFrame&) override {
    text += "end ";
    return true;
  }
  bool onScriptError(skCallFrame*, const skException& error) override {
    text += std::string("error ") + error.toString().c_str();
    return false;
  }
  void breakpoint(skCallFrame*) override {}
  std::string text;
};

// Attaches its log as the step hook when a script calls Hooks.attach().
struct Attacher : skExecutable {
  bool callMethod(const skString& name, const skArgumentList& args, skValue& result,
                  skCallContext& context) override {
    if (name != "attach") return skExecutable::callMethod(name, args, result, context);
    context.getInterpreter()->setStepHook(&log);
    return true;
  }
  Log log;
};

struct Outcome {
  std::string result;
  std::string hookLog;
  std::string field;
};

Outcome runBoth(const std::string& body, bool compiled) {
  TestScript script({{"field", "7"}});
  script.interpreter.setRunCompiled(compiled);
  Attacher attacher;
  script.interpreter.addGlobal("Hooks", skValue(&attacher, false));
  Outcome outcome;
  try {
    outcome.result = script.run(body).asString().c_str();
  } catch (const skException& error) {
    outcome.result = std::string("error ") + error.toString().c_str();
  }
  script.interpreter.setStepHook(nullptr);
  outcome.hookLog = attacher.log.text;
  outcome.field = script.run("return field;").asString().c_str();
  return outcome;
}

TEST(CompiledLoops, BehaveAsTheTreeWalker) {
  const std::pair<const char*, const char*> cases[] = {
      // A hook attached in the middle of a pass sees the end of that pass's block and every later
      // statement, with its line.
      {"s = 0;\nfor i = 0 to 4 {\n  if (i = 2) {\n    Hooks.attach();\n  }\n  s = s + i;\n}\nreturn s;",
       "6|end 5 end 2 5 end 7 end "},
      // The loop variable keeps the last pass's count; a variable another loop also sets keeps its own
      // count per loop.
      {"for i = 0 to 5 {\n}\nreturn i;", "4|"},
      {"n = 0;\nfor i = 0 to 3 {\n  for i = 0 to 2 {\n    n = n + 1;\n  }\n}\nreturn n # i;", "61|"},
      {"n = 0;\nfor i = 2147483640 to 2147483647 step 5 {\n  n = n + i * 2;\n}\nreturn n # \":\" # i;",
       "-22:2147483645|"},
      // A field on the left of counter arithmetic is read when the operator runs; a missing name
      // fails on the statement's line.
      {"for i = 0 to 3 {\n  field = field + i * 2;\n}\nreturn field;", "13.000000|"},
      {"for i = 0 to 2 {\n  n = missing + i * 2;\n}\nreturn n;", "error test:m1:1-Field missing not found\n|"},
      // A later pass reports the line of the body's first statement, not the last one's.
      {"for i = 0 to 3 {\n  n = 10 / (1 - i);\n  m = 0;\n}", "error test:m1:1-Divide by zero error|"},
      // A counter assigned in the body is an ordinary local.
      {"s = \"\";\nfor i = 0 to 6 step 2 {\n  s = s # (i * 1);\n  i = 100;\n}\nreturn s;", "024|"},
  };
  for (const auto& [body, expected] : cases) {
    const Outcome tree = runBoth(body, false);
    const Outcome compiled = runBoth(body, true);
    EXPECT_EQ(compiled.result + "|" + compiled.hookLog, expected) << body;
    EXPECT_EQ(compiled.result, tree.result) << body;
    EXPECT_EQ(compiled.hookLog, tree.hookLog) << body;
    EXPECT_EQ(compiled.field, tree.field) << body;
  }
}

// A name self refused is assigned as a local until self's children change; then it is offered again.
TEST(CompiledLoops, RefusedNameIsOfferedAgainAfterSelfChanges) {
  for (const bool compiled : {false, true}) {
    TestScript script({{"setF", "(v) {\n  for i = 0 to 2 {\n    f = v + i;\n  }\n  return f;\n}"}});
    script.interpreter.setRunCompiled(compiled);
    skArgumentList args;
    args.append(skValue(10));
    EXPECT_EQ(script.call("setF", args).asInt(), 11);
    EXPECT_EQ(script.runError("return f;"), "test:m1:0-Field f not found\n");
    script.setChild("f", "0");
    EXPECT_EQ(script.call("setF", args).asInt(), 11);
    EXPECT_EQ(script.run("return f;").asInt(), 11) << compiled;
  }
}

}  // namespace
