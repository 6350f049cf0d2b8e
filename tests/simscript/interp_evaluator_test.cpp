// Statements, operators, lookup order and run-time errors of the evaluator.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <string>
#include <vector>

#include "interp_test_support.h"
#include "simscript/skParseException.h"
#include "simscript/skRuntimeException.h"

namespace {

const char* kindName(skValue::Type type) {
  switch (type) {
    case skValue::T_Object: return "object";
    case skValue::T_String: return "string";
    case skValue::T_Int: return "int";
    case skValue::T_Float: return "float";
    case skValue::T_Char: return "char";
    case skValue::T_Bool: return "bool";
  }
  return "?";
}

std::string describe(const skValue& value) {
  return std::string(kindName(value.type())) + " " + value.asString().c_str();
}

struct ResultCase {
  const char* body;
  const char* result;  // kind and text of the method's result
};

class Results : public ::testing::TestWithParam<ResultCase> {};

TEST_P(Results, Evaluate) {
  TestScript script({{"field", "7"}});
  EXPECT_EQ(describe(script.run(GetParam().body)), GetParam().result) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(
    Operators, Results,
    ::testing::Values(
        ResultCase{"return 7 / 2;", "int 3"},
        ResultCase{"return 7.0 / 2;", "float 3.500000"},
        ResultCase{"return \"7\" / 2;", "float 3.500000"},
        ResultCase{"return 7.5 % 2;", "int 1"},
        ResultCase{"return -7 % 3;", "int -1"},
        ResultCase{"return \"1\" + 2;", "float 3.000000"},
        ResultCase{"return \"1\" # 2;", "string 12"},
        ResultCase{"return 1 & 'a';", "string 1a"},
        ResultCase{"return - \"2.5\";", "int -2"},
        ResultCase{"return - 2.5;", "float -2.500000"},
        ResultCase{"return \"a\" < \"b\";", "bool false"},
        ResultCase{"return \"10\" > \"9\";", "bool true"},
        ResultCase{"return 2147483647 + 1;", "int -2147483648"},
        ResultCase{"return (-2147483647 - 1) / -1;", "int -2147483648"},
        ResultCase{"return (-2147483647 - 1) % -1;", "int 0"},
        ResultCase{"return -(-2147483647 - 1);", "int -2147483648"},
        ResultCase{"return 1e30 % 7;", "int 1"},
        ResultCase{"return -1e30 % 7;", "int -2"},
        ResultCase{"return 3 <= 3 and 4 >= 5;", "bool false"},
        ResultCase{"return 3 le 3 or x;", "bool true"},
        ResultCase{"return not 0;", "bool true"},
        ResultCase{"return \"1\" = 1;", "bool true"},
        ResultCase{"return 1 = \"1.5\";", "bool true"},
        ResultCase{"return \"1.5\" = 1;", "bool false"},
        ResultCase{"return 1 != 2;", "bool true"},
        ResultCase{"return 'a';", "char a"},
        ResultCase{"return true;", "bool true"},
        ResultCase{"return null;", "object "},
        ResultCase{"return field;", "object 7"},
        ResultCase{"return length(\"abc\") + toInt(\"4\");", "int 7"},
        // Arithmetic on locals that turn out not to be numbers part way gives the general result.
        ResultCase{"a = 2; s = \"3\"; return a * 4 + s;", "float 11.000000"},
        ResultCase{"a = 7; s = \"2\"; return a / s - a;", "float -3.500000"},
        ResultCase{"b = true; n = 2; return -b * n;", "int -2"},
        // Text reads as a number only when it starts with a decimal one.
        ResultCase{"return \"information\" + 1;", "float 1.000000"},
        ResultCase{"return \"Nancy\" + 1;", "float 1.000000"},
        ResultCase{"return \"0x1A\" + 0;", "float 0.000000"},
        ResultCase{"return \"inf\" > 1;", "bool false"},
        // Just above the largest float rounds to it; past the rounding limit is infinity.
        ResultCase{"return 3.4028235e38 = 340282346638528859811704183484516925440.0;", "bool true"},
        ResultCase{"return 3.4028235e38 < 1e39;", "bool true"}));

INSTANTIATE_TEST_SUITE_P(
    Statements, Results,
    ::testing::Values(
        ResultCase{"s = \"\"; for i = 0 to 3 { s = s # i; } return s;", "string 012"},
        ResultCase{"s = \"\"; for i = 3 to 0 step -1 { s = s # i; } return s;", "string 321"},
        ResultCase{"s = \"x\"; for i = 2 to 2 { s = \"ran\"; } return s;", "string x"},
        ResultCase{"s = \"\"; for i = 0 to 6 step 2 { s = s # i; i = 100; } return s;", "string 024"},
        ResultCase{"n = 0; for i = 2147483640 to 2147483647 step 5 { n = n + 1; } return n;", "int 2"},
        ResultCase{"n = 0; for i = -2147483647 to -2147483647 - 1 step -2 { n = n + 1; } return n;", "int 1"},
        ResultCase{"n = 0; while (n < 5) { n = n + 1; if (n = 3) { break; } } return n;", "int 3"},
        ResultCase{"n = 0; while (true) { n = n + 1; switch (1) { case 1 { break; } } } return n;", "int 1"},
        ResultCase{"switch (2) { case 1 { r = \"a\"; } case \"2\" { r = \"b\"; } default { r = \"c\"; } } return r;",
                   "string b"},
        ResultCase{"switch (9) { case 1 { r = \"a\"; } default { r = \"c\"; } } return r;", "string c"},
        ResultCase{"toString(4); toString(5);", "string 5"},
        ResultCase{"toString(5); return;", "string 5"},
        ResultCase{"x = \"y\"; y = 42; return @x;", "int 42"},
        ResultCase{"x = \"y\"; y = \"z\"; z = 3; return @@x;", "int 3"},
        ResultCase{"x = \"y\"; @x = 5; return y;", "int 5"},
        ResultCase{"field = 9; return field;", "object 9"},
        ResultCase{"return numChildren;", "int 2"}));

TEST(Evaluator, LocalsComeBeforeFieldsButAssignmentPrefersTheField) {
  TestScript script({{"x", "field"}, {"m", "(x) { x = 1; return x; }"}});
  skArgumentList args;
  args.append(skValue(skString("param")));
  EXPECT_STREQ(script.call("m", args).asString().c_str(), "param");
  EXPECT_STREQ(script.root->dataOfChild("x").c_str(), "1");
}

TEST(Evaluator, ParametersBindInOrderAndMissingOnesStayUnset) {
  TestScript script({{"m", "(a, b) { return a # b; }"}, {"n", "(a b) { return a; }"}});
  skArgumentList one;
  one.append(skValue(1));
  try {
    script.call("m", one);
    FAIL();
  } catch (const skRuntimeException& e) {
    EXPECT_STREQ(e.getMessage().c_str(), "Field b not found\n");
  }
  one.append(skValue(2));
  one.append(skValue(3));
  EXPECT_STREQ(script.call("m", one).asString().c_str(), "12");
  EXPECT_EQ(script.call("n", one).asInt(), 1);
}

TEST(Evaluator, ValueIsEvaluatedBeforeTheIndirectTargetIsResolved) {
  TestScript script({{"name", "a"}, {"a", ""}, {"b", ""}, {"g", "() { name = \"b\"; return 1; }"}});
  script.run("@name = g();");
  EXPECT_STREQ(script.root->dataOfChild("b").c_str(), "1");
  EXPECT_STREQ(script.root->dataOfChild("a").c_str(), "");
}

struct ErrorCase {
  const char* body;
  const char* text;  // the exception's text form
};

class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, Raise) {
  TestScript script({{"field", "7"}});
  EXPECT_EQ(script.runError(GetParam().body), GetParam().text) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Errors,
    ::testing::Values(
        ErrorCase{"x = 7 / 0;", "test:m1:0-Divide by zero error"},
        ErrorCase{"x = 1;\nx = 7.0 / 0.0;", "test:m1:1-Divide by zero error"},
        ErrorCase{"x = 7 % 0.5;", "test:m1:0-Divide by zero error"},
        ErrorCase{"x = nothing;", "test:m1:0-Field nothing not found\n"},
        ErrorCase{"for i = 0 to 3 step 0 { }",
                  "test:m1:0-Cannot use a zero step increment in a for statement\n"},
        ErrorCase{"for i = 3 to 0 { }",
                  "test:m1:0-End value is not greater than the start value in a for statement\n"},
        ErrorCase{"for i = 0 to 3 step -1 { }",
                  "test:m1:0-Start value is not greater than the end value in a for statement\n"},
        ErrorCase{"for each x in 3 { }", "test:m1:0-Cannot apply foreach to a non-executable object\n"},
        ErrorCase{"for each x in null { }",
                  "test:m1:0-Object could not create an iterator, in a foreach statement\n"},
        ErrorCase{"x = 1; x.f(nothing);", "test:m1:0-Cannot call Method f on a non-object\n"},
        ErrorCase{"nothing();", "test:m1:0-Method nothing not found\n"},
        ErrorCase{"x = 1; y = x.f;", "test:m1:0-Cannot get field f  from a non-object\n"},
        ErrorCase{"x = field.nothing;", "test:m1:0-Cannot get field nothing\n"},
        ErrorCase{"x = 1; x.f = 2;", "test:m1:0-Cannot set field f on a non-object\n"},
        ErrorCase{"x = field[5];", "test:m1:0-Cannot get an array member\n"},
        ErrorCase{"x = 1; y = x[0];", "test:m1:0-Cannot get an array member from a non-object\n"},
        ErrorCase{"field[5] = 1;", "test:m1:0-Setting array member failed\n"},
        ErrorCase{"x = 1; x[0] = 1;", "test:m1:0-Cannot set an array member on a non-object\n"},
        ErrorCase{"self.field.nothing[0] = 1;", "test:m1:0-Cannot find field nothing\n"},
        ErrorCase{"self:nope = 1; x:y = 1;", "test:m1:0-Setting attribute y on x failed\n"},
        ErrorCase{"x = self:y;", "test:m1:0-Cannot get attribute y\n"},
        ErrorCase{"x = toString(1):y;", "test:m1:0-Cannot get field   from a non-object\n"},
        ErrorCase{"x = self.toString(1):y;", "test:m1:0-Cannot get field   from a non-object\n"},
        ErrorCase{"x = field.enumerate():y;", ""},
        ErrorCase{"x = 1; y = x:a;", "test:m1:0-Cannot get attribute a\n"},
        ErrorCase{"x = 0;\nwhile (x < 2) {\n  x = x + 1;\n\n}\nwhile (1 / 0) { }",
                  "test:m1:5-Divide by zero error"},
        ErrorCase{"n = 0;\nwhile (n < 3 and (n < 2 or 1 % 0)) {\n n = n + 1;\n}",
                  "test:m1:1-Divide by zero error"},
        ErrorCase{"x = 1;\n\n   y();", "test:m1:2-Method y not found\n"},
        ErrorCase{"x = 1;\n\nif (x) {\n  z = q;\n}", "test:m1:3-Field q not found\n"},
        ErrorCase{"f(); else { g(); } h();", "test:m1:0:Parse error near \"\"\n"},
        ErrorCase{"x = 1;\ny = 2 3;", "test:m1:1:Parse error near \"3\"\n"}));

TEST(Evaluator, RunawayRecursionIsARuntimeError) {
  TestScript script({{"f", "(n) { return f(n + 1); }"}});
  skArgumentList args;
  args.append(skValue(0));
  try {
    script.call("f", args);
    FAIL();
  } catch (const skRuntimeException& e) {
    EXPECT_STREQ(e.getMessage().c_str(), "Script nesting too deep\n");
    EXPECT_STREQ(e.location().c_str(), "test:f");
  }
}

// Doubling a string reaches 1 GiB in 30 steps; past 64 MiB a join is a run-time error instead of a
// wrapped 32-bit size and a heap overflow.
TEST(Evaluator, JoiningPastTheStringLimitIsARuntimeError) {
  TestScript script;
  EXPECT_EQ(script.runError("s = \"x\";\nfor i = 1 to 31 { s = s # s; }\nt = s # s;"), "test:m1:1-String too long");
  // Growth through recursion stops the same way, long before the nesting limit.
  TestScript recursion({{"m", "(p, q) { return m(p # p, q); }"}});
  skArgumentList args;
  args.append(skValue("x"));
  args.append(skValue(1));
  try {
    recursion.call("m", args);
    FAIL();
  } catch (const skRuntimeException& e) {
    EXPECT_STREQ(e.toString().c_str(), "test:m:0-String too long");
  }
}

// The embedding program asks a script that never returns to stop; a step hook cannot keep it going.
// A request stops the calls that run when it is made, not one that begins after it.
TEST(Evaluator, InterruptRequestStopsTheCallRunningThen) {
  struct RaiseLater : skStepHook {
    bool beforeStatement(skCallFrame&, int) override {
      if (++statements == raiseAt) *requests = *requests + 1;
      return true;
    }
    bool afterBlock(skCallFrame&) override { return true; }
    bool onScriptError(skCallFrame*, const skException&) override { return false; }
    void breakpoint(skCallFrame*) override {}
    volatile std::sig_atomic_t* requests = nullptr;
    int statements = 0;
    int raiseAt = 1000;
  } hook;
  volatile std::sig_atomic_t requests = 0;
  hook.requests = &requests;
  TestScript script({{"spin", "() { while (true) { x = 1; } }"}});
  script.interpreter.setStepHook(&hook);
  script.interpreter.setInterruptRequests(&requests);
  EXPECT_EQ(script.runError("x = 0;\nspin();"), "test:spin:0-Script interrupted");
  EXPECT_EQ(hook.statements, 1000);
  hook.raiseAt = 0;
  EXPECT_EQ(script.runError("y = 1;"), "") << "a call begun after the request";
  hook.statements = 0;
  hook.raiseAt = 500;
  EXPECT_EQ(script.runError("spin();"), "test:spin:0-Script interrupted") << "a second request";
  EXPECT_EQ(hook.statements, 500);
  script.interpreter.setInterruptRequests(nullptr);
  EXPECT_EQ(script.runError("y = 1;"), "");
}

// Makes a stop request each time a script calls Stop.request(), as the embedding program does
// while a script runs.
struct StopRequests : skExecutable {
  bool callMethod(const skString& name, const skArgumentList& args, skValue& result,
                  skCallContext& context) override {
    if (name != "request") return skExecutable::callMethod(name, args, result, context);
    count = count + 1;
    return true;
  }
  volatile std::sig_atomic_t count = 0;
};

// A request stops the outermost call running when it is made, down to the calls that call makes
// afterwards; a call that begins after it as a new outermost call runs. Both forms agree. The loops
// end by themselves, so that a call the request fails to stop shows as one that ran to its end.
TEST(Evaluator, InterruptRequestStopsOnlyTheCallsRunningWhenItIsMade) {
  struct Run {
    const char* body;  // of one outermost call
    const char* error;  // that the call ends with, "" for none
  };
  struct Case {
    const char* what;
    std::vector<Run> runs;  // in turn, on one interpreter
  };
  const Case cases[] = {
      {"made by the caller just before a call: the callee stops",
       {{"Stop.request();\nx = five();\nreturn x;", "test:five:0-Script interrupted"}}},
      {"made in a callee that returned: the caller's next call stops",
       {{"x = request();\ny = five();", "test:five:0-Script interrupted"}}},
      {"made in a callee that returned: the caller's own loop stops",
       {{"x = request();\nwhile (x < 1000) { x = x + 1; }", "test:m1:1-Script interrupted"}}},
      {"made in a callee: its own loop stops",
       {{"x = requestAndCount();", "test:requestAndCount:0-Script interrupted"}}},
      {"a call that begins after the request runs",
       {{"Stop.request();", ""}, {"x = five();\nwhile (x > 0) { x = x - 1; }", ""}}},
      {"a call that begins after a stopped one runs; a second request stops its own call",
       {{"Stop.request();\nx = count();", "test:count:0-Script interrupted"},
        {"x = five();\nwhile (x > 0) { x = x - 1; }", ""},
        {"x = five();\nStop.request();\ny = five();", "test:five:0-Script interrupted"}}},
  };
  for (const bool compiled : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(compiled ? "compiled: " : "tree: ") + c.what);
      TestScript script({
          {"five", "() { return 5; }"},
          {"count", "() { x = 0; while (x < 1000) { x = x + 1; } return x; }"},
          {"request", "() { Stop.request(); return 1; }"},
          {"requestAndCount", "() { Stop.request(); for i = 1 to 1000 { x = i; } }"},
      });
      script.interpreter.setRunCompiled(compiled);
      StopRequests requests;
      script.interpreter.addGlobal("Stop", skValue(&requests, false));
      script.interpreter.setInterruptRequests(&requests.count);
      for (const Run& run : c.runs) EXPECT_EQ(script.runError(run.body), run.error) << run.body;
    }
  }
}

// A name on the left of an operator is read before the right side runs code, even when it is a
// field that the code changes; a name that is nowhere fails before that code runs.
TEST(Evaluator, LeftOperandIsReadBeforeTheRightSideRuns) {
  const std::pair<const char*, const char*> cases[] = {
      {"return field + bump();", "float 8.000000"},
      {"if (field < bump() + 7) {\n  return 1;\n}\nreturn 0;", "int 1"},
      {"return missing + bump();", "error test:m1:0-Field missing not found\n, field 7"},
      {"x = 2;\nreturn x * bump() + field;", "float 11.000000"},
  };
  for (const auto& [body, expected] : cases) {
    TestScript script({{"field", "7"}, {"bump", "() { field = 9; return 1; }"}});
    std::string outcome;
    try {
      outcome = describe(script.run(body));
    } catch (const skException& e) {
      outcome = std::string("error ") + e.toString().c_str() + ", field " + script.run("return field;").asString().c_str();
    }
    EXPECT_EQ(outcome, expected) << body;
  }
}

// Script calls of script methods run inside the caller's dispatch loop in the compiled form. Each
// must still show the hook its own frame and lines, end with its frames and slots given back however
// it ends, and see a step hook that native code attaches in the middle of a call.
TEST(Evaluator, NestedScriptCallsShowTheirOwnFramesAndUnwind) {
  struct Recorder : skStepHook {
    bool beforeStatement(skCallFrame& frame, int) override {
      log += std::string(frame.location().c_str()) + ":" + std::to_string(frame.line()) + " ";
      return true;
    }
    bool afterBlock(skCallFrame& frame) override {
      log += std::string("end ") + frame.location().c_str() + " ";
      return true;
    }
    bool onScriptError(skCallFrame* frame, const skException& error) override {
      log += std::string("error ") + frame->location().c_str() + " " + error.toString().c_str();
      return false;  // declined: the method goes on
    }
    void breakpoint(skCallFrame*) override {}
    std::string log;
  };
  // Attaches the recorder when a script calls Hooks.attach().
  struct Attacher : skExecutable {
    bool callMethod(const skString& name, const skArgumentList& args, skValue& result,
                    skCallContext& context) override {
      if (name != "attach") return skExecutable::callMethod(name, args, result, context);
      context.getInterpreter()->setStepHook(hook);
      return true;
    }
    Recorder* hook = nullptr;
  };
  const std::pair<const char*, const char*> methods[] = {
      {"outer", "(n) {\n  x = inner(n);\n  return x + 1;\n}"},
      {"inner", "(n) {\n  if (n > 0) {\n    return inner(n - 1);\n  }\n  return q;\n}"},
      {"attaching", "(n) {\n  if (n < 1) {\n    Hooks.attach();\n    return 5;\n  }\n  y = attaching(n - 1);\n  return y * 2;\n}"},
  };
  struct Run {
    std::string error;  // of outer(40), with no hook
    std::string declined;  // the hook's log of outer(2), errors declined
    std::string attached;  // the hook's log once attaching(3) attached it three calls deep
    int attachedResult = 0;
  };
  auto runAll = [&methods](bool compiled) {
    TestScript script({methods[0], methods[1], methods[2]});
    script.interpreter.setRunCompiled(compiled);
    Recorder recorder;
    Attacher attacher;
    attacher.hook = &recorder;
    script.interpreter.addGlobal("Hooks", skValue(&attacher, false));
    Run run;
    run.error = script.runError("return outer(40);");
    EXPECT_EQ(script.context.getTopFrame(), nullptr);
    script.interpreter.setStepHook(&recorder);
    script.run("return outer(2);");
    run.declined = recorder.log;
    script.interpreter.setStepHook(nullptr);
    recorder.log.clear();
    run.attachedResult = script.run("return attaching(3);").asInt();
    run.attached = recorder.log;
    script.interpreter.setStepHook(nullptr);
    EXPECT_EQ(script.context.getTopFrame(), nullptr);
    return run;
  };
  const Run tree = runAll(false);
  const Run compiled = runAll(true);
  EXPECT_EQ(compiled.error, "test:inner:3-Field q not found\n");
  EXPECT_EQ(compiled.error, tree.error);
  EXPECT_NE(compiled.declined.find("error test:inner test:inner:3-Field q not found"), std::string::npos)
      << compiled.declined;
  EXPECT_EQ(compiled.declined, tree.declined);
  EXPECT_EQ(compiled.attachedResult, 40);
  // Attached three calls deep, the hook sees the rest of every waiting caller.
  size_t waiting = 0;
  for (size_t at = compiled.attached.find("test:attaching:5 "); at != std::string::npos;
       at = compiled.attached.find("test:attaching:5 ", at + 1))
    ++waiting;
  EXPECT_EQ(waiting, 3u) << compiled.attached;
  EXPECT_EQ(compiled.attached, tree.attached);

  // Calls inside the loop use no native stack; each counts a nested call's share of the budget, so
  // deep recursion still runs and runaway recursion still stops.
  TestScript deep({{"down", "(n) {\n  if (n > 0) {\n    return down(n - 1) + 1;\n  }\n  return 0;\n}"}});
  EXPECT_EQ(deep.run("return down(1500);").asInt(), 1500);
  EXPECT_EQ(deep.runError("return down(100000);"), "test:down:0-Script nesting too deep\n");
  EXPECT_EQ(deep.run("return down(20);").asInt(), 20);
}

TEST(Evaluator, DeepExpressionIsARuntimeErrorNotAStackOverflow) {
  TestScript script;
  std::string deep = "return ";
  for (int i = 0; i < 9000; ++i) deep += "not ";
  EXPECT_EQ(script.runError(deep + "1;"), "test:m1:0-Script nesting too deep\n");
  // Deep arithmetic, and a long chain of binary operators (which nests without bound), either give
  // their value or stop the same way, never overflow; running and freeing them stay safe.
  const auto outcome = [&script](const std::string& body) -> std::string {
    try {
      return script.run(body).asString().c_str();
    } catch (const skException& e) {
      return e.toString().c_str();
    }
  };
  const std::string negated = outcome("return " + std::string(8999, '-') + "1;");
  EXPECT_TRUE(negated == "-1" || negated == "test:m2:0-Script nesting too deep\n") << negated;
  std::string chain = "x = 1";
  for (int i = 0; i < 300000; ++i) chain += "+1";
  const std::string sum = outcome(chain + "; return x;");
  EXPECT_TRUE(sum == "300001" || sum == "test:m3:0-Script nesting too deep\n") << sum;
  // Nested past what the compiled form takes, yet within the budget of every build: the value.
  EXPECT_EQ(outcome("return " + std::string(121, '-') + "1;"), "-1");
  EXPECT_EQ(outcome(chain.substr(0, 2 * 120 + 5) + "; return x;"), "121");
}

TEST(Evaluator, TraceLinesCountFromOne) {
  struct Capture : skTraceHook {
    void trace(const skString& text) override { lines += text.c_str(); }
    std::string lines;
  } capture;
  TestScript script;
  script.interpreter.setTraceHook(&capture);
  script.run("Interpreter.tracing = true;\n\n toString(1);\n Interpreter.tracing = false; toString(2);");
  EXPECT_EQ(capture.lines, "test:m1:3:toString()\n");
}

TEST(Evaluator, DebugBreakIsHarmlessAndUnhandled) {
  TestScript script;
  EXPECT_FALSE(script.interpreter.setField("debugBreak", "", skValue(true)));
  EXPECT_EQ(script.runError("Interpreter.debugBreak = true; Interpreter.breakpoint();"), "");
}

TEST(Interpreter, GlobalsAndExceptionTexts) {
  skInterpreter interpreter;
  skValue value;
  ASSERT_TRUE(interpreter.findGlobal("Interpreter", value));
  EXPECT_EQ(value.obj(), &interpreter);
  EXPECT_EQ(interpreter.getGlobals().entries(), 1u);
  interpreter.addGlobal("g", skValue(1));
  interpreter.addGlobal("g", skValue(2));
  EXPECT_EQ(interpreter.getGlobals().entries(), 2u);
  ASSERT_TRUE(interpreter.findGlobal("g", value));
  EXPECT_EQ(value.asInt(), 2);
  interpreter.removeGlobal("g");
  interpreter.removeGlobal("absent");
  EXPECT_EQ(interpreter.getGlobals().entries(), 1u);

  EXPECT_STREQ(skRuntimeException("L", 0, "M").toString().c_str(), "L:0-M");
  skParseErrorList errors;
  EXPECT_STREQ(skParseException(errors).getMessage().c_str(), "");
  errors.append(skParseError(0, "L", "a", "Parse error"));
  errors.append(skParseError(4, "L", "", "Not a valid expression"));
  EXPECT_STREQ(skParseException(errors).toString().c_str(),
               "L:0:Parse error near \"a\"\nL:4:Not a valid expression near \"\"\n");
}

TEST(Interpreter, EvaluateTextUsesTheGivenLocals) {
  skInterpreter interpreter;
  skCallContext context(&interpreter);
  skValueTable locals;
  interpreter.addLocal(locals, "a", skValue(4));
  interpreter.addLocal(locals, "b", skValue(1));
  skValue result;
  interpreter.evaluateText("expr", nullptr, "= a * 2 + b", locals, result, context);
  EXPECT_EQ(result.asInt(), 9);
  EXPECT_THROW(interpreter.evaluateText("expr", nullptr, "= a +", locals, result, context),
               skParseException);
}

}  // namespace
