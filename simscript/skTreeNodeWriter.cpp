// The text-tree writer. Data is escaped so that the reader gives back exactly the same text:
// backslash, brackets and double quotes get a backslash, and so does a carriage return (with the
// line feed after it), which the reader otherwise drops before a line feed.
#include <string>

#include "simscript/skStringBuffer.h"
#include "simscript/skTextSink.h"
#include "simscript/skTreeNode.h"

static skString escapeData(const skString& data)
{
  skStringBuffer out(data.length() + 8, 16);
  char pair[3] = {'\\', 0, 0};
  char single[2] = {0, 0};
  for (unsigned i = 0; i < data.length(); i++) {
    const char c = data.at(static_cast<int>(i));
    const bool afterReturn = i > 0 && data.at(static_cast<int>(i) - 1) == '\r';
    if (c == '\\' || c == '[' || c == ']' || c == '"' || c == '\r' || (c == '\n' && afterReturn)) {
      pair[1] = c;
      out.append(pair);
    } else {
      single[0] = c;
      out.append(single);
    }
  }
  return out.takeString();
}

static void writeTabs(skTextSink& out, unsigned depth, bool indent)
{
  if (indent && depth > 0)
    out.write(skString(std::string(depth, '\t').c_str()));
}

// A node with no label, no data and no children is written as an empty text, so that it is read
// back as a node instead of vanishing. A childless node followed by a sibling without a label
// gets an empty child list, or the reader would take the sibling's text or list as its own.
static void writeNode(const skTreeNode& node, skTextSink& out, unsigned depth, bool indent,
                      bool beforeUnlabelled)
{
  writeTabs(out, depth, indent);
  out.write(node.label());
  const unsigned children = node.numChildren();
  if (node.data().length() != 0 || (node.label().length() == 0 && children == 0))
    out.write(skString::concat(" [", escapeData(node.data()), "] "));
  if (children > 0 || beforeUnlabelled) {
    out.write("\n");
    writeTabs(out, depth, indent);
    out.write(" {\n");
    for (unsigned i = 0; i < children; i++) {
      const bool nextUnlabelled = i + 1 < children && node.childAt(i + 1)->label().length() == 0;
      writeNode(*node.childAt(i), out, depth + 1, indent, nextUnlabelled);
    }
    writeTabs(out, depth, indent);
    out.write(" }\n");
  }
  out.write("\n");
}

void skTreeNode::write(skTextSink& out, unsigned depth, bool indent) const
{
  writeNode(*this, out, depth, indent, false);
}

bool skTreeNode::writeToFile(const skString& fileName) const
{
  skFileTextSink out(fileName);
  if (!out.isOpen())
    return false;
  write(out, 0, true);
  return out.good();
}
