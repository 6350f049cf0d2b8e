// The fifteen effect files of the demo load and validate on the real device in their fixed order,
// each offers every parameter name the engine looks up or sets on it, and each pass draws.
#include <algorithm>
#include <string>
#include <vector>

#include "engine_device_fixture.h"

namespace {

// Each entry pairs an effect file with a pointer to the Engine member that holds its index. It
// also lists the parameter names that file must expose.
struct EffectNames {
    const char* file;
    int Engine::*index;
    std::vector<const char*> names;
};

// The static locals build the table once. The table's order must match the load order, because
// both tests take position i as effect index i.
const std::vector<EffectNames>& Files() {
    // This list is shared by BumpMapping.fx and ObjectMapping.fx.
    static const std::vector<const char*> object = {
        "matWorldViewProj", "matWorld", "sunDir", "vecEye", "StyleMap", "ColorMap", "BumpMap",
        "worldViewMatrix", "projMatrix", "projTexture", "depthTexture", "eyePos",
        "invWorldTranspose", "skyTex", "Tex0", "fogStart", "fogEnd", "fogColor", "volTex",
        "lightPos", "matWorldLightViewProj", "texAdjMat", "Exposure"};
    // Floor grass takes this list plus "vHeight".
    static const std::vector<const char*> grass = {
        "matWorldViewProj", "matWorld", "grass", "Tex0", "fogStart", "fogEnd", "fogColor",
        "texAdjMat", "shadowTex", "Exposure"};
    static const std::vector<EffectNames> files = {
        {"terrain.fx", &Engine::terrainEffect,
         {"matWorldViewProj", "Tex0", "Tex1", "Tex2", "bTex0", "bTex1", "bTex2", "Tex3", "volTex",
          "lightPos", "eyePos", "numLights", "matWorld", "fxHeight", "squareSpace", "projTexture",
          "depthTexture", "texAdjMat", "fogStart", "fogEnd", "fogColor", "Exposure"}},
        {"skybox.fx", &Engine::skyBoxEffect, {"matWorldViewProj"}},
        {"water.fx", &Engine::waterEffect,
         {"matWorldViewProj", "waterTex", "causticTex", "envTex", "wTime", "gridCount", "fogStart",
          "fogColor", "fogEnd", "eyePos"}},
        {"particles.fx", &Engine::particleEffect,
         {"matWorldViewProj", "matWorld", "Tex0", "Tex1", "gravity", "accel", "oColor", "fColor1",
          "fColor2", "mfColor3", "totalTime", "lifeTime", "size", "camPos", "farClip", "veloc",
          "numParticles", "blend", "Exposure"}},
        {"BumpMapping.fx", &Engine::bumpMappingEffect, object},
        {"ObjectMapping.fx", &Engine::objectMappingEffect, object},
        {"pawnEffect.fx", &Engine::pawnEffect,
         {"matWorldViewProj", "matWorld", "matInvTransWorld", "ColorMap", "fogStart", "fogEnd",
          "fogColor", "worldViewMatrix", "projMatrix", "sunDir", "BumpMap", "StyleMap", "eyePos",
          "inViewMat", "Bones", "numBones", "matViewProj", "Tex0", "projTexture", "depthTexture",
          "matLightViewProj", "texAdjMat", "clothColor", "lightPos", "Exposure"}},
        {"grassEffect.fx", &Engine::grassEffect, grass},
        {"treeEffect.fx", &Engine::treeEffect,
         {"matWorldViewProj", "matWorld", "Tex0", "Tex1", "fogStart", "fogEnd", "fogColor", "leaf",
          "Exposure", "depthTexture"}},
        {"floorGrassEffect.fx", &Engine::floorGrassEffect, [] {
             // The immediately invoked lambda copies the grass names and appends one, so the
             // shared list stays unchanged.
             std::vector<const char*> names = grass;
             names.push_back("vHeight");
             return names;
         }()},
        {"shadowmap.fx", &Engine::shadowMapEffect,
         {"matWorldViewProj", "Bones", "numBones", "matViewProj", "Tex0", "Exposure"}},
        {"glowEffect.fx", &Engine::glowEffect, {"matWorldViewProj", "Tex0", "Tex1"}},
        {"menuEffect.fx", &Engine::menuEffect, {"matWorldViewProj", "PosScale", "UVOff", "Tex0"}},
        {"weaponEffect.fx", &Engine::weaponEffect,
         {"worldViewMatrix", "projMatrix", "matWorldViewProj", "matWorld", "Tex0", "Tex1",
          "vecEye", "sunDir", "lightPos", "texAdjMat", "scope", "projTexture", "depthTexture",
          "Exposure"}},
        {"toonShader.fx", &Engine::toonEffect, {"matWorldViewProj", "depthTexture", "ColorMap"}},
    };
    return files;
}

using EffectFilesTest = EngineDeviceTest;

TEST_F(EffectFilesTest, AllFifteenLoadInOrderAndOfferTheirNames) {
    ASSERT_TRUE(engine->LoadEffects());
    // LoadEffects must fill exactly fifteen slots, one per table entry.
    EXPECT_EQ(engine->effectCount, 15);
    int expectedIndex = 0;
    for (const EffectNames& file : Files()) {
        SCOPED_TRACE(file.file);
        // The index stored in the engine member must equal the file's position in the table, which
        // proves the fixed load order.
        EXPECT_EQ(engine->*file.index, expectedIndex++);
        Effect* effect = engine->GetEffect(engine->*file.index);
        ASSERT_NE(effect, nullptr);
        gfx::Effect* compiled = effect->GetEffect();
        ASSERT_NE(compiled, nullptr);
        // ValidateTechnique checks the technique the engine picked against the real device.
        EXPECT_EQ(compiled->ValidateTechnique(effect->GetTechnique()), gfx::D3D_OK);
        for (const char* name : file.names)
            EXPECT_NE(compiled->GetParameterByName(nullptr, name), nullptr) << name;
    }
    // The binders filled the slots the passes use.
    Effect* glow = engine->GetEffect(engine->glowEffect);
    // Handles are name strings here, so the binders' choices can be compared with EXPECT_STREQ.
    EXPECT_STREQ(glow->GetColorMapHandle(), "Tex0");
    EXPECT_STREQ(glow->GetStyleMapHandle(), "Tex1");
    Effect* toon = engine->GetEffect(engine->toonEffect);
    EXPECT_STREQ(toon->GetDepthTextureHandle(), "depthTexture");
    EXPECT_STREQ(engine->GetEffect(engine->pawnEffect)->GetBumpMapHandle(), "BumpMap");
    // The grass binder leaves the bump-map slot empty because that file has no such parameter.
    EXPECT_EQ(engine->GetEffect(engine->grassEffect)->GetBumpMapHandle(), nullptr);
}

// Every pass of every file draws over the centre of the screen. Each file gets what its vertex
// stage needs to put a quad there: identity matrices, a white image in every 2D sampler, and the
// few inputs that place the geometry (the terrain's and floor grass's height axis turned towards
// the screen, one blade of grass, one living particle, a depth jump for the outline).
class EffectPasses : public EngineDeviceTest {
protected:
    // The field order follows kObjectFvf: position, normal, diffuse and one texture coordinate
    // pair.
    struct ObjectVertex {
        float x, y, z, nx, ny, nz;
        uint32_t diffuse;
        float u, v;
    };
    // Screen vertices are already transformed, so x and y are pixels and rhw is 1.
    struct ScreenVertex {
        float x, y, z, rhw;
        uint32_t diffuse;
        float u, v;
    };
    static constexpr DWORD kObjectFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;
    static constexpr DWORD kScreenFvf = gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;
    // Each pass is judged by whether the centre pixel still holds this clear colour.
    static constexpr uint32_t kClearColour = 0xFF203040;

    void TearDown() override {
        // Both textures are released here, before the base fixture's teardown runs.
        gfx::SafeRelease(white);
        gfx::SafeRelease(depthJump);
        EngineDeviceTest::TearDown();
    }

    // Texture makes a width×1 managed A8R8G8B8 texture with one level. It copies texels into that
    // single row, so texels must not hold more than width entries.
    gfx::Texture* Texture(int width, const std::vector<uint32_t>& texels) {
        gfx::Texture* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(static_cast<UINT>(width), 1, 1, 0, gfx::D3DFMT_A8R8G8B8,
                                        gfx::D3DPOOL_MANAGED, &texture, nullptr),
                  gfx::D3D_OK);
        gfx::LockedRect locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        std::copy(texels.begin(), texels.end(), static_cast<uint32_t*>(locked.pBits));
        texture->UnlockRect(0);
        return texture;
    }

    void Prepare(const std::string& file, gfx::Effect* effect) {
        gfx::Matrix identity;
        gfx::MatrixIdentity(&identity);
        // Only names the file declares get a handle. Every matrix found is set to identity, so
        // object-space coordinates reach the screen unchanged.
        for (const char* name : {"matWorldViewProj", "matWorld", "matViewProj", "worldViewMatrix", "projMatrix",
                                 "invWorldTranspose", "matInvTransWorld", "inViewMat", "texAdjMat",
                                 "matWorldLightViewProj", "matLightViewProj"})
            if (gfx::D3DXHANDLE handle = effect->GetParameterByName(nullptr, name)) effect->SetMatrix(handle, &identity);
        // Each known 2D sampler the file has gets the 1×1 white texture, so sampling never darkens
        // the output to the clear colour.
        for (const char* name : {"Tex0", "Tex1", "Tex2", "Tex3", "bTex0", "bTex1", "bTex2", "ColorMap", "BumpMap",
                                 "StyleMap", "depthTexture", "projTexture", "shadowTex", "faceImage", "waterTex",
                                 "causticTex"})
            if (gfx::D3DXHANDLE handle = effect->GetParameterByName(nullptr, name)) effect->SetTexture(handle, white);
        // The lambda only looks a handle up, and a name the file lacks yields null.
        auto set = [effect](const char* name) { return effect->GetParameterByName(nullptr, name); };
        if (file == "terrain.fx" || file == "floorGrassEffect.fx") {
            // Ground coordinates (x, height, z) to the screen's (x, y); the height does not move it.
            const gfx::Matrix groundToScreen(1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 1);
            effect->SetMatrix(set("matWorldViewProj"), &groundToScreen);
            if (file == "terrain.fx") effect->SetFloat(set("squareSpace"), 1.0f);
        } else if (file == "grassEffect.fx") {
            // This sends a single blade, which the quad's z of 0 selects.
            const gfx::Vector4 blade(0.0f, -0.5f, 0.5f, 1.0f);  // base, half width
            effect->SetVectorArray(set("grass"), &blade, 1);
        } else if (file == "particles.fx") {
            // The velocity is zero and the birth time is 0. With totalTime 0.5 the particle is
            // already born and stays at the centre.
            const gfx::Vector4 particle(0.0f, 0.0f, 0.0f, 0.0f);  // at rest, born at 0
            effect->SetVectorArray(set("veloc"), &particle, 1);
            effect->SetFloat(set("totalTime"), 0.5f);
        } else if (file == "toonShader.fx") {
            // The two-texel depthJump replaces white here so the outline sees a change in depth
            // across the screen.
            effect->SetTexture(set("depthTexture"), depthJump);
        }
    }

    // How a file's vertex stage places a quad: as an object (x, y at depth z), on the ground (x and
    // z, the height comes from the file's inputs), as a blade of grass (z picks the blade), or in
    // screen pixels.
    enum class Placement { Object, Ground, Blade, Screen };

    // Any file not named here gets the Object placement.
    static Placement PlacementOf(const std::string& file) {
        if (file == "terrain.fx" || file == "floorGrassEffect.fx") return Placement::Ground;
        if (file == "grassEffect.fx") return Placement::Blade;
        if (file == "glowEffect.fx" || file == "toonShader.fx") return Placement::Screen;
        return Placement::Object;
    }

    // A quad over the whole screen, drawn clockwise.
    void DrawQuad(Placement placement) {
        if (placement == Placement::Screen) {
            // Pixel corners at depth 0.5 span the whole kWidth×kHeight target.
            const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
            const ScreenVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {w, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                          {0, h, 0.5f, 1, 0xFFFFFFFF, 0, 1}, {w, h, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
            device->SetFVF(kScreenFvf);
            device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
            return;
        }
        // The corners run top-left, top-right, bottom-left, bottom-right, which a two-triangle
        // strip turns into a full quad.
        const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        ObjectVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i][0], y = corners[i][1];
            // u maps x from -1..1 to 0..1, and v is flipped. Corner (-1, 1) gets (0, 0) and corner
            // (1, -1) gets (1, 1).
            const float u = (x + 1) / 2, v = (1 - y) / 2;
            switch (placement) {
            // The corner's second coordinate goes to z with height 0, and the normal faces up. The
            // ground matrix in Prepare turns that z into screen y.
            case Placement::Ground: quad[i] = {x, 0, y, 0, 1, 0, 0xFFFFFFFF, u, v}; break;
            case Placement::Blade: quad[i] = {x, y, 0, 0, 0, -1, 0xFFFFFFFF, u, v}; break;
            // The Object placement draws the quad at depth 0.5 with its normal toward the viewer
            // along -z.
            default: quad[i] = {x, y, 0.5f, 0, 0, -1, 0xFFFFFFFF, u, v}; break;
            }
        }
        device->SetFVF(kObjectFvf);
        device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ObjectVertex));
    }

    gfx::Texture* white = nullptr;
    gfx::Texture* depthJump = nullptr;
};

TEST_F(EffectPasses, EachPassOfEachFileDrawsOverTheCentre) {
    ASSERT_TRUE(engine->LoadEffects());
    white = Texture(1, {0xFFFFFFFF});
    depthJump = Texture(2, {0xFF330000, 0xFFCC0000});
    for (int i = 0; i < engine->effectCount; ++i) {
        // The file name comes from the table by position, which relies on the load order checked
        // above.
        const std::string file = Files()[static_cast<size_t>(i)].file;
        gfx::Effect* effect = engine->GetEffect(i)->GetEffect();
        Prepare(file, effect);
        UINT passes = 0;
        // The technique must be set before Begin, which reports how many passes it has.
        ASSERT_EQ(effect->SetTechnique(engine->GetEffect(i)->GetTechnique()), gfx::D3D_OK);
        ASSERT_EQ(effect->Begin(&passes, 0), gfx::D3D_OK);
        for (UINT p = 0; p < passes; ++p) {
            // Clearing before each pass means the checked pixel shows only that pass's output.
            device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
            ASSERT_EQ(effect->Pass(p), gfx::D3D_OK);
            DrawQuad(PlacementOf(file));
            // The back buffer is read row-major, taking row kHeight / 2 and column kWidth / 2.
            EXPECT_NE(ReadBackBuffer()[(kHeight / 2) * kWidth + kWidth / 2], kClearColour) << file << " pass " << p;
        }
        // End closes the Begin above once all passes have drawn.
        effect->End();
    }
}

TEST_F(EffectFilesTest, TheSixteenthEffectIsRefusedWithoutALoad) {
    // With the cap at 15, the full set fills every slot.
    engine->maxEffects = 15;
    ASSERT_TRUE(engine->LoadEffects());
    // The refused load returns -1 and leaves the count unchanged.
    EXPECT_EQ(engine->LoadEffect("terrain.fx"), -1);
    EXPECT_EQ(engine->effectCount, 15);
}

TEST_F(EffectFilesTest, AMissingOrBrokenFileFailsTheLoad) {
    EXPECT_EQ(engine->LoadEffect("missing.fx"), -1);
    // A directory path fails to load just like a missing file.
    EXPECT_EQ(engine->LoadEffect("../shaders"), -1);
    EXPECT_EQ(engine->LoadEffect(std::string(300, 'a').c_str()), -1);  // does not fit the path
    // Failed loads take no slot, so the next good load gets index 0.
    EXPECT_EQ(engine->effectCount, 0);
    EXPECT_EQ(engine->LoadEffect("skybox.fx"), 0);
}

}  // namespace
