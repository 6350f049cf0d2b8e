// The pawns in the engine's frame on the real device: the visible and near lists, the colour draw
// with its occlusion query, the shadow-map draw, and what the effects read of the pawns.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gameplay/pawns/Pawn.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "world/objects/WorldManager.h"

namespace {

std::vector<int> Listed(const std::vector<int>& list) {
    EXPECT_FALSE(list.empty());
    if (list.empty()) return {};
    EXPECT_EQ(list.back(), -1) << "the end mark";
    return std::vector<int>(list.begin(), list.end() - 1);
}

int DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count;
}

class EnginePawnSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace(96, 64);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
    }
    void TearDown() override {
        files.reset();
        scene.reset();
    }

    Engine& engine() { return scene->GetEngine(); }
    // The demo walker (25 high, standing on y = 0) at (x, 0, z), without a script.
    int Walker(float x, float z) {
        gfx::Matrix world;
        gfx::MatrixTranslation(&world, x, 0.0f, z);
        const std::string name = "walker" + std::to_string(engine().GetPawnCount());
        return engine().LoadPawn("walker.x", "NULL", name.c_str(), "NULL", world);
    }
    uint64_t FrameDraws() {
        gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
        device->ResetDrawCounts();
        scene->DrawFrame();
        return device->GetDrawCounts().draws;
    }

    std::optional<WorldScene> scene;
    std::optional<ProgramFiles> files;
};

// A pawn behind the camera is neither listed nor drawn; one ahead is listed, changes the frame, is
// seen by the player, and stops changing it when the script hides it.
TEST_F(EnginePawnSceneTest, PawnsInViewAreDrawnAndSeen) {
    scene->Look(gfx::Vector3(0.0f, 12.0f, -60.0f), gfx::Vector3(0.0f, 12.0f, 0.0f));
    const uint64_t emptyDraws = FrameDraws();
    const std::vector<uint32_t> empty = scene->ReadFrame();

    ASSERT_EQ(Walker(0.0f, -200.0f), 0);
    EXPECT_EQ(FrameDraws(), emptyDraws);
    EXPECT_TRUE(Listed(engine().visiblePawns).empty());
    EXPECT_EQ(DifferingPixels(scene->ReadFrame(), empty), 0);

    ASSERT_EQ(Walker(0.0f, 0.0f), 1);
    EXPECT_GT(FrameDraws(), emptyDraws);
    EXPECT_EQ(Listed(engine().visiblePawns), (std::vector<int>{1}));
    const std::vector<uint32_t> drawn = scene->ReadFrame();
    EXPECT_GT(DifferingPixels(drawn, empty), 100) << "the walker covers a good part of the frame";
    Pawn& ahead = *engine().GetPawn(1);
    EXPECT_TRUE(ahead.seenByPlayer);
    EXPECT_TRUE(ahead.GetAI()->onScreen);
    EXPECT_FALSE(engine().GetPawn(0)->seenByPlayer);

    // The effects read each loaded pawn's place, size and cloth by its index.
    const EffectInputs& in = engine().effectInputs;
    ASSERT_EQ(in.pawnCount, 2);
    EXPECT_EQ(in.pawns[1].position.z, 0.0f);
    EXPECT_EQ(in.pawns[0].position.z, -200.0f);
    EXPECT_EQ(in.pawns[1].boundingRadius, ahead.bounds.radius);
    EXPECT_EQ(in.pawns[1].clothColour[0], ahead.GetClothColour()[0]);

    ahead.visible = false;
    scene->DrawFrame();
    EXPECT_EQ(DifferingPixels(scene->ReadFrame(), empty), 0);
    EXPECT_FALSE(ahead.seenByPlayer);
}

// In the frustum but wholly behind a crate that fills the view: not seen this frame.
TEST_F(EnginePawnSceneTest, APawnBehindAWallIsNotSeen) {
    ASSERT_EQ(Walker(0.0f, 60.0f), 0);
    scene->Look(gfx::Vector3(0.0f, 5.0f, -14.0f), gfx::Vector3(0.0f, 5.0f, 60.0f));
    scene->DrawFrame();
    EXPECT_TRUE(engine().GetPawn(0)->seenByPlayer);

    files.emplace();
    const std::string world = files->WriteText(
        "data/", "wall.wld", "ground_grass.bmp 1\n1 0 0 0\ncrate.x 0 0 0 0 TRUE NULL NULL 900 1 400 1 150 1 TRUE\n");
    ASSERT_TRUE(scene->LoadWorld(world.c_str()));
    scene->DrawFrame();
    EXPECT_EQ(Listed(engine().visiblePawns), (std::vector<int>{0}));
    EXPECT_FALSE(engine().GetPawn(0)->seenByPlayer);
    EXPECT_FALSE(engine().GetPawn(0)->GetAI()->onScreen);
}

// The shadow passes draw the pawns within the sun's height (200) of the player, seen or not.
TEST_F(EnginePawnSceneTest, ShadowPassesDrawTheNearPawns) {
    ASSERT_EQ(Walker(150.0f, -60.0f), 0);  // beside the camera, near
    ASSERT_EQ(Walker(0.0f, 400.0f), 1);    // ahead, far
    scene->Look(gfx::Vector3(0.0f, 12.0f, -60.0f), gfx::Vector3(0.0f, 12.0f, 0.0f));
    scene->DrawFrame();
    EXPECT_EQ(Listed(engine().nearPawns), (std::vector<int>{0}));
    EXPECT_EQ(Listed(engine().visiblePawns), (std::vector<int>{1}));

    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    const auto shadowPrimitives = [&] {
        engine().renderMode = true;
        device->ResetDrawCounts();
        engine().RenderPawnOcclusion();
        engine().renderMode = false;
        return device->GetDrawCounts().primitives;
    };
    const uint64_t near = shadowPrimitives();
    EXPECT_GT(near, 100u) << "the walker's triangles";

    engine().GetPawn(0)->SetPosition(0.0f, 0.0f, -1000.0f);
    engine().GetPawn(0)->Update(PawnFrame());
    scene->DrawFrame();
    EXPECT_TRUE(Listed(engine().nearPawns).empty());
    EXPECT_EQ(shadowPrimitives(), 0u);
}

// Every pawn of a full array in view at once: the lists hold them all and the end mark.
TEST_F(EnginePawnSceneTest, AFullArrayFitsTheLists) {
    engine().maxPawns = 3;
    engine().DeleteLevel();
    engine().FreeRetired();
    ASSERT_TRUE(engine().CreateLevelManagers());
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Walker(static_cast<float>(i - 1) * 30.0f, 0.0f), i);
    EXPECT_EQ(Walker(0.0f, 30.0f), -1);
    scene->Look(gfx::Vector3(0.0f, 12.0f, -120.0f), gfx::Vector3(0.0f, 12.0f, 0.0f));
    scene->DrawFrame();
    EXPECT_EQ(Listed(engine().visiblePawns), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Listed(engine().nearPawns), (std::vector<int>{0, 1, 2}));
}

}  // namespace
