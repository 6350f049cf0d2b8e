#include "world/terrain/TerrainCommands.h"

#include "world/WorldContext.h"

namespace {

// The samples between the terrain's first and last row.
constexpr float kTerrainSideSamples = 896.0f;

// The first terrain's height; 0 while the level has none.
void TerrainHeight(ScriptCommandCall& call) {
    const float x = call.Float(0), z = call.Float(1);
    if (WorldContext* world = World()) call.result = world->FirstTerrainHeight(x, z);
}

// The side of the terrain in world units, from the terrain list's spacing.
void TerrainSize(ScriptCommandCall& call) {
    if (const WorldContext* world = World()) call.result = kTerrainSideSamples * world->GetTerrainSpacing();
}

constexpr ScriptCommand kRows[] = {
    {cmdTerrainHeight, TerrainHeight},
    {cmdTerrainSize, TerrainSize},
};

}  // namespace

ScriptCommandTable TerrainCommands() {
    return kRows;
}
