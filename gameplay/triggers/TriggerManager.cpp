/*
 * Loads the trigger file through ReadTriggerFile, which calls back into Open, since the manager is
 * its own TriggerScriptOpener, to make the "TRIGGER" script. Each frame, Update applies the
 * triggers that hold the player's position. Open, Update and the destructor share the script
 * pointer, and replacing or destroying it goes through ScriptObject::Retire.
 */
#include "gameplay/triggers/TriggerManager.h"

#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"
#include "engine/script/ScriptObject.h"

TriggerManager::~TriggerManager() {
    // Retire needs the services; without them the script is deleted directly.
    if (Services()) ScriptObject::Retire(script);
    else delete script;
}

bool TriggerManager::Load(const char* path, const char* fileName, int worldScale) {
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    return ReadTriggerFile(reader, fileName, worldScale, *this, triggers);
}

bool TriggerManager::Open(const char* name) {
    const char* path = Services() ? Services()->ContentPath(folder::kScripts, name) : nullptr;
    if (!path) return false;
    ScriptObject* loaded = nullptr;
    try {
        loaded = new ScriptObject(path);
    } catch (...) {  // the script language's parse errors
        return false;
    }
    // A file that cannot be read is an empty script: its triggers still set the indoors flag, and
    // each method a script trigger names is logged as not found.
    if (!loaded->fileOpened()) Services()->LogError("Could Not Open Trigger Script:", name);
    // The old script is retired only after the new one is built, so a failed open leaves it in
    // use.
    ScriptObject::Retire(script);
    script = loaded;
    script->SetOrder("Init");
    script->SetName("TRIGGER");
    Services()->interpreter.addGlobal("TRIGGER", skValue(script, false));
    return true;
}

void TriggerManager::Update(const gfx::Vector3& position, TriggerHost& host) {
    for (const Trigger& trigger : triggers) {
        if (!trigger.Contains(position)) continue;
        switch (trigger.type) {
            case TriggerType::Indoor: host.SetIndoors(true); break;
            case TriggerType::Outdoor: host.SetIndoors(false); break;
            case TriggerType::Script:
                // Without a script, script triggers do nothing.
                if (!script) break;
                script->RunMethod(trigger.method);
                // The method may have replaced the level's manager; stopping here keeps this one
                // from reading its triggers any further.
                if (!host.IsCurrentTriggerManager(this)) return;
                break;
            case TriggerType::Inert: break;
        }
    }
}
