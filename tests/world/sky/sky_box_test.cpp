// The sky box: faces into the cube map (with no device, then on the device), its place around the
// camera, and the skies that are not there: no effect, a missing face, never loaded.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/log_lines.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "world/sky/SkyBoxManager.h"

namespace {

gfx::ImageLevel Solid(UINT width, UINT height, uint32_t argb) {
    gfx::ImageLevel level;
    level.width = width;
    level.height = height;
    for (UINT i = 0; i < width * height; ++i)
        for (int k = 0; k < 4; ++k) level.pixels.push_back(static_cast<uint8_t>(argb >> (8 * k)));
    return level;
}

// Face colours in cube order +x, -x, +y, -y, +z, -z.
constexpr uint32_t kColours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

TEST(SkyFaces, TheCubeTakesTheTopFacesWidthAndLayout) {
    std::vector<uint8_t> files[6];
    for (int i = 0; i < 6; ++i) {
        const UINT side = i == kSkyTop ? 8 : (i == kSkyNegativeZ ? 3 : 16);
        files[i] = gfx::EncodeBmp(Solid(side, side, kColours[i]), gfx::ImageFormat::X8R8G8B8);
    }
    gfx::ImageLevel grey;  // a grey face goes into the colour layout of the top
    grey.width = grey.height = 16;
    grey.pixels.assign(256, 0x40);
    files[kSkyBottom] = gfx::EncodeBmp(grey, gfx::ImageFormat::L8);
    const gfx::ImageBytes bytes[6] = {files[0], files[1], files[2], files[3], files[4], files[5]};
    SkyCube cube;
    int failed = -1;
    std::string error;
    ASSERT_TRUE(BuildSkyCube(bytes, &cube, &failed, &error)) << error;
    EXPECT_EQ(cube.edge, 8u);
    EXPECT_EQ(cube.format, gfx::ImageFormat::X8R8G8B8);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cube.faces[i].width, 8u);
        EXPECT_EQ(cube.faces[i].height, 8u);
        const uint32_t expected = i == kSkyBottom ? 0xFF404040 : kColours[i];
        EXPECT_EQ(gfx::ReadU32(&cube.faces[i].pixels[4 * 37]), expected);  // nearest texel, no blend
    }

    // A face that cannot be read names itself; a top too wide for a cube is refused.
    files[kSkyPositiveZ] = {'B', 'M', 0};
    const gfx::ImageBytes broken[6] = {files[0], files[1], files[2], files[3], files[4], files[5]};
    EXPECT_FALSE(BuildSkyCube(broken, &cube, &failed, &error));
    EXPECT_EQ(failed, kSkyPositiveZ);
    const std::vector<uint8_t> wide = gfx::EncodeBmp(Solid(4097, 1, kColours[2]), gfx::ImageFormat::X8R8G8B8);
    const gfx::ImageBytes tooWide[6] = {files[0], files[1], wide, files[3], files[0], files[5]};
    EXPECT_FALSE(BuildSkyCube(tooWide, &cube, &failed, &error));
    EXPECT_EQ(failed, kSkyTop);
}

class SkyBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace(64, 48);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
        // "SKYBOX#" order: top, -x, +x, +z, -z, bottom.
        const int order[6] = {kSkyTop, kSkyNegativeX, kSkyPositiveX, kSkyPositiveZ, kSkyNegativeZ, kSkyBottom};
        for (int i = 0; i < 6; ++i)
            names[i] = files.Write("textures/", "face" + std::to_string(i) + ".bmp",
                                   gfx::EncodeBmp(Solid(32, 32, kColours[order[i]]), gfx::ImageFormat::X8R8G8B8));
    }
    void TearDown() override { scene.reset(); }

    Engine& engine() { return scene->GetEngine(); }
    SkyBoxManager& sky() { return *engine().skyBoxManager; }
    HRESULT Load(const std::string (&faces)[6]) {
        return sky().Load(faces[0].c_str(), faces[1].c_str(), faces[2].c_str(), faces[3].c_str(),
                          faces[4].c_str(), faces[5].c_str());
    }
    bool Logged(const std::string& line) { return loglines::Has(engine().GetErrorLog(), line); }

    std::optional<WorldScene> scene;
    ProgramFiles files;
    std::string names[6];
};

TEST_F(SkyBoxTest, FacesBecomeTheCubeMapTheOtherPiecesRead) {
    ASSERT_EQ(Load(names), gfx::D3D_OK);
    gfx::CubeTexture* cube = sky().GetCubeTexture();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(engine().effectInputs.skyTexture, cube);
    gfx::SurfaceDesc desc{};
    cube->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Format, gfx::D3DFMT_X8R8G8B8);
    for (int face = 0; face < 6; ++face) {
        gfx::LockedRect locked{};
        ASSERT_EQ(cube->LockRect(static_cast<gfx::D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, gfx::D3DLOCK_READONLY),
                  gfx::D3D_OK);
        EXPECT_EQ(*static_cast<const uint32_t*>(locked.pBits) | 0xFF000000u, kColours[face]) << face;
        cube->UnlockRect(static_cast<gfx::D3DCUBEMAP_FACES>(face), 0);
    }
    for (const std::string& name : names) EXPECT_TRUE(loglines::HasEnding(engine().GetMediaLog(), name)) << name;
}

// The camera's stored eye is its negated position; the cube stands 2 above it except in the
// look-at mode, where the eye is the look-at camera's own.
TEST_F(SkyBoxTest, TheCubeStaysAroundTheCamera) {
    ASSERT_EQ(Load(names), gfx::D3D_OK);
    engine().effectInputs.eye = gfx::Vector3(-100.0f, -20.0f, -50.0f);
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    device->ResetDrawCounts();
    EXPECT_EQ(sky().Render(0), gfx::D3D_OK);
    EXPECT_EQ(device->GetDrawCounts().draws, 6u);
    EXPECT_EQ(device->GetDrawCounts().primitives, 12u);
    const gfx::Matrix& world = sky().GetWorld();
    EXPECT_EQ(gfx::Vector3(world._41, world._42, world._43), gfx::Vector3(100.0f, 22.0f, 50.0f));
    sky().Render(1);
    EXPECT_EQ(gfx::Vector3(world._41, world._42, world._43), gfx::Vector3(100.0f, 20.0f, 50.0f));
    sky().Render(3);
    EXPECT_FLOAT_EQ(world._42, 22.0f);
}

TEST_F(SkyBoxTest, SkiesThatAreNotThereDrawNothing) {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    const auto drawsOfOneFrame = [&] {
        device->ResetDrawCounts();
        sky().Render(0);
        return device->GetDrawCounts().draws;
    };
    EXPECT_EQ(drawsOfOneFrame(), 0u) << "never loaded";

    // Any missing face fails the load with its name, and the sky of a load before is gone.
    ASSERT_EQ(Load(names), gfx::D3D_OK);
    for (int missing = 0; missing < 6; ++missing) {
        std::string faces[6];
        std::copy(std::begin(names), std::end(names), faces);
        faces[missing] = "no_such_face.bmp";
        EXPECT_LT(Load(faces), 0) << missing;
        EXPECT_TRUE(Logged("Could Not Load Sky Face:"));
        EXPECT_TRUE(Logged("no_such_face.bmp"));
        EXPECT_EQ(sky().GetCubeTexture(), nullptr);
        EXPECT_EQ(engine().effectInputs.skyTexture, nullptr);
        EXPECT_EQ(drawsOfOneFrame(), 0u);
    }
    std::string broken[6];
    std::copy(std::begin(names), std::end(names), broken);
    broken[3] = "../data/demo.wld";
    EXPECT_LT(Load(broken), 0) << "a name outside the textures folder";
    broken[3] = files.WriteText("textures/", "junk.bmp", "not an image at all");
    EXPECT_LT(Load(broken), 0);
    EXPECT_TRUE(Logged(broken[3]));

    // Without the sky effect the load succeeds and the sky is empty.
    engine().skyBoxEffect = -1;
    EXPECT_EQ(Load(names), gfx::D3D_OK);
    EXPECT_EQ(drawsOfOneFrame(), 0u);
}

TEST_F(SkyBoxTest, DeletingTheSkyClearsTheCubeItPublished) {
    ASSERT_EQ(Load(names), gfx::D3D_OK);
    ASSERT_NE(engine().effectInputs.skyTexture, nullptr);
    engine().DeleteLevel();
    EXPECT_EQ(engine().skyBoxManager, nullptr);
    EXPECT_EQ(engine().effectInputs.skyTexture, nullptr);
}

}  // namespace
