// The dispatch of the engine's script commands: one call's working values, and the handler of each
// command id that the owner sets when it is made. A command without a handler is not handled, so
// the script gets the interpreter's "Method ... not found" error.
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

// The handler of each command id, kScriptCommandCount + 1 entries with entry 0 unused (null: not
// handled). The span must outlive every script call.
void SetScriptCommandHandlers(std::span<const CommandGroupHandler> handlersById);

// The command id of a method name, 0 when it is no command.
int GetScriptCommandId(const skString& method);
