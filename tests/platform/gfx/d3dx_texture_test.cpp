// Texture files, surface loads, normal maps and saving, on the real device (Mesa, offscreen).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "device_test_support.h"
#include "support/temp_folder.h"
#include "platform/gfx/d3dx.h"

namespace gfx {
namespace {

using Bytes = std::vector<BYTE>;

// Fixture adding a temporary folder for the files each test writes and reads back.
class D3dxTextureTest : public gfxtest::DeviceTest {
protected:
    std::string Write(const char* name, const Bytes& bytes) {
        const std::string path = (folder / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // istreambuf_iterator takes raw bytes to the end of the file, skipping no whitespace.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Level texels through a read-only lock, rows packed.
    static Bytes LevelBytes(Texture* texture, UINT level) {
        SurfaceDesc desc{};
        texture->GetLevelDesc(level, &desc);
        // Only L8 levels are read as 1 byte a texel; every other format is taken as 4.
        const size_t texel = desc.Format == D3DFMT_L8 ? 1 : 4;
        LockedRect locked{};
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        Bytes out;
        for (UINT y = 0; y < desc.Height; ++y) {
            // Pitch may be wider than a row's texels, so rows are copied one at a time to pack
            // them.
            const BYTE* row = static_cast<const BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
            out.insert(out.end(), row, row + desc.Width * texel);
        }
        texture->UnlockRect(level);
        return out;
    }

    static ImageLevel Level(UINT width, UINT height, ImageFormat format, BYTE (*texel)(size_t)) {
        ImageLevel level;
        level.width = width;
        level.height = height;
        level.pixels.resize(size_t{width} * height * BytesPerTexel(format));
        for (size_t i = 0; i < level.pixels.size(); ++i) level.pixels[i] = texel(i);
        return level;
    }

    // Members are built in declaration order, so the folder exists before folder refers to its
    // path.
    TempFolder temp;
    const std::filesystem::path& folder = temp.path;
};

TEST_F(D3dxTextureTest, FromFileKeepsSizeAndFormatAndBuildsTheMipChain) {
    // Bytes 0, 20, ... 220 in three rows of 4.
    const ImageLevel grey = Level(4, 3, ImageFormat::L8, [](size_t i) { return static_cast<BYTE>(i * 20); });
    const std::string path = Write("height.bmp", EncodeBmp(grey, ImageFormat::L8));

    Texture* texture = nullptr;
    ASSERT_EQ(CreateTextureFromFile(device, path.c_str(), &texture), D3D_OK);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevelCount(), 3u);  // 4 x 3, 2 x 1, 1 x 1
    SurfaceDesc desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_L8);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 3u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(LevelBytes(texture, 0), grey.pixels);
    // Level 1's first texel averages 0, 20, 80, 100 to 50 and its second 40, 60, 120, 140 to 90;
    // row 2 has no partner row and is left out.
    EXPECT_EQ(LevelBytes(texture, 1), Bytes({50, 90}));  // means of the top-left 2 x 2 blocks
    texture->Release();

    // A colour PNG from the fixtures, named with Windows separators.
    const auto fixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";
    // Backslash separators must still resolve to the fixture file.
    const std::string windowsName = fixtures.string() + "\\rgb_interlaced.png";
    ASSERT_EQ(CreateTextureFromFile(device, windowsName.c_str(), &texture), D3D_OK);
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Width, 9u);
    // Along the width the chain halves 9, 4, 2, 1.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    texture->Release();
}

TEST_F(D3dxTextureTest, MissingCorruptAndHugeFilesFail) {
    Bytes huge = EncodeBmp(Level(2, 2, ImageFormat::X8R8G8B8, [](size_t) -> BYTE { return 9; }), ImageFormat::X8R8G8B8);
    // The BMP info header keeps the width at bytes 18 to 21, little-endian; 0x0FFFFF is 1048575,
    // and byte 21 keeps the 0 of the original width 2.
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0x0F;  // width 1 million
    const std::string cases[] = {(folder / "missing.png").string(), Write("corrupt.png", Bytes(100, 0x89)),
                                 Write("huge.bmp", huge), folder.string(), ""};
    for (const std::string& path : cases) {
        // A non-null value beforehand shows that a failing call writes nullptr instead of leaving
        // the pointer alone.
        Texture* texture = reinterpret_cast<Texture*>(0x1);
        EXPECT_TRUE(FAILED(CreateTextureFromFile(device, path.c_str(), &texture))) << path;
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(D3dxTextureTest, FromFileExScalesKeysAndKeepsFileLevels) {
    // Red and white texels; white is the colour key.
    ImageLevel picture = Level(2, 1, ImageFormat::X8R8G8B8, [](size_t) -> BYTE { return 255; });
    // Bytes are B, G, R, X, so zeroing the first two leaves texel 0 red and texel 1 white.
    picture.pixels[0] = picture.pixels[1] = 0;
    const std::string path = Write("keyed.bmp", EncodeBmp(picture, ImageFormat::X8R8G8B8));
    Texture* texture = nullptr;
    ImageInfo info{};
    // Width 4 and height 2 double the 2 x 1 file into one level, point-filtered, with white as the
    // colour key and info receiving the file's description.
    ASSERT_EQ(CreateTextureFromFileEx(device, path.c_str(), 4, 2, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                      D3DX_FILTER_POINT, D3DX_DEFAULT, 0xFFFFFFFFu, &info, nullptr, &texture),
              D3D_OK);
    // Info describes the file, 2 wide and X8R8G8B8, not the texture built from it.
    EXPECT_EQ(info.Width, 2u);
    EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
    SurfaceDesc desc{};
    texture->GetLevelDesc(0, &desc);
    // The texture gets alpha though the file has none, so keyed texels can be stored with alpha 0.
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    const Bytes texels = LevelBytes(texture, 0);
    EXPECT_EQ(ReadU32(&texels[0]), 0xFFFF0000u);
    EXPECT_EQ(ReadU32(&texels[4]), 0xFFFF0000u);
    // Texels 0 and 1 repeat red, 2 and 3 repeat white and are keyed to 0; byte 28 is texel 3 of
    // row 1.
    EXPECT_EQ(ReadU32(&texels[8]), 0u);
    EXPECT_EQ(ReadU32(&texels[28]), 0u);
    texture->Release();

    // A DDS with three stored levels, taken as they are.
    Bytes dds = {'D', 'D', 'S', ' '};
    auto put = [&dds](DWORD v) {
        for (int i = 0; i < 4; ++i) dds.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    // The DDS header after the magic: size 124, flags, height 2, width 4, pitch, depth and a mip
    // count of 3.
    for (DWORD v : {124u, 0x21007u, 2u, 4u, 0u, 0u, 3u}) put(v);
    for (int i = 0; i < 11; ++i) put(0);
    // A 32-byte pixel format for 32-bit texels with red, green, blue and alpha masks in A8R8G8B8
    // positions, then the caps words.
    for (DWORD v : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u, 0x401008u, 0u, 0u, 0u, 0u}) put(v);
    const int levelTexels[3] = {8, 2, 1};  // 4 x 2, 2 x 1, 1 x 1
    for (int level = 0; level < 3; ++level)
        for (int i = 0; i < levelTexels[level]; ++i) put(0x11111111u * DWORD(level + 1));
    const std::string ddsPath = Write("levels.dds", dds);
    // FROM_FILE for levels and format keeps the stored chain; levels built by halving level 0
    // would hold 0x11111111 instead of 0x22222222 and 0x33333333.
    ASSERT_EQ(CreateTextureFromFileEx(device, ddsPath.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                                      D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                      nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    EXPECT_EQ(ReadU32(&LevelBytes(texture, 1)[0]), 0x22222222u);
    EXPECT_EQ(ReadU32(&LevelBytes(texture, 2)[0]), 0x33333333u);
    texture->Release();
}

TEST_F(D3dxTextureTest, CreateTextureDefaultsAndSubstitutes) {
    Texture* texture = nullptr;
    ASSERT_EQ(CreateTexture(device, 64, 16, D3DX_DEFAULT, 0, D3DFMT_P8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // D3DX_DEFAULT levels make a full chain along the larger side: 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    SurfaceDesc desc{};
    texture->GetLevelDesc(0, &desc);
    // The P8 request comes back as A8R8G8B8.
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    texture->Release();
    CubeTexture* cube = nullptr;
    ASSERT_EQ(CreateCubeTexture(device, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    // Zero levels also means a full chain: 8, 4, 2, 1.
    EXPECT_EQ(cube->GetLevelCount(), 4u);
    cube->Release();
}

TEST_F(D3dxTextureTest, SurfaceLoadsIntoCubeFaces) {
    Texture* face = nullptr;
    CubeTexture* cube = nullptr;
    ASSERT_EQ(CreateTexture(device, 2, 2, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &face), D3D_OK);
    ASSERT_EQ(CreateCubeTexture(device, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    LockedRect locked{};
    ASSERT_EQ(face->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const BYTE grey[4] = {10, 20, 30, 40};
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &grey[y * 2], 2);
    face->UnlockRect(0);

    Surface* source = nullptr;
    Surface* target = nullptr;
    face->GetSurfaceLevel(0, &source);
    cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &target);
    // Null rectangles take whole surfaces, so the 2 x 2 grey face is stretched onto the 4 x 4
    // face.
    ASSERT_EQ(LoadSurfaceFromSurface(target, nullptr, nullptr, source, nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Captures locked by reference, so after each new lock it reads through the newest pBits and
    // Pitch.
    auto at = [&](int x, int y) { return ReadU32(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * 4); };
    // Grey 10 becomes 0x0A in red, green and blue with alpha 0xFF; texel (3, 3) takes grey 40,
    // 0x28.
    EXPECT_EQ(at(0, 0), 0xFF0A0A0Au);
    EXPECT_EQ(at(1, 1), 0xFF0A0A0Au);  // nearest texel of the 2 x 2 source
    EXPECT_EQ(at(3, 3), 0xFF282828u);
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0);

    // Four floats a texel, as the light manager fills its normalisation cube.
    const float texels[2][4] = {{1.0f, 0.5f, 0.0f, 1.0f}, {-3.0f, 2.0f, 0.25f, 0.0f}};
    // Equal 2 x 1 rectangles, so the two float texels land unscaled at (1, 2) and (2, 2); the
    // pitch is the 32 bytes of the single row.
    const RECT sourceRect{0, 0, 2, 1};
    const RECT targetRect{1, 2, 3, 3};
    ASSERT_EQ(LoadSurfaceFromMemory(target, nullptr, &targetRect, texels, D3DFMT_A32B32G32R32F, sizeof texels,
                                    nullptr, &sourceRect, D3DX_FILTER_NONE, 0),
              D3D_OK);
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Floats are clamped to 0..1 and scaled to 255: red 1, green 0.5, blue 0, alpha 1 give
    // 0xFFFF8000; -3, 2, 0.25, 0 give 0x0000FF40, 0.25 * 255 = 63.75 rounding to 0x40.
    EXPECT_EQ(at(1, 2), 0xFFFF8000u);
    EXPECT_EQ(at(2, 2), 0x0000FF40u);
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0);

    const RECT outside{3, 3, 5, 5};
    // A rectangle reaching past the 4 x 4 target fails, as does an R16F source below.
    EXPECT_TRUE(FAILED(LoadSurfaceFromSurface(target, nullptr, &outside, source, nullptr, nullptr, D3DX_FILTER_NONE, 0)));
    EXPECT_TRUE(FAILED(LoadSurfaceFromMemory(target, nullptr, nullptr, texels, D3DFMT_R16F, 8, nullptr, &sourceRect,
                                             D3DX_FILTER_NONE, 0)));
    // Surfaces fetched from the textures hold their own references and are released as well.
    source->Release();
    target->Release();
    face->Release();
    cube->Release();
}

TEST_F(D3dxTextureTest, NormalMapFillsEveryLevel) {
    Texture* heights = nullptr;
    Texture* normals = nullptr;
    ASSERT_EQ(CreateTexture(device, 8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &heights), D3D_OK);
    LockedRect locked{};
    ASSERT_EQ(heights->LockRect(0, &locked, nullptr, 0), D3D_OK);
    ImageLevel field = Level(8, 4, ImageFormat::A8R8G8B8, [](size_t) -> BYTE { return 0; });
    // Only alpha varies, 30 a texel along each row from 0 to 210; red, green and blue stay 0.
    for (size_t i = 0; i < 32; ++i) field.pixels[i * 4 + 3] = static_cast<BYTE>((i % 8) * 30);
    for (int y = 0; y < 4; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &field.pixels[size_t(y) * 32], 32);
    heights->UnlockRect(0);

    // The normal texture gets as many levels as the height texture, 4 for 8 x 4.
    ASSERT_EQ(CreateTexture(device, 8, 4, heights->GetLevelCount(), 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &normals), D3D_OK);
    ASSERT_EQ(ComputeNormalMap(normals, heights, nullptr, 0, D3DX_CHANNEL_ALPHA, 5.0f), D3D_OK);
    EXPECT_EQ(LevelBytes(normals, 0), ComputeNormalMapLevel(field, 0, D3DX_CHANNEL_ALPHA, 5.0f).pixels);
    const Bytes smallest = LevelBytes(normals, normals->GetLevelCount() - 1);
    // The last level is 1 x 1, a single 4-byte texel.
    EXPECT_EQ(smallest.size(), 4u);
    EXPECT_EQ(smallest[3], 255);  // written, not left empty

    Texture* grey = nullptr;
    ASSERT_EQ(CreateTexture(device, 8, 4, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &grey), D3D_OK);
    // An L8 destination is refused.
    EXPECT_TRUE(FAILED(ComputeNormalMap(grey, heights, nullptr, 0, D3DX_CHANNEL_RED, 1.0f)));
    grey->Release();
    heights->Release();
    normals->Release();
}

TEST_F(D3dxTextureTest, SavesManagedTexturesAndRenderTargetsAsBmp) {
    Texture* texture = nullptr;
    ASSERT_EQ(CreateTexture(device, 3, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // Bytes 0, 9, ... 207, so alpha differs per texel and matches only if the BMP keeps it.
    const ImageLevel picture = Level(3, 2, ImageFormat::A8R8G8B8, [](size_t i) { return static_cast<BYTE>(i * 9); });
    LockedRect locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &picture.pixels[size_t(y) * 12], 12);
    texture->UnlockRect(0);
    const std::string path = (folder / "bump.bmp").string();
    ASSERT_EQ(SaveTextureToFile(path.c_str(), D3DXIFF_BMP, texture, nullptr), D3D_OK);
    Image saved;
    std::string error;
    ASSERT_TRUE(DecodeImage(ReadFile(path), &saved, &error)) << error;
    EXPECT_EQ(saved.format, ImageFormat::A8R8G8B8);
    // The saved BMP decodes as A8R8G8B8 with every byte of the level, alpha included.
    EXPECT_EQ(saved.levels[0].pixels, picture.pixels);
    EXPECT_TRUE(FAILED(SaveTextureToFile(path.c_str(), D3DXIFF_PNG, texture, nullptr)));
    // A path into folders that do not exist fails.
    EXPECT_TRUE(FAILED(SaveTextureToFile((folder / "no" / "such" / "folder.bmp").string().c_str(), D3DXIFF_BMP,
                                         texture, nullptr)));
    texture->Release();

    // A render target cleared to a colour, saved the way the content tools save their views.
    Texture* target = nullptr;
    ASSERT_EQ(CreateTexture(device, 16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
    Surface* previous = nullptr;
    Surface* level = nullptr;
    // The current target is kept and restored afterwards; both surfaces from the Get calls hold
    // references and are released.
    device->GetRenderTarget(0, &previous);
    target->GetSurfaceLevel(0, &level);
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3366CCu, 1.0f, 0), D3D_OK);
    device->SetRenderTarget(0, previous);
    previous->Release();
    level->Release();
    const std::string viewPath = (folder / "TopView.bmp").string();
    ASSERT_EQ(SaveTextureToFile(viewPath.c_str(), D3DXIFF_BMP, target, nullptr), D3D_OK);
    ASSERT_TRUE(DecodeImage(ReadFile(viewPath), &saved, &error)) << error;
    EXPECT_EQ(saved.levels[0].width, 16u);
    EXPECT_EQ(ReadU32(&saved.levels[0].pixels[0]), 0xFF3366CCu);
    // back() - 3 points at the first byte of the last texel, so the first and last texels both
    // hold the clear colour.
    EXPECT_EQ(ReadU32(&saved.levels[0].pixels.back() - 3), 0xFF3366CCu);
    target->Release();
}

}  // namespace
}  // namespace gfx
