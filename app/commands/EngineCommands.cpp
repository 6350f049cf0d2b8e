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

// "LoadWorldFile" returns to the menu whatever the result; either command ends the program when the
// level fails. A name that does not fit fails as a missing level file does.
void LoadWorld(ScriptCommandCall& call, bool toMenu) {
    char name[kTextArgumentSize];
    const bool fits = call.Text(0, name, sizeof name);
    if (!g_engine->LoadLevel(fits ? name : "")) {
        g_engine->LogError("Failed to Load Level.");
        os::PostQuitMessage(0);
    }
    if (toMenu) g_engine->engineMode = 0;
}

void LoadWorldFile(ScriptCommandCall& call) {
    LoadWorld(call, true);
}

void NewWorld(ScriptCommandCall& call) {
    LoadWorld(call, false);
}

// Tripping a trigger does nothing, with or without the level's triggers; the index is still read.
void TripTrigger(ScriptCommandCall& call) {
    call.Int(0);
}

constexpr ScriptCommand kRows[] = {
    {cmdShutDown, ShutDown},
    {cmdStartGame, StartGame},
    {cmdLoadWorldFile, LoadWorldFile},
    {cmdNewWorld, NewWorld},
    {cmdTripTrigger, TripTrigger},
};

}  // namespace

ScriptCommandTable EngineCommands() {
    return kRows;
}
