// What the pass set-ups and setters of the engine's effects send, read back from the effects:
// the eye's w, shadow textures under the switches, light radii and the flashlight, bone counts,
// texture adjustment and the shadow pass's matrices. The engine's frame (UpdateEffectInputs)
// hands its values to the effects.
#include <cmath>

#include "engine_device_fixture.h"

namespace {

class EffectSettersTest : public EngineDeviceTest {
protected:
    // SetUp places the camera and sun views and builds the texture-adjust matrices. It then runs
    // one frame, so every test starts from inputs the effects have already received.
    void SetUp() override {
        EngineDeviceTest::SetUp();
        ASSERT_TRUE(engine->LoadEffects());
        pawn = engine->GetEffect(engine->pawnEffect);
        object = engine->GetEffect(engine->bumpMappingEffect);
        shadow = engine->GetEffect(engine->shadowMapEffect);
        tree = engine->GetEffect(engine->treeEffect);
        EffectInputs& in = engine->effectInputs;
        // The camera looks from eyeAt toward the origin. The sun view in lightView looks from
        // sunAt toward the same point.
        gfx::MatrixLookAtLH(&in.view, &eyeAt, &lookAt, &up);
        gfx::MatrixPerspectiveFovLH(&in.projection, 1.0f, 4.0f / 3.0f, 0.1f, 500.0f);
        // The eye is stored negated, as Camera stores it, so the effects must negate it again to
        // send (10, 20, 30).
        in.eye = gfx::Vector3(-eyeAt.x, -eyeAt.y, -eyeAt.z);  // the camera keeps it negated
        gfx::MatrixLookAtLH(&engine->lightView, &sunAt, &lookAt, &up);
        ASSERT_TRUE(engine->BuildTextureAdjustMatrices());  // else the texture adjustments all come out 0
        // UpdateEffectInputs must follow every change to the inputs or switches, or the effects
        // keep the previous frame's values.
        engine->UpdateEffectInputs();
    }

    gfx::Vector4 Vector(Effect* effect, const char* name) {
        // The -9 sentinels make a value that was never read back show up in the comparison.
        gfx::Vector4 v(-9, -9, -9, -9);
        EXPECT_EQ(effect->GetEffect()->GetValue(name, &v, sizeof v), gfx::D3D_OK) << name;
        return v;
    }
    float Float(Effect* effect, const char* name) {
        float value = -9;
        EXPECT_EQ(effect->GetEffect()->GetValue(name, &value, sizeof value), gfx::D3D_OK) << name;
        return value;
    }
    gfx::Matrix Matrix(Effect* effect, const char* name) {
        gfx::Matrix m{};
        EXPECT_EQ(effect->GetEffect()->GetValue(name, &m, sizeof m), gfx::D3D_OK) << name;
        return m;
    }
    gfx::BaseTexture* Texture(Effect* effect, const char* name) {
        gfx::BaseTexture* texture = nullptr;
        effect->GetEffect()->GetTexture(name, &texture);
        // GetTexture adds a reference, which is dropped at once. The pointer is only compared,
        // never used.
        if (texture) texture->Release();  // the effect still holds one
        return texture;
    }
    static void ExpectNear(const gfx::Matrix& a, const gfx::Matrix& b) {
        // The sixteen floats are read as one contiguous run starting at _11, with a tolerance of
        // 1e-3.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR((&a._11)[i], (&b._11)[i], 1e-3f) << i;
    }

    const gfx::Vector3 eyeAt{10, 20, 30};
    const gfx::Vector3 sunAt{100, 300, 50};
    const gfx::Vector3 lookAt{0, 0, 0};
    const gfx::Vector3 up{0, 1, 0};
    Effect* pawn = nullptr;
    Effect* object = nullptr;
    Effect* shadow = nullptr;
    Effect* tree = nullptr;
};

TEST_F(EffectSettersTest, TheSkinnedPassSendsTheEyeWithW0AndTheLitPassWithW1) {
    // Each Begin…Pass set-up opens an effect pass, which End must close before the next set-up.
    pawn->BeginSkinnedPass();
    pawn->GetEffect()->End();
    object->BeginLitObjectPass();
    object->GetEffect()->End();
    // Both effects send the re-negated eye. Only w differs: 0 for skinned and 1 for lit.
    EXPECT_EQ(Vector(pawn, "eyePos"), gfx::Vector4(10, 20, 30, 0));
    EXPECT_EQ(Vector(object, "eyePos"), gfx::Vector4(10, 20, 30, 1));
}

TEST_F(EffectSettersTest, DepthTextureOnlyWithDepthShadowsAndNoToonDepth) {
    const struct {
        bool depthShadow, toonDepth, projectedShadow;
    } cases[] = {{true, true, false}, {true, false, true}, {false, false, false}};
    for (const auto& c : cases) {
        // Reloading each effect clears the textures left by the previous case. The handles are
        // then bound again for the new effect.
        for (Effect* effect : {pawn, object, tree}) effect->Load(effect == tree ? "treeEffect.fx"
                                                                 : effect == pawn ? "pawnEffect.fx"
                                                                                  : "BumpMapping.fx");
        pawn->BindPawnHandles();
        object->BindObjectHandles();
        tree->BindTreeHandles();
        engine->depthShadow = c.depthShadow;
        engine->toonDepth = c.toonDepth;
        engine->projectedShadow = c.projectedShadow;
        engine->UpdateEffectInputs();
        pawn->BeginSkinnedPass();
        pawn->GetEffect()->End();
        object->BeginLitObjectPass();
        object->GetEffect()->End();
        tree->SetFogAndDepth();
        // A depth texture is expected only when depthShadow is on and toonDepth is off. In that
        // case it is shadowTargetOne's texture; otherwise it is null.
        gfx::BaseTexture* depth = c.depthShadow && !c.toonDepth ? engine->shadowTargetOne->GetTexture()
                                                                : nullptr;
        gfx::BaseTexture* projected = c.projectedShadow ? engine->shadowTargetTwo->GetTexture() : nullptr;
        EXPECT_EQ(Texture(pawn, "depthTexture"), depth);
        EXPECT_EQ(Texture(object, "depthTexture"), depth);
        EXPECT_EQ(Texture(tree, "depthTexture"), depth);
        EXPECT_EQ(Texture(pawn, "projTexture"), projected);
        EXPECT_EQ(Texture(object, "projTexture"), projected);
    }
}

TEST_F(EffectSettersTest, LightRadiusRangesAndTheFlashlight) {
    EffectInputs& in = engine->effectInputs;
    // The pawn sits at (5, 0, 5) with radius 2 and a cloth colour. The player at (6, 0, 6) with
    // radius 1 lies about 1.41 away.
    const EffectPawnInput pawns[1] = {{gfx::Vector3(5, 0, 5), 2.0f, {0.1f, 0.2f, 0.3f, 1.0f}}};
    in.pawns = pawns;
    in.pawnCount = 1;
    engine->currentPawn = 0;
    in.flashPosition = gfx::Vector3(1, 2, 3);
    in.flashlightRadius = 50.0f;
    in.playerRadius = 1.0f;
    gfx::Matrix world;
    gfx::MatrixIdentity(&world);

    in.flashOn = true;
    in.playerPosition = gfx::Vector3(6, 0, 6);  // touches the pawn's doubled sphere
    for (int i = 0; i < 50; ++i) {
        // The muzzle flash flickers per frame, so fifty frames sample the radius range. Pawns get
        // at least 50.2 and objects at least 50.0, with both at most 66.
        engine->UpdateEffectInputs();  // a frame: the flicker is drawn anew
        pawn->SetPawnMatrices(world, nullptr, 0);
        const gfx::Vector4 light = Vector(pawn, "lightPos");
        EXPECT_EQ(gfx::Vector3(light.x, light.y, light.z), in.flashPosition);
        EXPECT_GE(light.w, 50.2f);
        EXPECT_LE(light.w, 66.0f);
        object->BeginLitObjectPass();
        object->GetEffect()->End();
        const float objectRadius = Vector(object, "lightPos").w;
        EXPECT_GE(objectRadius, 50.0f);
        EXPECT_LE(objectRadius, 66.0f);
    }
    EXPECT_EQ(Vector(pawn, "clothColor"), gfx::Vector4(0.1f, 0.2f, 0.3f, 1.0f));

    // Far pawn: the flashlight when it is on, and nothing (not the last draw's light) when off.
    in.playerPosition = gfx::Vector3(100, 0, 100);
    in.flashlightOn = true;
    engine->UpdateEffectInputs();
    pawn->SetPawnMatrices(world, nullptr, 0);
    // The player is now about 134 away, so the pawn gets the flashlight: position (1, 2, 3) and
    // radius 50.
    EXPECT_EQ(Vector(pawn, "lightPos"), gfx::Vector4(1, 2, 3, 50));
    in.flashlightOn = false;
    engine->UpdateEffectInputs();
    pawn->SetPawnMatrices(world, nullptr, 0);
    // With both lights off, the pawn gets zeros rather than the light from the previous call.
    EXPECT_EQ(Vector(pawn, "lightPos"), gfx::Vector4(0, 0, 0, 0));

    // Muzzle flash off: pawns get no light even with the flashlight on; objects get the flashlight.
    in.flashOn = false;
    in.flashlightOn = true;
    in.playerPosition = gfx::Vector3(6, 0, 6);
    engine->UpdateEffectInputs();
    pawn->SetPawnMatrices(world, nullptr, 0);
    // With the muzzle flash off, pawns get zeros even though the flashlight is on, while lit
    // objects still receive it.
    EXPECT_EQ(Vector(pawn, "lightPos"), gfx::Vector4(0, 0, 0, 0));
    object->BeginLitObjectPass();
    object->GetEffect()->End();
    EXPECT_EQ(Vector(object, "lightPos"), gfx::Vector4(1, 2, 3, 50));
    in.flashlightOn = false;
    engine->UpdateEffectInputs();
    object->BeginLitObjectPass();
    object->GetEffect()->End();
    EXPECT_EQ(Vector(object, "lightPos"), gfx::Vector4(0, 0, 0, 0));
}

TEST_F(EffectSettersTest, BoneCountIsZeroWithoutAPaletteAndNWithOne) {
    gfx::Matrix world, palette[3];
    gfx::MatrixIdentity(&world);
    for (gfx::Matrix& m : palette) gfx::MatrixTranslation(&m, 1, 2, 3);
    // With a palette of three, numBones is 3 and the first Bones matrix is palette[0].
    shadow->SetShadowMatrices(world, palette, 3);
    EXPECT_EQ(Float(shadow, "numBones"), 3.0f);
    ExpectNear(Matrix(shadow, "Bones"), palette[0]);
    // The shadow setter sends 0 without a palette, whatever count it is given. The pawn setter
    // below passes its count through.
    shadow->SetShadowMatrices(world, nullptr, 5);
    EXPECT_EQ(Float(shadow, "numBones"), 0.0f);
    pawn->SetPawnMatrices(world, nullptr, 7);
    EXPECT_EQ(Float(pawn, "numBones"), 7.0f);
}

TEST_F(EffectSettersTest, PawnTextureAdjustmentIgnoresRotationObjectsUseTheWholeWorld) {
    const EffectInputs& in = engine->effectInputs;
    gfx::Matrix turn, move, world;
    gfx::MatrixRotationY(&turn, 0.7f);
    gfx::MatrixTranslation(&move, 4, 5, 6);
    // Row-vector order rotates by 0.7 about y and then moves by (4, 5, 6). move is thus world
    // without its rotation.
    world = turn * move;
    pawn->SetPawnMatrices(world, nullptr, 0);
    object->SetObjectMatrices(world);
    // Both texture adjustments end in lightView × projection × textureAdjustTwo and differ only in
    // the world part in front.
    const gfx::Matrix lightProjAdjust = engine->lightView * in.projection * engine->textureAdjustTwo;
    ExpectNear(Matrix(pawn, "texAdjMat"), move * lightProjAdjust);
    ExpectNear(Matrix(object, "texAdjMat"), world * lightProjAdjust);
    ExpectNear(Matrix(object, "matWorldViewProj"), world * in.view * in.projection);
    ExpectNear(Matrix(object, "matWorldLightViewProj"), world * engine->lightView * in.projection);
    gfx::Matrix inverse, inverseTranspose;
    gfx::MatrixInverse(&inverse, nullptr, &world);
    gfx::MatrixTranspose(&inverseTranspose, &inverse);
    // Normals need the inverse transpose of the whole world matrix. The pawn sends the same matrix
    // under another name.
    ExpectNear(Matrix(object, "invWorldTranspose"), inverseTranspose);
    ExpectNear(Matrix(pawn, "matInvTransWorld"), inverseTranspose);
    ExpectNear(Matrix(object, "worldViewMatrix"), world * in.view);
}

TEST_F(EffectSettersTest, TheToonDepthPassDrawsFromTheCamera) {
    const EffectInputs& in = engine->effectInputs;
    gfx::Matrix world;
    gfx::MatrixTranslation(&world, 1, 0, 0);
    engine->toonDepth = true;
    // Shadow pass 0 with toonDepth draws from the camera's view, while pass 1 draws from the
    // sun's.
    engine->shadowPass = 0;
    engine->UpdateEffectInputs();
    shadow->SetShadowMatrices(world, nullptr, 0);
    ExpectNear(Matrix(shadow, "matWorldViewProj"), world * in.view * in.projection);
    // matViewProj leaves out the world part so skinned casters can apply their own bones first.
    ExpectNear(Matrix(shadow, "matViewProj"), in.view * in.projection);  // skinned casters too
    engine->shadowPass = 1;
    engine->UpdateEffectInputs();
    shadow->SetShadowMatrices(world, nullptr, 0);
    ExpectNear(Matrix(shadow, "matWorldViewProj"), world * engine->lightView * in.projection);
    ExpectNear(Matrix(shadow, "matViewProj"), engine->lightView * in.projection);
}

TEST_F(EffectSettersTest, SlotsTheFamilyLacksAndUnloadedEffectsAreHarmless) {
    // The pawn family binds none of these slots.
    pawn->SetVolumeTexture(nullptr);
    pawn->SetCubeTexture(nullptr);
    pawn->SetSpareFloat(1.0f);
    pawn->SetLeaf(1.0f);
    EXPECT_TRUE(pawn->SetWorldViewProjAndTexture(gfx::Matrix{}, nullptr));
    // An unloaded effect does nothing at all.
    Effect empty;
    empty.BeginSkinnedPass();
    empty.BeginLitObjectPass();
    EXPECT_TRUE(empty.SetObjectMatrices(gfx::Matrix{}));
    empty.SetGrassPatch(0);
    empty.SetFloorGrass(-1);
}

TEST_F(EffectSettersTest, GrassPatchIndexIsChecked) {
    Effect* grass = engine->GetEffect(engine->grassEffect);
    const gfx::Vector4 blades[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const EffectGrassPatchInput patches[1] = {{gfx::Vector3(10, 0, 20), nullptr, blades, 2}};
    engine->effectInputs.grassPatches = patches;
    engine->effectInputs.grassPatchCount = 1;
    // Both 1 and -1 fall outside the single patch, so the grass array keeps its all-zero start.
    grass->SetGrassPatch(1);  // past the patches: nothing is sent
    grass->SetGrassPatch(-1);
    EXPECT_EQ(Vector(grass, "grass"), gfx::Vector4(0, 0, 0, 0));
    // Patch 0 sends both of its blades, so the second element must equal blades[1].
    grass->SetGrassPatch(0);
    gfx::Vector4 sent[2];
    grass->GetEffect()->GetValue("grass", sent, sizeof sent);
    EXPECT_EQ(sent[1], blades[1]);
    gfx::Matrix place;
    // The patch's translation to (10, 0, 20) stands in as the world part of the grass matrices.
    gfx::MatrixTranslation(&place, 10, 0, 20);
    ExpectNear(Matrix(grass, "matWorldViewProj"),
               place * engine->effectInputs.view * engine->effectInputs.projection);
    // The blades' shadow lookup takes the patch's place too.
    ExpectNear(Matrix(grass, "texAdjMat"),
               place * engine->lightView * engine->effectInputs.projection * engine->textureAdjustTwo);
}

}  // namespace
