// The glow of a game frame read back from the real device: the scene's two copies into the glow
// targets and the composite around a material that gives off light.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/OverlayManager.h"
#include "support/program_files.h"
#include "support/world_scene.h"

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;
constexpr uint32_t kCleared = 0xFF000000;  // the frame's clear colour: nothing drawn there

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = a.size() == b.size() ? 0 : -1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count;
}
int Red(uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
int Brightness(uint32_t pixel) {
    return Red(pixel) + static_cast<int>((pixel >> 8) & 0xFF) + static_cast<int>(pixel & 0xFF);
}

// The distance, in whole pixels along rows and columns (the larger of the two), from each pixel to
// the nearest pixel that holds; kFar for 30 and more.
constexpr int kFar = 30;
std::vector<int> DistanceTo(const std::vector<uint32_t>& frame, bool (*holds)(uint32_t)) {
    std::vector<int> distance(frame.size(), kFar);
    for (size_t i = 0; i < frame.size(); ++i)
        if (holds(frame[i])) distance[i] = 0;
    for (int step = 1; step < kFar; ++step) {
        const std::vector<int> before = distance;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int v = std::max(y - 1, 0); v <= std::min(y + 1, kHeight - 1); ++v)
                    for (int u = std::max(x - 1, 0); u <= std::min(x + 1, kWidth - 1); ++u)
                        if (before[static_cast<size_t>(v * kWidth + u)] == step - 1)
                            distance[static_cast<size_t>(y * kWidth + x)] =
                                std::min(distance[static_cast<size_t>(y * kWidth + x)], step);
    }
    return distance;
}

class EngineGlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace(kWidth, kHeight);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
        ASSERT_TRUE(engine().InitGlowTargets());
        engine().overlayManager = new OverlayManager(engine());  // the engine deletes it
        ASSERT_TRUE(engine().overlayManager->Init());
    }
    void TearDown() override {
        files.reset();
        scene.reset();
    }

    Engine& engine() { return scene->GetEngine(); }
    // One object of the model at the origin, seen from 60 in front of its height y.
    void Place(const char* model, float y) {
        if (!files) files.emplace();
        const std::string world = files->WriteText(
            "data/", "glow.wld",
            std::string("ground_grass.bmp 1\n1 0 0 0\n") + model + " 0 0 0 0 TRUE NULL NULL 900 1 400 1 150 1 TRUE\n");
        ASSERT_TRUE(scene->LoadWorld(world.c_str()));
        scene->Look(gfx::Vector3(0.0f, y, -60.0f), gfx::Vector3(0.0f, y, 0.0f));
    }
    std::vector<uint32_t> Frame(bool glow) {
        engine().useGlow = glow;
        scene->DrawFrame();
        return scene->ReadFrame();
    }

    std::optional<WorldScene> scene;
    std::optional<ProgramFiles> files;
};

// The demo's lamp: its head gives off light, its post does not. With glow on the empty frame around
// the head brightens and the frame far from the lamp stays as it was; glow off again draws exactly
// the frame drawn before glow was ever on.
TEST_F(EngineGlowTest, GlowShinesAroundAMaterialThatGivesOffLight) {
    Place("lamp.x", 45.0f);
    const std::vector<uint32_t> plain = Frame(false);
    const std::vector<uint32_t> glowing = Frame(true);
    EXPECT_EQ(Differing(Frame(false), plain), 0);

    const std::vector<int> fromHead = DistanceTo(plain, [](uint32_t pixel) { return Red(pixel) > 150; });
    const std::vector<int> fromLamp = DistanceTo(plain, [](uint32_t pixel) { return pixel != kCleared; });
    int ring = 0, brighter = 0, far = 0, changedFar = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == kCleared && fromHead[i] >= 1 && fromHead[i] <= 3) {
            ++ring;
            brighter += Brightness(glowing[i]) > Brightness(plain[i]) + 10;
        }
        if (fromLamp[i] == kFar) {
            ++far;
            changedFar += glowing[i] != plain[i];
        }
    }
    ASSERT_GT(ring, 20) << "the head is in view";
    EXPECT_GT(brighter, ring * 3 / 4) << "the glow spreads past the head";
    ASSERT_GT(far, 1000);
    EXPECT_EQ(changedFar, 0) << "nothing glows far from the head";
}

// A crate gives off no light: glow on leaves its frame exactly as it was.
TEST_F(EngineGlowTest, NothingGlowsWithoutAMaterialThatGivesOffLight) {
    Place("crate.x", 0.0f);
    const std::vector<uint32_t> plain = Frame(false);
    EXPECT_NE(std::count(plain.begin(), plain.end(), kCleared), static_cast<long>(plain.size()));
    EXPECT_EQ(Differing(Frame(true), plain), 0);
}

}  // namespace
