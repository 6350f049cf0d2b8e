// The engine's script commands: one call's working values, and the command groups. Each group
// has one handler in a file of its own; a command whose group does not handle it yet is not
// handled, so the script gets the interpreter's "Method ... not found" error.
#pragma once

#include <cstddef>
#include <span>

#include "engine/core/ScriptCommandNames.h"
#include "simscript/skValue.h"

class ScriptObject;

// Name buffer of a call: a longer name is no command.
constexpr size_t kCommandNameSize = 32;
// Text buffers of the command arguments.
constexpr size_t kTextArgumentSize = 32;
constexpr size_t kStateNameSize = 128;
constexpr size_t kDrawTextSize = 256;

// One call of a command. Arguments are read by index; a missing one throws the list's bounds
// exception, extra ones are ignored.
struct ScriptCommandCall {
    ScriptCommandId id;
    ScriptObject& script;
    const skArgumentList& arguments;
    skValue& result;
    int currentPawn;  // read once when the call starts

    int Int(unsigned index) const { return arguments[index].asInt(); }
    float Float(unsigned index) const { return arguments[index].asFloat(); }
    bool Bool(unsigned index) const { return arguments[index].asBool(); }
    // Copies the argument's text into the buffer. A text that does not fit is refused with a log
    // line and false, never cut into another name.
    bool Text(unsigned index, char* buffer, size_t size) const;
};

// Carries out a command of its group; false for a command it does not handle yet.
using CommandGroupHandler = bool (*)(ScriptCommandCall& call);

struct CommandGroup {
    CommandGroupHandler run;  // null: none of the group's commands is handled yet
    std::span<const ScriptCommandId> commands;
};

std::span<const CommandGroup> GetCommandGroups();

// The command id of a method name, 0 when it is no command.
int GetScriptCommandId(const skString& method);

// The group handlers.
bool RunInputCommand(ScriptCommandCall& call);
bool RunOrderCommand(ScriptCommandCall& call);
bool RunRenderCommand(ScriptCommandCall& call);
bool RunSoundCommand(ScriptCommandCall& call);
