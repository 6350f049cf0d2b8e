// A tree-node object over the tree read from a script file, named by the file name.
#pragma once

#include "simscript/skTreeNodeObject.h"

class skCallContext;

class skScriptFileObject : public skTreeNodeObject {
 public:
  // Throws skTreeNodeReaderException on a syntax error; a missing file gives an empty root.
  skScriptFileObject(const skString& fileName, skCallContext& context);

  // False when the file could not be opened (the tree is then empty).
  bool fileOpened() const { return m_FileOpened; }

 private:
  struct ReadTree {
    skTreeNode* tree;
    bool opened;
  };
  static ReadTree read(const skString& fileName);
  skScriptFileObject(const skString& fileName, const ReadTree& read);

  bool m_FileOpened;
};
