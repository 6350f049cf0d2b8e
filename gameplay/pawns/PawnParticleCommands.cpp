// Each command reads its arguments first. A system index of -1 (an effect that never started) reads
// nothing more and stores nothing; another index that names no live system, a bone outside the
// model's palette, or a missing pawn or model gives false (the starts give -1).
#include "gameplay/pawns/PawnParticleCommands.h"

#include <utility>

#include "gameplay/GameContext.h"
#include "gameplay/pawns/Pawn.h"
#include "world/WorldContext.h"
#include "world/animation/AnimatedMesh.h"
#include "world/particles/ParticleSystemManager.h"

namespace {

ParticleSystemManager* Particles() {
    const WorldContext* world = World();
    return world ? world->particleSystemManager : nullptr;
}

AnimatedMesh* CurrentModel(const ScriptCommandCall& call) {
    const Pawn* pawn = Game().GetPawn(call.currentPawn);
    return pawn ? pawn->GetModel() : nullptr;
}

int SpawnAt(const gfx::Vector3& at, const char* name) {
    ParticleSystemManager* particles = Particles();
    return particles ? particles->SpawnByName(at.x, at.y, at.z, name) : -1;
}

bool MoveTo(const gfx::Vector3& at, int system) {
    ParticleSystemManager* particles = Particles();
    return particles && particles->SetPosition(at.x, at.y, at.z, system);
}

bool InPalette(const AnimatedMesh& model, int bone) { return bone >= 0 && bone < model.GetMaxBones(); }

// Once per hit: the hit bone is used up. A hit that fell into a mesh volume rather than a bone
// (a model without bones) starts the effect where the shot struck.
void BoneParticle(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    const bool named = call.Text(0, name, sizeof name);
    Pawn* pawn = Game().GetPawn(call.currentPawn);
    if (!pawn || pawn->lastHit.bone == -1) return;
    const int bone = std::exchange(pawn->lastHit.bone, -1);
    const AnimatedMesh* model = pawn->GetModel();
    if (!named || !model) {
        call.result = -1;
        return;
    }
    call.result = SpawnAt(InPalette(*model, bone) ? model->GetBonePosition(bone) : pawn->lastHit.point, name);
}

void PosParticleBone(ScriptCommandCall& call) {
    const int system = call.Int(0);
    if (system == -1) return;
    char frame[kTextArgumentSize];
    const bool named = call.Text(1, frame, sizeof frame);
    const AnimatedMesh* model = CurrentModel(call);
    call.result = named && model && MoveTo(model->GetFramePosition(frame), system);
}

void AddParticleBone(ScriptCommandCall& call) {
    char name[kTextArgumentSize], frame[kTextArgumentSize];
    const bool named = call.Text(0, name, sizeof name);
    const bool framed = call.Text(1, frame, sizeof frame);
    const AnimatedMesh* model = CurrentModel(call);
    call.result = named && framed && model ? SpawnAt(model->GetFramePosition(frame), name) : -1;
}

void PosParticleBoneNum(ScriptCommandCall& call) {
    const int system = call.Int(0);
    if (system == -1) return;
    const int bone = call.Int(1);
    const AnimatedMesh* model = CurrentModel(call);
    call.result = model && InPalette(*model, bone) && MoveTo(model->GetBonePosition(bone), system);
}

constexpr ScriptCommand kRows[] = {
    {cmdBoneParticle, BoneParticle},
    {cmdPosParticleBone, PosParticleBone},
    {cmdAddParticleBone, AddParticleBone},
    {cmdPosParticleBoneNum, PosParticleBoneNum},
};

}  // namespace

ScriptCommandTable PawnParticleCommands() { return kRows; }
