// Method name to parse tree; the cache deletes its trees.
#pragma once

#include "simscript/skParseNode.h"
#include "simscript/skStringHashTable.h"

class skMethodCache : public skOwningStringHashTable<skMethodDefinitionNode> {
 public:
  skMethodCache() : skOwningStringHashTable<skMethodDefinitionNode>(3) {}
};
