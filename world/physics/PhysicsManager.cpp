/*
 * Owns the level's rigid-body simulation. LoadObjects reads the physics file and sizes a simulator
 * for its records plus one player box. It then builds a rigid body for each loadable object and an
 * animated body for each fixed box and for the player, and copies the starting transforms. Each
 * frame the caller moves the player's box, applies explosions and calls Step, which advances in
 * equal sub-steps and copies each body's transform back into its object's world matrix and culling
 * volume. Explosions live in a fixed array of records that are reused once their time runs out.
 */
#include "world/physics/PhysicsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/audio/SoundManager.h"
#include "engine/core/FaultCount.h"
#include "engine/core/Services.h"
#include "platform/os/os.h"
#include "world/models/SphereTests.h"
#include "world/particles/ParticleSystemManager.h"
#include "world/physics/PhysicsFile.h"

namespace {

physics::V3 ToPhysics(const gfx::Vector3& v) {
    return {v.x, v.y, v.z};
}

gfx::Vector3 FromPhysics(const physics::V3& v) {
    return gfx::Vector3(v.x, v.y, v.z);
}

// Rows 1-3: where the body's axes point; row 4: its position.
gfx::Matrix WorldMatrix(const physics::T3& transform) {
    // rot.M holds three row vectors; each fills the first three columns of a matrix row, with w 0
    // for the axes and 1 for the position row.
    const physics::V3* rows = transform.rot.M;
    return gfx::Matrix(rows[0].x, rows[0].y, rows[0].z, 0.0f, rows[1].x, rows[1].y, rows[1].z, 0.0f, rows[2].x,
                       rows[2].y, rows[2].z, 0.0f, transform.pos.x, transform.pos.y, transform.pos.z, 1.0f);
}

float FiniteOrZero(float seconds) {
    // NaN, infinities, zero and negative times all become 0; e.g. -0.01 gives 0 and 0.016 stays
    // 0.016.
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

}  // namespace

PhysicsManager::PhysicsManager(ModelLoader& modelLoader, PhysicsStepClock& stepClock,
                               ParticleSystemManager* particleSystems, SoundManager* soundManager)
    : models(modelLoader), clock(stepClock), particles(particleSystems), sounds(soundManager) {}

PhysicsManager::~PhysicsManager() {
    Clear();
}

bool PhysicsManager::Clear() {
    objects.clear();  // their bodies belong to the simulator
    boxes.clear();
    simulator.reset();
    explosions = {};
    sizeInfo = {};
    playerBody = 0;
    return true;
}

bool PhysicsManager::CreateSimulator(int objectCount, int boxCount, const gfx::Vector3& gravity) {
    explosions = {};
    sizeInfo = {};
    sizeInfo.rigidBodiesCount = objectCount;
    sizeInfo.animatedBodiesCount = boxCount + 1;
    const long long bodies = static_cast<long long>(objectCount) + boxCount + 1;
    sizeInfo.geometriesCount = static_cast<int>(bodies);
    // The pair count is worked in 64 bits and capped at INT_MAX; e.g. 10 objects and 5 boxes give
    // 16 bodies and 16*15/2 = 120 pairs.
    sizeInfo.overlappedPairsCount = static_cast<int>(std::min<long long>(bodies * (bodies - 1) / 2, INT_MAX));
    sizeInfo.rigidParticleCount = 0;
    sizeInfo.constraintsCount = 0;
    sizeInfo.terrainNodesStartCount = 0;
    simulator = physics::Simulator::CreateSimulator(sizeInfo, ToPhysics(gravity));
    return simulator != nullptr;
}

bool PhysicsManager::LoadObjects(const char* name, const PhysicsFrame& level) {
    EngineServices* services = Services();
    const char* path = services ? services->ContentPath(folder::kData, name) : nullptr;
    PhysicsFileRecords records;
    if (!path || !ReadPhysicsFile(path, name, records)) return false;
    // Cleared only after the new file has been read, so an unreadable file leaves the earlier
    // simulator and objects in place.
    if (simulator) Clear();
    if (!CreateSimulator(static_cast<int>(records.objects.size()), static_cast<int>(records.boxes.size()),
                         level.gravity))
        return false;
    if (!BuildObjects(records, name)) return false;
    // A stop during BuildObjects breaks out with only some objects built, so everything is cleared
    // here to leave none of this file.
    if (EngineLevelLoadStopped()) {
        Clear();
        return false;
    }
    BuildBoxes(records, level);
    CarryTransforms();  // the objects stand at their places before the first step
    return true;
}

bool PhysicsManager::BuildObjects(const PhysicsFileRecords& records, const char* name) {
    objects.reserve(records.objects.size());
    FaultCount raised;
    for (const PhysicsObjectRecord& record : records.objects) {
        if (EngineLevelLoadStopped()) break;
        PhysicalObject object;
        object.hitParticle = ParticleIndexOf(record.hitParticle);
        object.hitSound = SoundIndexOf(record.hitSound);
        if (!object.LoadModel(record.model, models)) {
            if (EngineLevelLoadStopped()) break;
            LogEngineError("Failed to Load Physical Object.", record.model);
            os::PostQuitMessage(0);
            return false;
        }
        // The model's box can be degenerate; e.g. a flat model with height 0 is raised to 0.1,
        // matching the file's rule for boxes.
        const gfx::Vector3 size(UsableBoxSide(object.boxSize.x), UsableBoxSide(object.boxSize.y),
                                UsableBoxSide(object.boxSize.z));
        if (size != object.boxSize && raised.Add()) LogEngineError("Physical Object Box Raised:", record.model);
        object.boxSize = size;
        object.mass = record.mass;
        physics::RigidBody* body = simulator->CreateRigidBody();
        physics::Geometry* geometry = body ? body->AddGeometry() : nullptr;
        // An object without a body or geometry is dropped, so object indices count only objects
        // with a body and can differ from their places in the file.
        if (!geometry) {
            LogEngineError("Physical Object Has No Body:", record.model);
            continue;
        }
        geometry->SetBoxSize(size.x, size.y, size.z);
        body->UpdateBoundingInfo();
        body->SetInertiaTensor(physics::BoxInertiaTensor(size.x, size.y, size.z, record.mass));
        body->SetMass(record.mass);
        body->SetPos(ToPhysics(record.position));  // the yaw is not applied: every body starts unrotated
        object.body = body;
        objects.push_back(object);
    }
    raised.Log("Physical Object Boxes Raised:", name);
    return true;
}

void PhysicsManager::BuildBoxes(const PhysicsFileRecords& records, const PhysicsFrame& level) {
    auto addBox = [this](const gfx::Vector3& position, const gfx::Vector3& size) {
        physics::AnimatedBody* body = simulator->CreateAnimatedBody();
        physics::Geometry* geometry = body ? body->AddGeometry() : nullptr;
        if (!geometry) return;
        geometry->SetBoxSize(size.x, size.y, size.z);
        body->UpdateBoundingInfo();
        body->SetPos(ToPhysics(position));
        boxes.push_back(body);
    };
    for (const PhysicsBoxRecord& box : records.boxes) addBox(box.position, box.size);
    // Set before the player box is added, so it equals the number of fixed boxes. If that add
    // fails, playerBody equals boxes.size() and UpdatePlayerBody skips it.
    playerBody = static_cast<int>(boxes.size());
    // The player's box is a cube whose side is the player radius, raised to at least
    // kMinPhysicsBoxSide.
    const float side = UsableBoxSide(level.playerRadius);
    addBox(level.playerPosition, gfx::Vector3(side, side, side));
}

void PhysicsManager::UpdatePlayerBody(const PhysicsFrame& frame) {
    if (playerBody < static_cast<int>(boxes.size()))
        boxes[static_cast<size_t>(playerBody)]->SetPos(ToPhysics(frame.playerPosition));
}

bool PhysicsManager::ApplyExplosions(float averageTick) {
    for (ExplosionRecord& explosion : explosions) {
        if (!explosion.live) continue;
        explosion.age += averageTick;
        // Written as not <= so a NaN age also retires the record. An explosion added this frame is
        // aged before its first push; e.g. a tick of 0.016 gives an age of 0.016.
        if (!(explosion.age <= kExplosionSeconds)) {
            explosion.live = false;
            continue;
        }
        for (int i = 0; i < GetCount(); ++i) {
            const PhysicalObject& object = objects[static_cast<size_t>(i)];
            const BoundingVolume& volume = object.volume;
            // The sphere test reads worldCorners and reach as CarryTransforms left them after the
            // last step.
            if (!SphereInBox(explosion.radius, explosion.centre, volume.worldCorners, object.reach)) continue;
            gfx::Vector3 away = volume.worldCentre - explosion.centre;
            gfx::Vec3Normalize(&away, &away);
            // If the normalised direction compares equal to zero, as when the centres coincide,
            // the push goes straight up so the force still applies.
            if (away == gfx::Vector3(0.0f, 0.0f, 0.0f)) away = gfx::Vector3(0.0f, 1.0f, 0.0f);
            PushObject(i, away * explosion.force);
        }
    }
    return true;
}

int PhysicsManager::Step(float realTick, float averageTick) {
    if (!simulator) return 0;
    realTick = FiniteOrZero(realTick);
    averageTick = FiniteOrZero(averageTick);
    float& previous = clock.previousStep;
    // With no earlier step and a zero frame nothing advances and previous stays 0, so the next
    // non-zero frame is not limited by an earlier step.
    if (previous == 0.0f && realTick == 0.0f) return 0;
    float step = realTick;
    // Kept within 20% of the last step; e.g. a previous step of 0.016 and a real tick of 0.05 give
    // 0.0192, which the 1/45 s cap leaves as it is.
    if (previous != 0.0f) step = std::clamp(step, 0.8f * previous, 1.2f * previous);
    step = std::clamp(step, kShortestPhysicsStep, kLongestPhysicsStep);
    // Stored in the clock that outlives the level, so the next frame, even one in a new level, is
    // limited against it.
    previous = step;

    // A longer frame in the fewest equal parts no longer than step: whole steps of that length
    // would overshoot it by up to one, running the world at up to twice the clock. Each part is
    // tested as the very value passed on, so rounding cannot carry one over the step. A frame that
    // needs more than the most steps is cut short to that many whole steps.
    int steps = 1;
    float part = step;
    if (averageTick > step) {
        while (steps < kMostPhysicsStepsPerFrame && averageTick / static_cast<float>(steps) > step) ++steps;
        if (averageTick / static_cast<float>(steps) <= step) part = averageTick / static_cast<float>(steps);
    }
    for (int i = 0; i < steps; ++i) simulator->Advance(part, 1);
    CarryTransforms();
    return steps;
}

void PhysicsManager::CarryTransforms() {
    for (PhysicalObject& object : objects) {
        // Reads every object's body; BuildObjects keeps only objects that have one.
        object.world = WorldMatrix(object.body->GetTransform());
        object.volume.Transform(object.world);
        // Culled by the box around its corners: a tipped object's two transformed box points
        // need not bound it.
        object.volume.EncloseWorldCorners();
        object.reach = BoxReach::Of(object.volume.worldCorners);
    }
}

bool PhysicsManager::AddExplosion(float x, float y, float z, float radius, float force) {
    if (!simulator) return false;
    // The first record that is not live is reused. Live records are never overwritten, so an
    // explosion added while all 100 are live is dropped.
    const auto free = std::find_if(explosions.begin(), explosions.end(),
                                   [](const ExplosionRecord& explosion) { return !explosion.live; });
    if (free == explosions.end()) return false;
    *free = {gfx::Vector3(x, y, z), radius, force, 0.0f, true};
    return true;
}

bool PhysicsManager::PushObject(int i, const gfx::Vector3& velocity) {
    if (i < 0 || i >= GetCount()) return false;
    physics::RigidBody* body = objects[static_cast<size_t>(i)].body;
    // The velocity is added to the body's current velocity, so several pushes in one frame add up;
    // the result is whatever SetVelocity returns.
    return body->SetVelocity(ToPhysics(FromPhysics(body->GetVelocity()) + velocity));
}

bool PhysicsManager::HitByProjectile(const gfx::Vector3& p, const gfx::Vector3& v, float r,
                                     const gfx::Vector3& listener, float hearingDistance) {
    const int i = FirstObjectHolding(p, r);
    if (i == -1) return false;
    const PhysicalObject& object = objects[static_cast<size_t>(i)];
    PushObject(i, v);
    // The particle and the sound start at the hit point p, not at the object's centre; each is
    // skipped when its index is -1 or its manager is null.
    if (object.hitParticle != -1 && particles) particles->Spawn(p.x, p.y, p.z, object.hitParticle);
    if (object.hitSound != -1 && sounds)
        sounds->Play3DSound(listener, object.hitSound, hearingDistance, hearingDistance, p.x, p.y, p.z);
    return true;
}

int PhysicsManager::FirstObjectHolding(const gfx::Vector3& centre, float radius) const {
    for (int i = 0; i < GetCount(); ++i) {
        const PhysicalObject& object = objects[static_cast<size_t>(i)];
        if (SphereInBox(radius, centre, object.volume.worldCorners, object.reach)) return i;
    }
    return -1;
}

bool PhysicsManager::PushFirstObjectHolding(const gfx::Vector3& centre, float radius, const gfx::Vector3& velocity) {
    const int i = FirstObjectHolding(centre, radius);
    if (i == -1) return false;
    PushObject(i, velocity);
    return true;
}

const PhysicalObject* PhysicsManager::GetObject(int i) const {
    return i >= 0 && i < GetCount() ? &objects[static_cast<size_t>(i)] : nullptr;
}
