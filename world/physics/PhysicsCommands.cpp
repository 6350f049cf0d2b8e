#include "world/physics/PhysicsCommands.h"

#include "world/WorldContext.h"
#include "world/physics/PhysicsManager.h"

namespace {

// Dropped without a word when all explosion records are live or the level has no physics.
void AddExplosion(ScriptCommandCall& call) {
    const float x = call.Float(0), y = call.Float(1), z = call.Float(2);
    const float radius = call.Float(3), force = call.Float(4);
    const WorldContext* world = World();
    if (world && world->physicsManager) world->physicsManager->AddExplosion(x, y, z, radius, force);
}

constexpr ScriptCommand kRows[] = {
    {cmdAddExplosion, AddExplosion},
};

}  // namespace

ScriptCommandTable PhysicsCommands() {
    return kRows;
}
