// Grass patches: blade counts and terrains refused, where blades scatter and stand, the scene
// inputs the effect reads, and one draw per patch in view.
#include <cstdlib>
#include <memory>

#include "tests/world/foliage/foliage_fixture.h"
#include "world/foliage/GrassManager.h"

namespace {

class GrassManagerTest : public FoliageFixture {
protected:
    std::unique_ptr<GrassManager> Manager(int patches) {
        auto manager = std::make_unique<GrassManager>(*engine, *engine, ground);
        EXPECT_TRUE(manager->CreatePatches(patches));
        return manager;
    }
    int Add(GrassManager& grass, int blades, float radius = 10.0f, int terrain = 0) {
        return grass.AddPatch(terrain, Name("grass.bmp").c_str(), blades, gfx::Vector3(0, 100, 0), radius, false, 0, 0);
    }
};

TEST_F(GrassManagerTest, BladeCountsAndTerrainsOutsideTheirRangeAreRefused) {
    struct Case {
        int blades;
        int terrain;
        int loadedTerrains;
        bool accepted;
    };
    const Case cases[] = {
        {240, 0, 1, true}, {0, 0, 1, true}, {241, 0, 1, false}, {-1, 0, 1, false},
        {10, 1, 1, false},  // the index equal to the number of loaded terrains
        {10, -1, 1, false}, {10, 0, 0, false},  // no terrain loaded
        {10, 1, 2, true},
    };
    for (const Case& c : cases) {
        ground.terrainCount = c.loadedTerrains;
        auto grass = Manager(1);
        const int index = Add(*grass, c.blades, 10.0f, c.terrain);
        EXPECT_EQ(index, c.accepted ? 0 : -1) << c.blades << " blades on terrain " << c.terrain;
        EXPECT_EQ(grass->GetPatchCount(), c.accepted ? 1 : 0);
    }
}

TEST_F(GrassManagerTest, PatchesPastTheCountOrWithoutTextureAreRefused) {
    auto grass = Manager(1);
    EXPECT_EQ(grass->AddPatch(0, Name("missing.bmp").c_str(), 5, gfx::Vector3(0, 100, 0), 4, false, 0, 0), -1);
    EXPECT_EQ(Add(*grass, 5), 0);
    EXPECT_EQ(Add(*grass, 5), -1);
    EXPECT_EQ(grass->GetPatchCount(), 1);
    EXPECT_FALSE(grass->CreatePatches(-1));
}

// Offsets are whole numbers within the spread; every blade stands on the first terrain, whatever
// the patch's own terrain; scales lie in 0.5 .. 1.5.
TEST_F(GrassManagerTest, BladesScatterOverTheSpreadOnTheFirstTerrain) {
    ground.terrainCount = 2;
    std::srand(7);
    auto grass = Manager(2);
    ASSERT_EQ(Add(*grass, 240, 10.7f, 1), 0);
    ASSERT_EQ(grass->AddPatch(0, Name("grass.bmp").c_str(), 240, gfx::Vector3(50, 100, 60), 0, true, 3, 6), 1);
    struct Spread {
        int patch;
        float x, z;  // offsets lie in -x .. x - 1 and -z .. z - 1
    };
    for (const Spread& s : {Spread{0, 10, 10}, Spread{1, 3, 6}}) {
        const GrassPatch* patch = grass->GetPatch(s.patch);
        ASSERT_NE(patch, nullptr);
        float largest = 0;
        for (int i = 0; i < patch->bladeCount; ++i) {
            const gfx::Vector4& blade = patch->blades[i];
            EXPECT_EQ(blade.x, std::trunc(blade.x));
            EXPECT_GE(blade.x, -s.x);
            EXPECT_LE(blade.x, s.x - 1);
            EXPECT_GE(blade.z, -s.z);
            EXPECT_LE(blade.z, s.z - 1);
            EXPECT_FLOAT_EQ(blade.y, SlopedGround::Height(0, patch->centre.x + blade.x, patch->centre.z + blade.z));
            EXPECT_GE(blade.w, 0.5f);
            EXPECT_LT(blade.w, 1.5f);
            largest = std::max(largest, std::abs(blade.x));
        }
        EXPECT_GE(largest, s.x - 1) << "blades spread over the whole range";
    }
}

// No range for the random offsets: the blades stand at the centre instead of dividing by zero.
TEST_F(GrassManagerTest, ASpreadUnderOneLeavesTheBladesAtTheCentre) {
    struct Case {
        float radius;
        bool rectangular;
        int width, depth;
    };
    for (const Case& c : {Case{0.9f, false, 0, 0}, Case{0.0f, false, 0, 0}, Case{-4.0f, false, 0, 0},
                          Case{5.0f, true, 0, 0}, Case{5.0f, true, -2, 0}}) {
        auto grass = Manager(1);
        ASSERT_EQ(grass->AddPatch(0, Name("grass.bmp").c_str(), 20, gfx::Vector3(8, 100, 16), c.radius, c.rectangular,
                                  c.width, c.depth),
                  0);
        const GrassPatch* patch = grass->GetPatch(0);
        for (int i = 0; i < patch->bladeCount; ++i) {
            EXPECT_EQ(patch->blades[i].x, 0.0f) << c.radius;
            EXPECT_EQ(patch->blades[i].z, 0.0f) << c.radius;
            EXPECT_FLOAT_EQ(patch->blades[i].y, SlopedGround::Height(0, 8, 16));
        }
    }
}

TEST_F(GrassManagerTest, TheSceneInputsHoldThePatchesWhileTheManagerLives) {
    auto grass = Manager(3);
    ASSERT_EQ(Add(*grass, 12), 0);
    const EffectInputs& in = engine->effectInputs;
    ASSERT_EQ(in.grassPatchCount, 1);
    EXPECT_EQ(in.grassPatches[0].bladeCount, 12);
    EXPECT_EQ(in.grassPatches[0].blades, grass->GetPatch(0)->blades);
    EXPECT_NE(in.grassPatches[0].texture, nullptr);
    grass.reset();
    EXPECT_EQ(in.grassPatches, nullptr);
    EXPECT_EQ(in.grassPatchCount, 0);
}

// A patch of 240 blades is one draw of 480 triangles; the patch's own terrain lifts its test point
// (terrain 1 stands 100 higher), so the same place is culled by a view that only shows terrain 0.
TEST_F(GrassManagerTest, EachPatchInViewIsOneDrawOfItsBlades) {
    ground.terrainCount = 2;
    auto grass = Manager(2);
    ASSERT_EQ(Add(*grass, 240, 4.0f, 0), 0);
    ASSERT_EQ(Add(*grass, 100, 4.0f, 1), 1);
    const Frustum frustum = Look(gfx::Vector3(0, 0, -40), gfx::Vector3(0, 0, 0));
    const gfx::Device::DrawCounts counts = Count([&] { grass->Render(frustum); });
    EXPECT_EQ(counts.draws, 1u);
    EXPECT_EQ(counts.primitives, 480u);
    int lit = 0;
    for (uint32_t texel : display->ReadRenderTarget()) lit += (texel & 0x00FFFFFF) != 0;
    EXPECT_GT(lit, 0);

    const Frustum both = Look(gfx::Vector3(0, 50, -400), gfx::Vector3(0, 50, 0));
    EXPECT_EQ(Count([&] { grass->Render(both); }).draws, 2u);
}

}  // namespace
