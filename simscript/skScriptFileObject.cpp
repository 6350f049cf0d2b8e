#include "simscript/skScriptFileObject.h"

#include "simscript/skTreeNode.h"

skScriptFileObject::ReadTree skScriptFileObject::read(const skString& fileName)
{
  bool opened = false;
  skTreeNode* tree = skTreeNode::read(fileName, opened);
  return {tree, opened};
}

skScriptFileObject::skScriptFileObject(const skString& fileName, skCallContext&)
    : skScriptFileObject(fileName, read(fileName))
{
}

skScriptFileObject::skScriptFileObject(const skString& fileName, const ReadTree& read)
    : skTreeNodeObject(fileName, read.tree, true), m_FileOpened(read.opened)
{
}
