// The level's triggers and their script ("TRIGGER"): asked once a frame of game mode whether the
// player stands inside a trigger, which then sets the indoors flag or calls its script method.
#pragma once

#include <vector>

#include "gameplay/triggers/TriggerFile.h"

class ScriptObject;
class TriggerManager;

// What the triggers act on: the owner's indoors flag, and whether this manager is still the
// level's (a trigger method may load another level).
class TriggerHost {
public:
    virtual ~TriggerHost() = default;
    virtual void SetIndoors(bool indoors) = 0;
    virtual bool IsCurrentTriggerManager(const TriggerManager* triggers) const = 0;
};

class TriggerManager : private TriggerScriptOpener {
public:
    TriggerManager() = default;
    // The script is retired, not deleted, so a manager dropped by its own trigger method is freed
    // once the method returns; its "TRIGGER" global goes unless a newer script took the name.
    ~TriggerManager() override;
    TriggerManager(const TriggerManager&) = delete;
    TriggerManager& operator=(const TriggerManager&) = delete;

    // Reads the trigger file at path (its counts of faults name it as fileName); false when it
    // cannot be opened or its script cannot be parsed or named. A script file that cannot be read
    // is logged and loaded as an empty script.
    bool Load(const char* path, const char* fileName, int worldScale);
    // Applies, in file order, every trigger the position is strictly inside. Stops after a script
    // method once the host no longer has this manager as the level's.
    void Update(const gfx::Vector3& position, TriggerHost& host);

    const std::vector<Trigger>& GetTriggers() const { return triggers; }
    ScriptObject* GetScript() const { return script; }

private:
    bool Open(const char* name) override;

    std::vector<Trigger> triggers;
    ScriptObject* script = nullptr;
};
