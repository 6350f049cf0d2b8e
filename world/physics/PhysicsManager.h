// The level's movable objects: boxes that fall under the level's gravity and are pushed by the
// player, projectiles, scripts and explosions, simulated by platform/physics. Each physical object
// of the physics file is a rigid box sized by its model; each "BODY#" is a fixed (animated) box;
// one more animated box follows the player, so the objects collide with the player. Each game
// frame moves the player's box, applies the live explosions, steps the simulation over the
// frame's time (Step) and copies every body's transform into its object's world matrix.
//
// Level-owned. Without a simulator (no physics file, a file that could not be opened, a load
// stopped midway) every per-frame call, push, hit and draw touches only the objects that have a
// body, which GetCount counts, and AddExplosion refuses.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/physics/physics.h"
#include "world/physics/PhysicalObject.h"
#include "world/physics/PhysicsFrame.h"

class Frustum;
class ModelLoader;
class ParticleSystemManager;
class RenderResources;
class SoundManager;
class WorldContext;
struct PhysicsFileRecords;

constexpr int kExplosionRecords = 100;
constexpr float kExplosionSeconds = 1.0f;  // an explosion pushes on every frame of its first second
constexpr float kLongestPhysicsStep = 0.022222223f;  // 1/45 s
constexpr float kShortestPhysicsStep = 0.001f;
constexpr int kMostPhysicsStepsPerFrame = 45;

struct ExplosionRecord {
    gfx::Vector3 centre;
    float radius;
    float force;  // speed added per frame to an object in reach
    float age;    // seconds
    bool live;
};

// The length of the last simulation step. It outlives the levels (the owner keeps it), so a new
// level's first step still follows the last one of the level before.
struct PhysicsStepClock {
    float previousStep = 0.0f;  // 0: no step taken yet
};

class PhysicsManager {
public:
    // models: the level's model array; clock: the engine's; particles and sounds (either may be
    // null) play where a projectile hits an object.
    PhysicsManager(ModelLoader& models, PhysicsStepClock& clock, ParticleSystemManager* particles,
                   SoundManager* sounds);
    ~PhysicsManager();
    PhysicsManager(const PhysicsManager&) = delete;
    PhysicsManager& operator=(const PhysicsManager&) = delete;

    // data/ + name: the simulator with the level's gravity, the objects, the fixed boxes and the
    // player's box at the player's place. False when the file cannot be opened or the simulator
    // cannot be made; a model that cannot be loaded logs it, posts the quit message and gives false.
    // A simulator of an earlier load is cleared first. A level load stopped meanwhile
    // (EngineLevelLoadStopped) gives false, and no object of the file stays.
    bool LoadObjects(const char* name, const PhysicsFrame& level);
    // The simulator and explosion records, sized to objectCount rigid and boxCount + 1 animated
    // bodies, all pairs of them.
    bool CreateSimulator(int objectCount, int boxCount, const gfx::Vector3& gravity);
    // No simulator, objects or explosions; the counts 0.
    bool Clear();

    // Each game frame, in this order:
    void UpdatePlayerBody(const PhysicsFrame& frame);
    // Ages the live explosions by the averaged frame time and pushes the objects in reach of the
    // young ones away from their centre (straight up from an object's own centre).
    bool ApplyExplosions(float averageTick);
    // The step is the real frame time, limited to 1.2 x and 0.8 x the previous step and to 1/45 s
    // but never below 1 ms. An averaged frame time no longer than the step advances one whole
    // step; a longer one advances in the fewest equal parts of the frame that are no longer than
    // the step, and one that would need more than 45 takes 45 whole steps, cut short. Then the
    // transforms go to the objects. A zero first frame advances nothing. Returns the number of
    // simulation steps.
    int Step(float realTick, float averageTick);

    // False when all 100 records are live or there is no simulator.
    bool AddExplosion(float x, float y, float z, float radius, float force);
    // Adds velocity to object i's body; false for an index without one.
    bool PushObject(int i, const gfx::Vector3& velocity);
    // The first object (index order) whose box holds the sphere; -1 when none does.
    int FirstObjectHolding(const gfx::Vector3& centre, float radius) const;
    // Pushes that object by velocity; false when no box holds the sphere.
    bool PushFirstObjectHolding(const gfx::Vector3& centre, float radius, const gfx::Vector3& velocity);
    // The first object (index order) whose box holds the sphere (p, r) is pushed by v, and its hit
    // particle and hit sound start at p, the sound heard from listener up to hearingDistance.
    // False when no box holds the sphere.
    bool HitByProjectile(const gfx::Vector3& p, const gfx::Vector3& v, float r, const gfx::Vector3& listener,
                         float hearingDistance);

    // Draws the objects within the effect pass the caller has begun: pass 0 every object into the
    // shadow maps with the shadow-map effect; pass 1 those whose box meets the frustum, with the
    // object-mapping effect and their materials' textures from the level's array.
    void Render(int pass, const Frustum& frustum, RenderResources& resources, const WorldContext& level);

    int GetCount() const { return static_cast<int>(objects.size()); }
    // Null outside 0 .. GetCount() - 1.
    const PhysicalObject* GetObject(int i) const;
    bool HasSimulator() const { return simulator != nullptr; }
    const physics::SimulatorSizeInfo& GetSizeInfo() const { return sizeInfo; }
    // The animated body that is the player's box: the number of fixed boxes.
    int GetPlayerBody() const { return playerBody; }
    const ExplosionRecord& GetExplosion(int i) const { return explosions[static_cast<size_t>(i)]; }

private:
    bool BuildObjects(const PhysicsFileRecords& records, const char* name);
    void BuildBoxes(const PhysicsFileRecords& records, const PhysicsFrame& level);
    void CarryTransforms();

    ModelLoader& models;
    PhysicsStepClock& clock;
    ParticleSystemManager* particles;
    SoundManager* sounds;

    std::unique_ptr<physics::Simulator> simulator;
    physics::SimulatorSizeInfo sizeInfo;
    std::vector<PhysicalObject> objects;     // only objects with a body
    std::vector<physics::AnimatedBody*> boxes;  // the file's boxes, then the player's
    std::array<ExplosionRecord, kExplosionRecords> explosions{};
    int playerBody = 0;
};
