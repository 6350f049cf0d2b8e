// Forests: where trees stand and how they turn, the refused forests, trunk hits, the box around
// the trees, and the near and far models by distance.
#include <cmath>
#include <memory>
#include <vector>

#include "support/box_probes.h"
#include "tests/world/foliage/foliage_fixture.h"
#include "world/foliage/Forest.h"

namespace {

class ForestTest : public FoliageFixture {
protected:
    std::unique_ptr<Forest> Plant(const std::vector<gfx::Vector2>& positions, float distance = 100.0f,
                                  const std::string& nearModel = "tree.x", const std::string& farModel = "far.x",
                                  bool* added = nullptr) {
        auto forest = std::make_unique<Forest>(*engine, *engine, *engine, ground);
        const bool result = forest->Add(0, Name(nearModel).c_str(), Name(farModel).c_str(), positions.data(),
                                        static_cast<int>(positions.size()), distance);
        if (added) *added = result;
        return forest;
    }
};

// Positions count in terrain samples; each tree stands on the ground at its place, turned by a yaw
// in [0, 3) radians (not a full turn).
TEST_F(ForestTest, TreesStandOnTheGroundAtTheirSpacedPlacesWithYawsBelowThree) {
    ground.spacing = 8.0f;
    std::srand(11);
    std::vector<gfx::Vector2> positions;
    for (int i = 0; i < 300; ++i) positions.emplace_back(static_cast<float>(i), static_cast<float>(2 * i));
    bool added = false;
    auto forest = Plant(positions, 100, "tree.x", "far.x", &added);
    ASSERT_TRUE(added);
    ASSERT_EQ(forest->GetTreeCount(), 300);
    float largestYaw = 0;
    for (int i = 0; i < 300; ++i) {
        const gfx::Matrix& m = *forest->GetTreeMatrix(i);
        const float x = 8.0f * static_cast<float>(i), z = 16.0f * static_cast<float>(i);
        EXPECT_EQ(m._41, x);
        EXPECT_EQ(m._43, z);
        EXPECT_FLOAT_EQ(m._42, SlopedGround::Height(0, x, z));
        const float yaw = std::atan2(m._31, m._11);
        EXPECT_GE(yaw, 0.0f);
        EXPECT_LT(yaw, 3.0f);
        EXPECT_FLOAT_EQ(m._22, 1.0f);
        largestYaw = std::max(largestYaw, yaw);
    }
    EXPECT_GT(largestYaw, 2.8f);
    EXPECT_EQ(forest->GetTreeMatrix(300), nullptr);
    EXPECT_EQ(forest->GetTreeMatrix(-1), nullptr);
}

TEST_F(ForestTest, RefusedForestsHaveNoTrees) {
    struct Case {
        int count;
        const char* nearModel;
        const char* farModel;
    };
    const gfx::Vector2 positions[2] = {{0, 0}, {1, 1}};
    for (const Case& c : {Case{-1, "tree.x", "far.x"}, Case{2, "missing.x", "far.x"}, Case{2, "tree.x", "missing.x"}}) {
        Forest forest(*engine, *engine, *engine, ground);
        EXPECT_FALSE(forest.Add(0, Name(c.nearModel).c_str(), Name(c.farModel).c_str(), positions, c.count, 50))
            << c.count << " " << c.nearModel << " " << c.farModel;
        EXPECT_EQ(forest.GetTreeCount(), 0);
        EXPECT_FALSE(forest.HitTest(gfx::Vector3(0, 0, 0), 100));
    }
}

// The trunk is a tenth of the model's width and depth and its full height: a sphere in the model's
// box but clear of the trunk is no hit.
TEST_F(ForestTest, OnlyTheTrunkBoxIsHit) {
    ground.terrainCount = 0;  // the ground stays at 0
    auto forest = Plant({{0, 0}, {100, 0}});
    struct Case {
        gfx::Vector3 centre;
        float radius;
        bool hit;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0.5f, true},   {{1.5f, 5, 0}, 1.0f, true},   {{0, 9.5f, 0}, 0.1f, true},
        {{5, 0, 0}, 1.0f, false},  {{0, 0, 6}, 2.0f, false},     {{0, 12, 0}, 1.0f, false},
        {{100, 0, 0}, 1.0f, true}, {{50, 0, 0}, 10.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forest->HitTest(c.centre, c.radius), c.hit)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z << " r " << c.radius;
}

// Turned trunks are hit exactly where their box tests say, to the edge of those tests at every
// corner and face (the quick refusal in front of them must not refuse what they hold).
TEST_F(ForestTest, TurnedTrunksAreHitExactlyWhereTheirBoxesHoldTheSphere) {
    ground.terrainCount = 0;
    std::srand(3);
    auto forest = Plant({{0, 0}, {40, 0}, {0, 40}});
    for (int i = 0; i < 3; ++i)
        for (const float radius : {0.0f, 1.0f, 4.0f})
            for (const BoxProbe& probe : ProbesAround(forest->GetTrunkVolume(i)->worldCorners, radius)) {
                bool exact = false;
                for (int t = 0; t < 3; ++t)
                    exact = exact || SphereInBox(radius, probe.centre, forest->GetTrunkVolume(t)->worldCorners);
                EXPECT_EQ(forest->HitTest(probe.centre, radius), exact)
                    << i << ": " << probe.centre.x << " " << probe.centre.y << " " << probe.centre.z << " r " << radius;
            }
}

// The box around the trees encloses every corner of every turned tree; its maxima never go below 0.
TEST_F(ForestTest, TheForestsBoxEnclosesItsTrees) {
    ground.terrainCount = 0;
    std::srand(5);
    auto forest = Plant({{-50, -30}, {-20, -60}, {-80, -20}, {-35, -45}});
    const BoundingVolume& box = forest->GetVolume();
    EXPECT_EQ(box.localMax, gfx::Vector3(0, 10, 0));
    for (int i = 0; i < 4; ++i) {
        for (const gfx::Vector3& corner : forest->GetTreeVolume(i)->worldCorners) {
            EXPECT_GE(corner.x, box.worldMin.x - 1e-3f);
            EXPECT_GE(corner.z, box.worldMin.z - 1e-3f);
            EXPECT_GE(corner.y, box.worldMin.y - 1e-3f);
            EXPECT_LE(corner.x, box.worldMax.x + 1e-3f);
            EXPECT_LE(corner.y, box.worldMax.y + 1e-3f);
        }
    }
    EXPECT_EQ(box.worldMin, box.localMin);
    EXPECT_EQ(box.localCorners[7], box.localMax);
}

// A tree nearer than the distance draws the near model (12 triangles), one at or beyond it the far
// model (2); in a shadow pass only near trees draw.
TEST_F(ForestTest, TheNearModelInsideTheDistanceTheFarModelFromIt) {
    ground.terrainCount = 0;
    auto forest = Plant({{0, 0}}, 100.0f);
    struct Case {
        float eyeZ;
        bool shadowPass;
        uint64_t primitives;
    };
    for (const Case& c : {Case{-99, false, 12}, Case{-100, false, 2}, Case{-300, false, 2}, Case{-99, true, 12},
                          Case{-100, true, 0}}) {
        const gfx::Vector3 eye(0, 0, c.eyeZ);
        const Frustum frustum = Look(eye, gfx::Vector3(0, 0, 0));
        const FoliageView view{frustum, eye, 5000.0f, c.shadowPass};
        Effect* effect = engine->GetEffect(c.shadowPass ? engine->shadowMapEffect : engine->treeEffect);
        ASSERT_NE(effect, nullptr);
        const gfx::Device::DrawCounts counts = Count([&] {
            effect->GetEffect()->SetTechnique(effect->GetTechnique());
            effect->GetEffect()->Begin(nullptr, 0);
            effect->GetEffect()->Pass(0);
            forest->Render(view);
            effect->GetEffect()->End();
        });
        EXPECT_EQ(counts.primitives, c.primitives) << c.eyeZ << (c.shadowPass ? " shadow" : "");
    }
    // Out of view: nothing.
    const gfx::Vector3 eye(0, 0, -150);
    const Frustum away = Look(eye, gfx::Vector3(0, 0, -300));
    const FoliageView view{away, eye, 5000.0f, false};
    EXPECT_EQ(Count([&] { forest->Render(view); }).draws, 0u);
}

}  // namespace
