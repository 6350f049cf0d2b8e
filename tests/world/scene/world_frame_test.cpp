// The demo world drawn whole and read back: sky above the horizon, ground below, every file in the
// media log. OSTREL_WORLD_FRAME=<file.png> keeps the frame to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/log_lines.h"
#include "support/world_scene.h"

namespace {

struct Colour {
    int r, g, b;
};

Colour At(const std::vector<uint32_t>& texels, int width, int x, int y) {
    const uint32_t t = texels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    return {static_cast<int>((t >> 16) & 0xFF), static_cast<int>((t >> 8) & 0xFF), static_cast<int>(t & 0xFF)};
}

TEST(WorldFrame, SkyAboveTheHorizonAndGroundBelow) {
    WorldScene scene(320, 240);
    ASSERT_TRUE(scene.Ok()) << scene.Error();
    ASSERT_TRUE(scene.LoadDemo());
    // On the river's west bank, looking across the crates towards the lake.
    const float x = 2760.0f, z = 3950.0f;
    const float eyeHeight = scene.GetEngine().FirstTerrainHeight(x, z) + 30.0f;
    scene.Look(gfx::Vector3(x, eyeHeight, z), gfx::Vector3(x + 300.0f, eyeHeight, z + 400.0f));
    for (int frame = 0; frame < 3; ++frame) scene.DrawFrame();
    if (const char* keep = std::getenv("OSTREL_WORLD_FRAME")) {
        EXPECT_TRUE(scene.WritePng(keep));
    }

    const std::vector<uint32_t> frame = scene.ReadFrame();
    ASSERT_EQ(frame.size(), size_t{320} * 240);
    for (int x0 = 40; x0 < 320; x0 += 120) {
        const Colour sky = At(frame, 320, x0, 10);
        EXPECT_GT(sky.b, sky.r + 20) << "sky at " << x0;
        EXPECT_GT(sky.b, 150) << "sky at " << x0;
        const Colour ground = At(frame, 320, x0, 230);
        EXPECT_LT(ground.b, ground.g) << "ground at " << x0;
        EXPECT_GT(ground.g, 30) << "ground at " << x0 << " is lit";
    }

    const auto listed = [&scene](const std::string& name) {
        return loglines::HasEnding(scene.GetEngine().GetMediaLog(), "/" + name);
    };
    for (const char* name : {DemoWorld::kHeightMap, DemoWorld::kWaterMesh, DemoWorld::kWorldFile})
        EXPECT_TRUE(listed(name)) << name;
    for (const char* face : DemoWorld::kSky) EXPECT_TRUE(listed(face)) << face;
}

}  // namespace
