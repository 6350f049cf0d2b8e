#include "app/commands/EngineCommands.h"

#include "app/Engine.h"

namespace {

// The program ends at the start of the next frame.
void ShutDown(ScriptCommandCall&) {
    g_engine->quit = true;
}

void StartGame(ScriptCommandCall&) {
    g_engine->engineMode = 1;
}

constexpr ScriptCommand kRows[] = {
    {cmdShutDown, ShutDown},
    {cmdStartGame, StartGame},
};

}  // namespace

ScriptCommandTable EngineCommands() {
    return kRows;
}
