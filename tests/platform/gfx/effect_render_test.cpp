// Effects on the real device: loading and validation, every setter read back by rendering,
// values set between draws, clamped arrays, quiet null handles, and Begin/End state restore.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "device_test_support.h"
#include "support/temp_folder.h"
#include "platform/gfx/effect.h"

namespace {

using gfx::D3DXHANDLE;

// In Probe, mode picks what the fragment shows, one mode per setter, so each value can be checked
// by colour. Any other mode shows blue = mode/255, so mode 255 gives 0xFF0000FF. Main draws
// pre-transformed quads through fxScreenToClip, and Transformed uses matWorldViewProj. CannotLink
// pairs a vec2 output with a vec3 input, so its stages cannot link. The declared sizes (bones 4,
// blades 200, heights 82) are the limits the clamping test writes past.
constexpr const char* kProbe = R"(
uniform int mode;
uniform float f;
uniform vec4 v = { 0, 0, 0, 1 };
uniform mat4 m;
uniform mat4 bones[4];
uniform vec4 blades[200];
uniform float heights[82];
uniform bool flag;
uniform sampler2D tex2 { MinFilter = POINT; MagFilter = POINT; };
uniform samplerCube cube;
uniform sampler3D vol;
uniform sampler2D staged { Stage = 3; };
uniform mat4 matWorldViewProj;

vertex Screen {
    void main() { gl_Position = fxScreenToClip(inPosition); }
}
vertex World {
    void main() { gl_Position = matWorldViewProj * vec4(inPosition.xyz, 1.0); }
}
fragment Probe {
    void main() {
        vec4 origin = vec4(0.0, 0.0, 0.0, 1.0);
        if (mode == 0) fragColor = vec4(f, 0.0, 0.0, 1.0);
        else if (mode == 1) fragColor = v;
        else if (mode == 2) fragColor = m * origin;
        else if (mode == 3) fragColor = bones[2] * origin;
        else if (mode == 4) fragColor = blades[150];
        else if (mode == 5) fragColor = vec4(heights[81], heights[0], 0.0, 1.0);
        else if (mode == 6) fragColor = flag ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0);
        else if (mode == 7) fragColor = vec4(blades[0].xy, blades[150].z * heights[81], 1.0);
        else if (mode == 8) fragColor = texture(tex2, vec2(0.5));
        else if (mode == 9) fragColor = texture(cube, vec3(1.0, 0.2, 0.1));
        else if (mode == 10) fragColor = texture(vol, vec3(0.5));
        else if (mode == 11) fragColor = texture(staged, vec2(0.5));
        else fragColor = vec4(0.0, 0.0, float(mode) / 255.0, 1.0);
    }
}
vertex Carry {
    out vec2 carried;
    void main() { carried = vec2(1.0); gl_Position = fxScreenToClip(inPosition); }
}
fragment Broken {
    in vec3 carried;
    void main() { fragColor = vec4(carried, 1.0); }
}
technique CannotLink {
    pass P0 { vertex = Carry; fragment = Broken; }
}
technique Main {
    pass P0 { vertex = Screen; fragment = Probe; CullMode = NONE; ZEnable = FALSE; }
}
technique Transformed {
    pass P0 { vertex = World; fragment = Probe; CullMode = NONE; ZEnable = FALSE; }
}
)";

// Field order follows kScreenFvf: four position floats, the diffuse colour, then one u,v pair, 28
// bytes in all.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
constexpr DWORD kScreenFvf = gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;

// Compares each of the four bytes with a tolerance of 2 out of 255, to absorb rounding. For
// example, 0xFF7F0000 against 0xFF800000 differs by 1 in red and passes.
bool Near(uint32_t argb, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((argb >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > 2) return false;
    }
    return true;
}

class EffectRenderTest : public gfxtest::DeviceTest {
protected:
    // The effect is released before the base class releases the device it was made on.
    void TearDown() override {
        gfx::SafeRelease(effect);
        DeviceTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text) {
        return temp.Write(name, text);
    }

    // An ASSERT failure here only returns from this helper, so callers carry on with effect
    // possibly null.
    void LoadProbe() {
        std::string errors;
        ASSERT_EQ(gfx::CreateEffectFromFile(device, Write("probe.fx", kProbe).c_str(), nullptr,
                                            nullptr, gfx::D3DXSHADER_DEBUG, nullptr, &effect,
                                            &errors),
                  gfx::D3D_OK)
            << errors;
        ASSERT_EQ(effect->SetTechnique("Main"), gfx::D3D_OK);
    }

    // Screen quad over x from left to right (pixels), full height.
    void DrawScreen(float left = 0.0f, float right = static_cast<float>(gfxtest::kWidth)) {
        // The triangle strip runs left-top, left-bottom, right-top, right-bottom, so its two
        // triangles cover the whole strip [left,right) x [0,kHeight). Every vertex is white with
        // rhw 1, and u,v span 0..1.
        const float bottom = static_cast<float>(gfxtest::kHeight);
        const ScreenVertex quad[4] = {
            {left, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
            {left, bottom, 0.5f, 1, 0xFFFFFFFF, 0, 1},
            {right, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
            {right, bottom, 0.5f, 1, 0xFFFFFFFF, 1, 1},
        };
        ASSERT_EQ(device->SetFVF(kScreenFvf), gfx::D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)),
                  gfx::D3D_OK);
    }

    // Clears to opaque black, runs Main's single pass over the full screen, and returns one texel,
    // by default the centre (32,24).
    uint32_t DrawAndRead(UINT x = gfxtest::kWidth / 2, UINT y = gfxtest::kHeight / 2) {
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        UINT passes = 0;
        EXPECT_EQ(effect->Begin(&passes, 0), gfx::D3D_OK);
        EXPECT_EQ(passes, 1u);
        EXPECT_EQ(effect->Pass(0), gfx::D3D_OK);
        DrawScreen();
        EXPECT_EQ(effect->End(), gfx::D3D_OK);
        return Texel(ReadTarget(), x, y);
    }

    // Holds the .fx files the tests write and load.
    TempFolder temp;
    gfx::Effect* effect = nullptr;
};

TEST_F(EffectRenderTest, EverySetterReachesTheShader) {
    LoadProbe();
    // One-texel textures with known colours: the 2D one is green, and the volume one is red. On
    // the cube, face 0 (positive X) is blue and the other faces are white. Mode 9 samples
    // direction (1,0.2,0.1), whose largest component is +x, so it expects blue.
    gfx::Texture* flat = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, &flat,
                                    nullptr),
              gfx::D3D_OK);
    gfx::LockedRect locked{};
    ASSERT_EQ(flat->LockRect(0, &locked, nullptr, 0), gfx::D3D_OK);
    *static_cast<uint32_t*>(locked.pBits) = 0xFF00FF00;
    flat->UnlockRect(0);
    gfx::CubeTexture* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(1, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, &cube,
                                        nullptr),
              gfx::D3D_OK);
    for (DWORD face = 0; face < 6; ++face) {
        ASSERT_EQ(cube->LockRect(static_cast<gfx::D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0),
                  gfx::D3D_OK);
        *static_cast<uint32_t*>(locked.pBits) = face == 0 ? 0xFF0000FF : 0xFFFFFFFF;
        cube->UnlockRect(static_cast<gfx::D3DCUBEMAP_FACES>(face), 0);
    }
    gfx::VolumeTexture* volume = nullptr;
    ASSERT_EQ(device->CreateVolumeTexture(1, 1, 1, 1, 0, gfx::D3DFMT_A8R8G8B8,
                                          gfx::D3DPOOL_MANAGED, &volume, nullptr),
              gfx::D3D_OK);
    gfx::LockedBox box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), gfx::D3D_OK);
    *static_cast<uint32_t*>(box.pBits) = 0xFFFF0000;
    volume->UnlockBox(0);

    gfx::Matrix m{};
    // m*origin gives (0,1,0,1), which shows as green 0xFF00FF00.
    gfx::MatrixTranslation(&m, 0.0f, 1.0f, 0.0f);
    gfx::Matrix bones[4];
    // Only bones[2] moves, by x=1, so mode 3 shows red; reading any other bone would give black.
    for (int i = 0; i < 4; ++i) gfx::MatrixTranslation(&bones[i], i == 2 ? 1.0f : 0.0f, 0.0f, 0.0f);
    std::vector<gfx::Vector4> blades(200, gfx::Vector4(0, 0, 0, 1));
    // blades[150]=(1,0,1,1) shows as magenta 0xFFFF00FF.
    blades[150] = gfx::Vector4(1, 0, 1, 1);
    std::vector<float> heights(82, 0.0f);
    heights[81] = 1.0f;
    // Mode 5 puts heights[81] in red and heights[0] in green, so both set to 1 give yellow
    // 0xFFFFFF00.
    heights[0] = 1.0f;
    const gfx::Vector4 yellow(1, 1, 0, 1);
    // Raw bytes that SetValue writes into v unchanged; they show as cyan 0xFF00FFFF, unlike the
    // yellow SetVector left before.
    const uint32_t raw[4] = {0, 0x3F800000, 0x3F800000, 0x3F800000};  // floats 0, 1, 1, 1

    // Each case sets mode through SetInt, then its value, draws, and checks the centre texel.
    // SetInt is tested by the case with mode 255 and a no-op setter.
    const struct {
        const char* what;
        int mode;
        std::function<HRESULT()> set;
        uint32_t expected;
    } cases[] = {
        {"SetFloat", 0, [&] { return effect->SetFloat("f", 1.0f); }, 0xFFFF0000},
        {"SetVector", 1, [&] { return effect->SetVector("v", &yellow); }, 0xFFFFFF00},
        {"SetValue", 1, [&] { return effect->SetValue("v", raw, sizeof raw); }, 0xFF00FFFF},
        {"SetMatrix", 2, [&] { return effect->SetMatrix("m", &m); }, 0xFF00FF00},
        {"SetMatrixArray", 3, [&] { return effect->SetMatrixArray("bones", bones, 4); }, 0xFFFF0000},
        {"SetVectorArray", 4, [&] { return effect->SetVectorArray("blades", blades.data(), 200); },
         0xFFFF00FF},
        {"SetFloatArray", 5, [&] { return effect->SetFloatArray("heights", heights.data(), 82); },
         0xFFFFFF00},
        {"SetBool", 6, [&] { return effect->SetBool("flag", TRUE); }, 0xFF00FF00},
        {"SetInt", 255, [&] { return gfx::D3D_OK; }, 0xFF0000FF},
        {"SetTexture 2D", 8, [&] { return effect->SetTexture("tex2", flat); }, 0xFF00FF00},
        {"SetTexture cube", 9, [&] { return effect->SetTexture("cube", cube); }, 0xFF0000FF},
        {"SetTexture volume", 10, [&] { return effect->SetTexture("vol", volume); }, 0xFFFF0000},
        {"device stage", 11, [&] { return device->SetTexture(3, flat); }, 0xFF00FF00},
    };
    // The cases run in order on one effect, so a value set by an earlier case is still in place
    // later.
    for (const auto& c : cases) {
        ASSERT_EQ(effect->SetInt("mode", c.mode), gfx::D3D_OK) << c.what;
        ASSERT_EQ(c.set(), gfx::D3D_OK) << c.what;
        const uint32_t texel = DrawAndRead();
        EXPECT_TRUE(Near(texel, c.expected)) << c.what << std::hex << ": " << texel;
    }
    // Stage 3 is unbound and the effect is released before the textures it may still reference.
    device->SetTexture(3, nullptr);
    gfx::SafeRelease(effect);  // the effect's references go first
    flat->Release();
    cube->Release();
    volume->Release();
}

// Both halves are drawn inside one pass, with v changed between draws: x 0..31 should be red and x
// 32..63 green.
TEST_F(EffectRenderTest, ValuesSetAfterPassReachTheNextDraw) {
    LoadProbe();
    effect->SetInt("mode", 1);
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(effect->Begin(nullptr, 0), gfx::D3D_OK);
    ASSERT_EQ(effect->Pass(0), gfx::D3D_OK);
    const gfx::Vector4 red(1, 0, 0, 1), green(0, 1, 0, 1);
    effect->SetVector("v", &red);
    DrawScreen(0, 32);
    effect->SetVector("v", &green);
    DrawScreen(32, 64);
    ASSERT_EQ(effect->End(), gfx::D3D_OK);
    const auto texels = ReadTarget();
    EXPECT_TRUE(Near(Texel(texels, 10, 20), 0xFFFF0000)) << std::hex << Texel(texels, 10, 20);
    EXPECT_TRUE(Near(Texel(texels, 50, 20), 0xFF00FF00)) << std::hex << Texel(texels, 50, 20);
}

// Many draws in one pass, each with its own value of an array's first element: every draw reads
// its own value, while the elements it leaves and an array set once before keep theirs, however
// often the values were written meanwhile.
TEST_F(EffectRenderTest, EachDrawReadsTheArraysAsTheyWereSetForIt) {
    // Mode 7 outputs (blades[0].x, blades[0].y, blades[150].z*heights[81]). Blue is set once
    // before the pass as 1*1, and every later draw writes only blades[0].
    LoadProbe();
    effect->SetInt("mode", 7);
    std::vector<gfx::Vector4> blades(200, gfx::Vector4(0, 0, 0, 0));
    blades[150] = gfx::Vector4(0, 0, 1, 0);
    ASSERT_EQ(effect->SetVectorArray("blades", blades.data(), 200), gfx::D3D_OK);
    std::vector<float> heights(82, 0.0f);
    heights[81] = 1.0f;
    ASSERT_EQ(effect->SetFloatArray("heights", heights.data(), 82), gfx::D3D_OK);
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(effect->Begin(nullptr, 0), gfx::D3D_OK);
    ASSERT_EQ(effect->Pass(0), gfx::D3D_OK);
    // 1000 = 15*64+40, so columns 0..39 are drawn 16 times and columns 40..63 are drawn 15 times.
    constexpr int kDraws = 1000;  // each column drawn over 15 or 16 times
    for (int i = 0; i < kDraws; ++i) {
        const int column = i % static_cast<int>(gfxtest::kWidth);
        // Red encodes the column (0..63 scaled to 0..1), and green encodes the round i/64 (0..15
        // scaled to 0..1).
        const gfx::Vector4 first(static_cast<float>(column) / 63.0f, static_cast<float>(i / 64) / 15.0f, 0, 0);
        ASSERT_EQ(effect->SetVectorArray("blades", &first, 1), gfx::D3D_OK);
        DrawScreen(static_cast<float>(column), static_cast<float>(column + 1));
    }
    ASSERT_EQ(effect->End(), gfx::D3D_OK);
    const auto texels = ReadTarget();
    for (int column = 0; column < static_cast<int>(gfxtest::kWidth); ++column) {
        // The last draw over a column is i = column + 64*k with i ≤ 999, so k = (999-column)/64.
        // Column 0 gives 15, so green is 255. Column 40 gives 14, so green is 238.
        const int lastRound = (kDraws - 1 - column) / 64;
        // Rounded as an 8-bit target would store it; for example, column 10 gives 10*255/63 =
        // 40.48, which rounds to 40.
        const auto red = static_cast<uint32_t>(column * 255 / 63.0f + 0.5f);
        const auto green = static_cast<uint32_t>(lastRound * 255 / 15.0f + 0.5f);
        // Alpha and blue are always full, with red and green placed in their bytes.
        const uint32_t expected = 0xFF0000FFu | red << 16 | green << 8;
        const uint32_t texel = Texel(texels, static_cast<UINT>(column), 20);
        EXPECT_TRUE(Near(texel, expected)) << "column " << column << std::hex << ": " << texel << " not " << expected;
    }
}

TEST_F(EffectRenderTest, MatricesApplyAsTheEngineMultipliesThem) {
    LoadProbe();
    ASSERT_EQ(effect->SetTechnique("Transformed"), gfx::D3D_OK);
    effect->SetInt("mode", 1);
    const gfx::Vector4 white(1, 1, 1, 1);
    effect->SetVector("v", &white);
    // A quad over the left half of clip space, moved right by half the screen.
    gfx::Matrix move{};
    // An x shift of 0.5 moves the quad from clip x -1..0 to -0.5..0.5, which is pixels 16..48 of
    // 64. So x=4 and x=60 stay black, and x=32 turns white.
    gfx::MatrixTranslation(&move, 0.5f, 0.0f, 0.0f);
    effect->SetMatrix("matWorldViewProj", &move);
    // Untransformed positions of three floats each, hence the 12-byte stride and D3DFVF_XYZ.
    const float quad[4][3] = {{-1, 1, 0.5f}, {-1, -1, 0.5f}, {0, 1, 0.5f}, {0, -1, 0.5f}};
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(effect->Begin(nullptr, 0), gfx::D3D_OK);
    ASSERT_EQ(effect->Pass(0), gfx::D3D_OK);
    ASSERT_EQ(device->SetFVF(gfx::D3DFVF_XYZ), gfx::D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, 12), gfx::D3D_OK);
    effect->End();
    const auto texels = ReadTarget();
    EXPECT_EQ(Texel(texels, 4, 24), 0xFF000000u);
    EXPECT_EQ(Texel(texels, 32, 24), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(texels, 60, 24), 0xFF000000u);
}

TEST_F(EffectRenderTest, ArraysAreClampedAndUnknownNamesAreQuiet) {
    LoadProbe();
    // An unknown name, and a member name on a parameter without members, both give a null handle
    // rather than an error code.
    EXPECT_EQ(effect->GetParameterByName(nullptr, "missing"), nullptr);
    D3DXHANDLE blades = effect->GetParameterByName(nullptr, "blades");
    ASSERT_NE(blades, nullptr);
    EXPECT_EQ(effect->GetParameterByName(blades, "x"), nullptr);  // no members

    std::vector<gfx::Vector4> many(300);
    for (size_t i = 0; i < many.size(); ++i) many[i] = gfx::Vector4(float(i), 0, 0, 0);
    // 300 elements go into a 200-element array. Only the first 200 are stored, and the call still
    // succeeds.
    EXPECT_EQ(effect->SetVectorArray(blades, many.data(), 300), gfx::D3D_OK);
    std::vector<float> back(300 * 4, -1.0f);
    // Element i's x is back[i*4]. The -1 fill at index 800 shows that GetValue wrote nothing past
    // element 199.
    ASSERT_EQ(effect->GetValue(blades, back.data(), 300 * 16), gfx::D3D_OK);
    EXPECT_EQ(back[199 * 4], 199.0f);
    EXPECT_EQ(back[200 * 4], -1.0f);  // nothing past the declared size
    std::vector<float> longHeights(500, 2.0f);
    // These oversized arrays (500 for 82 heights, 70 for 4 bones) are also expected to succeed.
    EXPECT_EQ(effect->SetFloatArray("heights", longHeights.data(), 500), gfx::D3D_OK);
    std::vector<gfx::Matrix> manyBones(70);
    EXPECT_EQ(effect->SetMatrixArray("bones", manyBones.data(), 70), gfx::D3D_OK);

    const gfx::Matrix identity{};
    const gfx::Vector4 any(1, 1, 1, 1);
    // Null handles, handles from unknown names, and values of the wrong kind all give a negative
    // HRESULT.
    EXPECT_LT(effect->SetFloat(nullptr, 1.0f), 0);
    EXPECT_LT(effect->SetVector(nullptr, &any), 0);
    EXPECT_LT(effect->SetMatrix(effect->GetParameterByName(nullptr, "missing"), &identity), 0);
    EXPECT_LT(effect->SetTexture(nullptr, nullptr), 0);
    EXPECT_LT(effect->SetMatrix("f", &identity), 0);   // not a matrix
    EXPECT_LT(effect->SetFloat("tex2", 1.0f), 0);       // not a number
    gfx::CubeTexture* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(1, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, &cube,
                                        nullptr),
              gfx::D3D_OK);
    EXPECT_LT(effect->SetTexture("tex2", cube), 0);    // a cube for a 2D sampler
    // staged is bound to device stage 3, so the effect refuses to set it.
    EXPECT_LT(effect->SetTexture("staged", nullptr), 0);  // the device's stage, not the effect's
    cube->Release();
    EXPECT_LT(effect->SetTechnique("NoSuch"), 0);
    // Pass and End before any Begin both fail.
    EXPECT_LT(effect->Pass(0), 0);  // not begun
    EXPECT_LT(effect->End(), 0);
}

// Before Begin, the device has cull CW, Z on, and linear min filter on sampler 0. Main's pass sets
// cull NONE and Z off, and tex2's POINT filter lands on sampler 0. With flags 0, End restores the
// earlier render states. With D3DXFX_DONOTSAVESTATE, the pass's values remain. The first round
// restores CW and Z on, so the second round starts from the same state.
TEST_F(EffectRenderTest, BeginSavesWhatThePassesSetAndEndRestoresIt) {
    LoadProbe();
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_CW);
    device->SetRenderState(gfx::D3DRS_ZENABLE, gfx::D3DZB_TRUE);
    device->SetSamplerState(0, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR);
    for (DWORD flags : {0u, gfx::D3DXFX_DONOTSAVESTATE}) {
        ASSERT_EQ(effect->Begin(nullptr, flags), gfx::D3D_OK);
        ASSERT_EQ(effect->Pass(0), gfx::D3D_OK);
        // While a pass is active the device has a draw program, and End clears it.
        EXPECT_NE(device->GetDrawProgram(), nullptr);
        DWORD cull = 0, z = 0, filter = 0;
        device->GetRenderState(gfx::D3DRS_CULLMODE, &cull);
        EXPECT_EQ(cull, gfx::D3DCULL_NONE);
        device->GetSamplerState(0, gfx::D3DSAMP_MINFILTER, &filter);
        EXPECT_EQ(filter, gfx::D3DTEXF_POINT);
        ASSERT_EQ(effect->End(), gfx::D3D_OK);
        EXPECT_EQ(device->GetDrawProgram(), nullptr);
        device->GetRenderState(gfx::D3DRS_CULLMODE, &cull);
        device->GetRenderState(gfx::D3DRS_ZENABLE, &z);
        device->GetSamplerState(0, gfx::D3DSAMP_MINFILTER, &filter);
        if (flags == 0) {
            EXPECT_EQ(cull, gfx::D3DCULL_CW);
            EXPECT_EQ(z, gfx::D3DZB_TRUE);
        } else {
            EXPECT_EQ(cull, gfx::D3DCULL_NONE);
            EXPECT_EQ(z, gfx::D3DZB_FALSE);
        }
        EXPECT_EQ(filter, gfx::D3DTEXF_LINEAR);  // the sampler states are saved either way
    }
    // After End, draws go back to the fixed-function program: the diffuse colour shows.
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    device->SetRenderState(gfx::D3DRS_ZENABLE, gfx::D3DZB_FALSE);
    device->SetRenderState(gfx::D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawScreen();
    EXPECT_EQ(Texel(ReadTarget(), 32, 24), 0xFFFFFFFFu);
}

TEST_F(EffectRenderTest, TechniquesThatCannotRunAreSkipped) {
    LoadProbe();
    D3DXHANDLE first = nullptr;
    // CannotLink is declared first but fails validation, so the first valid technique is Main,
    // then Transformed. After that the search fails and sets next to null.
    ASSERT_EQ(effect->FindNextValidTechnique(nullptr, &first), gfx::D3D_OK);
    EXPECT_STREQ(first, "Main");
    EXPECT_LT(effect->ValidateTechnique("CannotLink"), 0);
    EXPECT_EQ(effect->ValidateTechnique(first), gfx::D3D_OK);
    D3DXHANDLE next = nullptr;
    ASSERT_EQ(effect->FindNextValidTechnique(first, &next), gfx::D3D_OK);
    EXPECT_STREQ(next, "Transformed");
    EXPECT_LT(effect->FindNextValidTechnique(next, &next), 0);
    EXPECT_EQ(next, nullptr);
    // Selecting a technique that cannot link still succeeds; the failure shows at Pass.
    ASSERT_EQ(effect->SetTechnique("CannotLink"), gfx::D3D_OK);
    ASSERT_EQ(effect->Begin(nullptr, 0), gfx::D3D_OK);
    EXPECT_LT(effect->Pass(0), 0);
    effect->End();
}

TEST_F(EffectRenderTest, AnIntParameterTakesFloatsTruncatedIntoItsRange) {
    std::string source = kProbe;
    // 17 is the length of "uniform int mode;". The default 1e30 is out of int range and is stored
    // as INT32_MAX.
    source.replace(source.find("uniform int mode;"), 17, "uniform int mode = 1e30;");
    std::string errors;
    ASSERT_EQ(gfx::CreateEffectFromFile(device, Write("ints.fx", source).c_str(), nullptr, nullptr, 0, nullptr,
                                        &effect, &errors),
              gfx::D3D_OK)
        << errors;
    int32_t mode = 0;
    ASSERT_EQ(effect->GetValue("mode", &mode, sizeof mode), gfx::D3D_OK);
    EXPECT_EQ(mode, INT32_MAX) << "the file's default";
    const struct {
        float value;
        int32_t expected;
    } cases[] = {{INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN}, {NAN, 0}, {-1e30f, INT32_MIN}, {-2.9f, -2}, {7.9f, 7}};
    for (const auto& c : cases) {
        ASSERT_EQ(effect->SetFloat("mode", c.value), gfx::D3D_OK);
        ASSERT_EQ(effect->GetValue("mode", &mode, sizeof mode), gfx::D3D_OK);
        EXPECT_EQ(mode, c.expected) << c.value;
    }
}

TEST_F(EffectRenderTest, FilesThatDoNotBuildFailWithTheirMessage) {
    // 14 is the length of "fragColor = v;"; the replacement names an undeclared identifier, so the
    // fragment stage fails to compile.
    const std::string compileError = std::string(kProbe).replace(
        std::string(kProbe).find("fragColor = v;"), 14, "fragColor = undefinedName;");
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {(temp.path / "missing.fx").string(), "cannot read the file"},
        {temp.path.string(), "cannot read the file"},
        {Write("parse.fx", "technique {"), "parse.fx(1): expected a name"},
        {Write("compile.fx", compileError), "fragment Probe:"},
        {Write("compile2.fx", compileError), "undefinedName"},
    };
    for (const auto& c : cases) {
        std::string errors;
        // made starts as a non-null value that is never dereferenced, so the check below shows
        // that a failed load writes nullptr.
        gfx::Effect* made = reinterpret_cast<gfx::Effect*>(this);
        EXPECT_LT(gfx::CreateEffectFromFile(device, c.path.c_str(), nullptr, nullptr, 0, nullptr,
                                            &made, &errors),
                  0)
            << c.path;
        EXPECT_EQ(made, nullptr);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
    // The compiler's line numbers are the file's: the changed line is line 26 of the file.
    std::string errors;
    gfx::Effect* made = nullptr;
    gfx::CreateEffectFromFile(device, Write("lines.fx", compileError).c_str(), nullptr, nullptr, 0,
                              nullptr, &made, &errors);
    EXPECT_NE(errors.find(":26("), std::string::npos) << errors;
}

}  // namespace
