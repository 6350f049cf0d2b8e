// Resources on the real device: formats, locks and pitches, render targets and StretchRect, cube
// and volume textures, occlusion queries, states with their defaults, the cursor, and locks
// from another thread.
#include <cstring>
#include <thread>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "device_test_support.h"

namespace {

using gfxtest::DeviceTest;
using gfxtest::kHeight;
using gfxtest::kWidth;

// ARGB colours compared whole against Texel results, alpha included.
constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
                   kBlue = 0xFF0000FF;

// XYZRHW | DIFFUSE | TEX1 layout, matching the FVF 0x144 that the fixture sets.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

class ResourceTest : public DeviceTest {
public:
    // Every test starts with a black, depth-1 target, culling off and FVF 0x144, so Quad can draw
    // straight away.
    void SetUp() override {
        DeviceTest::SetUp();
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
        device->SetFVF(0x144);
    }

    // A screen-space rectangle with texture coordinates 0..1.
    void Quad(float left, float top, float right, float bottom, uint32_t color = 0xFFFFFFFF) {
        // Four corners drawn as a strip at depth 0.5; u runs 0..1 left to right and v 0..1 top to
        // bottom, and the white default colour leaves a modulated texel unchanged.
        const ScreenVertex v[] = {{left, top, 0.5f, 1, color, 0, 0}, {right, top, 0.5f, 1, color, 1, 0},
                                  {left, bottom, 0.5f, 1, color, 0, 1}, {right, bottom, 0.5f, 1, color, 1, 1}};
        EXPECT_EQ(device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)),
                  gfx::D3D_OK);
    }

    // Creates a one-level managed texture and copies rowBytes per row, stepping the destination by
    // the locked Pitch because rows may be padded; returns null if creation failed.
    gfx::Texture* Texture(UINT width, UINT height, gfx::Format format, const void* bytes,
                          UINT rowBytes) {
        gfx::Texture* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, format, gfx::D3DPOOL_MANAGED,
                                        &texture, nullptr),
                  gfx::D3D_OK);
        // The lock is skipped when creation failed, so the caller can ASSERT on null.
        if (!texture) return nullptr;
        gfx::LockedRect locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), gfx::D3D_OK);
        for (UINT y = 0; y < height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch,
                        static_cast<const BYTE*>(bytes) + y * rowBytes, rowBytes);
        texture->UnlockRect(0);
        return texture;
    }
};

// Pulls out one 8-bit channel: shift 0 is blue, 8 green, 16 red and 24 alpha.
int Channel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// Each format's texels drawn through stage 0 and read back as A8R8G8B8.
TEST_F(ResourceTest, FormatsSampleAsDirect3DDefines) {
    const uint8_t l8[2] = {0x80, 0xFF};
    const uint16_t a1r5g5b5[2] = {0x801F, 0x7C00};  // opaque blue; transparent red
    const uint16_t r5g6b5[2] = {0x07E0, 0xF800};    // green; red
    const uint16_t r16f[2] = {0x3800, 0x3C00};      // 0.5; 1.0
    const uint32_t x8r8g8b8[2] = {0x00112233, 0x00FFFFFF};
    // Each row's two texels fill one half of the quad each, so x 10 and x 50 sample the left and
    // right texel; rowBytes is two texels, for example 2 for L8 and 8 for X8R8G8B8.
    struct Case {
        const char* name;
        gfx::Format format;
        const void* bytes;
        UINT rowBytes;
        uint32_t left, right;  // expected colours, with a tolerance of 2 per channel
    } cases[] = {
        {"L8", gfx::D3DFMT_L8, l8, 2, 0xFF808080, 0xFFFFFFFF},
        {"A1R5G5B5", gfx::D3DFMT_A1R5G5B5, a1r5g5b5, 4, 0xFF0000FF, 0x00FF0000},
        {"R5G6B5", gfx::D3DFMT_R5G6B5, r5g6b5, 4, 0xFF00FF00, 0xFFFF0000},
        {"R16F, missing channels read 1", gfx::D3DFMT_R16F, r16f, 4, 0xFF80FFFF, 0xFFFFFFFF},
        {"X8R8G8B8, alpha reads 1", gfx::D3DFMT_X8R8G8B8, x8r8g8b8, 8, 0xFF112233, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::Texture* texture = Texture(2, 1, c.format, c.bytes, c.rowBytes);
        ASSERT_NE(texture, nullptr);
        // Alpha goes to the target unblended, so it can be read back too.
        device->SetTexture(0, texture);
        Quad(0, 0, 64, 48);
        const std::vector<uint32_t> out = ReadTarget();
        // All four channels are checked at each probe, so the alpha read back is tested as well.
        for (auto [x, expected] : {std::pair{10u, c.left}, std::pair{50u, c.right}})
            for (int shift : {0, 8, 16, 24})
                EXPECT_NEAR(Channel(Texel(out, x, 20), shift), Channel(expected, shift), 2)
                    << "x " << x << " shift " << shift;
        device->SetTexture(0, nullptr);
        texture->Release();
    }
}

// Block-compressed levels lock as rows of 4 x 4 blocks.
TEST_F(ResourceTest, Dxt1BlocksLockByBlockRows) {
    gfx::Texture* texture = nullptr;
    // 8 by 4 texels form one row of two 4 by 4 blocks.
    ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, gfx::D3DFMT_DXT1, gfx::D3DPOOL_MANAGED, &texture,
                                    nullptr),
              gfx::D3D_OK);
    gfx::LockedRect locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), gfx::D3D_OK);
    EXPECT_EQ(locked.Pitch, 16);  // two blocks of 8 bytes
    // Left block: colour 0 red for every texel; right block: colour 0 blue.
    const uint8_t blocks[16] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0,
                                0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0};
    std::memcpy(locked.pBits, blocks, sizeof(blocks));
    texture->UnlockRect(0);
    // A rectangle starting at x 2 cuts through a block, so the lock is refused.
    const RECT unaligned{2, 0, 4, 4};
    EXPECT_EQ(texture->LockRect(0, &locked, &unaligned, 0), gfx::D3DERR_INVALIDCALL);
    device->SetTexture(0, texture);
    // The left block fills the pixels left of x 32 and the right block the rest; (10,20) and
    // (50,20) probe each one.
    Quad(0, 0, 64, 48);
    const std::vector<uint32_t> out = ReadTarget();
    EXPECT_EQ(Texel(out, 10, 20), kRed);
    EXPECT_EQ(Texel(out, 50, 20), kBlue);
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(ResourceTest, LocksHonourPitchesRectanglesAndLevels) {
    gfx::Texture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                    &texture, nullptr),
              gfx::D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
    gfx::SurfaceDesc desc{};
    // Level 2 of 8 by 4 halves twice, to 2 by 1.
    ASSERT_EQ(texture->GetLevelDesc(2, &desc), gfx::D3D_OK);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    // Level 4 is one past the four levels.
    EXPECT_EQ(texture->GetLevelDesc(4, &desc), gfx::D3DERR_INVALIDCALL);

    gfx::LockedRect whole{}, part{};
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, gfx::D3DLOCK_READONLY), gfx::D3D_OK);
    // 8 texels times 4 bytes, with no padding at this size.
    EXPECT_EQ(whole.Pitch, 32);
    EXPECT_EQ(texture->LockRect(0, &part, nullptr, 0), gfx::D3DERR_INVALIDCALL);  // already locked
    texture->UnlockRect(0);
    const RECT rect{2, 1, 4, 3};
    ASSERT_EQ(texture->LockRect(0, &part, &rect, 0), gfx::D3D_OK);
    // The rectangle's corner (2,1) is one row and two texels in: 1 * 32 + 2 * 4 = 40 bytes after
    // the whole-level pointer.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), 32 + 8);
    texture->UnlockRect(0);
    const RECT outside{6, 0, 9, 1};
    // A right edge of 9 exceeds the width of 8.
    EXPECT_EQ(texture->LockRect(0, &part, &outside, 0), gfx::D3DERR_INVALIDCALL);
    const RECT negative{-1, 0, 1, 1};
    EXPECT_EQ(texture->LockRect(0, &part, &negative, 0), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), gfx::D3DERR_INVALIDCALL);  // not locked
    // Level 9 does not exist.
    EXPECT_EQ(texture->LockRect(9, &part, nullptr, 0), gfx::D3DERR_INVALIDCALL);

    gfx::Texture* none = nullptr;
    // A width of zero is refused.
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, &none, nullptr),
              gfx::D3DERR_INVALIDCALL);
    EXPECT_NE(device->CreateTexture(4, 4, 1, 0, gfx::D3DFMT_UNKNOWN, gfx::D3DPOOL_MANAGED, &none, nullptr),
              gfx::D3D_OK);
    // 2^20 by 2^20 texels at 4 bytes each is 4 TiB, which fails; after all three failures none
    // must still be null.
    EXPECT_NE(device->CreateTexture(1u << 20, 1u << 20, 1, 0, gfx::D3DFMT_A8R8G8B8,
                                    gfx::D3DPOOL_MANAGED, &none, nullptr),
              gfx::D3D_OK);
    EXPECT_EQ(none, nullptr);
    texture->Release();
}

TEST_F(ResourceTest, RenderTargetsStretchRectAndViewportReset) {
    gfx::Texture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8,
                                    gfx::D3DPOOL_DEFAULT, &target, nullptr),
              gfx::D3D_OK);
    gfx::LockedRect locked{};
    // A default-pool render target cannot be locked; its contents are read through ReadSurface
    // instead.
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), gfx::D3DERR_INVALIDCALL);
    gfx::Surface* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), gfx::D3D_OK);
    gfx::Surface* depth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(32, 32, gfx::D3DFMT_D24S8, gfx::D3DMULTISAMPLE_NONE,
                                                0, FALSE, &depth, nullptr),
              gfx::D3D_OK);
    gfx::Surface* backBuffer = nullptr;
    gfx::Surface* backDepth = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), gfx::D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&backDepth), gfx::D3D_OK);

    // Binding a 32 by 32 target makes the viewport take the target's size, as the checks below
    // expect.
    ASSERT_EQ(device->SetRenderTarget(0, surface), gfx::D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(depth), gfx::D3D_OK);
    gfx::Viewport viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 32u);
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kRed, 1.0f, 0);
    Quad(0, 0, 32, 16, kGreen);  // top half green
    // Rows are 32 texels wide: index 2*32+2 is (2,2) in the green top half, and 30*32+2 is (2,30)
    // in the red bottom half.
    const std::vector<uint32_t> inTarget = ReadSurface(surface, false);
    EXPECT_EQ(inTarget[2 * 32 + 2], kGreen);
    EXPECT_EQ(inTarget[30 * 32 + 2], kRed);

    // Back to the back buffer, as the engine's primary-surface restore does.
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), gfx::D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(backDepth), gfx::D3D_OK);
    // Restoring the back buffer brings the viewport width back to kWidth.
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, kWidth);

    // The target's texture keeps its top row first when sampled.
    device->SetTexture(0, target);
    // Draws the target texture over x 0..32; the texture's top (green) shows at y 2 and its bottom
    // (red) at y 45.
    Quad(0, 0, 32, 48);
    device->SetTexture(0, nullptr);
    // A scaled copy of the target's lower half into the right half of the back buffer.
    const RECT from{0, 16, 32, 32}, to{32, 0, 64, 48};
    // The target's lower half is all red, stretched from 32 by 16 to 32 by 48 into x 32..64, so
    // (48,2) is red.
    ASSERT_EQ(device->StretchRect(surface, &from, backBuffer, &to, gfx::D3DTEXF_LINEAR), gfx::D3D_OK);
    const std::vector<uint32_t> out = ReadTarget();
    EXPECT_EQ(Texel(out, 10, 2), kGreen);
    EXPECT_EQ(Texel(out, 10, 45), kRed);
    EXPECT_EQ(Texel(out, 48, 2), kRed);
    // A copy whose source and destination are the same surface is refused.
    EXPECT_EQ(device->StretchRect(surface, &from, surface, nullptr, gfx::D3DTEXF_POINT),
              gfx::D3DERR_INVALIDCALL);
    const RECT tooBig{0, 0, 33, 32};
    // A width of 33 runs past the 32-texel source.
    EXPECT_EQ(device->StretchRect(surface, &tooBig, backBuffer, nullptr, gfx::D3DTEXF_POINT),
              gfx::D3DERR_INVALIDCALL);
    // A depth-stencil surface cannot be a colour target, and slot 1 is refused too.
    EXPECT_EQ(device->SetRenderTarget(0, depth), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderTarget(1, surface), gfx::D3DERR_INVALIDCALL);

    backDepth->Release();
    backBuffer->Release();
    depth->Release();
    surface->Release();
    target->Release();
}

TEST_F(ResourceTest, PaletteTargetsGetARealFormat) {
    gfx::Texture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_P8,
                                    gfx::D3DPOOL_DEFAULT, &target, nullptr),
              gfx::D3D_OK);
    gfx::SurfaceDesc desc{};
    target->GetLevelDesc(0, &desc);
    // A P8 render target is created with A8R8G8B8 storage.
    EXPECT_EQ(desc.Format, gfx::D3DFMT_A8R8G8B8);
    target->Release();
    ASSERT_EQ(device->CreateTexture(256, 256, 0, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8,
                                    gfx::D3DPOOL_DEFAULT, &target, nullptr),
              gfx::D3D_OK);
    // Zero levels asks for the full chain: 256, 128, and so on down to 1, which makes 9.
    EXPECT_EQ(target->GetLevelCount(), 9u);
    target->Release();
    // Render-target usage in the managed pool is refused.
    EXPECT_EQ(device->CreateTexture(8, 8, 1, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8,
                                    gfx::D3DPOOL_MANAGED, &target, nullptr),
              gfx::D3DERR_INVALIDCALL);
}

TEST_F(ResourceTest, CubeFacesKeepTheirOrderAndRows) {
    gfx::CubeTexture* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, &cube,
                                        nullptr),
              gfx::D3D_OK);
    for (DWORD face = 0; face < 6; ++face) {
        gfx::LockedRect locked{};
        ASSERT_EQ(cube->LockRect(static_cast<gfx::D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0),
                  gfx::D3D_OK);
        // Every face gets red face*40 (0, 40, up to 200) and blue 0xFF only on row 0, so both the
        // face order and which row comes first can be checked.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                    0xFF000000u | (face * 40u) << 16 | (y == 0 ? 0xFFu : 0u);
        cube->UnlockRect(static_cast<gfx::D3DCUBEMAP_FACES>(face), 0);
    }
    gfx::Surface* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    for (DWORD face = 0; face < 6; ++face) {
        gfx::Surface* surface = nullptr;
        ASSERT_EQ(cube->GetCubeMapSurface(static_cast<gfx::D3DCUBEMAP_FACES>(face), 0, &surface),
                  gfx::D3D_OK);
        // Face n goes to the 8 by 8 square at x 8n on the back buffer's top rows; point filtering
        // doubles each texel.
        const RECT to{static_cast<LONG>(face * 8), 0, static_cast<LONG>(face * 8 + 8), 8};
        ASSERT_EQ(device->StretchRect(surface, nullptr, backBuffer, &to, gfx::D3DTEXF_POINT),
                  gfx::D3D_OK);
        surface->Release();
    }
    gfx::Surface* surface = nullptr;
    // Faces run 0..5, so 6 is refused.
    EXPECT_EQ(cube->GetCubeMapSurface(static_cast<gfx::D3DCUBEMAP_FACES>(6), 0, &surface),
              gfx::D3DERR_INVALIDCALL);
    const std::vector<uint32_t> out = ReadTarget();
    for (UINT face = 0; face < 6; ++face) {
        // Row 0 of each square must carry the face's top row (blue 0xFF) and row 7 its bottom row
        // (blue 0).
        EXPECT_EQ(Texel(out, face * 8 + 3, 0), 0xFF000000u | (face * 40u) << 16 | 0xFFu);
        EXPECT_EQ(Texel(out, face * 8 + 3, 7), 0xFF000000u | (face * 40u) << 16);
    }
    backBuffer->Release();
    cube->Release();
}

TEST_F(ResourceTest, VolumeBoxesHonourRowAndSlicePitches) {
    gfx::VolumeTexture* volume = nullptr;
    ASSERT_EQ(device->CreateVolumeTexture(4, 3, 2, 1, 0, gfx::D3DFMT_A8R8G8B8,
                                          gfx::D3DPOOL_MANAGED, &volume, nullptr),
              gfx::D3D_OK);
    gfx::LockedBox whole{};
    ASSERT_EQ(volume->LockBox(0, &whole, nullptr, 0), gfx::D3D_OK);
    // 4 texels * 4 bytes per row; 3 rows * 16 bytes per slice.
    EXPECT_EQ(whole.RowPitch, 16);
    EXPECT_EQ(whole.SlicePitch, 48);
    // Each texel holds z*100 + y*10 + x, so a value read back names its own coordinates.
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(static_cast<BYTE*>(whole.pBits) + z * whole.SlicePitch +
                                            y * whole.RowPitch)[x] = static_cast<uint32_t>(z * 100 + y * 10 + x);
    volume->UnlockBox(0);
    gfx::LockedBox part{};
    // Box left 1, top 2, right 3, bottom 3, front 1, back 2: its first texel is x 1, y 2, z 1,
    // which holds 121.
    const gfx::Box box{1, 2, 3, 3, 1, 2};
    ASSERT_EQ(volume->LockBox(0, &part, &box, gfx::D3DLOCK_READONLY), gfx::D3D_OK);
    EXPECT_EQ(*static_cast<uint32_t*>(part.pBits), 121u);
    volume->UnlockBox(0);
    // A back of 3 exceeds the depth of 2.
    const gfx::Box outside{0, 0, 4, 3, 1, 3};
    EXPECT_EQ(volume->LockBox(0, &part, &outside, 0), gfx::D3DERR_INVALIDCALL);

    // What reached OpenGL, read back directly.
    gfx::VolumeDesc desc{};
    ASSERT_EQ(volume->GetLevelDesc(0, &desc), gfx::D3D_OK);
    EXPECT_EQ(desc.Depth, 2u);
    uint32_t texels[24] = {};
    // Reads the GL texture directly; BGRA bytes match A8R8G8B8 words, and 12 texels per slice put
    // x 3, y 2, z 1 at 12 + 8 + 3 = 23, which holds 123.
    glBindTexture(GL_TEXTURE_3D, volume->GlName());
    glGetTexImage(GL_TEXTURE_3D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
    EXPECT_EQ(texels[1 * 12 + 2 * 4 + 3], 123u);
    volume->Release();
}

TEST_F(ResourceTest, OcclusionQueriesCountVisiblePixels) {
    gfx::Query* query = nullptr;
    // A null output pointer only asks whether the query type is supported.
    EXPECT_EQ(device->CreateQuery(gfx::D3DQUERYTYPE_OCCLUSION, nullptr), gfx::D3D_OK);
    ASSERT_EQ(device->CreateQuery(gfx::D3DQUERYTYPE_OCCLUSION, &query), gfx::D3D_OK);
    DWORD pixels = 1234;
    // No query has been issued yet, so there is no data to get.
    EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), gfx::D3DGETDATA_FLUSH), gfx::D3DERR_INVALIDCALL);
    auto count = [&](float z) {
        query->Issue(gfx::D3DISSUE_BEGIN);
        Quad(10, 10, 20, 15);
        query->Issue(gfx::D3DISSUE_END);
        DWORD result = 0;
        HRESULT hr;
        // Spins while the result is not ready (S_FALSE); the FLUSH flag pushes the queued work so
        // the loop ends.
        while ((hr = query->GetData(&result, sizeof(result), gfx::D3DGETDATA_FLUSH)) == S_FALSE) {
        }
        EXPECT_EQ(hr, S_OK);
        (void)z;
        return result;
    };
    // The quad covers 10 by 5 = 50 pixels.
    EXPECT_EQ(count(0.5f), 50u);
    // Behind a nearer quad nothing passes the depth test.
    const ScreenVertex wall[] = {{0, 0, 0.1f, 1, kBlue, 0, 0}, {64, 0, 0.1f, 1, kBlue, 0, 0},
                                 {0, 48, 0.1f, 1, kBlue, 0, 0}, {64, 48, 0.1f, 1, kBlue, 0, 0}};
    // A full-target wall at depth 0.1 writes that depth, so the quad at 0.5 then fails the default
    // LESSEQUAL test.
    device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, wall, sizeof(ScreenVertex));
    EXPECT_EQ(count(0.5f), 0u);
    query->Release();
}

TEST_F(ResourceTest, StatesStartAtDirect3DDefaultsAndRoundTrip) {
    struct Default {
        DWORD state, value;
    } defaults[] = {
        {gfx::D3DRS_ZENABLE, gfx::D3DZB_TRUE},      {gfx::D3DRS_ZWRITEENABLE, TRUE},
        {gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE},   {gfx::D3DRS_ZFUNC, gfx::D3DCMP_LESSEQUAL},
        {gfx::D3DRS_LIGHTING, TRUE},                {gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_ONE},
        {gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_ZERO}, {gfx::D3DRS_ALPHAFUNC, gfx::D3DCMP_ALWAYS},
        {gfx::D3DRS_COLORWRITEENABLE, 0xF},         {gfx::D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {gfx::D3DRS_AMBIENT, 0},                    {gfx::D3DRS_STENCILMASK, 0xFFFFFFFF},
    };  // CULLMODE was set to NONE by the fixture
    for (const Default& d : defaults) {
        // Starts at 77, so a Get that wrote nothing shows up as 77 in the failure.
        DWORD value = 77;
        EXPECT_EQ(device->GetRenderState(d.state, &value), gfx::D3D_OK);
        EXPECT_EQ(value, d.value) << "state " << d.state;
    }
    DWORD value = 0;
    device->GetTextureStageState(0, gfx::D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, gfx::D3DTOP_MODULATE);
    device->GetTextureStageState(1, gfx::D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, gfx::D3DTOP_DISABLE);
    // A stage's texture coordinate index defaults to its own stage number.
    device->GetTextureStageState(3, gfx::D3DTSS_TEXCOORDINDEX, &value);
    EXPECT_EQ(value, 3u);
    device->GetSamplerState(5, gfx::D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, gfx::D3DTADDRESS_WRAP);
    device->GetSamplerState(0, gfx::D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, gfx::D3DTEXF_POINT);

    EXPECT_EQ(device->SetSamplerState(2, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR), gfx::D3D_OK);
    device->GetSamplerState(2, gfx::D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, gfx::D3DTEXF_LINEAR);
    // Numbers a script can produce that the device does not have fail without harm.
    EXPECT_EQ(device->SetRenderState(300, 1), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetSamplerState(16, gfx::D3DSAMP_MAGFILTER, 1), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetSamplerState(0, 99, 1), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetTextureStageState(8, gfx::D3DTSS_COLOROP, 1), gfx::D3DERR_INVALIDCALL);
    // Texture slot 16 is refused.
    EXPECT_EQ(device->SetTexture(16, nullptr), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderState(1, 5), gfx::D3D_OK);  // an unused number is kept, unused
}

TEST_F(ResourceTest, CursorComesFromAnArgbSurface) {
    std::vector<uint32_t> pixels(32 * 32, 0xFFFFFFFF);
    // A 32 by 32 opaque white ARGB image, 128 bytes per row.
    gfx::Texture* image = Texture(32, 32, gfx::D3DFMT_A8R8G8B8, pixels.data(), 128);
    gfx::Surface* surface = nullptr;
    ASSERT_EQ(image->GetSurfaceLevel(0, &surface), gfx::D3D_OK);
    // The off-screen video driver has no cursors; every other driver shows this one.
    const bool cursors = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0;
    EXPECT_EQ(device->SetCursorProperties(3, 4, surface),
              cursors ? gfx::D3D_OK : gfx::D3DERR_NOTAVAILABLE);
    // Hotspot x 32 lies outside the 32-pixel-wide image.
    EXPECT_EQ(device->SetCursorProperties(32, 0, surface), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetCursorProperties(0, 0, nullptr), gfx::D3DERR_INVALIDCALL);
    device->ShowCursor(TRUE);
    // ShowCursor returns the previous state, which is TRUE after the call above.
    EXPECT_EQ(device->ShowCursor(FALSE), TRUE);
    surface->Release();
    image->Release();
    const uint8_t grey[4] = {};
    gfx::Texture* l8 = Texture(2, 2, gfx::D3DFMT_L8, grey, 2);
    l8->GetSurfaceLevel(0, &surface);
    // An L8 surface is refused as a cursor image.
    EXPECT_EQ(device->SetCursorProperties(0, 0, surface), gfx::D3DERR_INVALIDCALL);
    surface->Release();
    l8->Release();
}

// A decoder thread fills the texture; the next draw on the main thread shows it.
TEST_F(ResourceTest, TextureFilledFromAnotherThread) {
    // Starts red and is drawn once while red, so the texture is already in use before the other
    // thread writes to it.
    const uint32_t red[4] = {kRed, kRed, kRed, kRed};
    gfx::Texture* texture = Texture(2, 2, gfx::D3DFMT_A8R8G8B8, red, 8);
    device->SetTexture(0, texture);
    Quad(0, 0, 64, 48);
    // Locks and writes every texel green from a second thread; join makes sure those writes finish
    // before the next draw.
    std::thread decoder([texture] {
        gfx::LockedRect locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), gfx::D3D_OK);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = kGreen;
        texture->UnlockRect(0);
    });
    decoder.join();
    Quad(0, 0, 64, 48);
    // The draw after the join must show green, not the red that was first uploaded.
    EXPECT_EQ(Texel(ReadTarget(), 30, 30), kGreen);
    device->SetTexture(0, nullptr);
    texture->Release();
}

}  // namespace
