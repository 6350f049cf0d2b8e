// The script commands as groups: each group lists its command ids and has one handler in a file of
// its own; a command whose group does not handle it yet is not handled.
#pragma once

#include <span>

#include "engine/script/ScriptCommands.h"

struct CommandGroup {
    CommandGroupHandler run;  // null: none of the group's commands is handled yet
    std::span<const ScriptCommandId> commands;
};

std::span<const CommandGroup> GetCommandGroups();

// The handler of each command id from the groups, as SetScriptCommandHandlers takes it.
std::span<const CommandGroupHandler> GetCommandHandlers();

// The group handlers.
bool RunInputCommand(ScriptCommandCall& call);
bool RunOrderCommand(ScriptCommandCall& call);
bool RunRenderCommand(ScriptCommandCall& call);
bool RunSoundCommand(ScriptCommandCall& call);
