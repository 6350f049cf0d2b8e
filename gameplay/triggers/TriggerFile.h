// The trigger file (data/, the level's TRIGGER#): placement ("ZEROSCALE" or an origin scaled by
// WORLDSCALE#), the trigger script's name, a count, then that many INDOOR, OUTDOOR and SCRIPT
// records.
#pragma once

#include <vector>

#include "gameplay/triggers/Trigger.h"

class KeywordReader;

class TriggerScriptOpener {
public:
    virtual ~TriggerScriptOpener() = default;
    // Loads scripts/<name> as the trigger script; false when it cannot be made (a file that cannot
    // be read still makes an empty script).
    virtual bool Open(const char* name) = 0;
};

// Reads the file into triggers: a count below 0 reads none, one beyond the records reads those
// there are. A script name other than "NULL" goes to scripts; a name too long for it fails as a
// script that cannot be made. False when the script fails (no trigger is read then), and when the
// level load is stopped (EngineLevelLoadStopped), the triggers read before it standing. The counts
// of the records' faults name the file as fileName.
bool ReadTriggerFile(KeywordReader& reader, const char* fileName, int worldScale, TriggerScriptOpener& scripts,
                     std::vector<Trigger>& triggers);
