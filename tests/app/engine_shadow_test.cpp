// The shadow passes read back from the real device. Under the demo level's sun, a crate standing
// on flat ground (as the level's physical object and as a world object) darkens the ground beside
// it on the side away from the light, and nothing else of the frame changes; so it does the grass
// standing there. A shadow-map effect without the projected pass leaves the ground as lit and says
// so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Effect.h"
#include "gameplay/player/Player.h"
#include "support/image_files.h"
#include "support/log_lines.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "world/physics/PhysicsManager.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kGround = 20.0f;  // a height map of bytes 40 at the terrain scale 0.5
constexpr float kCrateHalf = 10.0f;
const gfx::Vector3 kCrate(1000.0f, kGround + kCrateHalf, 1000.0f);  // standing on the ground

// A level with the demo level's sun.
WorldSceneLevel DemoSun() {
    WorldSceneLevel level;
    const auto sun = DemoLevelSun();
    EXPECT_TRUE(sun) << "the demo level has a SUN# line";
    if (sun) std::copy(sun->begin(), sun->end(), level.sun);
    return level;
}

int Brightness(uint32_t texel) { return int((texel >> 16) & 0xFF) + int((texel >> 8) & 0xFF) + int(texel & 0xFF); }

std::string Coordinates(const gfx::Vector3& p) {
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

// Flat ground, the demo's sun, a crate and a player standing 100 from it towards the sun, with
// the camera looking down at the ground beside the crate on the side away from the sun.
class EngineShadowTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace(kWidth, kHeight, DemoSun());
        ASSERT_TRUE(scene->Ok()) << scene->Error();
        const testimages::Bytes flat(960 * 960, 40);
        const std::string heightMap = files.Write("textures/", "flat.tga", testimages::Tga(3, 960, 960, 8, 0x20, flat));
        const char* const* layers = DemoWorld::kLayers;
        ASSERT_TRUE(scene->LoadTerrain(heightMap.c_str(), layers[0], layers[1], layers[2], layers[3]));
    }

    Engine& engine() { return scene->GetEngine(); }

    // The crate as the level's physical object or as an object of its world file.
    void PlaceCrate(const std::string& kind) {
        if (kind == "physical") {
            const std::string file =
                files.WriteText("data/", "crate.txt", "OBJECT# crate.x 2 " + Coordinates(kCrate) + " 0 NULL NULL\n");
            ASSERT_TRUE(engine().physicsManager->LoadObjects(file.c_str(), PhysicsFrame()));
        } else {
            const std::string file = files.WriteText(
                "data/", "crate.wld",
                "ground_grass.bmp 1\n1 " + Coordinates(kCrate) + "\ncrate.x 0 0 0 0 TRUE NULL NULL 900 1 400 1 150 1 TRUE\n");
            ASSERT_TRUE(scene->LoadWorld(file.c_str()));
        }
    }

    // The light is the player's place plus the sun's offset, so it stands beyond the player
    // (toSun along the ground) and the crate's shadow falls the other way. Where a point high in
    // the crate, on its far side, throws its shadow on the ground: ground between that and the
    // crate's foot lies in the shadow, ground well before and beyond it does not.
    void StandPlayerAndLook() {
        const float* sun = engine().sun;
        toSun = gfx::Vector3(sun[0], 0.0f, sun[2]);
        gfx::Vec3Normalize(&toSun, &toSun);
        auto* player = new Player();
        player->SetPositionVector(gfx::Vector3(kCrate.x, kGround + 10.0f, kCrate.z) + toSun * 100.0f);
        engine().player = player;
        const gfx::Vector3 light = player->GetPosition() + gfx::Vector3(sun[0], sun[1], sun[2]);

        const gfx::Vector3 high = kCrate - toSun * (kCrateHalf - 1.0f) + gfx::Vector3(0.0f, kCrateHalf - 1.0f, 0.0f);
        const gfx::Vector3 tip = light + (high - light) * ((light.y - kGround) / (light.y - high.y));
        const gfx::Vector3 ground(kCrate.x, kGround, kCrate.z);
        const float foot = kCrateHalf / std::max(std::abs(toSun.x), std::abs(toSun.z));  // to the crate's side
        const gfx::Vector3 reach = tip - ground;
        shadowLength = gfx::Vec3Length(&reach);
        shaded = ground - toSun * ((foot + shadowLength) / 2.0f);
        clear[0] = ground + toSun * (foot + 10.0f);
        clear[1] = ground - toSun * (shadowLength + 15.0f);
        ASSERT_GT(shadowLength, foot + 4.0f) << "the shadow reaches past the crate's foot";

        scene->Look(shaded + gfx::Vector3(0.0f, 60.0f, -25.0f), shaded);
        engine().effectInputs.playerPosition = player->GetPosition();  // the near lists' centre
    }

    std::vector<uint32_t> Frame(bool shadows) {
        engine().projectedShadow = shadows;
        scene->DrawFrame();
        return scene->ReadFrame();
    }

    // The brightness of the pixel a world point falls on.
    int At(const std::vector<uint32_t>& frame, const gfx::Vector3& point) {
        gfx::Vector4 clip;
        const gfx::Vector4 p(point.x, point.y, point.z, 1.0f);
        gfx::Vec4Transform(&clip, &p, &engine().camera->viewProjection);
        const int x = static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWidth);
        const int y = static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kHeight);
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "in view";
        return Brightness(frame[static_cast<size_t>(std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1))]);
    }

    static int DarkerPixels(const std::vector<uint32_t>& lit, const std::vector<uint32_t>& shadowed) {
        int darker = 0;
        for (size_t i = 0; i < lit.size() && i < shadowed.size(); ++i)
            darker += Brightness(shadowed[i]) < Brightness(lit[i]) * 85 / 100;
        return darker;
    }

    std::optional<WorldScene> scene;
    ProgramFiles files;
    gfx::Vector3 toSun, shaded, clear[2];
    float shadowLength = 0.0f;
};

class CrateShadowTest : public EngineShadowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CrateShadowTest, DarkensTheGroundAwayFromTheSun) {
    PlaceCrate(GetParam());
    StandPlayerAndLook();
    const std::vector<uint32_t> lit = Frame(false);
    const std::vector<uint32_t> withShadows = Frame(true);

    EXPECT_LT(At(withShadows, shaded), At(lit, shaded) * 85 / 100) << "the ground in the crate's shadow is darker";
    for (const gfx::Vector3& point : clear)
        EXPECT_EQ(At(withShadows, point), At(lit, point)) << "the ground clear of the shadow is as lit";
    // Only the shadow (and the crate's own faces turned from the light) darkens.
    const int darker = DarkerPixels(lit, withShadows);
    EXPECT_GT(darker, 20);
    EXPECT_LT(darker, kWidth * kHeight / 10);
}

INSTANTIATE_TEST_SUITE_P(Casters, CrateShadowTest, ::testing::Values("physical", "world"));

// A grass patch about the shaded ground, far from the world's origin: with the crate, its blades in
// the crate's shadow come out darker than without it, and those beyond the shadow as they were.
// The blades are plain grey and opaque, so every one shows at any distance.
TEST_F(EngineShadowTest, DarkensTheGrassInTheCratesShadow) {
    StandPlayerAndLook();
    const std::string blade =
        files.Write("textures/", "blade.tga", testimages::Tga(2, 8, 8, 24, 0x20, testimages::Bytes(8 * 8 * 3, 0xC0)));
    const float spacing = engine().terrainSpacing;
    const std::string place = std::to_string(std::lround(shaded.x / spacing)) + " " +
                              std::to_string(std::lround(shaded.z / spacing));
    const std::string foliage = files.WriteText("data/", "grass.txt", "PATCH# " + blade + " 16 240 " + place + "\n");
    ASSERT_TRUE(engine().LoadFoliage(foliage.c_str()));
    struct Frames {
        std::vector<uint32_t> grass, bare;
    };
    const auto frames = [this] {
        Frames taken;
        engine().foliageLoaded = true;
        taken.grass = Frame(true);
        engine().foliageLoaded = false;
        taken.bare = Frame(true);
        return taken;
    };
    const Frames open = frames();
    PlaceCrate("physical");
    const Frames shadowed = frames();

    int darker = 0, unchanged = 0;
    for (size_t i = 0; i < open.grass.size(); ++i) {
        // A blade's pixel in both frames: the grass shows there, the crate does not hide it.
        if (open.grass[i] == open.bare[i] || shadowed.grass[i] == shadowed.bare[i]) continue;
        darker += Brightness(shadowed.grass[i]) < Brightness(open.grass[i]) * 85 / 100;
        unchanged += shadowed.grass[i] == open.grass[i];
    }
    EXPECT_GT(darker, 20) << "blades in the shadow are darker";
    EXPECT_GT(unchanged, 20) << "blades beyond it are as lit";
}

// A shadow-map effect with only the depth pass: the projected pass draws nothing (rather than the
// casters through whatever program the device holds) and is reported once.
TEST_F(EngineShadowTest, EffectWithoutTheProjectedPassLeavesTheGroundLit) {
    const std::string onePass = files.WriteText("shaders/", "one_pass.fx", R"(
        uniform mat4 matWorldViewProj;
        vertex Caster { void main() { gl_Position = matWorldViewProj * vec4(inPosition.xyz, 1.0); } }
        fragment Near { void main() { fragColor = vec4(0.01, 0.0, 0.0, 1.0); } }
        technique T { pass P0 { vertex = Caster; fragment = Near; } })");
    const int index = engine().LoadEffect(onePass.c_str());
    ASSERT_GE(index, 0);
    engine().GetEffect(index)->BindShadowHandles();
    engine().shadowMapEffect = index;
    PlaceCrate("physical");
    StandPlayerAndLook();

    const std::vector<uint32_t> lit = Frame(false);
    EXPECT_EQ(DarkerPixels(lit, Frame(true)), 0);
    EXPECT_EQ(DarkerPixels(lit, Frame(true)), 0);
    EXPECT_EQ(loglines::CountStarting(engine().GetErrorLog(), "Shadow Map Effect Has No Pass:"), 1);
    EXPECT_TRUE(loglines::Has(engine().GetErrorLog(), "1"));
}

}  // namespace
