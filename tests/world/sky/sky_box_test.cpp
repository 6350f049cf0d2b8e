// The sky box: faces into the cube map (with no device, then on the device), its place around the
// camera, the skies that are not there (no effect, a missing face, never loaded), and the demo's
// sky as the first-person camera sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/render/Camera.h"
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

// The demo level's "SUN#" offset as a direction.
gfx::Vector3 DemoSunDirection() {
    const auto offset = DemoLevelSun();
    EXPECT_TRUE(offset) << "the demo level has a SUN# line";
    gfx::Vector3 sun = offset ? gfx::Vector3((*offset)[0], (*offset)[1], (*offset)[2]) : gfx::Vector3(0.0f, 0.0f, 0.0f);
    gfx::Vec3Normalize(&sun, &sun);
    return sun;
}

// The first-person camera stands 2 below the cube's centre: seen from there every colour of the
// demo's sky away from the sun depends on the height above the horizon alone, so its bands run on
// across the four corners and the top face's edges. Eight views around, looking up, cover them all;
// each pixel's direction comes from the camera's own matrices, and the colours of one height agree.
TEST(DemoSky, ItsBandsKeepTheirHeightAboveTheHorizonAcrossEveryEdge) {
    constexpr int kWidth = 200, kHeight = 150;
    constexpr float kPi = 3.14159265f, kDegree = kPi / 180.0f;
    constexpr float kPitch = 25.0f * kDegree;  // from below the horizon to above the top face's edges
    constexpr float kBandWidth = 0.25f;        // degrees of height in one band
    constexpr int kTolerance = 8;              // a channel's spread within one band
    WorldScene scene(kWidth, kHeight);
    ASSERT_TRUE(scene.Ok()) << scene.Error();
    ASSERT_TRUE(scene.LoadSky(DemoWorld::kSky));
    Engine& engine = scene.GetEngine();
    const gfx::Vector3 sun = DemoSunDirection();

    struct Band {
        int low[3] = {255, 255, 255};
        int high[3] = {0, 0, 0};
    };
    std::map<int, Band> bands;
    for (int view = 0; view < 8; ++view) {
        const float azimuth = static_cast<float>(view) * kPi / 4.0f;  // face middles and corners in turn
        const gfx::Vector3 eye(500.0f, 100.0f, 500.0f);
        scene.Look(eye, eye + gfx::Vector3(std::cos(azimuth) * std::cos(kPitch), std::sin(kPitch),
                                           std::sin(azimuth) * std::cos(kPitch)));
        engine.cameraMode = 0;  // the first-person cube, raised above the eye
        scene.DrawFrame();
        const std::vector<uint32_t> frame = scene.ReadFrame();
        ASSERT_EQ(frame.size(), size_t{kWidth} * kHeight);
        gfx::Matrix toWorld;
        ASSERT_NE(gfx::MatrixInverse(&toWorld, nullptr, &engine.camera->viewProjection), nullptr);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const float nx = 2.0f * (static_cast<float>(x) + 0.5f) / kWidth - 1.0f;
                const float ny = 1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / kHeight;
                gfx::Vector3 nearPoint(nx, ny, 0.0f), farPoint(nx, ny, 1.0f), direction;
                gfx::Vec3TransformCoord(&nearPoint, &nearPoint, &toWorld);
                gfx::Vec3TransformCoord(&farPoint, &farPoint, &toWorld);
                direction = farPoint - nearPoint;
                gfx::Vec3Normalize(&direction, &direction);
                if (gfx::Vec3Dot(&direction, &sun) > std::cos(30.0f * kDegree)) continue;  // the sun's halo
                const float height = std::asin(direction.y) / kDegree;
                Band& band = bands[static_cast<int>(std::floor(height / kBandWidth))];
                const uint32_t texel = frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
                for (int c = 0; c < 3; ++c) {
                    const int value = static_cast<int>((texel >> (16 - 8 * c)) & 0xFF);
                    band.low[c] = std::min(band.low[c], value);
                    band.high[c] = std::max(band.high[c], value);
                }
            }
        }
    }
    int worst = 0;
    float worstHeight = 0.0f;
    for (const auto& [index, band] : bands) {
        for (int c = 0; c < 3; ++c) {
            if (band.high[c] - band.low[c] > worst) {
                worst = band.high[c] - band.low[c];
                worstHeight = static_cast<float>(index) * kBandWidth;
            }
        }
    }
    EXPECT_LE(worst, kTolerance) << "colours of one height differ by " << worst << " at " << worstHeight
                                 << " degrees above the horizon";
    // The sky was drawn: pale at the horizon, deep blue high above it.
    const auto blueness = [](const Band& band) { return (band.low[2] + band.high[2] - band.low[0] - band.high[0]) / 2; };
    const int high = static_cast<int>(45.0f / kBandWidth);
    ASSERT_TRUE(bands.count(0) && bands.count(high));
    EXPECT_GT(blueness(bands[high]), blueness(bands[0]) + 50);
}

}  // namespace
