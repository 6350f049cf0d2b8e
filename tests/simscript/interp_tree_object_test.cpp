// Tree-node objects: methods in children, the method cache, fields, indices, enumeration, field
// assignment, and script files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "interp_test_support.h"
#include "simscript/skBoundsException.h"
#include "simscript/skParseException.h"
#include "simscript/skRuntimeException.h"
#include "simscript/skScriptFileObject.h"
#include "simscript/skTextSource.h"
#include "simscript/skTreeNodeReader.h"
#include "simscript/skTreeNodeReaderException.h"
#include "support/temp_folder.h"

namespace {

struct MethodCase {
  const char* data;
  bool isMethod;
  const char* result;  // a # b # c of the parameters given 1, 2, 3, or the built-in fallback
};

class MethodDetection : public ::testing::TestWithParam<MethodCase> {};

TEST_P(MethodDetection, SplitsParametersOnCommasAndWhiteSpace) {
  TestScript script({{"f", GetParam().data}});
  skArgumentList args;
  args.append(skValue(1));
  args.append(skValue(2));
  args.append(skValue(3));
  skValue result;
  const bool handled = script.object->callMethod("f", args, result, script.context);
  EXPECT_EQ(handled, GetParam().isMethod);
  EXPECT_STREQ(result.asString().c_str(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MethodDetection,
    ::testing::Values(MethodCase{"(a, b) { return a # b; }", true, "12"},
                      MethodCase{"(a,b) { return a # b; }", true, "12"},
                      MethodCase{"(a b) { return a # b; }", true, "12"},
                      MethodCase{"(a\tb\r\n c) { return a # b # c; }", true, "123"},
                      MethodCase{"() { return \"none\"; }", true, "none"},
                      MethodCase{"( ) {\n\n  return 5;\n}", true, "5"},
                      MethodCase{"just text", false, ""},
                      MethodCase{"{ x } (a)", false, ""},
                      MethodCase{"(a { }", false, ""}));

TEST(TreeNodeObject, MethodIsParsedOnceAndCached) {
  TestScript script({{"f", "() { return 1; }"}});
  EXPECT_EQ(script.call("f").asInt(), 1);
  script.setChild("f", "() { return 2; }");
  EXPECT_EQ(script.call("f").asInt(), 1);
  // A method that fails is not cached: the next call sees the new text.
  TestScript failing({{"g", "() { x = nothing; }"}});
  EXPECT_THROW(failing.call("g"), skRuntimeException);
  failing.setChild("g", "() { return 3; }");
  EXPECT_EQ(failing.call("g").asInt(), 3);
  failing.setChild("h", "() { x = ; }");
  EXPECT_THROW(failing.call("h"), skParseException);
}

TEST(TreeNodeObject, RecursiveMethodRuns) {
  TestScript script({{"fib", "(n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - 2); }"}});
  skArgumentList args;
  args.append(skValue(15));
  EXPECT_EQ(script.call("fib", args).asInt(), 610);
}

// Locals live in slots that later calls reuse: a call starts with none of the last call's locals,
// and a nested call leaves its caller's locals as they were.
TEST(TreeNodeObject, LocalSlotsAreFreshForEveryCall) {
  TestScript script({{"probe", "() { before = k; k = \"local\"; return before; }"},
                     {"rec", "(n) { x = n; if (n > 0) { rec(n - 1); probe(); } return x # probe(); }"}});
  script.interpreter.addGlobal("k", skValue("global"));
  EXPECT_STREQ(script.call("probe").asString().c_str(), "global");
  EXPECT_STREQ(script.call("probe").asString().c_str(), "global");
  skArgumentList args;
  args.append(skValue(3));
  EXPECT_STREQ(script.call("rec", args).asString().c_str(), "3global");
  // An indirect name finds the same slot as the plain name.
  EXPECT_STREQ(script.run("n = \"v\"; v = 1; @n = @n + 1; return v;").asString().c_str(), "2");
}

// Reaching the nesting limit unwinds every call; the interpreter then runs calls as before.
TEST(TreeNodeObject, RecursionAtTheNestingLimitLeavesTheInterpreterUsable) {
  TestScript script({{"down", "(n, s) { t = s # \"x\"; return down(n + 1, t); }"},
                     {"sum", "(a, b) { c = a + b; return c; }"}});
  for (int attempt = 0; attempt < 2; ++attempt) {
    skArgumentList args;
    args.append(skValue(0));
    args.append(skValue(""));
    try {
      script.call("down", args);
      FAIL();
    } catch (const skRuntimeException& e) {
      EXPECT_STREQ(e.getMessage().c_str(), "Script nesting too deep\n");
    }
  }
  skArgumentList args;
  args.append(skValue(2));
  args.append(skValue(3));
  EXPECT_EQ(script.call("sum", args).asInt(), 5);
  EXPECT_EQ(script.run("return sum(sum(1, 2), sum(3, 4));").asInt(), 10);
}

// A field read as a number is remembered with its node; writes through any object over the same
// tree show at the next read.
TEST(TreeNodeObject, NumberOfAFieldFollowsWritesToIt) {
  TestScript script({{"n", "1.5"}});
  script.interpreter.addGlobal("same", skValue(script.object.get(), false));
  EXPECT_EQ(script.run("return n + 1;").asFloat(), 2.5f);
  script.root->findChild("n")->setData("4");
  EXPECT_EQ(script.run("return n + 1;").asFloat(), 5.0f);
  EXPECT_EQ(script.run("same.n = 7; return n * 2;").asFloat(), 14.0f);
  EXPECT_EQ(script.run("n = \"x\"; return n + 0;").asFloat(), 0.0f);
}

// A method that only reads a parameter as a number may be given a field's number instead of its
// object, but never where a step hook can look at the method's frame.
TEST(TreeNodeObject, StepHookSeesFieldArgumentsAsTheirObjects) {
  struct LocalKinds : skStepHook {
    bool beforeStatement(skCallFrame& frame, int) override {
      if (const skValue* v = frame.findLocal("v")) kinds += std::to_string(v->type());
      return true;
    }
    bool afterBlock(skCallFrame&) override { return true; }
    bool onScriptError(skCallFrame*, const skException&) override { return true; }
    void breakpoint(skCallFrame*) override {}
    std::string kinds;
  } hook;
  TestScript script({{"n", "2.5"}, {"twice", "(v) { return v * 2; }"}});
  EXPECT_EQ(script.run("return twice(n) + twice(n);").asFloat(), 10.0f);
  script.interpreter.setStepHook(&hook);
  EXPECT_EQ(script.run("return twice(n) + twice(n);").asFloat(), 10.0f);
  EXPECT_EQ(hook.kinds, "00");  // skValue::T_Object at each call's statement
}

// A method whose text changes: the object that ran it keeps the parsed method; an object made
// afresh over the same node parses the new text.
TEST(TreeNodeObject, EditedMethodTextReachesNewObjectsOnly) {
  TestScript script({{"box", ""}});
  auto* method = new skTreeNode(skString("get"));
  method->setData("() { return 1; }");
  script.root->findChild("box")->addChild(method);
  EXPECT_EQ(script.run("b = box; r = b.get(); box.get = \"() { return 2; }\"; return r # b.get();").asInt(), 11);
  EXPECT_EQ(script.run("return box.get();").asInt(), 2);
}

TEST(TreeNodeObject, FieldsIndicesAndLocations) {
  TestScript script({{"x", "1"}, {"y", "2"}, {"z", "3"}});
  EXPECT_EQ(script.run("return numChildren;").asInt(), 4);
  EXPECT_STREQ(script.run("return label;").asString().c_str(), "test");
  auto* holder = new skTreeNode(skString("obj"));
  auto* method = new skTreeNode(skString("f"));
  method->setData("() { return nothing; }");
  holder->addChild(method);
  script.root->addChild(holder);
  for (const char* call : {"return self.obj.f();", "return self[5].f();"}) {
    try {
      script.run(call);
      ADD_FAILURE() << call;
    } catch (const skRuntimeException& e) {
      EXPECT_STREQ(e.location().c_str(), std::string(call).find('[') == std::string::npos ? "test:obj:f" : "test[5]:f");
    }
  }
  // A negative index names no child instead of throwing the list's bounds error.
  EXPECT_EQ(script.runError("v = self[-1];"), "test:m5:0-Cannot get an array member\n");
  EXPECT_STREQ(script.run("return self[1];").asString().c_str(), "2");
}

TEST(TreeNodeObject, EnumerateNextAndReset) {
  TestScript script({{"list", ""}});
  skTreeNode* list = script.root->findChild("list");
  for (const char* label : {"a", "b", "a"}) {
    auto* child = new skTreeNode(skString(label));
    child->setData(label);
    list->addChild(child);
  }
  EXPECT_STREQ(script.run("it = list.enumerate(\"a\"); s = \"\"; v = it.next(); while (v != null) "
                          "{ s = s # v; v = it.next(); } it.reset(); return s # it.next();")
                   .asString()
                   .c_str(),
               "aaa");
  EXPECT_STREQ(script.run("s = \"\"; for each c in self.list { s = s # c; } for each a c in list "
                          "{ s = s # c.label; } return s;")
                   .asString()
                   .c_str(),
               "abaaa");
  // The enumerated object is a temporary here; the iterator keeps working after it is gone.
  EXPECT_STREQ(script.run("it = self.list.enumerate(); it.next(); return it.next();").asString().c_str(), "b");
  EXPECT_TRUE(script.run("it = list.enumerate(); it.next(); it.next(); it.next(); return it.next() = null;")
                  .asBool());
}

// A for-each loop points the object it delivered at the next child when nothing but the loop
// variable holds it; an object kept elsewhere, or its parsed methods, must not follow along.
TEST(TreeNodeObject, ForEachObjectsKeptOrCalledShowTheirOwnChild) {
  for (const bool compiled : {true, false}) {
    TestScript script({{"list", ""}});
    script.interpreter.setRunCompiled(compiled);
    skTreeNode* list = script.root->findChild("list");
    for (const char* data : {"a", "b", "c"}) {
      auto* child = new skTreeNode(skString("item"));
      auto* v = new skTreeNode(skString("v"));
      v->setData(data);
      child->addChild(v);
      auto* get = new skTreeNode(skString("get"));
      get->setData("() { return v; }");
      child->addChild(get);
      list->addChild(child);
    }
    const struct {
      const char* body;
      const char* result;
    } cases[] = {
        {"s = \"\"; for each c in list { s = s # c.get() # c.v; } return s;", "aabbcc"},
        {"for each c in list { if (c.v = \"b\") { kept = c; } } return kept.v # kept.get();", "bb"},
        {"s = \"\"; for each c in list { s = s # c.get(); c = 1; } return s;", "abc"},
        {"s = \"\"; for each c in list { for each d in list { s = s # d.v; } s = s # c.get(); } return s;",
         "abcaabcbabcc"},
    };
    for (const auto& test : cases)
      EXPECT_STREQ(script.run(test.body).asString().c_str(), test.result) << test.body << (compiled ? " compiled" : "");
  }
}

// The children of a tree read from text as script files are (so that their labels share texts), added
// to the script's root.
void addChildren(TestScript& script, const char* text) {
  skStringTextSource source(text);
  const std::unique_ptr<skTreeNode> tree(skTreeNodeReader(source, "test.s").read());
  for (unsigned i = 0; i < tree->numChildren(); ++i) script.root->addChild(new skTreeNode(*tree->childAt(i)));
}

const char* const units =
    "fixture {\n"
    "units {\n"
    "  unit { hp [3] x [2.5] state [idle] gear { item { w [1] } item { w [2] } check [() { return 1; }] } }\n"
    "  unit { hp [5] x [7.5] state [walk] gear { item { w [3] } check [() { return missing; }] } }\n"
    "}\n"
    "list { a { hp [1] } a { hp [2] } }\n"
    "find [(state) { for each u in units { if (u.state = state) { return u; } } }]\n"
    "}\n";

// Fields of children read in for-each loops (as arguments of built-in functions, compared with texts,
// joined, as numbers, as lists of a nested loop) give what reading their objects gives, and objects
// kept elsewhere keep showing their own child; also after loops over other lists and changes to them.
TEST(TreeNodeObject, FieldsOfIteratedChildren) {
  const struct {
    const char* body;
    const char* result;
  } cases[] = {
      {"t = 0; for each u in units { t = t + toInt(u.hp) * 2 - toInt(u.x) % 3; } return t;", "13"},
      {"t = 0; for each u in units { t = t + -u.hp + toInt(u.x = u.state) + toInt(not u.hp); } return t;", "-4"},
      {"s = \"\"; for each u in units {\n"
       "  if (u.state = \"idle\") { s = s # \"i\"; } if (\"walk\" != u.state) { s = s # \"-\"; }\n"
       "  s = s # u.state # toString(u.hp) # length(u.state) # (u.x > 3) # toFloat(u.x) # (u.x = 2);\n"
       "} return s;",
       "i-idle34false2.500000truewalk54true7.500000false"},
      {"t = 0; for p = 0 to 3 {\n"
       "  for each u in units { for each item g in u.gear { t = t + toInt(g.w) * toInt(u.hp); } }\n"
       "} return t;", "72"},
      {"s = \"\"; for each u in units {\n"
       "  n = 0; for each item g in u.gear { n = n + g.w; } s = s # n # u.gear.check();\n"
       "} return s;", "error test:units:gear:check:0-Field missing not found\n"},
      {"for each a in list { } s = \"\"; for each u in units { if (u.state = \"idle\") { g = u.gear; }\n"
       "for each item w in u.gear { s = s # toInt(w.w); } } return s # toInt(g.item.w);", "1231"},
      {"for each u in units { if (u.state = \"idle\") { k = u; } } return k.hp # k.state;", "3idle"},
      {"a = find(\"idle\"); b = find(\"walk\"); c = find(\"idle\"); return a.hp # b.hp # c.hp # a.state;", "353idle"},
      {"n = 0; for each u in units { n = n + toInt(u.hp); self.list = units; }\n"
       "for each a in list { n = n + toInt(a.hp); } return n;", "16"},
  };
  for (const auto& test : cases) {
    std::string results[2];
    for (const bool compiled : {true, false}) {
      TestScript script;
      addChildren(script, units);
      script.interpreter.setRunCompiled(compiled);
      try {
        results[compiled] = script.run(test.body).asString().c_str();
      } catch (const skException& error) {
        results[compiled] = std::string("error ") + error.toString().c_str();
      }
    }
    EXPECT_EQ(results[true], test.result) << test.body;
    EXPECT_EQ(results[true], results[false]) << test.body;
  }
}

// A child's field given as an argument goes as what the function or method called takes of it, also
// once the object called gets a method of that name or another object is called.
TEST(TreeNodeObject, ChildFieldArgumentsFollowTheMethodCalled) {
  for (const bool compiled : {true, false}) {
    TestScript script({{"get", "() { s = \"\"; for each u in units {\n"
                               "  s = s # toInt(u.x) # \"|\" # Other.take(u.x) # \";\";\n"
                               "} return s; }"}});
    addChildren(script, units);
    TestScript numbers({{"take", "(v) { return v * 2; }"}});
    TestScript texts({{"take", "(v) { return v # \"!\"; }"}});
    script.interpreter.setRunCompiled(compiled);
    script.interpreter.addGlobal("Other", skValue(numbers.object.get(), false));
    const auto call = [&script] { return std::string(script.call("get").asString().c_str()); };
    EXPECT_EQ(call(), "2|5.000000;7|15.000000;");
    EXPECT_EQ(call(), "2|5.000000;7|15.000000;");
    script.setChild("toInt", "(v) { return v # \"?\"; }");
    EXPECT_EQ(call(), "2.5?|5.000000;7.5?|15.000000;");
    script.interpreter.addGlobal("Other", skValue(texts.object.get(), false));
    EXPECT_EQ(call(), "2.5?|2.5!;7.5?|7.5!;") << compiled;
  }
}

// The iterators of ended loops serve later loops over other trees; the objects they showed before go
// with their tree.
TEST(TreeNodeObject, LoopsOverAnotherTreeAfterItIsGone) {
  for (const bool compiled : {true, false}) {
    TestScript script({{"sum", "(list) { t = 0; for each u in list { t = t + toInt(u.hp); } return t; }"}});
    addChildren(script, units);
    script.interpreter.setRunCompiled(compiled);
    {
      TestScript other;
      addChildren(other, units);
      script.interpreter.addGlobal("Other", skValue(other.object.get(), false));
      EXPECT_EQ(script.run("return sum(Other.units) # sum(units) # sum(Other.list);").asInt(), 883);
      // The loop variable's object from the first loop shows the second loop's children, and forgets
      // one when an assignment deletes it.
      EXPECT_EQ(script.runError("for each u in Other.units { } for each u in units { self.units = list; n = u.hp; }"),
                "test:m2:0-Cannot get field hp\n");
      script.interpreter.removeGlobal("Other");
    }
    EXPECT_EQ(script.run("return sum(units) # sum(list);").asInt(), 33) << compiled;
  }
}

// A call site run inside the dispatch loop keeps the method it ran last: it must run each object's own
// method, also when a for-each loop shows the next child through the same object, and none once the
// object's node is gone.
TEST(TreeNodeObject, CallSitesRunTheMethodOfTheObjectCalledNow) {
  for (const bool compiled : {true, false}) {
    TestScript script({{"list", ""}, {"empty", ""}});
    script.interpreter.setRunCompiled(compiled);
    skTreeNode* list = script.root->findChild("list");
    for (const char* text : {"() { return \"a\"; }", "() { return \"b\"; }", "(x) { return x; }"}) {
      auto* child = new skTreeNode(skString("item"));
      auto* get = new skTreeNode(skString("get"));
      get->setData(text);
      child->addChild(get);
      list->addChild(child);
    }
    EXPECT_STREQ(script.run("s = \"\"; for each c in list { for i = 0 to 3 { s = s # c.get(i); } } return s;")
                     .asString()
                     .c_str(),
                 "aaabbb012");
    EXPECT_EQ(script.runError("c = list.item; s = \"\"; for i = 0 to 4 { if (i = 2) { self.list = empty; } "
                              "s = s # c.get(); } return s;"),
              "test:m2:0-Method get not found\n");
  }
}

// Arguments beyond a method's parameters are ignored, however the call runs: inside the dispatch
// loop, directly from it (with tracing on), or into a method with a for-each loop; the callee's other
// locals stay unset and are looked up further.
TEST(TreeNodeObject, ExtraArgumentsAreIgnored) {
  struct Quiet : skTraceHook {
    void trace(const skString&) override {}
  } quiet;
  const struct {
    const char* callee;
    bool tracing;
  } cases[] = {
      {"(a, b) { return a # b # c; }", false},
      {"(a, b) { return a # b # c; }", true},
      {"(a, b) { for each i in list { a = a # i; } return a # b # c; }", false},
  };
  for (const auto& test : cases) {
    for (const bool compiled : {true, false}) {
      TestScript script({{"two", test.callee}, {"c", "F"}, {"list", ""}});
      script.interpreter.setRunCompiled(compiled);
      script.interpreter.setTraceHook(&quiet);
      script.interpreter.setTracing(test.tracing);
      EXPECT_STREQ(script.run("s = \"\"; for i = 0 to 2 { s = s # two(i, 7, 8, 9); } return s;").asString().c_str(),
                   "07F17F")
          << test.callee << (test.tracing ? " tracing" : "") << (compiled ? " compiled" : "");
    }
  }
}

// A field that does not change, compared with one text twice at one site, is equal both times: in a
// loop, and from call to call.
TEST(TreeNodeObject, UnchangedFieldEqualsTheSameTextAgain) {
  for (const bool compiled : {true, false}) {
    TestScript script({{"state", "idle"}, {"idle", "() { return state = \"idle\"; }"}});
    script.interpreter.setRunCompiled(compiled);
    EXPECT_EQ(script.run("n = 0; for i = 0 to 3 { if (state = \"idle\") { n = n + 1; } } return n;").asInt(), 3);
    EXPECT_TRUE(script.call("idle").asBool());
    EXPECT_TRUE(script.call("idle").asBool());
  }
}

// A field compared with a text is compared by its text, whichever way the method runs and whatever
// was last written to it.
TEST(TreeNodeObject, FieldComparedWithTextComparesItsText) {
  for (const bool compiled : {true, false}) {
    TestScript script({{"state", "idle"}, {"n", "2"}, {"x", "0"}});
    script.interpreter.setRunCompiled(compiled);
    const struct {
      const char* body;
      bool equal;
    } cases[] = {
        {"return state = \"idle\";", true},
        {"return \"idle\" = state;", true},
        {"return state != \"walk\";", true},
        {"return n = \"2.0\";", false},
        {"x = 1.5; return x = \"1.500000\";", true},
        {"x = 7; if (x = \"7\") { return true; } return false;", true},
        {"state = \"walk\"; r = state = \"idle\"; state = \"idle\"; return r;", false},
        // The field alternates between two literals, one of them the text compared with.
        {"s = \"\";\nfor i = 0 to 4 {\n  if (state = \"idle\") { state = \"walk\"; } else { state = \"idle\"; }\n"
         "  s = s # toInt(state = \"idle\");\n}\nreturn s = \"0101\";", true},
    };
    for (const auto& test : cases)
      EXPECT_EQ(script.run(test.body).asBool(), test.equal) << test.body << (compiled ? " compiled" : "");
    EXPECT_EQ(script.runError("return nothing = \"\";"), "test:m9:0-Field nothing not found\n");
  }
}

TEST(TreeNodeObject, FieldAssignment) {
  TestScript script({{"x", "old"}, {"src", "data"}, {"missing", ""}});
  auto* src = script.root->findChild("src");
  auto* inner = new skTreeNode(skString("k"));
  inner->setData("v");
  src->addChild(inner);
  script.run("x = \"new\";");
  EXPECT_STREQ(script.root->dataOfChild("x").c_str(), "new");
  script.run("self.x = src;");
  EXPECT_STREQ(script.root->dataOfChild("x").c_str(), "new");
  EXPECT_STREQ(script.root->findChild("x")->dataOfChild("k").c_str(), "v");
  // A missing field is silently ignored.
  EXPECT_EQ(script.runError("self.nothing = 1;"), "");
  // From itself and from a descendant.
  script.run("self.x = self.x;");
  EXPECT_STREQ(script.root->findChild("x")->dataOfChild("k").c_str(), "v");
  script.run("self.src = self.src.k;");
  EXPECT_EQ(script.root->findChild("src")->numChildren(), 0u);
}

// An assignment remembers that self refused its name as a field; once self's children change, or
// self starts adding missing fields, it must offer the value to self again, though a local of that
// name exists by then.
TEST(TreeNodeObject, AssignmentSeesFieldsAddedLater) {
  const char* put = "(v) { f = v; return f; }";
  const std::pair<const char*, std::function<void(TestScript&)>> changes[] = {
      {"added", [](TestScript& script) { script.root->addChild(new skTreeNode(skString("f"))); }},
      {"relabelled", [](TestScript& script) { script.root->findChild("g")->setLabel("f"); }},
      {"copied", [put](TestScript& script) {
         skTreeNode source;
         for (const char* label : {"put", "f"}) source.addChild(new skTreeNode(skString(label)));
         source.findChild("put")->setData(put);
         script.root->copyItems(source);
       }},
      {"adding missing fields", [](TestScript& script) { script.object->setAddIfMissing(true); }},
  };
  for (const auto& [how, change] : changes) {
    SCOPED_TRACE(how);
    // Enough children for the label index too.
    TestScript script({{"put", put}, {"g", ""}});
    for (int i = 0; i < 9; i++) script.setChild("h" + std::to_string(i), "");
    for (int v : {1, 2}) {
      skArgumentList args;
      args.append(skValue(v));
      EXPECT_EQ(script.call("put", args).asInt(), v);
      EXPECT_EQ(script.root->findChild("f"), nullptr);
    }
    change(script);
    skArgumentList args;
    args.append(skValue(3));
    script.call("put", args);
    ASSERT_NE(script.root->findChild("f"), nullptr);
    EXPECT_STREQ(script.root->dataOfChild("f").c_str(), "3");
  }
}

TEST(TreeNodeObject, ChildObjectsForgetNodesAnAssignmentDeleted) {
  TestScript script({{"x", ""}, {"empty", ""}});
  auto* deep = new skTreeNode(skString("deep"));
  deep->setData("d");
  script.root->findChild("x")->addChild(deep);
  EXPECT_EQ(script.runError("c = x.deep; self.x = empty; v = c.anything;"),
            "test:m1:0-Cannot get field anything\n");
  EXPECT_EQ(script.run("c = self; self.x = empty; return c.numChildren;").asInt(), 4);
}

// Reading a field again may give back the object made for an earlier read; it must still show the
// tree as it is now.
TEST(TreeNodeObject, FieldReadsFollowChangesToTheTree) {
  TestScript script({{"holder", ""}, {"other", ""}});
  skTreeNode* holder = script.root->findChild("holder");
  for (const auto& [label, data] : {std::pair{"m", "() { return 1; }"}, std::pair{"x", "old"}}) {
    auto* child = new skTreeNode(skString(label));
    child->setData(data);
    holder->addChild(child);
  }
  // Enough children for lookups to go through the label index, on both sides of the assignment.
  for (int i = 0; i < 8; i++) {
    holder->addChild(new skTreeNode(skString::concat("f", skString::fromInt(i))));
    script.root->findChild("other")->addChild(new skTreeNode(skString::concat("g", skString::fromInt(i))));
  }
  auto* replacement = new skTreeNode(skString("x"));
  replacement->setData("new");
  script.root->findChild("other")->addChild(replacement);

  EXPECT_EQ(script.run("return holder.m();").asInt(), 1);
  script.run("holder.m = \"() { return 2; }\";");
  EXPECT_EQ(script.run("return holder.m();").asInt(), 2);
  // v's node goes with the assignment; the field read afterwards shows the copy.
  EXPECT_STREQ(script.run("v = holder.x; self.holder = other; return holder.x # \"|\" # v # \"|\" # holder[8];")
                   .asString()
                   .c_str(),
               "new||new");

  // The value read into may hold the last reference to the object read from.
  for (int read = 0; read < 2; read++) {
    skValue value(script.object->makeChildObject("h", holder), true);
    skValue warm;
    if (read == 1) {
      ASSERT_TRUE(value.obj()->getField("x", "", warm));
    }
    ASSERT_TRUE(value.obj()->getField("x", "", value));
    EXPECT_STREQ(value.asString().c_str(), "new");
  }
}

// One method keeps what its call sites found (a field's child, a global, that a name is no method of
// the object) from call to call; each change made between calls must show at the next one.
TEST(TreeNodeObject, CallSitesFollowChangesBetweenCalls) {
  TestScript script({{"get", "() { return x # \"|\" # g # \"|\" # length(\"abc\"); }"}, {"x", "1"}});
  script.interpreter.addGlobal("g", skValue("a"));
  const auto get = [&script] { return std::string(script.call("get").asString().c_str()); };
  EXPECT_EQ(get(), "1|a|3");
  EXPECT_EQ(get(), "1|a|3");
  script.root->findChild("x")->setData("2");
  EXPECT_EQ(get(), "2|a|3");
  skTreeNode source;
  for (const char* label : {"get", "x"}) source.addChild(new skTreeNode(skString(label)));
  source.findChild("get")->setData(script.root->dataOfChild("get").c_str());
  source.findChild("x")->setData("3");
  script.root->copyItems(source);
  EXPECT_EQ(get(), "3|a|3");
  script.setChild("length", "(s) { return \"own\"; }");
  EXPECT_EQ(get(), "3|a|own");
  script.interpreter.addGlobal("g", skValue("b"));
  EXPECT_EQ(get(), "3|b|own");
  script.interpreter.removeGlobal("g");
  EXPECT_THROW(get(), skRuntimeException);
  script.interpreter.addGlobal("g", skValue("c"));
  EXPECT_EQ(get(), "3|c|own");
  EXPECT_EQ(get(), "3|c|own");
  script.setChild("g", "field");
  EXPECT_EQ(get(), "3|field|own");
}

// A field given as argument goes as what the function or method called takes of it, decided once per
// object called; a method that takes the place of a built-in function, or another object called
// through a reassigned global, must be seen at the next call.
TEST(TreeNodeObject, FieldArgumentsFollowTheMethodCalled) {
  TestScript script({{"get", "() { return toInt(x) # \"|\" # Other.take(x); }"}, {"x", "2.5"}});
  TestScript numbers({{"take", "(v) { return v * 2; }"}});
  TestScript texts({{"take", "(v) { return v # \"!\"; }"}});
  script.interpreter.addGlobal("Other", skValue(numbers.object.get(), false));
  const auto call = [&script] { return std::string(script.call("get").asString().c_str()); };
  EXPECT_EQ(call(), "2|5.000000");
  EXPECT_EQ(call(), "2|5.000000");
  script.setChild("toInt", "(v) { return v # \"?\"; }");
  EXPECT_EQ(call(), "2.5?|5.000000");
  script.interpreter.addGlobal("Other", skValue(texts.object.get(), false));
  EXPECT_EQ(call(), "2.5?|2.5!");
}

TEST(TreeNodeObject, ChildObjectOutlivingItsOwnerIsEmpty) {
  skValue kept;
  {
    TestScript script({{"x", "1"}});
    kept = script.run("return x;");
  }
  EXPECT_EQ(kept.type(), skValue::T_Object);
  EXPECT_STREQ(kept.asString().c_str(), "");
  skValue out;
  EXPECT_FALSE(kept.obj()->getField("a", "", out));
}

TEST(TreeNodeObject, EqualityComparesShapeAndLabels) {
  TestScript script({{"a", "1"}, {"b", "2"}, {"c", "1"}});
  // Leaves without children are equal whatever their data.
  EXPECT_TRUE(script.run("return a = b;").asBool());
  EXPECT_TRUE(script.run("return a = \"1\";").asBool());
  EXPECT_FALSE(script.run("return self = a;").asBool());
}

TEST(ScriptFileObject, ReadsFilesAndReportsSyntaxErrors) {
  const TempFolder temp;
  const auto& dir = temp.path;
  const std::string good = (dir / "good.s").string();
  std::ofstream(good) << "script {\n  a [5]\n  f [(x) {\n    return x + a;\n  }]\n}\n";
  const std::string bad = (dir / "bad.s").string();
  std::ofstream(bad) << "script { a [1] ";

  skInterpreter interpreter;
  skCallContext context(&interpreter);
  skScriptFileObject script(good.c_str(), context);
  skArgumentList args;
  args.append(skValue(2));
  skValue result;
  ASSERT_TRUE(script.callMethod("f", args, result, context));
  EXPECT_EQ(result.asInt(), 7);
  EXPECT_STREQ(script.getLocation().c_str(), good.c_str());

  skScriptFileObject missing((dir / "none.s").string().c_str(), context);
  EXPECT_EQ(missing.getNode()->numChildren(), 0u);
  EXPECT_THROW(skScriptFileObject(bad.c_str(), context), skTreeNodeReaderException);
}

TEST(ScriptFileObject, RuntimeErrorCarriesTheMethodsLocationAndLine) {
  TestScript script({{"f", "(x) {\n  a = 1;\n  b = a / 0;\n}"}});
  try {
    script.call("f");
    FAIL();
  } catch (const skRuntimeException& e) {
    EXPECT_STREQ(e.toString().c_str(), "test:f:1-Divide by zero error");
  }
}

}  // namespace
