// Bytes in, a text tree or a reader exception out. A tree that was read is written and read
// again, and must come back equal with the same data everywhere.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "simscript/skStringBuffer.h"
#include "simscript/skTextSink.h"
#include "simscript/skTextSource.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeReader.h"

static bool sameTree(const skTreeNode& a, const skTreeNode& b)
{
  if (a.label() != b.label() || a.data() != b.data() || a.numChildren() != b.numChildren())
    return false;
  for (unsigned i = 0; i < a.numChildren(); i++)
    if (!sameTree(*a.childAt(i), *b.childAt(i)))
      return false;
  return true;
}

static skTreeNode* readText(const skString& text)
{
  skStringTextSource source(text);
  skTreeNodeReader reader(source, "fuzz");
  return reader.read();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // skString holds no NUL; the text stops at the first one, as a C string would.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const skString text(bytes.c_str());
  skTreeNode* tree = nullptr;
  try {
    tree = readText(text);
  } catch (const skTreeNodeReaderException&) {
    return 0;
  }
  skStringBuffer written(256, 256);
  skStringTextSink sink(written);
  tree->write(sink, 0, true);
  skTreeNode* again = readText(written.takeString());
  if (!sameTree(*tree, *again) || !tree->equals(*again))
    std::abort();
  delete again;
  delete tree;
  return 0;
}
