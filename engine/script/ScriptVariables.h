// The engine variables that scripts read and write as fields of their own script object ("Timer",
// 'gotoMenu = 1;'). Each component keeps its variables beside it as one table of rows
// (<Component>Variables.cpp); the owner joins the tables when it is made. Engine variables are
// compared before the script file's own fields, so a script cannot hide them; names are exact
// (case-sensitive) and each name is read by one row and written by one row at most, so a lookup
// by name finds what a compare one name after another would.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "simscript/skValue.h"

class ScriptObject;

// Stores the variable into value; false when the engine has nothing to give, and the file's own
// field of that name answers instead.
using ScriptVariableRead = bool (*)(ScriptObject& script, skValue& value);
using ScriptVariableWrite = void (*)(ScriptObject& script, const skValue& value);

// One row of a component's variable table; read or write is null where the variable is only
// written or only read.
struct ScriptVariable {
    const char* name;
    ScriptVariableRead read;
    ScriptVariableWrite write;
};

using ScriptVariableTable = std::span<const ScriptVariable>;

// The joined rows, found by name.
class ScriptVariableIndex {
public:
    ScriptVariableRead FindRead(const skString& name) const;
    ScriptVariableWrite FindWrite(const skString& name) const;

private:
    friend ScriptVariableIndex JoinScriptVariables(std::span<const ScriptVariableTable>,
                                                   std::vector<std::string>*);
    struct Entry {
        uint16_t hash;  // the script string's own hash of the name
        const ScriptVariable* row;
    };
    const ScriptVariable* Find(const skString& name, bool reading) const;

    std::vector<Entry> entries;  // sorted by hash
};

// Joins the tables, keeping each row by its address (tables are static arrays). A row without a name or without read and write, or that reads or writes a
// name an earlier row already reads or writes, is left out and described in faults when given.
ScriptVariableIndex JoinScriptVariables(std::span<const ScriptVariableTable> tables,
                                        std::vector<std::string>* faults = nullptr);

// The variables that every script object uses from now on.
void SetScriptVariables(ScriptVariableIndex index);
