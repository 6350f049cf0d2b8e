#pragma once

#include "simscript/skStringHashTable.h"
#include "simscript/skValue.h"

// Name to heap skValue: the interpreter's globals and a call's locals.
class skValueTable : public skOwningStringHashTable<skValue> {
public:
  skValueTable() : skOwningStringHashTable<skValue>(3) {}
};
