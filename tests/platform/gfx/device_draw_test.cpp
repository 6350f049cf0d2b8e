// Draw paths on the real device: vertex formats, primitive types, indexed and memory draws, the
// 44-byte declaration, culling, depth, textures, blending and alpha test, lighting, fog.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "device_test_support.h"

namespace {

using gfxtest::DeviceTest;
using gfxtest::kHeight;
using gfxtest::kWidth;

// Colours packed as ARGB words and compared whole against Texel results, so a probe must match
// every channel, alpha included.
constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
                   kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Screen-space vertex: x and y are already pixel positions with rhw 1, so the transforms do not
// move them; the member order follows the bits in the comment, and sizeof (28 bytes) is the stride
// given to the device.
struct ScreenVertex {  // 0x144: XYZRHW | DIFFUSE | TEX1
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
struct ColorVertex {  // 0x42: XYZ | DIFFUSE
    float x, y, z;
    uint32_t color;
};
struct TexturedVertex {  // 0x102: XYZ | TEX1
    float x, y, z, u, v;
};
struct LitVertex {  // 0x112: XYZ | NORMAL | TEX1
    float x, y, z, nx, ny, nz, u, v;
};
// Four float groups at byte offsets 0, 12, 24 and 32, the offsets the declaration case below
// builds its elements from.
struct TangentVertex {  // the 44-byte declaration: position, normal, texcoord, tangent
    float x, y, z, nx, ny, nz, u, v, tx, ty, tz;
};
static_assert(sizeof(TangentVertex) == 44);

// Each test starts from a cleared colour and depth target; DeviceTest supplies the device together
// with ReadTarget and Texel for reading pixels back.
class DrawTest : public DeviceTest {
public:
    void SetUp() override {
        DeviceTest::SetUp();
        // Colour is cleared to opaque black and depth to 1.0, so any pixel no draw reaches reads
        // kBlack and a first draw at the depths used here passes the depth test.
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    }

    // Creates a managed, write-only vertex buffer of sizeof(Vertex) times count bytes and fills it
    // through one whole-buffer lock (offset 0, size 0); the caller owns the returned buffer and
    // releases it.
    template <typename Vertex>
    gfx::VertexBuffer* Buffer(const Vertex* vertices, size_t count, DWORD fvf) {
        gfx::VertexBuffer* buffer = nullptr;
        // For example, four ScreenVertex values give 4 * 28 = 112 bytes.
        const UINT size = static_cast<UINT>(sizeof(Vertex) * count);
        EXPECT_EQ(device->CreateVertexBuffer(size, gfx::D3DUSAGE_WRITEONLY, fvf,
                                             gfx::D3DPOOL_MANAGED, &buffer, nullptr),
                  gfx::D3D_OK);
        void* bytes = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), gfx::D3D_OK);
        std::memcpy(bytes, vertices, size);
        buffer->Unlock();
        return buffer;
    }

    // A 2 x 2 texture: red, green on the top row; blue, white below.
    gfx::Texture* Checker(gfx::Format format = gfx::D3DFMT_A8R8G8B8) {
        gfx::Texture* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, format, gfx::D3DPOOL_MANAGED, &texture, nullptr),
                  gfx::D3D_OK);
        gfx::LockedRect locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), gfx::D3D_OK);
        auto* rows = static_cast<BYTE*>(locked.pBits);
        const uint32_t top[2] = {kRed, kGreen}, bottom[2] = {kBlue, kWhite};
        // Each row is two 4-byte texels; the bottom row starts Pitch bytes in, because the device
        // may pad a row beyond its 8 bytes of texels.
        std::memcpy(rows, top, 8);
        std::memcpy(rows + locked.Pitch, bottom, 8);
        texture->UnlockRect(0);
        return texture;
    }

    // Lighting is on in a fresh device; cases that expect their vertex or texture colour to reach
    // the target unchanged switch it off first.
    void NoLighting() { device->SetRenderState(gfx::D3DRS_LIGHTING, FALSE); }
};

// Each row draws one shape through a different path and expects colours at two points.
TEST_F(DrawTest, DrawPathsRenderTheirPixels) {
    // A pixel to read and the ARGB value expected there.
    struct Probe {
        UINT x, y;
        uint32_t color;
    };
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, which lets the cases sit in
        // a static array.
        void (*draw)(DrawTest&);
        Probe inside, outside;
    };
    static const Case cases[] = {
        {"0x144 strip, screen space, as the overlay draws it",
         [](DrawTest& t) {
             // Culling is off so that both strip triangles draw, whichever way their corners wind.
             t.device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
             // Pixel corners (8,8) to (24,24): probe (8,8) is the first covered pixel, while
             // (24,24) is expected to stay outside, so the quad spans x and y from 8 up to, but
             // not including, 24.
             const ScreenVertex quad[] = {{8, 8, 0.5f, 1, kRed, 0, 0}, {8, 24, 0.5f, 1, kRed, 0, 1},
                                          {24, 8, 0.5f, 1, kRed, 1, 0}, {24, 24, 0.5f, 1, kRed, 1, 1}};
             // The same FVF is given at creation and again to SetFVF, and the draw reads 28-byte
             // vertices with it.
             gfx::VertexBuffer* vb = t.Buffer(quad, 4, 0x144);
             t.device->SetFVF(0x144);
             t.device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
             EXPECT_EQ(t.device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2), gfx::D3D_OK);
             vb->Release();
         },
         {8, 8, kRed}, {24, 24, kBlack}},
        {"0x42 list, clip space, clockwise",
         [](DrawTest& t) {
             t.NoLighting();
             // Clip-space corners top-left, top-centre, then left-centre run clockwise on screen,
             // so the default culling keeps the triangle; it covers the top-left corner at (1,1)
             // and leaves the bottom-left at (1, kHeight-2) black.
             const ColorVertex tri[] = {{-1, 1, 0.5f, kGreen}, {0, 1, 0.5f, kGreen}, {-1, 0, 0.5f, kGreen}};
             gfx::VertexBuffer* vb = t.Buffer(tri, 3, 0x42);
             t.device->SetFVF(0x42);
             t.device->SetStreamSource(0, vb, 0, sizeof(ColorVertex));
             EXPECT_EQ(t.device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 1), gfx::D3D_OK);
             vb->Release();
         },
         {1, 1, kGreen}, {1, kHeight - 2, kBlack}},
        {"0x42 list, counter-clockwise is culled",
         [](DrawTest& t) {
             t.NoLighting();
             // These are the same three corners with the last two swapped, so they wind
             // counter-clockwise and the default culling drops the triangle: both probes stay
             // black.
             const ColorVertex tri[] = {{-1, 1, 0.5f, kGreen}, {-1, 0, 0.5f, kGreen}, {0, 1, 0.5f, kGreen}};
             gfx::VertexBuffer* vb = t.Buffer(tri, 3, 0x42);
             t.device->SetFVF(0x42);
             t.device->SetStreamSource(0, vb, 0, sizeof(ColorVertex));
             t.device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 1);
             vb->Release();
         },
         {1, 1, kBlack}, {1, kHeight - 2, kBlack}},
        {"258 strip with a texture, top row first",
         [](DrawTest& t) {
             t.NoLighting();
             t.device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
             // Full-screen quad with v 0 on the top edge (y 1), so the checker's first row (red,
             // green) lands on top: (2,2) samples red and the bottom-right corner samples white.
             const TexturedVertex quad[] = {{-1, 1, 0.5f, 0, 0}, {-1, -1, 0.5f, 0, 1},
                                            {1, 1, 0.5f, 1, 0}, {1, -1, 0.5f, 1, 1}};
             // 258 is 0x102 written in decimal, the same XYZ | TEX1 layout that TexturedVertex
             // has.
             gfx::VertexBuffer* vb = t.Buffer(quad, 4, 258);
             gfx::Texture* texture = t.Checker();
             t.device->SetTexture(0, texture);
             t.device->SetFVF(258);
             t.device->SetStreamSource(0, vb, 0, sizeof(TexturedVertex));
             EXPECT_EQ(t.device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2), gfx::D3D_OK);
             t.device->SetTexture(0, nullptr);
             texture->Release();
             vb->Release();
         },
         {2, 2, kRed}, {kWidth - 2, kHeight - 2, kWhite}},
        {"0x112 indexed list, lit by a directional light",
         [](DrawTest& t) {
             // Quad over clip x -1..0 and y 0..1 (the top-left quarter), with every normal
             // pointing along -z.
             const LitVertex quad[] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {0, 1, 0.5f, 0, 0, -1, 1, 0},
                                       {-1, 0, 0.5f, 0, 0, -1, 0, 1}, {0, 0, 0.5f, 0, 0, -1, 1, 1}};
             gfx::VertexBuffer* vb = t.Buffer(quad, 4, 0x112);
             gfx::IndexBuffer* ib = nullptr;
             // Twelve bytes hold six 16-bit indices, the two triangles 0,1,2 and 2,1,3 over the
             // four vertices.
             ASSERT_EQ(t.device->CreateIndexBuffer(12, 0, gfx::D3DFMT_INDEX16, gfx::D3DPOOL_MANAGED, &ib, nullptr),
                       gfx::D3D_OK);
             void* bytes = nullptr;
             ib->Lock(0, 0, &bytes, 0);
             const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
             std::memcpy(bytes, indices, sizeof(indices));
             ib->Unlock();
             gfx::Material material{};
             material.Diffuse = {1, 0, 0, 1};
             t.device->SetMaterial(&material);
             gfx::Light light{};
             // The light travels along +z while the normals point along -z, so each normal faces
             // straight into the light; full diffuse times the red material diffuse gives kRed at
             // (10,10), and the right half at (40,10) is untouched.
             light.Type = gfx::D3DLIGHT_DIRECTIONAL;
             light.Diffuse = {1, 1, 1, 1};
             light.Direction = {0, 0, 1};
             t.device->SetLight(0, &light);
             t.device->LightEnable(0, TRUE);
             t.device->SetFVF(0x112);
             t.device->SetStreamSource(0, vb, 0, sizeof(LitVertex));
             t.device->SetIndices(ib);
             // Base vertex 0, minimum index 0, four vertices in use, start index 0 and two
             // triangles.
             EXPECT_EQ(t.device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), gfx::D3D_OK);
             ib->Release();
             vb->Release();
         },
         {10, 10, kRed}, {40, 10, kBlack}},
        {"0x44 fan from memory",
         [](DrawTest& t) {
             // An XYZRHW | DIFFUSE vertex of 20 bytes, passed straight from memory with this
             // stride and no vertex buffer.
             struct V { float x, y, z, rhw; uint32_t color; };
             // The fan around (32,0) covers the rectangle from x 32 to 64 and y 0 to 48; (30,40)
             // lies just left of it.
             const V fan[] = {{32, 0, 0, 1, kBlue}, {64, 0, 0, 1, kBlue}, {64, 48, 0, 1, kBlue}, {32, 48, 0, 1, kBlue}};
             t.device->SetFVF(0x44);
             // A fan of two triangles needs 2 + 2 = 4 vertices.
             EXPECT_EQ(t.device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, fan, sizeof(V)), gfx::D3D_OK);
         },
         {40, 40, kBlue}, {30, 40, kBlack}},
        {"44-byte declaration, strip",
         [](DrawTest& t) {
             t.NoLighting();
             t.device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
             // One stream, whose offsets 0, 12, 24 and 32 give the position, normal, texcoord and
             // tangent of TangentVertex; D3DDECL_END closes the list.
             const gfx::VertexElement elements[] = {
                 {0, 0, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_POSITION, 0},
                 {0, 12, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_NORMAL, 0},
                 {0, 24, gfx::D3DDECLTYPE_FLOAT2, 0, gfx::D3DDECLUSAGE_TEXCOORD, 0},
                 {0, 32, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_TANGENT, 0},
                 gfx::D3DDECL_END()};
             gfx::VertexDeclaration* declaration = nullptr;
             ASSERT_EQ(t.device->CreateVertexDeclaration(elements, &declaration), gfx::D3D_OK);
             // Quad over clip x 0..1 and y -1..0 (the bottom-right quarter); every vertex samples
             // uv (0.75, 0.75), inside the checker's bottom-right texel, so the whole quad is
             // white.
             const TangentVertex quad[] = {{0, 0, 0.5f, 0, 0, -1, 0.75f, 0.75f, 1, 0, 0},
                                           {0, -1, 0.5f, 0, 0, -1, 0.75f, 0.75f, 1, 0, 0},
                                           {1, 0, 0.5f, 0, 0, -1, 0.75f, 0.75f, 1, 0, 0},
                                           {1, -1, 0.5f, 0, 0, -1, 0.75f, 0.75f, 1, 0, 0}};
             // FVF 0, because the layout comes from the declaration set below.
             gfx::VertexBuffer* vb = t.Buffer(quad, 4, 0);
             gfx::Texture* texture = t.Checker();
             t.device->SetTexture(0, texture);
             t.device->SetVertexDeclaration(declaration);
             // Stride 44, the declaration's full vertex size.
             t.device->SetStreamSource(0, vb, 0, 44);
             EXPECT_EQ(t.device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2), gfx::D3D_OK);
             t.device->SetTexture(0, nullptr);
             texture->Release();
             declaration->Release();
             vb->Release();
         },
         {50, 40, kWhite}, {10, 40, kBlack}},
    };
    // Each case gets a fresh device through TearDown then SetUp, so cull mode, lighting, textures
    // and lights from earlier rows cannot leak in; SCOPED_TRACE names the row in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.draw(*this);
        // The target is read once and then probed at two texels; std::hex makes any failure print
        // ARGB in hex.
        const std::vector<uint32_t> texels = ReadTarget();
        EXPECT_EQ(Texel(texels, c.inside.x, c.inside.y), c.inside.color) << std::hex;
        EXPECT_EQ(Texel(texels, c.outside.x, c.outside.y), c.outside.color) << std::hex;
    }
}

TEST_F(DrawTest, DepthTestKeepsTheNearerQuad) {
    // Draws a strip over the full 64 by 48 pixel area at one depth and colour, with culling off.
    auto quad = [&](float z, uint32_t color) {
        const ScreenVertex v[] = {{0, 0, z, 1, color, 0, 0}, {64, 0, z, 1, color, 0, 0},
                                  {0, 48, z, 1, color, 0, 0}, {64, 48, z, 1, color, 0, 0}};
        device->SetFVF(0x144);
        device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
        device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
    };
    // Red at 0.2 leaves 0.2 in the depth buffer, so green at 0.6 fails the depth test everywhere.
    quad(0.2f, kRed);
    quad(0.6f, kGreen);  // behind: hidden
    EXPECT_EQ(Texel(ReadTarget(), 32, 24), kRed);
    // With depth testing off, the farther blue quad overwrites red whatever depth is stored.
    device->SetRenderState(gfx::D3DRS_ZENABLE, FALSE);
    quad(0.6f, kBlue);
    EXPECT_EQ(Texel(ReadTarget(), 32, 24), kBlue);
}

TEST_F(DrawTest, AlphaTestAndBlending) {
    gfx::Texture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                    &texture, nullptr),
              gfx::D3D_OK);
    gfx::LockedRect locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    const uint32_t texels[2] = {0x10FFFFFF, 0x80FFFFFF};  // alpha 16 and 128
    std::memcpy(locked.pBits, texels, 8);
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    // The alpha test passes only where texel alpha is greater than 16, so the left texel (alpha
    // 16) is discarded and that half keeps the clear colour.
    device->SetRenderState(gfx::D3DRS_ALPHAREF, 16);
    device->SetRenderState(gfx::D3DRS_ALPHAFUNC, gfx::D3DCMP_GREATER);
    device->SetRenderState(gfx::D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, TRUE);
    // Source-over blending gives src * a + dst * (1 - a); white at alpha 128 over black gives
    // about 255 * 128/255 = 128 per channel.
    device->SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    device->SetRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    // u runs 0..1 across the 64 pixels, so x 10 samples the first texel and x 50 the second; white
    // diffuse times the texel leaves the texel's colour.
    const ScreenVertex quad[] = {{0, 0, 0, 1, kWhite, 0, 0}, {64, 0, 0, 1, kWhite, 1, 0},
                                 {0, 48, 0, 1, kWhite, 0, 1}, {64, 48, 0, 1, kWhite, 1, 1}};
    device->SetFVF(0x144);
    device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    const std::vector<uint32_t> out = ReadTarget();
    // Masking with 0xFFFFFF drops alpha, so only the colour channels are checked.
    EXPECT_EQ(Texel(out, 10, 24) & 0xFFFFFF, 0u);  // alpha 16 is not greater than 16
    const uint32_t half = Texel(out, 50, 24);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 128, 2);  // white over black at 128/255
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DrawTest, AmbientLightAndMaterialWithoutLights) {
    const LitVertex quad[] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 0, 0},
                              {-1, -1, 0.5f, 0, 0, -1, 0, 0}, {1, -1, 0.5f, 0, 0, -1, 0, 0}};
    gfx::Material material{};
    // Lighting stays on with no light enabled, so the colour is emissive plus material ambient
    // times the global ambient: red and green 1 * 0x40, and blue 0 plus emissive 0.25 * 255, which
    // is about 64.
    material.Ambient = {1, 1, 1, 1};
    material.Emissive = {0, 0, 0.25f, 1};
    material.Diffuse = {0, 0, 0, 1};
    device->SetMaterial(&material);
    // D3DRS_AMBIENT packs ARGB: 0x40 red and green, no blue.
    device->SetRenderState(gfx::D3DRS_AMBIENT, 0xFF404000);
    device->SetFVF(0x112);
    device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex));
    const uint32_t color = Texel(ReadTarget(), 32, 24);
    EXPECT_NEAR(static_cast<int>((color >> 16) & 0xFF), 0x40, 1);
    EXPECT_NEAR(static_cast<int>((color >> 8) & 0xFF), 0x40, 1);
    EXPECT_NEAR(static_cast<int>(color & 0xFF), 64, 1);  // emissive 0.25
}

TEST_F(DrawTest, TransformsPlaceVerticesAsRowVectors) {
    NoLighting();
    // World: scale by 0.5 then move right by 0.5 (translation in the fourth row).
    const float world[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    ASSERT_EQ(device->SetTransform(gfx::D3DTS_WORLD, reinterpret_cast<const gfx::Matrix*>(world)),
              gfx::D3D_OK);
    float back[16] = {};
    // The matrix is read back and compared byte for byte, so the device must return the same row
    // order it was given.
    device->GetTransform(gfx::D3DTS_WORLD, reinterpret_cast<gfx::Matrix*>(back));
    EXPECT_EQ(std::memcmp(world, back, sizeof(world)), 0);
    // Full clip-space quad; only the world matrix moves it, and the checks below expect it in clip
    // x 0..1 and y -0.5..0.5.
    const ColorVertex quad[] = {{-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed},
                                {1, -1, 0.5f, kRed}};
    device->SetFVF(0x42);
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
    const std::vector<uint32_t> out = ReadTarget();
    EXPECT_EQ(Texel(out, 40, 24), kRed);    // x in 0 .. 1 of clip space: right half's middle
    EXPECT_EQ(Texel(out, 20, 24), kBlack);  // left half stays clear
    EXPECT_EQ(Texel(out, 40, 5), kBlack);   // y only -0.5 .. 0.5
}

TEST_F(DrawTest, LinearFogTowardsTheFogColour) {
    NoLighting();
    device->SetRenderState(gfx::D3DRS_FOGENABLE, TRUE);
    // Table fog with linear falloff: factor = (end - depth) / (end - start), and the pixel becomes
    // its own colour times the factor plus the fog colour times (1 - factor).
    device->SetRenderState(gfx::D3DRS_FOGTABLEMODE, gfx::D3DFOG_LINEAR);
    device->SetRenderState(gfx::D3DRS_FOGCOLOR, kBlue);
    float start = 0.0f, end = 1.0f;
    // Float render states are passed as their bit pattern in a DWORD; memcpy copies the 4 bytes
    // without reading a float through an integer pointer.
    DWORD bits;
    std::memcpy(&bits, &start, 4);
    device->SetRenderState(gfx::D3DRS_FOGSTART, bits);
    std::memcpy(&bits, &end, 4);
    device->SetRenderState(gfx::D3DRS_FOGEND, bits);
    const ColorVertex quad[] = {{-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed},
                                {1, -1, 0.5f, kRed}};
    device->SetFVF(0x42);
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
    const uint32_t color = Texel(ReadTarget(), 32, 24);  // view depth 0.5: half way
    // At depth 0.5 the factor is (1 - 0.5) / (1 - 0) = 0.5, so red 255 and fog blue 255 each end
    // near 128.
    EXPECT_NEAR(static_cast<int>((color >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>(color & 0xFF), 128, 2);
}

TEST_F(DrawTest, DrawsOutsideTheirBuffersFail) {
    const ScreenVertex quad[4] = {};
    gfx::VertexBuffer* vb = Buffer(quad, 4, 0x144);
    device->SetFVF(0x144);
    device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
    // A strip of 3 triangles needs 5 vertices, one more than the buffer's 4.
    EXPECT_EQ(device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 3), gfx::D3DERR_INVALIDCALL);
    // A list triangle starting at vertex 2 reads vertices 2, 3 and 4, and 4 is past the end.
    EXPECT_EQ(device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, 2, 1), gfx::D3DERR_INVALIDCALL);
    // Zero primitives are refused as well.
    EXPECT_EQ(device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 0), gfx::D3DERR_INVALIDCALL);
    gfx::IndexBuffer* ib = nullptr;
    // Six bytes hold three 16-bit indices, exactly one triangle.
    ASSERT_EQ(device->CreateIndexBuffer(6, 0, gfx::D3DFMT_INDEX16, gfx::D3DPOOL_MANAGED, &ib, nullptr),
              gfx::D3D_OK);
    void* bytes = nullptr;
    ib->Lock(0, 0, &bytes, 0);
    const uint16_t indices[] = {0, 1, 9};  // 9 is past the buffer's four vertices
    std::memcpy(bytes, indices, sizeof(indices));
    ib->Unlock();
    // No index buffer is set on the device yet, so this indexed draw is refused.
    EXPECT_EQ(device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1),
              gfx::D3DERR_INVALIDCALL);
    device->SetIndices(ib);
    EXPECT_EQ(device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1),
              gfx::D3DERR_INVALIDCALL);
    // Start index 1 with one triangle reads indices 1..3, but the buffer holds only 0..2.
    EXPECT_EQ(device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, 4, 1, 1),
              gfx::D3DERR_INVALIDCALL);  // past the index buffer
    // A negative base vertex is refused.
    EXPECT_EQ(device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, -1, 0, 4, 0, 1),
              gfx::D3DERR_INVALIDCALL);
    // Rewritten indices are checked anew.
    ib->Lock(4, 2, &bytes, 0);
    *static_cast<uint16_t*>(bytes) = 3;
    ib->Unlock();
    // After the lock at byte 4 for 2 bytes rewrote the third index from 9 to 3, the triangle 0, 1,
    // 3 fits the four vertices and the same draw succeeds.
    EXPECT_EQ(device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), gfx::D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 1, 0, 4, 0, 1),
              gfx::D3DERR_INVALIDCALL);  // base vertex 1 + index 3 is past the buffer
    EXPECT_EQ(device->SetFVF(0x1), gfx::D3DERR_INVALIDCALL);  // no position
    ib->Release();
    vb->Release();
}

// Successful draws count with their primitives; refused ones do not.
TEST_F(DrawTest, DrawCountsTellDrawsAndPrimitives) {
    // Both counters are zeroed first, so only the draws below count.
    device->ResetDrawCounts();
    const ScreenVertex quad[4] = {};
    gfx::VertexBuffer* vb = Buffer(quad, 4, 0x144);
    device->SetFVF(0x144);
    device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
    EXPECT_EQ(device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2), gfx::D3D_OK);
    // Refused for reading past the buffer; it must add neither a draw nor primitives.
    EXPECT_EQ(device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 3), gfx::D3DERR_INVALIDCALL);
    gfx::IndexBuffer* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(6, 0, gfx::D3DFMT_INDEX16, gfx::D3DPOOL_MANAGED, &ib, nullptr),
              gfx::D3D_OK);
    void* bytes = nullptr;
    ib->Lock(0, 0, &bytes, 0);
    const uint16_t indices[] = {0, 1, 2};
    std::memcpy(bytes, indices, sizeof(indices));
    ib->Unlock();
    device->SetIndices(ib);
    EXPECT_EQ(device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), gfx::D3D_OK);
    // Memory draws count too: this fan reuses the quad's four vertices as 2 triangles.
    EXPECT_EQ(device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex)), gfx::D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(gfx::D3DPT_TRIANGLELIST, 0, 4, 1, indices, gfx::D3DFMT_INDEX16, quad,
                                             sizeof(ScreenVertex)),
              gfx::D3D_OK);
    // Four successful draws with 2 + 1 + 2 + 1 = 6 primitives; the refused strip of 3 adds
    // nothing.
    EXPECT_EQ(device->GetDrawCounts().draws, 4u);
    EXPECT_EQ(device->GetDrawCounts().primitives, 6u);
    device->ResetDrawCounts();
    EXPECT_EQ(device->GetDrawCounts().draws, 0u);
    EXPECT_EQ(device->GetDrawCounts().primitives, 0u);
    ib->Release();
    vb->Release();
}

}  // namespace

namespace {

// Pretransformed 32-byte vertex carrying both a diffuse and a specular colour; the member order
// follows the bits in the comment.
struct SpecularVertex {  // 0x1C4: XYZRHW | DIFFUSE | SPECULAR | TEX1
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

// Diffuse (0.5, 0.25, 0.125, 1) and a texel (1, 0.5, 0, alpha 0.25) through the stage settings of
// each row; the expected colour is the operation worked by hand (tolerance 2 per channel).
TEST_F(DrawTest, TextureStagesCombineAsTheirOperationsSay) {
    // One SetTextureStageState call: stage, state type and value.
    struct Setting {
        DWORD stage, type, value;
    };
    struct Case {
        const char* name;
        std::vector<Setting> settings;
        uint32_t expected;
    };
    const DWORD kTexture = gfx::D3DTA_TEXTURE, kDiffuse = gfx::D3DTA_DIFFUSE;
    // Worked per channel from diffuse 0x80, 0x40, 0x20 and texel 0xFF, 0x80, 0x00 with alpha 0x40:
    // modulate gives 0x80, 0x20, 0; add clamps 0xFF + 0x80 to 0xFF and makes 0x40 + 0x80 about
    // 0xBF; blending by 0x40/255 ≈ 0.25 gives red 255 * 0.25 + 128 * 0.75 ≈ 0x9F; the complement
    // is 0x00, 0x7F, 0xFF; specular 0x40 lifts blue 0x20 to 0x60.
    const Case cases[] = {
        {"default: modulate, alpha from the texture", {}, 0x40802000},
        {"select current", {{0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG2}}, 0x40804020},
        {"add, clamped",
         {{0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_ADD}, {0, gfx::D3DTSS_COLORARG2, kDiffuse}},
         0x40FFBF20},
        {"blend by texture alpha",
         {{0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_BLENDTEXTUREALPHA}, {0, gfx::D3DTSS_COLORARG2, kDiffuse}},
         0x409F5018},
        {"complemented texture, diffuse alpha",
         {{0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1},
          {0, gfx::D3DTSS_COLORARG1, kTexture | gfx::D3DTA_COMPLEMENT},
          {0, gfx::D3DTSS_ALPHAARG1, kDiffuse}},
         0xFF0080FF},
        {"stage 1 selects the texture factor",
         {{1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1}, {1, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TFACTOR}},
         0x400000FF},
        {"specular added after the stages",
         {{0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG2}}, 0x40804060},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();  // a fresh device with the default states
        gfx::Texture* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                        &texture, nullptr),
                  gfx::D3D_OK);
        // The single texel 0x40FF8000 (alpha 0x40, red 0xFF, green 0x80, blue 0) is what every
        // pixel samples.
        gfx::LockedRect locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        *static_cast<uint32_t*>(locked.pBits) = 0x40FF8000;
        texture->UnlockRect(0);
        device->SetTexture(0, texture);
        device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
        // Opaque blue texture factor, which only the stage 1 row selects.
        device->SetRenderState(gfx::D3DRS_TEXTUREFACTOR, 0xFF0000FF);
        // Specular is switched on only for rows whose name contains "specular", so the name
        // doubles as that flag; every other row sees only the diffuse and texture colours.
        const bool specular = std::string(c.name).find("specular") != std::string::npos;
        device->SetRenderState(gfx::D3DRS_SPECULARENABLE, specular ? TRUE : FALSE);
        // Settings apply in table order on top of the fresh device's defaults, so a row with an
        // empty list tests the defaults.
        for (const Setting& s : c.settings) device->SetTextureStageState(s.stage, s.type, s.value);
        // Diffuse 0xFF804020 is (0.5, 0.25, 0.125, 1); the specular colour adds 0x40 to blue only.
        const uint32_t d = 0xFF804020, sp = 0xFF000040;
        const SpecularVertex quad[] = {{0, 0, 0, 1, d, sp, 0, 0}, {64, 0, 0, 1, d, sp, 1, 0},
                                       {0, 48, 0, 1, d, sp, 0, 1}, {64, 48, 0, 1, d, sp, 1, 1}};
        device->SetFVF(0x1C4);
        ASSERT_EQ(device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpecularVertex)),
                  gfx::D3D_OK);
        const uint32_t color = Texel(ReadTarget(), 30, 20);
        // Each of the four channels is compared on its own with tolerance 2, which covers rounding
        // such as 0xBF against 0xC0.
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(static_cast<int>((color >> shift) & 0xFF),
                        static_cast<int>((c.expected >> shift) & 0xFF), 2)
                << std::hex << color << " shift " << std::dec << shift;
        device->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(DrawTest, ScissorAndStencilLimitDrawing) {
    const ScreenVertex quad[] = {{0, 0, 0.5f, 1, kRed, 0, 0}, {64, 0, 0.5f, 1, kRed, 0, 0},
                                 {0, 48, 0.5f, 1, kRed, 0, 0}, {64, 48, 0.5f, 1, kRed, 0, 0}};
    device->SetFVF(0x144);
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    // The scissor admits pixels 0..16 in x and y; (5,5) lies inside and (20,5) outside.
    const RECT scissor{0, 0, 16, 16};
    device->SetScissorRect(&scissor);
    device->SetRenderState(gfx::D3DRS_SCISSORTESTENABLE, TRUE);
    // Writes stencil 1 where the scissor lets the quad through.
    device->SetRenderState(gfx::D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(gfx::D3DRS_STENCILFUNC, gfx::D3DCMP_ALWAYS);
    // ALWAYS passes every pixel the scissor admits, and REPLACE writes the reference value 1 into
    // the stencil there.
    device->SetRenderState(gfx::D3DRS_STENCILREF, 1);
    device->SetRenderState(gfx::D3DRS_STENCILPASS, gfx::D3DSTENCILOP_REPLACE);
    device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    std::vector<uint32_t> out = ReadTarget();
    EXPECT_EQ(Texel(out, 5, 5), kRed);
    EXPECT_EQ(Texel(out, 20, 5), kBlack);
    // Everywhere, but only where the stencil holds 1.
    device->SetRenderState(gfx::D3DRS_SCISSORTESTENABLE, FALSE);
    device->SetRenderState(gfx::D3DRS_STENCILFUNC, gfx::D3DCMP_EQUAL);
    device->SetRenderState(gfx::D3DRS_STENCILPASS, gfx::D3DSTENCILOP_KEEP);
    // The green quad sits at the same depth 0.5 as the red one; ZFUNC ALWAYS takes depth out of
    // the result, so only the stencil decides.
    device->SetRenderState(gfx::D3DRS_ZFUNC, gfx::D3DCMP_ALWAYS);
    // A copy of the red quad with the same positions, recoloured green.
    ScreenVertex green[4];
    std::copy(std::begin(quad), std::end(quad), green);
    for (ScreenVertex& v : green) v.color = kGreen;
    device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, green, sizeof(ScreenVertex));
    out = ReadTarget();
    EXPECT_EQ(Texel(out, 5, 5), kGreen);
    // Outside the scissor rectangle the stencil never received 1, so the equal test rejects green
    // there and the clear colour stays.
    EXPECT_EQ(Texel(out, 20, 5), kBlack);
}

}  // namespace

namespace {

// A point light half a unit in front of a quad whose corners are all sqrt(3) from it: each
// corner gets cos = 1/sqrt(3) times attenuation 1/d = 1/sqrt(3), a third of the light; out of
// range, nothing. A spot light aimed away lights nothing either.
TEST_F(DrawTest, PointAndSpotLightsAttenuateAndReach) {
    struct Case {
        const char* name;
        gfx::D3DLIGHTTYPE type;
        float range;
        gfx::Vector direction;
        // Expected red byte: 85 is 255 / 3.
        int red;
    } cases[] = {
        {"point in range", gfx::D3DLIGHT_POINT, 10.0f, {0, 0, 1}, 85},
        {"point out of range", gfx::D3DLIGHT_POINT, 1.0f, {0, 0, 1}, 0},
        {"spot aimed away", gfx::D3DLIGHT_SPOT, 10.0f, {0, 0, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        gfx::Material material{};
        material.Diffuse = {1, 0, 0, 1};
        device->SetMaterial(&material);
        gfx::Light light{};
        light.Type = c.type;
        light.Diffuse = {1, 1, 1, 1};
        light.Position = {0, 0, -0.5f};
        light.Direction = c.direction;
        light.Range = c.range;
        // With the other attenuation terms zeroed by Light{}, attenuation is 1 / (Attenuation1 *
        // d) = 1 / d.
        light.Attenuation1 = 1.0f;
        // Spot cone angles in radians; only the spot row uses them, and its direction points away
        // from the quad.
        light.Theta = 0.5f;
        light.Phi = 1.0f;
        light.Falloff = 1.0f;
        // Slot 3 rather than 0, so a non-zero light index must be stored, enabled and reported
        // back.
        ASSERT_EQ(device->SetLight(3, &light), gfx::D3D_OK);
        ASSERT_EQ(device->LightEnable(3, TRUE), gfx::D3D_OK);
        BOOL enabled = FALSE;
        device->GetLightEnable(3, &enabled);
        EXPECT_EQ(enabled, TRUE);
        // Corners (±1, ±1, 0.5) lie √(1 + 1 + 1) = √3 ≈ 1.73 from the light at (0, 0, -0.5); range
        // 10 reaches them and range 1 does not.
        const LitVertex quad[] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 0, 0},
                                  {-1, -1, 0.5f, 0, 0, -1, 0, 0}, {1, -1, 0.5f, 0, 0, -1, 0, 0}};
        device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
        device->SetFVF(0x112);
        device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex));
        // The centre takes the value interpolated from four equally lit corners.
        const uint32_t color = Texel(ReadTarget(), 32, 24);
        EXPECT_NEAR(static_cast<int>((color >> 16) & 0xFF), c.red, 2);
    }
}

}  // namespace
