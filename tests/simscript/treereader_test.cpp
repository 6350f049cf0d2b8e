/*
 * Tests skTreeNodeReader, which parses text of the form label [text] { children } into a tree, and
 * the writer that prints a tree back out. readText parses in-memory text under the location
 * "test.s", shape prints a tree compactly, and written collects the writer's output in a string
 * buffer. The tests check parse results, error messages, the depth limit, reading files,
 * byte-exact output, and that any data survives a trip through written and readText.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "simscript/skStringBuffer.h"
#include "simscript/skTextSink.h"
#include "simscript/skTextSource.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeReader.h"
#include "support/temp_folder.h"

namespace {

std::unique_ptr<skTreeNode> readText(const char* text)
{
  skStringTextSource source(text);
  skTreeNodeReader reader(source, "test.s");
  // The returned unique_ptr owns the tree; source and reader live only for this call.
  return std::unique_ptr<skTreeNode>(reader.read());
}

// The tree as label[data]{children}, for comparing shapes at a glance.
std::string shape(const skTreeNode& node)
{
  std::string out = node.label().c_str();
  // Data is shown only when non-empty, so an empty [] and no text print alike, as the "a [] { b }"
  // case relies on.
  if (node.data().length())
    out += std::string("[") + node.data().c_str() + "]";
  if (node.numChildren()) {
    out += "{";
    for (unsigned i = 0; i < node.numChildren(); i++)
      out += (i ? " " : "") + shape(*node.childAt(i));
    out += "}";
  }
  return out;
}

std::string written(const skTreeNode& node)
{
  skStringBuffer buffer(64, 64);
  skStringTextSink sink(buffer);
  // With the last argument true the output is tab-indented; the false case in ByteExact gives the
  // same lines without tabs.
  node.write(sink, 0, true);
  return buffer.takeString().c_str();
}

class TempDir : public ::testing::Test {
protected:
  skString path(const char* name) const { return (dir / name).string().c_str(); }
  void writeFile(const char* name, const std::string& content) const
  {
    std::ofstream(path(name).c_str(), std::ios::binary) << content;
  }
  TempFolder temp;
  // Bound to temp's path, so temp must stay declared first to be built before this reference.
  const std::filesystem::path& dir = temp.path;
};

} // namespace

TEST(skTreeNodeReader, Shapes)
{
  struct Case {
    const char* text;
    const char* shape;
  };
  // Only the first top-level node is read ("first second" gives "first"); balanced brackets nest
  // inside text; outside quotes a backslash escapes the next character, while inside a quoted part
  // it is kept and a bare "]" still ends the text, as ["a \] b] shows; a label may hold ':', '/',
  // '-', '.', '~', '_' and a backslash.
  const Case cases[] = {
      {"a [b] { c [d] e }", "a[b]{c[d] e}"},
      {"[just text]", "[just text]"},
      {"{ x y [1] }", "{x y[1]}"},
      {"first second", "first"},
      {"a { b { c { d [deep] } } }", "a{b{c{d[deep]}}}"},
      {"a {}", "a"},
      {"[outer [inner] text]", "[outer [inner] text]"},
      {"[a \\] b]", "[a ] b]"},
      {"[\"a \\] b]", "[\"a \\]"},
      {"[\"quoted [x] \\n\" tail]", "[\"quoted [x] \\n\" tail]"},
      {"[\\\\ \\[ \\\" \\x]", "[\\ [ \" x]"},
      {"c:/dir-1/file_2.s~x\\y", "c:/dir-1/file_2.s~x\\y"},
      {"  \n\t a\n[b]\n{\n}\n", "a[b]"},
      {"a [] { b }", "a{b}"},
      {"{ [x] [y] { z } }", "{[x] [y]{z}}"},
      {"", ""},
      {"   \n ", ""},
      {"a [b] c", "a[b]"},
      {"method [(x, y) {\n  trace(x);\n}]", "method[(x, y) {\n  trace(x);\n}]"},
      {"[\xC3\xA9t\xE9]", "[\xC3\xA9t\xE9]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shape(*readText(c.text)), c.shape) << c.text;
}

TEST(skTreeNodeReader, WindowsLineEndingsReadAsLineFeeds)
{
  // Each CR LF pair reads as one line feed, in plain text, inside quotes and after a backslash; a
  // lone carriage return is kept.
  EXPECT_EQ(shape(*readText("s\r\n{\r\n m [(a) {\r\n  f();\r\n }]\r\n}\r\n")),
            "s{m[(a) {\n  f();\n }]}");
  EXPECT_EQ(shape(*readText("[a\\\r\nb]")), "[a\nb]");        // an escaped line break
  EXPECT_EQ(shape(*readText("[\"x\r\ny\"]")), "[\"x\ny\"]");  // inside quotes too
  EXPECT_EQ(shape(*readText("[a\rb]")), "[a\rb]");            // a lone carriage return stays
}

TEST(skTreeNodeReader, LongTokensAreKeptWhole)
{
  // Both lengths must come back whole, so tokens are not cut at any fixed size.
  const std::string label(50000, 'x');
  const std::string data(70000, 'y');
  const std::string text = label + " [" + data + "]";
  std::unique_ptr<skTreeNode> root = readText(text.c_str());
  EXPECT_EQ(root->label().length(), label.size());
  EXPECT_EQ(root->data().length(), data.size());
}

TEST(skTreeNodeReader, Errors)
{
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message says where the parser was when it failed; a stray right brace at the top level
  // ends in "- no parent node", and a '#' or quote where a label should start gives the
  // character-class message.
  const Case cases[] = {
      {"a }", "Unexpected right brace parsing after label - no parent node"},
      {"a [b] }", "Unexpected right brace parsing text after label - no parent node"},
      {"[b] }", "Unexpected right brace parsing text with no label - no parent node"},
      {"}", "Unexpected right brace parsing sublist with no label or text - no parent node"},
      {"a { b [c] ", "Expected right brace parsing sub-list"},
      {"a { b { c }", "Expected right brace parsing sub-list"},
      {"a [open text", "Expected EOF in text string"},
      {"a [ends in a backslash\\", "Expected EOF in text string"},
      {"a #", "Expected ~ _ or alpha numeric character"},
      {"a { b # }", "Expected ~ _ or alpha numeric character"},
      {"a { \"x\" }", "Expected ~ _ or alpha numeric character"},
  };
  for (const Case& c : cases) {
    try {
      readText(c.text);
      ADD_FAILURE() << "no exception for " << c.text;
    } catch (const skTreeNodeReaderException& e) {
      EXPECT_EQ(e.location(), "test.s");
      EXPECT_EQ(e.message(), c.message) << c.text;
      // toString is the location, a colon and the message, and getMessage gives the same text.
      EXPECT_EQ(std::string(e.toString().c_str()), std::string("test.s:") + c.message);
      EXPECT_EQ(e.getMessage(), e.toString());
    }
  }
}

TEST(skTreeNodeReader, DeepNestingIsAnErrorNotACrash)
{
  // Exactly maxDepth nested sub-lists must still parse, while 200000 opening braces must end in
  // the depth error.
  const std::string ok = std::string(skTreeNodeReader::maxDepth, '{') +
                         std::string(skTreeNodeReader::maxDepth, '}');
  EXPECT_NO_THROW(readText(ok.c_str()));
  const std::string deep(200000, '{');
  try {
    readText(deep.c_str());
    ADD_FAILURE() << "no exception";
  } catch (const skTreeNodeReaderException& e) {
    EXPECT_EQ(e.message(), "Sub-lists nested too deeply");
  }
}

// A reader that starts while another is active uses a buffer of its own.
TEST(skTreeNodeReader, NestedReaders)
{
  // The outer reader exists before readText runs a second reader to completion, and only then
  // reads; both trees must come out whole.
  skStringTextSource outerSource("outer [text]");
  skTreeNodeReader outer(outerSource, "outer");
  std::unique_ptr<skTreeNode> inner = readText("inner [other]");
  std::unique_ptr<skTreeNode> root(outer.read());
  EXPECT_EQ(shape(*root), "outer[text]");
  EXPECT_EQ(shape(*inner), "inner[other]");
}

TEST_F(TempDir, ReadsFilesAndTellsAMissingOneFromAnEmptyOne)
{
  writeFile("script.s", "script { order [main] }\n");
  writeFile("empty.s", "");
  writeFile("broken.s", "script { order [main]\n");
  bool opened = false;
  // opened says whether the file could be opened, telling an empty file (opened, empty tree) apart
  // from a missing one.
  std::unique_ptr<skTreeNode> root(skTreeNode::read(path("script.s"), opened));
  EXPECT_TRUE(opened);
  EXPECT_EQ(shape(*root), "script{order[main]}");

  root.reset(skTreeNode::read(path("empty.s"), opened));
  EXPECT_TRUE(opened);
  EXPECT_EQ(shape(*root), "");

  // A missing file, a folder and an empty name all give opened false and an empty tree, not null.
  for (const skString& name : {path("missing.s"), skString(dir.string().c_str()), skString()}) {
    opened = true;
    root.reset(skTreeNode::read(name, opened));
    EXPECT_FALSE(opened) << name;
    EXPECT_EQ(shape(*root), "") << name;
  }
  root.reset(skTreeNode::read(path("missing.s")));
  EXPECT_EQ(shape(*root), "");

  try {
    skTreeNode::read(path("broken.s"));
    ADD_FAILURE() << "no exception";
  } catch (const skTreeNodeReaderException& e) {
    // The location carried by the exception is the path given to read.
    EXPECT_EQ(e.location(), path("broken.s"));
    EXPECT_EQ(e.message(), "Expected right brace parsing sub-list");
  }
}

TEST(skTreeNodeWriter, ByteExact)
{
  skTreeNode script("script");
  skTreeNode* x = new skTreeNode("x");
  x->setData("1");
  script.addChild(x);
  // Exact layout: the label, " [data] " when there is data, a line break, braces on lines of their
  // own behind one space, children one tab deeper, and an empty line after each closing brace.
  EXPECT_EQ(written(script), "script\n {\n\tx [1] \n }\n\n");

  std::unique_ptr<skTreeNode> nested = readText("a [b] { c [d] { e } f }");
  EXPECT_EQ(written(*nested), "a [b] \n {\n\tc [d] \n\t {\n\t\te\n\t }\n\n\tf\n }\n\n");

  skStringBuffer buffer(64, 64);
  skStringTextSink sink(buffer);
  nested->write(sink, 1, false);
  EXPECT_STREQ(buffer.takeString().c_str(), "a [b] \n {\nc [d] \n {\ne\n }\n\nf\n }\n\n");

  skTreeNode escaped("e");
  // Backslash, both brackets and the double quote each get a backslash before them.
  escaped.setData("back\\slash [open] close] \"q\"");
  EXPECT_EQ(written(escaped), "e [back\\\\slash \\[open\\] close\\] \\\"q\\\"] \n");
}

TEST(skTreeNodeWriter, RoundTripsAnyData)
{
  const char* datas[] = {
      "plain", "a\\b", "]", "[", "[[", "]]x[", "\\", "\\]", "\"", "\"]\"", "say \"a]b\" \\",
      "line\nbreak", "crlf\r\nline", "cr\ronly", "end\r", "\r\n\r\n", " spaced ", "\t",
      "\xC3\xA9\xFF", "{braces}", "#!~",
  };
  for (const char* data : datas) {
    skTreeNode root("root");
    root.setData(data);
    skTreeNode* child = new skTreeNode("child");
    child->setData(data);
    root.addChild(child);
    // The five children cover each mix of label, data and children, including a node with nothing;
    // childAt(2) is the unlabelled one with the data.
    root.addChild(new skTreeNode); // a node with nothing at all
    skTreeNode* unlabelled = new skTreeNode;
    unlabelled->setData(data);
    root.addChild(unlabelled);
    root.addChild(new skTreeNode("label-only"));
    skTreeNode* list = new skTreeNode; // no label, no data, children
    list->addChild(new skTreeNode("inside"));
    root.addChild(list);
    // The data includes CR LF and lone CRs, which must come back byte for byte even though reading
    // folds CR LF into LF.
    std::unique_ptr<skTreeNode> back = readText(written(root).c_str());
    EXPECT_EQ(shape(*back), shape(root)) << data;
    EXPECT_EQ(back->data(), data);
    ASSERT_EQ(back->numChildren(), 5u) << data;
    EXPECT_EQ(back->childAt(2)->data(), data);
  }
}

TEST_F(TempDir, WritesFiles)
{
  std::unique_ptr<skTreeNode> root = readText("s { a [1] b [two words] }");
  EXPECT_TRUE(root->writeToFile(path("out.s")));
  std::unique_ptr<skTreeNode> back(skTreeNode::read(path("out.s")));
  EXPECT_EQ(shape(*back), "s{a[1] b[two words]}");
  // A path in a folder that does not exist makes writeToFile return false.
  EXPECT_FALSE(root->writeToFile(path("no/such/folder/out.s")));
}
