// The fifteen effect files of the demo load and validate on the real device in their fixed order,
// and each offers every parameter name the engine looks up or sets on it.
#include <string>
#include <vector>

#include "engine_device_fixture.h"

namespace {

struct EffectNames {
    const char* file;
    int Engine::*index;
    std::vector<const char*> names;
};

const std::vector<EffectNames>& Files() {
    static const std::vector<const char*> object = {
        "matWorldViewProj", "matWorld", "sunDir", "vecEye", "StyleMap", "ColorMap", "BumpMap",
        "worldViewMatrix", "projMatrix", "projTexture", "depthTexture", "eyePos",
        "invWorldTranspose", "skyTex", "Tex0", "fogStart", "fogEnd", "fogColor", "volTex",
        "lightPos", "matWorldLightViewProj", "texAdjMat", "Exposure"};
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
    EXPECT_EQ(engine->effectCount, 15);
    int expectedIndex = 0;
    for (const EffectNames& file : Files()) {
        SCOPED_TRACE(file.file);
        EXPECT_EQ(engine->*file.index, expectedIndex++);
        Effect* effect = engine->GetEffect(engine->*file.index);
        ASSERT_NE(effect, nullptr);
        gfx::Effect* compiled = effect->GetEffect();
        ASSERT_NE(compiled, nullptr);
        EXPECT_EQ(compiled->ValidateTechnique(effect->GetTechnique()), gfx::D3D_OK);
        for (const char* name : file.names)
            EXPECT_NE(compiled->GetParameterByName(nullptr, name), nullptr) << name;
    }
    // The binders filled the slots the passes use.
    Effect* glow = engine->GetEffect(engine->glowEffect);
    EXPECT_STREQ(glow->GetColorMapHandle(), "Tex0");
    EXPECT_STREQ(glow->GetStyleMapHandle(), "Tex1");
    Effect* toon = engine->GetEffect(engine->toonEffect);
    EXPECT_STREQ(toon->GetDepthTextureHandle(), "depthTexture");
    EXPECT_STREQ(engine->GetEffect(engine->pawnEffect)->GetBumpMapHandle(), "BumpMap");
    EXPECT_EQ(engine->GetEffect(engine->grassEffect)->GetBumpMapHandle(), nullptr);
}

TEST_F(EffectFilesTest, EachPassOfEachFileDraws) {
    ASSERT_TRUE(engine->LoadEffects());
    const float triangle[3][3] = {{-1, -1, 0.5f}, {0, 1, 0.5f}, {1, -1, 0.5f}};
    for (int i = 0; i < engine->effectCount; ++i) {
        gfx::Effect* effect = engine->GetEffect(i)->GetEffect();
        UINT passes = 0;
        ASSERT_EQ(effect->SetTechnique(engine->GetEffect(i)->GetTechnique()), gfx::D3D_OK);
        ASSERT_EQ(effect->Begin(&passes, 0), gfx::D3D_OK);
        for (UINT p = 0; p < passes; ++p) {
            ASSERT_EQ(effect->Pass(p), gfx::D3D_OK);
            device->SetFVF(gfx::D3DFVF_XYZ);
            EXPECT_EQ(device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLELIST, 1, triangle, 12), gfx::D3D_OK)
                << Files()[static_cast<size_t>(i)].file;
        }
        effect->End();
    }
}

TEST_F(EffectFilesTest, TheSixteenthEffectIsRefusedWithoutALoad) {
    engine->maxEffects = 15;
    ASSERT_TRUE(engine->LoadEffects());
    EXPECT_EQ(engine->LoadEffect("terrain.fx"), -1);
    EXPECT_EQ(engine->effectCount, 15);
}

TEST_F(EffectFilesTest, AMissingOrBrokenFileFailsTheLoad) {
    EXPECT_EQ(engine->LoadEffect("missing.fx"), -1);
    EXPECT_EQ(engine->LoadEffect("../shaders"), -1);
    EXPECT_EQ(engine->LoadEffect(std::string(300, 'a').c_str()), -1);  // does not fit the path
    EXPECT_EQ(engine->effectCount, 0);
    EXPECT_EQ(engine->LoadEffect("skybox.fx"), 0);
}

}  // namespace
