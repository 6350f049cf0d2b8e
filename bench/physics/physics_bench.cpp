// Stepping boxes through the physics layer against bare Bullet on the same boxes, built in the
// order the engine's calls build them (each body enters the world, then is placed) with the same
// shapes, so both run the same simulation: their final poses must agree to the bit. Each iteration
// builds a fresh scene untimed, then times 120 steps of 1/60 s from the drop: the boxes fall,
// collide and settle. Crates: 10, 100, 1,000 unit boxes dropped in a loose grid onto a slab.
// Stack: a 10 x 10 x 30 stack of 2-unit cubes, 3,000 boxes, on a slab.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/physics/physics.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 120;
constexpr physics::V3 kGravity{0, -10, 0};

struct Box {
    physics::V3 size;
    float mass;
    physics::V3 position;
};

struct Scene {
    std::vector<Box> crates;
    Box slab;  // an animated (kinematic) box that never moves
};

Scene Crates(int count) {
    Scene scene;
    const int side = static_cast<int>(std::ceil(std::sqrt(count / 4.0)));  // about four layers
    for (int i = 0; i < count; ++i) {
        const int layer = i / (side * side), row = (i / side) % side, column = i % side;
        scene.crates.push_back(
            {{1, 1, 1},
             1 + static_cast<float>(i % 3),
             {column * 1.3f + (layer % 2) * 0.4f, 1.2f + layer * 1.3f, row * 1.3f + (layer % 2) * 0.3f}});
    }
    const float extent = side * 1.3f + 10;
    scene.slab = {{extent, 1, extent}, 0, {side * 0.65f, 0, side * 0.65f}};
    return scene;
}

Scene Stack() {
    Scene scene;
    for (int y = 0; y < 30; ++y)
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < 10; ++x)
                scene.crates.push_back({{2, 2, 2}, 1, {x * 2.0f, 1.5f + y * 2.0f, z * 2.0f}});
    scene.slab = {{60, 1, 60}, 0, {9, 0, 9}};
    return scene;
}

// ---- through the layer, with the calls the engine makes ------------------------------------------
struct LayerWorld {
    std::unique_ptr<physics::Simulator> simulator;
    std::vector<physics::RigidBody*> crates;

    explicit LayerWorld(const Scene& scene) {
        physics::SimulatorSizeInfo size;
        size.rigidBodiesCount = static_cast<int>(scene.crates.size());
        size.animatedBodiesCount = 1;
        size.geometriesCount = size.rigidBodiesCount + 1;
        simulator = physics::Simulator::CreateSimulator(size, kGravity);
        for (const Box& box : scene.crates) {
            physics::RigidBody* body = simulator->CreateRigidBody();
            body->AddGeometry()->SetBoxSize(box.size.x, box.size.y, box.size.z);
            body->UpdateBoundingInfo();
            body->SetInertiaTensor(physics::BoxInertiaTensor(box.size.x, box.size.y, box.size.z, box.mass));
            body->SetMass(box.mass);
            body->SetPos(box.position);
            crates.push_back(body);
        }
        physics::AnimatedBody* slab = simulator->CreateAnimatedBody();
        slab->AddGeometry()->SetBoxSize(scene.slab.size.x, scene.slab.size.y, scene.slab.size.z);
        slab->UpdateBoundingInfo();
        slab->SetPos(scene.slab.position);
    }
    void Step() { simulator->Advance(kStep, 1); }
    btTransform Pose(size_t i) const {
        const physics::T3 t = crates[i]->GetTransform();
        const physics::M3& r = t.rot;
        return btTransform(
            btMatrix3x3(r.M[0].x, r.M[1].x, r.M[2].x, r.M[0].y, r.M[1].y, r.M[2].y, r.M[0].z, r.M[1].z, r.M[2].z),
            btVector3(t.pos.x, t.pos.y, t.pos.z));
    }
};

// ---- bare Bullet -----------------------------------------------------------------------------------
struct BulletWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btDefaultMotionState> slabMotion;

    explicit BulletWorld(const Scene& scene) {
        dynamics.setGravity(btVector3(kGravity.x, kGravity.y, kGravity.z));
        for (const Box& box : scene.crates) {
            auto& shape = shapes.emplace_back(std::make_unique<btBoxShape>(Half(box.size)));
            btVector3 inertia;
            shape->calculateLocalInertia(box.mass, inertia);
            auto& body =
                bodies.emplace_back(std::make_unique<btRigidBody>(box.mass, nullptr, shape.get(), inertia));
            dynamics.addRigidBody(body.get());
            body->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), At(box.position)));
            body->setInterpolationWorldTransform(body->getWorldTransform());
        }
        auto& shape = shapes.emplace_back(std::make_unique<btBoxShape>(Half(scene.slab.size)));
        slabMotion = std::make_unique<btDefaultMotionState>();
        auto& slab = bodies.emplace_back(std::make_unique<btRigidBody>(0, slabMotion.get(), shape.get()));
        slab->setCollisionFlags((slab->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        slab->setActivationState(ISLAND_SLEEPING);
        dynamics.addRigidBody(slab.get());
        const btTransform at(btMatrix3x3::getIdentity(), At(scene.slab.position));
        slabMotion->setWorldTransform(at);
        slab->setWorldTransform(at);
        slab->setInterpolationWorldTransform(at);
    }
    ~BulletWorld() {
        for (auto& body : bodies) dynamics.removeRigidBody(body.get());
    }
    static btVector3 Half(const physics::V3& size) { return btVector3(size.x, size.y, size.z) / 2; }
    static btVector3 At(const physics::V3& p) { return btVector3(p.x, p.y, p.z); }
    void Step() { dynamics.stepSimulation(kStep, 0); }
    btTransform Pose(size_t i) const { return bodies[i]->getWorldTransform(); }
};

bool SamePose(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r)
        if (!(a.getBasis()[r] == b.getBasis()[r])) return false;
    return a.getOrigin() == b.getOrigin();
}

// Both sides once, side by side: their motion must be the same, or the timings compare different work.
void CheckSameMotion(const Scene& scene) {
    LayerWorld layer(scene);
    BulletWorld bullet(scene);
    for (int i = 0; i < kSteps; ++i) {
        layer.Step();
        bullet.Step();
    }
    for (size_t i = 0; i < scene.crates.size(); ++i)
        if (!SamePose(layer.Pose(i), bullet.Pose(i))) throw std::runtime_error("layer and Bullet moved apart");
}

template <typename World>
void StepScene(benchmark::State& state, const Scene& scene) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(scene);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world->Step();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

const Scene& CratesOf(int count) {
    static const Scene scenes[] = {Crates(10), Crates(100), Crates(1000)};
    return scenes[count == 10 ? 0 : count == 100 ? 1 : 2];
}

void BM_LayerCrates(benchmark::State& state) {
    StepScene<LayerWorld>(state, CratesOf(static_cast<int>(state.range(0))));
}
void BM_BulletCrates(benchmark::State& state) {
    StepScene<BulletWorld>(state, CratesOf(static_cast<int>(state.range(0))));
}
void BM_LayerStack3000(benchmark::State& state) {
    static const Scene scene = Stack();
    StepScene<LayerWorld>(state, scene);
}
void BM_BulletStack3000(benchmark::State& state) {
    static const Scene scene = Stack();
    StepScene<BulletWorld>(state, scene);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_LayerCrates)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min);
BENCHMARK(BM_BulletCrates)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min);
BENCHMARK(BM_LayerStack3000)->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_BulletStack3000)->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv) {
    for (int count : {10, 100, 1000}) CheckSameMotion(CratesOf(count));
    CheckSameMotion(Stack());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
