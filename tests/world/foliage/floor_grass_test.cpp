// Floor grass: the grid a patch covers and its heights, and the layers drawn by distance.
#include <memory>

#include "tests/world/foliage/foliage_fixture.h"
#include "world/foliage/FloorGrassManager.h"

namespace {

class FloorGrassTest : public FoliageFixture {
protected:
    std::unique_ptr<FloorGrassManager> Manager(int patches) {
        auto manager = std::make_unique<FloorGrassManager>(*engine, *engine, ground);
        EXPECT_TRUE(manager->CreatePatches(patches));
        return manager;
    }
};

// A patch at (x, z) covers x - 64 .. x + 64 and z - 64 .. z + 64, a height every 16 units.
TEST_F(FloorGrassTest, APatchCoversItsSquareWithTheTerrainsHeights) {
    auto floor = Manager(1);
    ASSERT_TRUE(floor->AddPatch(0, Name("grass.bmp").c_str(), 200, 300, 90));
    const FloorGrassPatch* patch = floor->GetPatch(0);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->world._41, 136.0f);
    EXPECT_EQ(patch->world._42, 1.0f);
    EXPECT_EQ(patch->world._43, 236.0f);
    EXPECT_EQ(patch->world._11, 1.0f);
    EXPECT_EQ(patch->distance, 90.0f);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            EXPECT_FLOAT_EQ(patch->heights[r * 9 + c], SlopedGround::Height(0, 136.0f + 16 * c, 236.0f + 16 * r));
    const EffectInputs& in = engine->effectInputs;
    ASSERT_EQ(in.floorGrassPatchCount, 1);
    EXPECT_EQ(in.floorGrassPatches[0].heights, patch->heights);
}

TEST_F(FloorGrassTest, PatchesPastTheCountOrWithoutTextureAreRefused) {
    auto floor = Manager(1);
    EXPECT_FALSE(floor->AddPatch(0, Name("missing.bmp").c_str(), 0, 0, 10));
    EXPECT_TRUE(floor->AddPatch(0, Name("grass.bmp").c_str(), 0, 0, 10));
    EXPECT_FALSE(floor->AddPatch(0, Name("grass.bmp").c_str(), 0, 0, 10));
    EXPECT_EQ(floor->GetPatchCount(), 1);
    // A terrain that is not loaded gives no heights to read: the patch lies at 0.
    auto unloaded = Manager(1);
    ASSERT_TRUE(unloaded->AddPatch(3, Name("grass.bmp").c_str(), 500, 500, 10));
    for (float height : unloaded->GetPatch(0)->heights) EXPECT_EQ(height, 0.0f);
}

TEST_F(FloorGrassTest, LayersByDistance) {
    struct Case {
        float d2, distance, farPlane;
        int layers;
    };
    const Case cases[] = {
        {99.0f, 10.0f, 50.0f, 11},  {100.0f, 10.0f, 50.0f, 11},  // at the distance: still near
        {101.0f, 10.0f, 50.0f, 2},  {2500.0f, 10.0f, 50.0f, 2},  {2501.0f, 10.0f, 50.0f, 0},
        {2501.0f, 100.0f, 50.0f, 0},  // beyond the far plane whatever the distance
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloorGrassManager::LayersAt(c.d2, c.distance, c.farPlane), c.layers) << c.d2;
}

// Eleven draws of 128 triangles near the eye, two beyond the patch's distance, none beyond the far
// plane or out of view.
TEST_F(FloorGrassTest, EachLayerIsOneDrawOfTheGrid) {
    auto floor = Manager(1);
    ASSERT_TRUE(floor->AddPatch(0, Name("grass.bmp").c_str(), 0, 0, 300));
    struct Case {
        float eyeZ;
        float farPlane;
        bool lookAway;
        uint64_t draws;
    };
    for (const Case& c : {Case{-200, 1000, false, 11}, Case{-400, 1000, false, 2}, Case{-400, 350, false, 0},
                          Case{-200, 1000, true, 0}}) {
        const gfx::Vector3 eye(0, 40, c.eyeZ);
        const Frustum frustum = Look(eye, gfx::Vector3(0, 0, c.lookAway ? c.eyeZ - 100 : 0));
        const FoliageView view{frustum, eye, c.farPlane, false};
        const gfx::Device::DrawCounts counts = Count([&] { floor->Render(view); });
        EXPECT_EQ(counts.draws, c.draws) << c.eyeZ;
        EXPECT_EQ(counts.primitives, c.draws * 128u) << c.eyeZ;
    }
}

}  // namespace
