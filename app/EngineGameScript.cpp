// The game script: loaded at start-up as the global "GAME", stepped once a game frame.
#include "app/Engine.h"
#include "engine/script/ScriptLoading.h"
#include "engine/script/ScriptObject.h"

bool Engine::LoadGameScript(const char* file, const char* name, const char* firstOrder) {
    // The game cannot run without its script.
    ScriptObject* script = LoadScriptObject(file, name, firstOrder);
    if (!script) {
        os::PostQuitMessage(0);
        return false;
    }
    interpreter.addGlobal(name, skValue(script, false));
    gameScript = script;
    return true;
}

bool Engine::LoadGameScriptStep() {
    return LoadGameScript(gameFile, "GAME", "INIT");
}

void Engine::GameScriptStep() {
    if (!gameScript || !gameScript->IsActive()) return;
    if (gameScript->GetRemove()) gameScript->Unregister();
    else gameScript->RunOrder();
}

void Engine::DeleteGameScript() {
    delete gameScript;
    gameScript = nullptr;
    ScriptObject::FreeRetired();
}
