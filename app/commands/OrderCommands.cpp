// Commands that change a script's order, switch or end the engine, and write and read small text
// files in the program's folder.
#include <cstdio>
#include <cstring>

#include "app/Engine.h"
#include "app/commands/CommandGroups.h"
#include "engine/core/KeywordReader.h"
#include "engine/script/ScriptObject.h"
#include "platform/os/files.h"

namespace {


void NewOrder(ScriptCommandCall& call) {
    char order[kOrderSize];
    if (call.Text(0, order, sizeof order)) call.script.SetOrder(order);
}

// The program's folder + name in the engine's path buffer; null, logged, for a name that could
// leave the folder or a path that does not fit.
const char* ProgramFilePath(const char* name) {
    if (!os::IsSafeRelativeName(name)) {
        g_engine->LogError("Script File Name Refused:", name);
        return nullptr;
    }
    char* path = g_engine->GetExePath();
    const size_t used = std::strlen(path);
    const int written = std::snprintf(path + used, kPathSize - used, "%s", name);
    if (used == 0 || written < 0 || used + static_cast<size_t>(written) >= kPathSize) {
        g_engine->LogError("Script File Name Refused:", name);
        return nullptr;
    }
    return path;
}

void FileWrite(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    char line[kTextArgumentSize];
    const bool nameFits = call.Text(0, name, sizeof name);
    const bool lineFits = call.Text(1, line, sizeof line);
    const bool append = call.Bool(2);
    if (!nameFits || !lineFits) return;
    const char* path = ProgramFilePath(name);
    if (!path) return;
    FILE* file = os::OpenFile(path, append ? "a" : "w");
    if (!file) return;
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
}

// The word after the first occurrence of the key; nothing stored when the key is missing or has
// no word after it, the empty string when the file cannot be opened or its name is refused.
void ReadFromFile(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    char key[kTextArgumentSize];
    const bool nameFits = call.Text(0, name, sizeof name);
    const bool keyFits = call.Text(1, key, sizeof key);
    const char* path = nameFits ? ProgramFilePath(name) : nullptr;
    KeywordReader reader;
    if (!path || !reader.Open(path)) {
        call.result = "";
        return;
    }
    if (!keyFits) return;  // no word of the file can be that key
    while (const char* word = reader.Next()) {
        if (reader.TokenWasCut() || std::strcmp(word, key) != 0) continue;
        const char* value = reader.Next();
        if (value && reader.TokenWasCut()) g_engine->LogError("Script File Word Too Long:", name);
        else if (value) call.result = value;
        break;
    }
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

void LoadWorldFile(ScriptCommandCall& call) { LoadWorld(call, true); }

void NewWorld(ScriptCommandCall& call) { LoadWorld(call, false); }

// Tripping a trigger does nothing; the index is still read.
void TripTrigger(ScriptCommandCall& call) { call.Int(0); }

// The side of the terrain in world units.
void TerrainSize(ScriptCommandCall& call) { call.result = 896.0f * g_engine->terrainSpacing; }

}  // namespace

bool RunOrderCommand(ScriptCommandCall& call) {
    switch (call.id) {
    case cmdNewOrder:
        NewOrder(call);
        return true;
    case cmdLoadWorldFile:
        LoadWorldFile(call);
        return true;
    case cmdNewWorld:
        NewWorld(call);
        return true;
    case cmdTripTrigger:
        TripTrigger(call);
        return true;
    case cmdTerrainSize:
        TerrainSize(call);
        return true;
    case cmdShutDown:
        g_engine->quit = true;
        return true;
    case cmdStartGame:
        g_engine->engineMode = 1;
        return true;
    case cmdReadFromFile:
        ReadFromFile(call);
        return true;
    case cmdFileWrite:
        FileWrite(call);
        return true;
    default:
        return false;
    }
}
