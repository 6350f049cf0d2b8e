/*
 * Builds the script object's own variable table: Timer and timeElapsed are read-only rows, Remove
 * and ResetTimer are write-only, and each row is a plain function over the object.
 */
#include "engine/script/ScriptObjectVariables.h"

#include "engine/script/ScriptObject.h"

namespace {

bool ReadTimer(ScriptObject& script, skValue& value) {
    value = script.GetTimer();
    return true;
}

bool ReadTimeElapsed(ScriptObject& script, skValue& value) {
    value = script.TakeTimeElapsed();
    return true;
}

void WriteRemove(ScriptObject& script, const skValue& value) {
    script.SetRemove(value.asBool());
}

// The written value is ignored, so any assignment such as 'ResetTimer = 0;' zeroes the timer.
void WriteResetTimer(ScriptObject& script, const skValue&) {
    script.ResetTimer();
}

constexpr ScriptVariable kRows[] = {
    {"Timer", ReadTimer, nullptr},
    {"timeElapsed", ReadTimeElapsed, nullptr},
    {"Remove", nullptr, WriteRemove},
    {"ResetTimer", nullptr, WriteResetTimer},
};

}  // namespace

ScriptVariableTable ScriptObjectVariables() {
    return kRows;
}
