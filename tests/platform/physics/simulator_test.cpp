// The simulator as a whole: the same calls give the same motion, its bounds, the terrain mesh and
// the values it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scene.h"

namespace {

using namespace physics_test;

// Crates dropped in a loose pile on a slab, one of them pushed, an animated box walking into them.
struct Pile {
    // Each Pile owns the simulator that NewSimulator returns, so two Piles step separate
    // simulators. The determinism test relies on this.
    std::unique_ptr<physics::Simulator> simulator = NewSimulator();
    std::vector<physics::RigidBody*> crates;
    physics::AnimatedBody* walker = nullptr;

    Pile() {
        AddSlab(*simulator, {30, 1, 30}, {0, 0, 0});
        // Crates differ in height, mass and starting point. For example, crate 7 gets height 0.8 +
        // 0.05·2 = 0.9, mass 1 + 1 = 2 and position {2.1, 8.3, 0.6}. Starting heights climb 0.9
        // per crate, so the pile lands one crate after another.
        for (int i = 0; i < 40; ++i)
            crates.push_back(AddCrate(*simulator, {1, 0.8f + 0.05f * static_cast<float>(i % 5), 1},
                                      1.0f + static_cast<float>(i % 3),
                                      {static_cast<float>(i % 4) * 0.7f, 2.0f + static_cast<float>(i) * 0.9f,
                                       static_cast<float>(i % 3) * 0.6f}));
        // The slab AddSlab returns is kept as an animated body. Frame drives it only by setting
        // its position, never by force or velocity.
        walker = AddSlab(*simulator, {1, 1, 1}, {-6, 1, 0.5f});
    }

    // The frame number is the only input, so two Piles fed the same frames receive identical
    // calls. The walker moves 0.05 along x each frame: x = -6 at frame 0 and -1 at frame 100.
    // Crate 3 is pushed once, at frame 100. Then one step of kFrame is taken.
    void Frame(int frame) {
        if (frame == 100) crates[3]->SetVelocity({4, 2, -1});
        walker->SetPos({-6 + 0.05f * static_cast<float>(frame), 1, 0.5f});
        simulator->Advance(kFrame, 1);
    }
};

// Compares raw bytes, so the transforms must be bit-identical, not merely close. Under this rule a
// NaN equals itself, while +0 and -0 differ.
bool SameBits(const physics::T3& a, const physics::T3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PhysicsSimulator, FreshSimulatorsFedTheSameCallsAgreeExactly) {
    Pile first;
    Pile second;
    // Stepped in turns, so state shared between simulators would show.
    for (int frame = 0; frame < 400; ++frame) {
        // The two Piles are stepped alternately, one frame each, all 400 frames.
        first.Frame(frame);
        second.Frame(frame);
    }
    bool moved = false;
    for (size_t i = 0; i < first.crates.size(); ++i) {
        const physics::T3 a = first.crates[i]->GetTransform();
        EXPECT_TRUE(SameBits(a, second.crates[i]->GetTransform())) << "crate " << i;
        // A crate counts as moved once the y of its second rotation row is more than 0.001 from 1,
        // that is, once it has tilted. Without this, equal transforms could come from a pile that
        // never stirred.
        moved = moved || std::fabs(a.rot.M[1].y - 1) > 1e-3f;
    }
    EXPECT_TRUE(moved) << "the pile was lively enough to tell";
}

TEST(PhysicsSimulator, SizeRecordBoundsBodiesAndGeometries) {
    physics::SimulatorSizeInfo size;
    // The counts are hard limits. A third rigid body or a second animated body is refused with
    // null rather than growing the pool.
    size.rigidBodiesCount = 2;
    size.animatedBodiesCount = 1;
    size.geometriesCount = 2;
    auto simulator = physics::Simulator::CreateSimulator(size, kGravity);
    ASSERT_NE(simulator, nullptr);
    physics::RigidBody* a = simulator->CreateRigidBody();
    physics::RigidBody* b = simulator->CreateRigidBody();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(simulator->CreateRigidBody(), nullptr);
    ASSERT_NE(simulator->CreateAnimatedBody(), nullptr);
    EXPECT_EQ(simulator->CreateAnimatedBody(), nullptr);
    EXPECT_NE(a->AddGeometry(), nullptr);
    EXPECT_EQ(a->AddGeometry(), nullptr) << "one geometry a body";
    // b still gets a geometry, so geometriesCount's second slot was free after a's second geometry
    // was refused.
    EXPECT_NE(b->AddGeometry(), nullptr);

    physics::SimulatorSizeInfo none;
    // A rigid-body count of zero still gives a working simulator. It creates no rigid body but
    // steps successfully.
    none.rigidBodiesCount = 0;
    auto empty = physics::Simulator::CreateSimulator(none, kGravity);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->CreateRigidBody(), nullptr);
    EXPECT_TRUE(empty->Advance(kFrame, 1));
}

TEST(PhysicsSimulator, RefusedValuesChangeNothing) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    auto simulator = NewSimulator();
    physics::RigidBody* crate = AddCrate(*simulator, {1, 1, 1}, 1, {1, 2, 3});
    ASSERT_TRUE(simulator->Advance(kFrame, 1));
    // Transform and velocity are read after one real step. Each refused call below can then be
    // checked to have changed neither.
    const physics::T3 before = crate->GetTransform();
    const physics::V3 velocity = crate->GetVelocity();

    EXPECT_FALSE(crate->SetPos({nan, 0, 0}));
    EXPECT_FALSE(crate->SetPos({0, inf, 0}));
    EXPECT_FALSE(crate->SetVelocity({0, 0, -inf}));
    EXPECT_FALSE(crate->SetMass(nan));
    // Two inertia tensors are refused: a box tensor with one diagonal entry forced to -1, and one
    // built with an infinite last argument.
    physics::M3 negative = physics::BoxInertiaTensor(1, 1, 1, 1);
    negative.M[1].y = -1;
    EXPECT_FALSE(crate->SetInertiaTensor(negative));
    EXPECT_FALSE(crate->SetInertiaTensor(physics::BoxInertiaTensor(1, 1, 1, inf)));
    // A NaN step, a negative step and a step count of zero are refused. A step of zero time is
    // accepted and moves nothing.
    EXPECT_FALSE(simulator->Advance(nan, 1));
    EXPECT_FALSE(simulator->Advance(-kFrame, 1));
    EXPECT_FALSE(simulator->Advance(kFrame, 0));
    EXPECT_TRUE(simulator->Advance(0, 1)) << "zero time is no time";
    EXPECT_TRUE(SameBits(before, crate->GetTransform()));
    // Only the y component of velocity is compared with the value read before the refused calls.
    EXPECT_EQ(crate->GetVelocity().y, velocity.y);

    // A default Geometry's box has x size 1. Each size with a zero, negative, NaN or infinite side
    // is refused and leaves that x unchanged.
    physics::Geometry geometry;
    for (const V3& size : {V3{0, 1, 1}, V3{1, -1, 1}, V3{1, 1, nan}, V3{inf, 1, 1}})
        EXPECT_FALSE(geometry.SetBoxSize(size.x, size.y, size.z));
    EXPECT_EQ(geometry.GetBoxSize().x, 1);

    // Gravity containing NaN is refused even with default sizes. A negative geometry count is
    // refused even with normal gravity.
    EXPECT_EQ(physics::Simulator::CreateSimulator({}, {0, nan, 0}), nullptr);
    physics::SimulatorSizeInfo negativeCount;
    negativeCount.geometriesCount = -1;
    EXPECT_EQ(physics::Simulator::CreateSimulator(negativeCount, kGravity), nullptr);
}

// A 64 x 64 grid of vertices over a gentle slope, two triangles a cell.
struct Terrain {
    // The vertices are spaced 2 apart, so they span 0 to 126 in x and z. Every vertex lies on the
    // plane Height, so every flat triangle does too. Height therefore gives the exact ground
    // height anywhere inside, e.g. Height(30, 30) = 3 - 1.5 = 1.5.
    static constexpr int kSide = 64;
    static constexpr float kSpacing = 2;
    static float Height(float x, float z) { return 0.1f * x - 0.05f * z; }

    std::vector<physics::V3> vertices;
    std::vector<physics::Triangle> triangles;

    Terrain() {
        // Vertices go row by row, so the vertex at (x, z) has index z * kSide + x.
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                const float px = static_cast<float>(x) * kSpacing, pz = static_cast<float>(z) * kSpacing;
                vertices.push_back({px, Height(px, pz), pz});
            }
        // Each cell with corner index i gives two triangles sharing the diagonal from i to i +
        // kSide + 1. That makes 63 × 63 × 2 = 7938 triangles.
        for (int z = 0; z + 1 < kSide; ++z)
            for (int x = 0; x + 1 < kSide; ++x) {
                const int i = z * kSide + x;
                triangles.push_back({{i, i + kSide, i + kSide + 1}});
                triangles.push_back({{i, i + kSide + 1, i + 1}});
            }
    }
    // The mesh holds pointers into this Terrain's vectors, so the Terrain must stay alive and
    // unchanged while the mesh is read.
    physics::TriangleMesh Mesh() const {
        return {vertices.data(), static_cast<int>(vertices.size()), triangles.data(),
                static_cast<int>(triangles.size())};
    }
};

TEST(PhysicsSimulator, CrateRestsOnTheTerrainMesh) {
    const Terrain terrain;
    auto simulator = NewSimulator();
    ASSERT_TRUE(simulator->SetTerrainMesh(terrain.Mesh()));
    // Heavy friction is not set, so on the slope a crate may slide: hold it to the ground's height.
    physics::RigidBody* crate = AddCrate(*simulator, {1, 1, 1}, 1, {60, 15, 60});
    RunFrames(*simulator, 120);
    const V3 p = Position(*crate);
    const physics::T3 t = crate->GetTransform();
    // The crate's lowest corner touches the ground beneath it.
    float lowest = INFINITY;
    // Each bit of corner picks ±0.5 along one local axis of the 1 × 1 × 1 crate. The corner is the
    // centre plus those offsets along the rotation rows. Its clearance is its y minus the ground
    // height at its x and z.
    for (int corner = 0; corner < 8; ++corner) {
        const float sx = corner & 1 ? 0.5f : -0.5f, sy = corner & 2 ? 0.5f : -0.5f, sz = corner & 4 ? 0.5f : -0.5f;
        const V3 c{p.x + sx * t.rot.M[0].x + sy * t.rot.M[1].x + sz * t.rot.M[2].x,
                   p.y + sx * t.rot.M[0].y + sy * t.rot.M[1].y + sz * t.rot.M[2].y,
                   p.z + sx * t.rot.M[0].z + sy * t.rot.M[1].z + sz * t.rot.M[2].z};
        lowest = std::min(lowest, c.y - Terrain::Height(c.x, c.z));
    }
    EXPECT_NEAR(lowest, 0, 0.05f);
    EXPECT_GT(p.y, Terrain::Height(p.x, p.z));
}

TEST(PhysicsSimulator, BadTerrainMeshIsRefusedAndTheOldOneKept) {
    const Terrain terrain;
    auto simulator = NewSimulator();
    ASSERT_TRUE(simulator->SetTerrainMesh(terrain.Mesh()));

    physics::TriangleMesh outside = terrain.Mesh();
    std::vector<physics::Triangle> badTriangles = terrain.triangles;
    // An index equal to vertexCount points one past the last vertex.
    badTriangles[7].indices[2] = outside.vertexCount;
    outside.triangles = badTriangles.data();
    std::vector<physics::V3> badVertices = terrain.vertices;
    badVertices[5].y = std::nanf("");
    physics::TriangleMesh notFinite = terrain.Mesh();
    notFinite.vertices = badVertices.data();
    // The four bad meshes are: a triangle index out of range, a vertex that isn't finite, a
    // negative triangle count and a null triangle array.
    physics::TriangleMesh negative = terrain.Mesh();
    negative.triangleCount = -2;
    physics::TriangleMesh missing = terrain.Mesh();
    missing.triangles = nullptr;
    for (const physics::TriangleMesh& bad : {outside, notFinite, negative, missing})
        EXPECT_FALSE(simulator->SetTerrainMesh(bad));

    physics::RigidBody* crate = AddCrate(*simulator, {1, 1, 1}, 1, {30, 10, 30});
    RunFrames(*simulator, 90);
    // The failed calls must have kept the first mesh, so the crate still rests above the ground
    // height of 1.5.
    EXPECT_GT(Position(*crate).y, Terrain::Height(30, 30)) << "still on the first terrain";

    // An empty mesh is accepted and removes the terrain. In the next 90 frames the crate must fall
    // below 1.5 - 5 = -3.5.
    ASSERT_TRUE(simulator->SetTerrainMesh({}));
    RunFrames(*simulator, 90);
    EXPECT_LT(Position(*crate).y, Terrain::Height(30, 30) - 5) << "no terrain: it falls";
}

}  // namespace
