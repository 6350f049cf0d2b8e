/*
 * Builds a physics simulator over one Bullet dynamics world. CreateSimulator checks gravity and
 * the size limits, then owns a World whose gravity is set once at construction. Rigid and animated
 * bodies are created on demand, each wrapping a BulletBody in the shared world, until that kind's
 * count from the size info is reached. Advance splits a span of time into equal solver steps and
 * adds the steps Bullet reports to the world's count, and SetTerrainMesh replaces the static
 * ground.
 */
#include <cmath>

#include "platform/physics/bullet_body.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/terrain.h"
#include "platform/physics/world.h"

namespace physics {

World::World(const V3& gravity, int geometries) : geometriesLeft(geometries) {
    dynamics.setGravity(ToBullet(gravity));
}

std::unique_ptr<Simulator> Simulator::CreateSimulator(const SimulatorSizeInfo& sizeInfo, const V3& gravity) {
    if (!IsFinite(gravity)) return nullptr;
    // Negative counts are refused here because the create methods cast them to size_t, where a
    // negative limit would become a huge one.
    if (sizeInfo.rigidBodiesCount < 0 || sizeInfo.animatedBodiesCount < 0 || sizeInfo.geometriesCount < 0)
        return nullptr;
    return std::unique_ptr<Simulator>(new Simulator(sizeInfo, gravity));
}

Simulator::Simulator(const SimulatorSizeInfo& sizeInfo, const V3& gravity)
    : sizeInfo_(sizeInfo), world_(std::make_unique<World>(gravity, sizeInfo.geometriesCount)) {}

Simulator::~Simulator() = default;

RigidBody* Simulator::CreateRigidBody() {
    // A count of 0 allows no body of this kind. The limit is checked before anything is allocated,
    // so a refused call leaves the list unchanged.
    if (rigidBodies_.size() >= static_cast<size_t>(sizeInfo_.rigidBodiesCount)) return nullptr;
    rigidBodies_.push_back(
        std::unique_ptr<RigidBody>(new RigidBody(std::make_unique<BulletBody>(*world_, BulletBody::Kind::Rigid))));
    return rigidBodies_.back().get();
}

AnimatedBody* Simulator::CreateAnimatedBody() {
    if (animatedBodies_.size() >= static_cast<size_t>(sizeInfo_.animatedBodiesCount)) return nullptr;
    animatedBodies_.push_back(std::unique_ptr<AnimatedBody>(
        new AnimatedBody(std::make_unique<BulletBody>(*world_, BulletBody::Kind::Animated))));
    return animatedBodies_.back().get();
}

bool Simulator::Advance(float sec, int step) {
    if (!std::isfinite(sec) || sec < 0 || step < 1) return false;
    // Example: sec 0.5 with step 5 gives five solver steps of 0.1 seconds each; sec 0 gives steps
    // of length 0.
    const float each = sec / static_cast<float>(step);
    for (int i = 0; i < step; ++i)
        // No fixed step given, so Bullet takes exactly one solver step of this length (none for 0).
        world_->steps += world_->dynamics.stepSimulation(each, 0);
    return true;
}

bool Simulator::SetTerrainMesh(const TriangleMesh& mesh) {
    if (!Terrain::IsValid(mesh)) return false;
    // The old terrain leaves the world before the new one is added. A valid mesh with no triangles
    // just clears the ground.
    terrain_.reset();
    if (mesh.triangleCount > 0) terrain_ = std::make_unique<Terrain>(*world_, mesh);
    return true;
}

}  // namespace physics
