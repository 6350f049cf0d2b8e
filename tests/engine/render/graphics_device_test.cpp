/*
 * Checks the engine's light manager, default light and material presets against a real graphics
 * device on a 64 by 64 window. The light tests make that window in SetUp and drop it in TearDown.
 * The volume test locks the generated 3D texture and reads its texels directly. The camera test
 * sets light 0 from a camera eye and reads it back from the device. The materials test needs no
 * device.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/LightManager.h"
#include "engine/render/MaterialsManager.h"
#include "support/graphics_window.h"

namespace {

// The engine's graphics device on a small window of its own.
class LightManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine's screen size matches the 64 by 64 window; a failed window stops the test
        // here, since every check below needs the device.
        engine.screenWidth = engine.screenHeight = 64;
        display.emplace("LightTest", 64, 64);
        ASSERT_TRUE(display->Ok());
    }
    void TearDown() override { display.reset(); }

    Engine engine;
    std::optional<GraphicsWindow> display;
};

TEST_F(LightManagerTest, VolumeIsAWhiteSphereFadingToBlack) {
    LightManager lights;
    EXPECT_EQ(lights.GetVolumeTexture(), nullptr);
    ASSERT_EQ(lights.CreateVolumeTexture(), S_OK);
    gfx::VolumeTexture* volume = lights.GetVolumeTexture();
    ASSERT_NE(volume, nullptr);

    gfx::LockedBox box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
    // Slices are stepped by SlicePitch and rows by RowPitch in bytes, because a pitch can be wider
    // than four bytes per texel; x then indexes 32-bit words. For example, (12,8,8) starts
    // 8*SlicePitch + 8*RowPitch bytes in and reads the 13th word.
    const auto texel = [&box](int x, int y, int z) {
        const auto* bytes = static_cast<const unsigned char*>(box.pBits) + z * box.SlicePitch + y * box.RowPitch;
        return reinterpret_cast<const DWORD*>(bytes)[x];
    };
    struct Case { int x, y, z; DWORD value; };
    // Texel (8,8,8) is the sphere's full-white centre. Texels 16 and 0 along x, and the far
    // corner, are black. The halfway points (12,8,8) and (8,4,8) are mid grey 0x7F, with alpha
    // kept at 0xFF.
    for (const Case& c : {Case{8, 8, 8, 0xFFFFFFFFu}, {16, 8, 8, 0xFF000000u}, {12, 8, 8, 0xFF7F7F7Fu},
                          {31, 31, 31, 0xFF000000u}, {0, 8, 8, 0xFF000000u}, {8, 4, 8, 0xFF7F7F7Fu}})
        EXPECT_EQ(texel(c.x, c.y, c.z), c.value) << c.x << "," << c.y << "," << c.z;
    volume->UnlockBox(0);
}

TEST_F(LightManagerTest, VolumeFailsWithoutADevice) {
    // With the shared device released, CreateVolumeTexture returns a negative HRESULT and leaves
    // no texture.
    GraphicsDevice::Instance()->Release();
    LightManager lights;
    EXPECT_LT(lights.CreateVolumeTexture(), 0);
    EXPECT_EQ(lights.GetVolumeTexture(), nullptr);
}

TEST_F(LightManagerTest, DefaultLightFollowsTheCameraMirroredInXAndZ) {
    GraphicsDevice* graphics = GraphicsDevice::Instance();
    EXPECT_LT(graphics->SetLightPositionFromCamera(engine.camera), 0);  // no camera yet
    engine.camera = new Camera();
    engine.camera->SetEye(1.0f, 2.0f, -3.0f);
    // SetDefaultLight comes first because the direction and range checked below come from it;
    // SetLightPositionFromCamera changes only the position.
    ASSERT_EQ(graphics->SetDefaultLight(), S_OK);
    ASSERT_EQ(graphics->SetLightPositionFromCamera(engine.camera), S_OK);

    gfx::Light light{};
    ASSERT_EQ(graphics->GetDevice()->GetLight(0, &light), S_OK);
    // Eye (1, 2, -3) gives position (-1, 2, 3): x and z change sign and y stays.
    EXPECT_FLOAT_EQ(light.Position.x, -1.0f);
    EXPECT_FLOAT_EQ(light.Position.y, 2.0f);
    EXPECT_FLOAT_EQ(light.Position.z, 3.0f);
    EXPECT_FLOAT_EQ(light.Direction.y, -1.0f);  // the rest of the record stays
    EXPECT_FLOAT_EQ(light.Range, 1000.0f);
}

TEST(MaterialsManager, PresetsAreFilled) {
    MaterialsManager materials;
    EXPECT_FLOAT_EQ(materials.Get(0).Power, 32.0f);
    EXPECT_FLOAT_EQ(materials.Get(0).Ambient.g, 1.0f);
    EXPECT_FLOAT_EQ(materials.Get(1).Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(materials.Get(2).Diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(materials.Get(2).Specular.r, 0.5f);
    EXPECT_FLOAT_EQ(materials.Get(3).Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(materials.Get(3).Emissive.b, 0.5f);
    // Index 99 gives an all-zero material while -1 gives preset 0, so out-of-range indices are not
    // treated alike on both sides.
    EXPECT_FLOAT_EQ(materials.Get(99).Power, 0.0f);
    EXPECT_FLOAT_EQ(materials.Get(-1).Power, 32.0f);  // outside the table: the first preset
}

}  // namespace
