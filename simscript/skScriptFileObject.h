// A tree-node object over the tree read from a script file, named by the file name.
#pragma once

#include "simscript/skTreeNodeObject.h"

class skCallContext;

class skScriptFileObject : public skTreeNodeObject {
 public:
  // Throws skTreeNodeReaderException on a syntax error; a missing file gives an empty root.
  skScriptFileObject(const skString& fileName, skCallContext& context);
};
