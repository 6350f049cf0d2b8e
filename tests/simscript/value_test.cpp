/*
 * Tests skValue, a script value that holds nothing, a string, an int, a float, a char, a bool or
 * an object, on three fronts: what each kind converts to, how == compares values of different
 * kinds, and when an object owned by one or more values is deleted. Counted is an skExecutable
 * that adds one to a caller's counter when destroyed and derives every conversion from its number.
 * The lifetime tests check that counter after each assignment, copy and scope end. The tests share
 * no state, and each declares its counter before any Counted that refers to it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "simscript/skExecutable.h"
#include "simscript/skValue.h"

namespace {

// Its conversions differ from the base class's defaults, so a test can tell that an object
// converts itself: number 3 gives 3, 3.5f, true, '3' and "obj3".
class Counted : public skExecutable {
public:
  explicit Counted(int& deletions, int number = 0) : deletions(deletions), number(number) {}
  ~Counted() override { deletions++; }
  int asInt() const override { return number; }
  float asFloat() const override { return static_cast<float>(number) + 0.5f; }
  bool asBool() const override { return number != 0; }
  char asChar() const override { return static_cast<char>('0' + number); }
  skString asString() const override { return skString::concat("obj", skString::fromInt(number)); }
  // A reference, so the counter must outlive every Counted made with it; each test declares its
  // counter first.
  int& deletions;
  int number;
};

// gtest can compare and print a std::string, so skString results go through this.
std::string text(const skString& s) { return s.c_str(); }

} // namespace

TEST(skValue, ConversionMatrix)
{
  struct Case {
    skValue value;
    int asInt;
    float asFloat;
    bool asBool;
    char asChar;
    const char* asString;
  };
  // Worked rows: "2.75" reads as int 2, "99999999999" gives INT_MAX, 0x141 gives char 0x41 (its
  // low byte) and -3 gives char 0xFD. Floats print with six decimals. Of these strings, only "1"
  // and "true" are true; "TRUE" is false.
  const Case cases[] = {
      {skValue(), 0, 0.0f, false, 0, ""},
      {skValue("42"), 42, 42.0f, false, '4', "42"},
      {skValue("1"), 1, 1.0f, true, '1', "1"},
      {skValue("true"), 0, 0.0f, true, 't', "true"},
      {skValue("TRUE"), 0, 0.0f, false, 'T', "TRUE"},
      {skValue("2.75"), 2, 2.75f, false, '2', "2.75"},
      {skValue("99999999999"), INT_MAX, 99999999999.0f, false, '9', "99999999999"},
      {skValue(7), 7, 7.0f, true, 7, "7"},
      {skValue(0), 0, 0.0f, false, 0, "0"},
      {skValue(-3), -3, -3.0f, true, static_cast<char>(0xFD), "-3"},
      {skValue(0x141), 0x141, 321.0f, true, 0x41, "321"},
      {skValue(2.5f), 2, 2.5f, true, 2, "2.500000"},
      {skValue(-2.9f), -2, -2.9f, true, static_cast<char>(0xFE), "-2.900000"},
      {skValue(0.0f), 0, 0.0f, false, 0, "0.000000"},
      {skValue(NAN), 0, NAN, false, 0, "nan"},
      {skValue(INFINITY), INT_MAX, INFINITY, true, static_cast<char>(0xFF), "inf"},
      {skValue(-1e20f), INT_MIN, -1e20f, true, 0, "-100000002004087734272.000000"},
      {skValue('t'), 't', 116.0f, true, 't', "t"},
      {skValue('x'), 'x', 120.0f, false, 'x', "x"},
      {skValue(static_cast<char>(0xE9)), -23, -23.0f, false, static_cast<char>(0xE9), "\xE9"},
      {skValue(true), 1, 1.0f, true, 't', "true"},
      {skValue(false), 0, 0.0f, false, 'f', "false"},
  };
  for (const Case& c : cases) {
    // A failure is labelled with the value's text and its kind number, which tells the rows apart.
    SCOPED_TRACE(text(c.value.asString()) + " kind " + std::to_string(c.value.type()));
    EXPECT_EQ(c.value.asInt(), c.asInt);
    // NaN never equals itself, so EXPECT_EQ would fail on the NaN row; that row is checked with
    // isnan instead.
    if (std::isnan(c.asFloat))
      EXPECT_TRUE(std::isnan(c.value.asFloat()));
    else
      EXPECT_EQ(c.value.asFloat(), c.asFloat);
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asChar(), c.asChar);
    EXPECT_EQ(text(c.value.asString()), c.asString);
  }
}

TEST(skValue, ObjectsConvertThemselves)
{
  int deletions = 0;
  const skValue object(new Counted(deletions, 3), true);
  EXPECT_EQ(object.type(), skValue::T_Object);
  EXPECT_EQ(object.asInt(), 3);
  EXPECT_EQ(object.asFloat(), 3.5f);
  EXPECT_TRUE(object.asBool());
  EXPECT_EQ(object.asChar(), '3');
  EXPECT_EQ(text(object.asString()), "obj3");
  // A plain skExecutable gives the base defaults: 0, ' ' and the empty string.
  skExecutable plain;
  const skValue defaults(&plain, false);
  EXPECT_EQ(defaults.asInt(), 0);
  EXPECT_EQ(defaults.asChar(), ' ');
  EXPECT_EQ(text(defaults.asString()), "");
  // A null object converts like a plain one, with no object to call.
  const skValue nothing(nullptr, false);
  EXPECT_EQ(nothing.obj(), nullptr);
  EXPECT_EQ(nothing.asChar(), ' ');
}

TEST(skValue, AsymmetricEquality)
{
  int deletions = 0;
  Counted two(deletions, 2);
  Counted otherTwo(deletions, 2);
  const skValue obj(&two, false);
  struct Case {
    skValue left, right;
    bool equal;
  };
  // The right value is read in the left one's kind: 1 == "1.5" holds because "1.5" reads as 1, but
  // "1.5" == 1 fails because 1 reads as "1". With an object on the left, its own conversions
  // answer. Two objects are equal only when they are the same object.
  const Case cases[] = {
      {skValue("1"), skValue(1), true},        // 1 becomes "1"
      {skValue(1), skValue("1.5"), true},      // "1.5" reads as 1
      {skValue("1.5"), skValue(1), false},
      {skValue(1.5f), skValue("1.5"), true},
      {skValue("1.500000"), skValue(1.5f), true},
      {skValue("1.5"), skValue(1.5f), false},
      {skValue('a'), skValue("abc"), true},    // the first character
      {skValue(true), skValue("true"), true},
      {skValue(true), skValue(5), true},
      {skValue(5), skValue(true), false},
      {skValue(NAN), skValue(NAN), false},
      {obj, skValue(2), true},
      {obj, skValue("obj2"), true},
      {obj, skValue(2.5f), true},
      {obj, skValue('2'), true},
      {obj, skValue(true), true},
      {obj, skValue(&two, false), true},
      {obj, skValue(&otherTwo, false), false}, // another object, though it converts alike
      {skValue(2), obj, true},
      {skValue("obj2"), obj, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.left == c.right, c.equal) << text(c.left.asString()) << " = " << text(c.right.asString());
    // != must be the exact negation of == in every row.
    EXPECT_EQ(c.left != c.right, !c.equal);
  }
}

TEST(skValue, OwnedObjectLifetime)
{
  int deletions = 0;
  {
    // a, b and c share one hold count on the same Counted, which is deleted only when the last of
    // them lets go.
    skValue a(new Counted(deletions), true);
    skValue b(a);
    skValue c;
    c = b;
    a = 5; // releases one hold
    const skValue& alias = b;
    // If the hold were released before it was taken again, this would delete the object while c
    // still holds it.
    b = alias;  // self-assignment
    EXPECT_EQ(deletions, 0);
    b = skString("text");
    EXPECT_EQ(deletions, 0);
  }
  // c still held the object until the scope closed, so this is the single deletion.
  EXPECT_EQ(deletions, 1);

  skValue single(new Counted(deletions), true);
  single = 1; // the last hold goes
  EXPECT_EQ(deletions, 2);

  // Values made with false never delete the object; kept is destroyed only when the test returns,
  // after the checks.
  Counted kept(deletions);
  {
    skValue notOwned(&kept, false);
    skValue copy = notOwned;
  }
  EXPECT_EQ(deletions, 2);

  skValue replaced(new Counted(deletions), true);
  // Replacing an owned object, by assignObject or by assigning a new owned value, deletes the old
  // one: the count goes 3, then 4.
  replaced.assignObject(new Counted(deletions), true);
  EXPECT_EQ(deletions, 3);
  replaced = skValue(new Counted(deletions), true);
  EXPECT_EQ(deletions, 4);
}

// A value assigned from a value that its own object holds keeps what it needs alive.
TEST(skValue, AssignsFromInsideItsOwnObject)
{
  struct Holder : skExecutable {
    skValue inner;
  };
  int deletions = 0;
  Holder* holder = new Holder;
  holder->inner = skValue(new Counted(deletions, 4), true);
  skValue outer(holder, true);
  // The assignment's source lives inside holder. When outer drops holder, that source is destroyed
  // too, so outer must take its hold on the Counted first: 4 survives and no deletion is counted.
  outer = holder->inner; // deletes the holder, and with it the source of the assignment
  EXPECT_EQ(outer.asInt(), 4);
  EXPECT_EQ(deletions, 0);
  outer = 0;
  EXPECT_EQ(deletions, 1);

  skValue s("abc");
  // Assigning a string derived from the value's own contents must keep the text intact.
  s = s.asString();
  EXPECT_EQ(text(s.asString()), "abc");
}

TEST(skValue, ArgumentListsCopyValues)
{
  int deletions = 0;
  {
    skArgumentList args;
    args.append(skValue(new Counted(deletions), true));
    // Appending args[0] copies that value, so both entries and the copied list hold the same
    // single object.
    args.append(args[0]);
    skArgumentList copy(args);
    EXPECT_EQ(copy.entries(), 2u);
    // copy[1] equals both entries of args; index gives 0, the first of them.
    EXPECT_EQ(args.index(copy[1]), 0);
  }
  EXPECT_EQ(deletions, 1);
}

// More holders than a 16-bit count could number.
TEST(skValue, CountsBeyondSixteenBits)
{
  int deletions = 0;
  {
    // 70000 holders exceed 65535. If the count wrapped, the object would be deleted when the
    // vector shrinks to one, and deletions would no longer be 0.
    std::vector<skValue> values(70000, skValue(new Counted(deletions), true));
    std::vector<skString> strings(70000, skString("shared"));
    values.resize(1);
    strings.resize(1);
    EXPECT_EQ(deletions, 0);
    EXPECT_STREQ(strings[0].c_str(), "shared");
  }
  EXPECT_EQ(deletions, 1);
}
