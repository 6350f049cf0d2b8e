#include "world/particles/ParticleCommands.h"

#include "world/WorldContext.h"
#include "world/particles/ParticleSystemManager.h"

namespace {

ParticleSystemManager* Particles() {
    const WorldContext* world = World();
    return world ? world->particleSystemManager : nullptr;
}

// The started system's index; -1 for a name that is no effect, or when no system is free.
void ParticleEffect(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    int live = -1;
    ParticleSystemManager* particles = Particles();
    if (call.Text(0, name, sizeof name) && particles) {
        live = particles->SpawnByName(call.Float(1), call.Float(2), call.Float(3), name);
    }
    call.result = live;
}

// System -1 reads nothing more and stores nothing: scripts pass it for an effect that never started.
void PositionParticle(ScriptCommandCall& call) {
    const int live = call.Int(0);
    if (live == -1) return;
    call.result = false;
    const float x = call.Float(1), y = call.Float(2), z = call.Float(3);
    if (ParticleSystemManager* particles = Particles()) call.result = particles->SetPosition(x, y, z, live);
}

constexpr ScriptCommand kRows[] = {
    {cmdParticleEffect, ParticleEffect},
    {cmdPositionParticle, PositionParticle},
};

}  // namespace

ScriptCommandTable ParticleCommands() {
    return kRows;
}
