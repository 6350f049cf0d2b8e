/*
 * Builds the script object from the tree read out of the named file.
 */
#include "simscript/skScriptFileObject.h"

#include "simscript/skTreeNode.h"

skScriptFileObject::skScriptFileObject(const skString& fileName, skCallContext&)
    : skTreeNodeObject(fileName, skTreeNode::read(fileName), true) {}
