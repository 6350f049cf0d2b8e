/*
 * Tests the skString text type, the growable skStringBuffer that hands its block over as an
 * skString, and skStringTokenizer. Each test builds values from literals and checks them against
 * plain C strings, so lengths and hashes can be worked out by hand. The string tests pin down
 * rules the rest of the code leans on: every empty form is one value, copies share their
 * characters, and the 16-bit hash is an XOR of the bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "simscript/skString.h"
#include "simscript/skStringBuffer.h"
#include "simscript/skStringTokenizer.h"

// A default, a null pointer, "" and a zero-length substring must all give length 0, hash 0 and ""
// from c_str, yet comparing with a null pointer is false, so a missing C string stays distinct
// from an empty one.
TEST(skString, EmptyFormsAreAlike)
{
  const skString none;
  const skString fromNull(static_cast<const char*>(nullptr));
  const skString fromEmpty("");
  const skString fromSubstring = skString("abc").substring(1, 0);
  for (const skString* s : {&none, &fromNull, &fromEmpty, &fromSubstring}) {
    EXPECT_EQ(s->length(), 0u);
    EXPECT_STREQ(s->c_str(), "");
    EXPECT_EQ(s->hashValue(), 0);
    EXPECT_TRUE(*s == none);
    EXPECT_TRUE(*s == "");
    EXPECT_FALSE(*s == static_cast<const char*>(nullptr));
    EXPECT_EQ(s->find('a'), -1);
    EXPECT_EQ(s->findLast('a'), -1);
    EXPECT_EQ(s->asInt(), 0);
    EXPECT_EQ(s->asFloat(), 0.0f);
  }
}

// Equal c_str pointers show the copies and the whole-length substring use the same characters;
// giving b new text must leave a and c unchanged.
TEST(skString, CopiesShareOneRecord)
{
  const skString a("shared");
  skString b = a;
  skString c;
  c = b;
  EXPECT_EQ(a.c_str(), b.c_str());
  EXPECT_EQ(a.c_str(), c.c_str());
  EXPECT_EQ(a.substring(0, a.length()).c_str(), a.c_str());
  const skString& alias = c;
  c = alias; // self-assignment keeps the text
  EXPECT_STREQ(c.c_str(), "shared");
  b = "other";
  EXPECT_STREQ(a.c_str(), "shared");
  EXPECT_STREQ(c.c_str(), "shared");
}

TEST(skString, AssignsFromItsOwnText)
{
  skString s("abcdef");
  s = s.c_str(); // the very buffer: nothing happens
  EXPECT_STREQ(s.c_str(), "abcdef");
  s = s.c_str() + 2; // a pointer into its own text
  EXPECT_STREQ(s.c_str(), "cdef");
  s = 'x';
  EXPECT_STREQ(s.c_str(), "x");
}

TEST(skString, ConstructsFromLength)
{
  EXPECT_STREQ(skString("abcdef", 3).c_str(), "abc");
  // A length of 0 here means the whole text, not an empty string.
  EXPECT_STREQ(skString("abcdef", 0).c_str(), "abcdef");
  EXPECT_EQ(skString("abc", 3).length(), 3u);
}

TEST(skString, Equality)
{
  const skString ab("ab");
  // XOR ignores order, so 0x61 ^ 0x62 equals 0x62 ^ 0x61; equality must compare the characters,
  // not just hash and length.
  const skString ba("ba"); // same hash, same length
  EXPECT_EQ(ab.hashValue(), ba.hashValue());
  EXPECT_FALSE(ab == ba);
  EXPECT_TRUE(ab == skString("ab"));
  EXPECT_TRUE(ab != skString("abc"));
  EXPECT_TRUE(ab == "ab");
  EXPECT_TRUE("ab" == ab);
  EXPECT_TRUE(ab != "a");
  EXPECT_FALSE(ab == skString());
  EXPECT_FALSE(skString() == ab);
}

TEST(skString, HashValues)
{
  struct Case {
    const char* text;
    uint16_t hash;
  };
  // Each byte is XORed in as a sign-extended 16-bit value: "\x80\x01" gives 0xFF80 ^ 0x0001 =
  // 0xFF81, and a repeated byte cancels, so "aa" hashes to 0 like the empty string.
  const Case cases[] = {
      {"", 0},
      {"a", 0x61},
      {"ab", 0x61 ^ 0x62},
      {"abc", 0x61 ^ 0x62 ^ 0x63},
      {"aa", 0},
      {"\x80", 0xFF80},       // a byte from 0x80 up counts with its upper 8 bits set
      {"\xFF", 0xFFFF},
      {"\x80\x01", 0xFF81},
      {"\xC3\xA9", 0x006A},   // 0xFFC3 ^ 0xFFA9
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skString(c.text).hashValue(), c.hash) << c.text;
    EXPECT_EQ(skString::hashOf(c.text), c.hash) << c.text;
  }
}

TEST(skString, Queries)
{
  const skString s("a.b.c");
  EXPECT_EQ(s.length(), 5u);
  EXPECT_EQ(s.at(0), 'a');
  EXPECT_EQ(s.at(4), 'c');
  // at() answers 0 outside 0..length-1 instead of failing, and find('\0') does not report the
  // terminator.
  EXPECT_EQ(s.at(5), 0);
  EXPECT_EQ(s.at(-1), 0);
  EXPECT_EQ(s.find('.'), 1);
  EXPECT_EQ(s.findLast('.'), 3);
  EXPECT_EQ(s.find('x'), -1);
  EXPECT_EQ(s.find('\0'), -1);
}

TEST(skString, Substrings)
{
  struct Case {
    unsigned start, count;
    const char* expected;
  };
  const skString s("hello");
  // A start at or past the end gives empty, and a count running past the end is clipped: start 2,
  // count 100 on "hello" gives "llo".
  const Case cases[] = {
      {0, 5, "hello"}, {1, 3, "ell"}, {2, 100, "llo"}, {5, 1, ""}, {6, 1, ""}, {0, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(s.substring(c.start, c.count).c_str(), c.expected) << c.start << "," << c.count;
  EXPECT_STREQ(s.substring(3).c_str(), "lo");
  EXPECT_STREQ(s.substring(5).c_str(), "");
  EXPECT_STREQ(s.substring(6).c_str(), "");
  EXPECT_STREQ(skString().substring(0, 3).c_str(), "");
}

TEST(skString, Joins)
{
  const skString a("a"), b("bb"), empty;
  EXPECT_STREQ((a + b).c_str(), "abb");
  EXPECT_STREQ((empty + empty).c_str(), "");
  EXPECT_STREQ((empty + b).c_str(), "bb");
  EXPECT_STREQ(("x" + a).c_str(), "xa");
  skString s = a;
  s += b;
  // s += s must append the text as it was before the append, and since s began sharing a's
  // characters, a must stay "a".
  s += s;
  EXPECT_STREQ(s.c_str(), "abbabb");
  EXPECT_STREQ(a.c_str(), "a");
  EXPECT_STREQ(skString::concat(a, b).c_str(), "abb");
  EXPECT_STREQ(skString::concat(a, b, "c").c_str(), "abbc");
  EXPECT_STREQ(skString::concat(a, b, "c", "d").c_str(), "abbcd");
  EXPECT_STREQ(skString::concat(a, b, "c", "d", empty).c_str(), "abbcd");
  EXPECT_STREQ(skString::concat("1", "2", "3", "4", "5", "6").c_str(), "123456");
  EXPECT_STREQ(skString::concat("1", "2", "3", "4", "5", "6", "7", "8").c_str(), "12345678");
  EXPECT_STREQ(skString::concat(empty, empty).c_str(), "");
}

TEST(skString, TrimAndStripBlankLines)
{
  EXPECT_STREQ(skString(" \t\r\nabc ").trimLeft().c_str(), "abc ");
  EXPECT_STREQ(skString(" \t ").trimLeft().c_str(), "");
  EXPECT_STREQ(skString("abc").trimLeft().c_str(), "abc");

  struct Case {
    const char* text;
    const char* expected;
  };
  // Only whole blank lines before the first line with other text go; a blank run with no newline
  // after it stays, as "   " shows.
  const Case cases[] = {
      {"\n   \n  x = 1;\n", "  x = 1;\n"},
      {"   ", "   "},
      {"\n\n", ""},
      {"\n \t\r\nlast", "last"},
      {"first\n\nsecond", "first\n\nsecond"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(skString(c.text).stripLeadingBlankLines().c_str(), c.expected) << c.text;
}

TEST(skString, ReplaceAll)
{
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  // Matches are taken left to right without overlap and inserted text is not searched again: "aaa"
  // with "aa"→"b" gives "ba", "abab" with "ab"→"abab" gives "abababab". An empty pattern leaves
  // the text alone.
  const Case cases[] = {
      {"a\\b", "\\", "\\\\", "a\\\\b"},
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
      {"aaa", "a", "", ""},
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "b", "ba"},
      {"x]y]", "]", "\\]", "x\\]y\\]"},
      {"abc", "z", "y", "abc"},
      {"abab", "ab", "abab", "abababab"},
  };
  for (const Case& c : cases) {
    const skString result = skString(c.text).replaceAll(c.from, c.to);
    EXPECT_STREQ(result.c_str(), c.expected) << c.text;
    EXPECT_EQ(result.length(), std::strlen(c.expected));
    EXPECT_EQ(result.hashValue(), skString::hashOf(c.expected));
  }
  EXPECT_EQ(skString("a\\b").replaceAll("\\", "\\\\").length(), 4u);
}

TEST(skString, StreamsItsText)
{
  std::ostringstream out;
  out << skString("x y") << skString();
  EXPECT_EQ(out.str(), "x y");
}

TEST(skStringBuffer, GrowsAndHandsOverItsBlock)
{
  // Capacity counts the terminating NUL: an initial size of 4 gives 5, and 26 bytes need at least
  // 27.
  skStringBuffer buffer(4, 16);
  EXPECT_EQ(buffer.capacity(), 5u);
  buffer.append("ab");
  buffer.append(skString("cd"));
  buffer.append(static_cast<const char*>(nullptr));
  buffer.append("");
  EXPECT_EQ(buffer.length(), 4u);
  buffer.append("efghijklmnopqrstuvwxyz");
  EXPECT_EQ(buffer.length(), 26u);
  EXPECT_GE(buffer.capacity(), 27u);
  // takeString leaves the buffer with no block, so the next append takes just enough for "xyz" and
  // its NUL, and a second take gives "".
  const skString text = buffer.takeString();
  EXPECT_STREQ(text.c_str(), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(text.hashValue(), skString::hashOf("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(buffer.length(), 0u);
  EXPECT_EQ(buffer.capacity(), 0u);
  buffer.append("xyz");
  EXPECT_EQ(buffer.capacity(), 4u); // exactly the text and its NUL
  EXPECT_STREQ(buffer.takeString().c_str(), "xyz");
  EXPECT_STREQ(buffer.takeString().c_str(), "");
}

static std::vector<std::string> tokens(skStringTokenizer tokenizer)
{
  std::vector<std::string> result;
  while (tokenizer.hasMoreTokens())
    result.emplace_back(tokenizer.nextToken().c_str());
  return result;
}

TEST(skStringTokenizer, Splits)
{
  using Tokens = std::vector<std::string>;
  EXPECT_EQ(tokens(skStringTokenizer("a, b,c", ", ")), (Tokens{"a", "b", "c"}));
  // With the third argument true each delimiter comes back as a one-character token; without it,
  // runs of delimiters are skipped and give no empty tokens.
  EXPECT_EQ(tokens(skStringTokenizer("a, b,c", ", ", true)),
            (Tokens{"a", ",", " ", "b", ",", "c"}));
  // With no delimiter argument, space, tab, carriage return, line feed and form feed all split.
  EXPECT_EQ(tokens(skStringTokenizer(" one\ttwo\r\nthree\f")), (Tokens{"one", "two", "three"}));
  EXPECT_EQ(tokens(skStringTokenizer("", ", ")), Tokens{});
  EXPECT_EQ(tokens(skStringTokenizer(" , ,", ", ")), Tokens{});
  EXPECT_EQ(tokens(skStringTokenizer("abc", "")), Tokens{"abc"});
  // Bytes from 0x80 up work as delimiters and as token characters alike.
  EXPECT_EQ(tokens(skStringTokenizer("a\xB7" "b\xE9", "\xB7")), (Tokens{"a", "b\xE9"}));
}

TEST(skStringTokenizer, NextTokenWithoutAsking)
{
  // nextToken skips leading delimiters itself without hasMoreTokens first, and answers "" once the
  // text is used up.
  skStringTokenizer tokenizer("  x y");
  EXPECT_STREQ(tokenizer.nextToken().c_str(), "x");
  EXPECT_STREQ(tokenizer.nextToken().c_str(), "y");
  EXPECT_FALSE(tokenizer.hasMoreTokens());
  EXPECT_STREQ(tokenizer.nextToken().c_str(), "");
}
