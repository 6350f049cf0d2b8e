// The game script: loaded at start-up as the global "GAME", stepped once a game frame.
#include "app/Engine.h"
#include "engine/script/ScriptObject.h"
#include "simscript/skBoundsException.h"
#include "simscript/skException.h"

// Exceptions from the script's constructor are logged with the first order. Any other exception is
// swallowed, leaving the script null. Every failure logs the name, deletes the script, posts quit
// and returns false. On success the script becomes a global under name, and the engine keeps the
// pointer until DeleteGameScript.
bool Engine::LoadGameScript(const char* file, const char* name, const char* firstOrder) {
    ScriptObject* script = nullptr;
    if (const char* path = ContentPath(folder::kScripts, file)) {
        try {
            script = new ScriptObject(path);
        } catch (const skException& error) {
            LogScriptError("Runtime Error - Order:", firstOrder, error.toString());
        } catch (const skBoundsException& error) {
            LogScriptError("Runtime Error - Order:", firstOrder, error.toString());
        } catch (...) {
        }
    }
    // A missing script file reads as an empty script; the game cannot run without it.
    if (!script || !script->fileOpened() || !script->SetOrder(firstOrder) || !script->SetName(name)) {
        LogError("Could Not Load Script:", name);
        if (script && !script->fileOpened()) LogErrorLines(("cannot open the file: " + script->GetReadError()).c_str());
        delete script;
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
    // An inactive script does nothing. One flagged for removal is unregistered that frame instead
    // of running its order.
    if (!gameScript || !gameScript->IsActive()) return;
    if (gameScript->GetRemove()) gameScript->Unregister();
    else gameScript->RunOrder();
}

void Engine::DeleteGameScript() {
    delete gameScript;
    gameScript = nullptr;
    // Runs after the delete, so scripts retired during shutdown are freed too.
    ScriptObject::FreeRetired();
}
