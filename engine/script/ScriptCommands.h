// The dispatch of the engine's script commands: one call's working values, the row that ties a
// command id to its handler, and the handler of each id. Each component keeps its commands beside
// it as one table of rows (<Component>Commands.cpp); the owner joins the tables when it is made.
// A command without a row is not handled, so the script gets the interpreter's "Method ... not
// found" error.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ScriptCommandNames.h"
#include "simscript/skBoundsException.h"
#include "simscript/skValue.h"

class ScriptObject;

// Name buffer of a call: a longer name is no command.
constexpr size_t kCommandNameSize = 32;
// Text buffers of the command arguments.
constexpr size_t kTextArgumentSize = 32;
constexpr size_t kStateNameSize = 128;
constexpr size_t kDrawTextSize = 256;

// The argument list's bounds exception for an argument a command reads and the script did not
// give, with the command and the argument for the error log.
class MissingScriptArgument : public skBoundsException {
public:
    MissingScriptArgument(const skBoundsException& error, ScriptCommandId command, unsigned index)
        : skBoundsException(error), command(command), index(index) {}
    // "<command>: argument <index> (counted from 0) is missing"
    std::string Reason() const;

private:
    ScriptCommandId command;
    unsigned index;
};

// One call of a command. Arguments are read by index; a missing one throws MissingScriptArgument,
// extra ones are ignored.
struct ScriptCommandCall {
    ScriptCommandId id;
    ScriptObject& script;
    const skArgumentList& arguments;
    skValue& result;
    int currentPawn;  // read once when the call starts

    int Int(unsigned index) const { return Argument(index).asInt(); }
    float Float(unsigned index) const { return Argument(index).asFloat(); }
    bool Bool(unsigned index) const { return Argument(index).asBool(); }
    skString String(unsigned index) const { return Argument(index).asString(); }
    // Copies the argument's text into the buffer. A text that does not fit is refused with a log
    // line and false, never cut into another name.
    bool Text(unsigned index, char* buffer, size_t size) const;

private:
    const skValue& Argument(unsigned index) const;
};

// Carries out one command: reads its arguments, acts, stores its result.
using ScriptCommandHandler = void (*)(ScriptCommandCall& call);

// One row of a component's command table.
struct ScriptCommand {
    ScriptCommandId id;
    ScriptCommandHandler run;
};

using ScriptCommandTable = std::span<const ScriptCommand>;

// The handler of each command id; entry 0 is unused, null means not handled.
using ScriptCommandHandlers = std::array<ScriptCommandHandler, kScriptCommandCount + 1>;

// Puts each row's handler at its id. A row whose id lies outside 1..179, or that repeats the id
// of an earlier row, is left out and described in faults when given.
ScriptCommandHandlers JoinScriptCommands(std::span<const ScriptCommandTable> tables,
                                         std::vector<std::string>* faults = nullptr);

// The handlers that every script call uses from now on.
void SetScriptCommandHandlers(const ScriptCommandHandlers& handlers);

// The command id of a method name, 0 when it is no command.
int GetScriptCommandId(const skString& method);
