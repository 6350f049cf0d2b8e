/*
 * Calls the script built-ins directly on a bare skExecutable, using a call context with no
 * interpreter. The fixture's call packs the arguments into an skArgumentList and forwards them to
 * callMethod. The tests check converted results and their types. They check that a wrong argument
 * count or unknown name returns false and leaves the result unwritten. They also check what trace
 * prints, and what defaults a plain object gives for fields, elements, iterators and equality.
 */
#include <gtest/gtest.h>

#include <string>

#include "simscript/skCallContext.h"
#include "simscript/skExecutable.h"

namespace {

// Built-ins called outside any interpreter (trace then writes to standard output).
class Builtins : public ::testing::Test {
protected:
  // Returns callMethod's answer: true only when the name and argument count were handled. result
  // is filled only then.
  bool call(const char* name, std::initializer_list<skValue> arguments, skValue& result)
  {
    skArgumentList list;
    for (const skValue& argument : arguments)
      list.append(argument);
    return object.callMethod(name, list, result, context);
  }

  skExecutable object;
  // The context names no interpreter, which is why trace's output lands on standard output here.
  skCallContext context{nullptr};
};

} // namespace

TEST_F(Builtins, Results)
{
  // other exists only to give isObject an object argument.
  skExecutable other;
  struct Case {
    const char* name;
    std::initializer_list<skValue> arguments;
    skValue::Type type;
    const char* result; // as a string
  };
  // The cases show these rules. toInt reads leading digits and truncates floats. toBool accepts
  // only "true" and "1", case included. charAt gives an empty char for an index past either end,
  // including 256.
  const Case cases[] = {
      {"toInt", {skValue("12abc")}, skValue::T_Int, "12"},
      {"toInt", {skValue(2.9f)}, skValue::T_Int, "2"},
      {"toFloat", {skValue("2.5")}, skValue::T_Float, "2.500000"},
      {"toString", {skValue(2.5f)}, skValue::T_String, "2.500000"},
      {"toString", {skValue('q')}, skValue::T_String, "q"},
      {"toString", {skValue(true)}, skValue::T_String, "true"},
      {"toString", {skValue(false)}, skValue::T_String, "false"},
      {"toChar", {skValue(65)}, skValue::T_Char, "A"},
      {"toBool", {skValue("true")}, skValue::T_Bool, "true"},
      {"toBool", {skValue("1")}, skValue::T_Bool, "true"},
      {"toBool", {skValue("True")}, skValue::T_Bool, "false"},
      {"toBool", {skValue("yes")}, skValue::T_Bool, "false"},
      {"isObject", {skValue(3)}, skValue::T_Bool, "false"},
      {"isObject", {skValue(&other, false)}, skValue::T_Bool, "true"},
      {"length", {skValue(123)}, skValue::T_Int, "3"},
      {"length", {skValue("")}, skValue::T_Int, "0"},
      {"charAt", {skValue("abc"), skValue(1)}, skValue::T_Char, "b"},
      {"charAt", {skValue("abc"), skValue(5)}, skValue::T_Char, ""},
      {"charAt", {skValue("abc"), skValue(-1)}, skValue::T_Char, ""},
      {"charAt", {skValue("abc"), skValue(256)}, skValue::T_Char, ""}, // no wrap to index 0
      {"charAt", {skValue("abc"), skValue("2")}, skValue::T_Char, "c"},
  };
  for (const Case& c : cases) {
    skValue result;
    ASSERT_TRUE(call(c.name, c.arguments, result)) << c.name;
    EXPECT_EQ(result.type(), c.type) << c.name;
    // Results are compared by their string form, so a char holding nothing shows as "".
    EXPECT_STREQ(result.asString().c_str(), c.result) << c.name;
  }
}

TEST_F(Builtins, WrongArgumentCountsAndUnknownNamesAreNotHandled)
{
  struct Case {
    const char* name;
    std::initializer_list<skValue> arguments;
  };
  // "ToInt" shows that names match case-sensitively.
  const Case cases[] = {
      {"toInt", {skValue(1), skValue(2)}}, {"toInt", {}}, {"length", {}},
      {"charAt", {skValue("abc")}}, {"isObject", {skValue(1), skValue(1)}},
      {"unknown", {skValue(1)}}, {"ToInt", {skValue(1)}},
  };
  for (const Case& c : cases) {
    // Starting as "untouched" shows that a refused call writes nothing to the result.
    skValue result("untouched");
    EXPECT_FALSE(call(c.name, c.arguments, result)) << c.name;
    EXPECT_STREQ(result.asString().c_str(), "untouched") << c.name;
  }
}

TEST_F(Builtins, TraceWritesTheFirstArgumentAndALineBreak)
{
  skValue result("untouched");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(call("trace", {}, result));
  // trace prints only its first argument and a newline, and with no argument prints nothing. Each
  // call returns true without touching the result.
  EXPECT_TRUE(call("trace", {skValue(12), skValue("ignored")}, result));
  EXPECT_TRUE(call("trace", {skValue(1.5f)}, result));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "12\n1.500000\n");
  EXPECT_STREQ(result.asString().c_str(), "untouched");
}

TEST_F(Builtins, ObjectDefaults)
{
  skValue out("untouched");
  EXPECT_FALSE(object.getField("x", "", out));
  EXPECT_FALSE(object.setField("x", "", skValue(1)));
  EXPECT_FALSE(object.getElement(skValue(0), "", out));
  EXPECT_FALSE(object.setElement(skValue(0), "", skValue(1)));
  EXPECT_STREQ(out.asString().c_str(), "untouched");
  EXPECT_EQ(object.objectKind(), 0);
  EXPECT_EQ(object.makeIterator(), nullptr);
  EXPECT_EQ(object.makeLabelIterator("x"), nullptr);
  skExecutable other;
  // equals holds only for the very same object, not for another default one.
  EXPECT_TRUE(object.equals(&object));
  EXPECT_FALSE(object.equals(&other));
}
