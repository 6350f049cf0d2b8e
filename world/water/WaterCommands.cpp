#include "world/water/WaterCommands.h"

#include "world/WorldContext.h"
#include "world/water/WaterManager.h"

namespace {

// Without a level's water manager the height is read and dropped.
void WaterHeight(ScriptCommandCall& call) {
    const float height = call.Float(0);
    WorldContext* world = World();
    if (WaterManager* water = world ? world->GetWaterManager() : nullptr) water->SetLevel(height);
}

constexpr ScriptCommand kRows[] = {
    {cmdWaterHeight, WaterHeight},
};

}  // namespace

ScriptCommandTable WaterCommands() {
    return kRows;
}
