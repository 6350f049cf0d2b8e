// The full-screen passes on a small back buffer: the quads, the glow composite, the toon outline
// and the one-frame overlay image with its index checked.
#include "engine_device_fixture.h"

namespace {

class OverlayTest : public EngineDeviceTest {
protected:
    void SetUp() override {
        EngineDeviceTest::SetUp();
        ASSERT_TRUE(engine->LoadEffects());
        ASSERT_TRUE(engine->overlayManager->Init());
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    gfx::Texture* SolidTexture(uint32_t colour) {
        gfx::Texture* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(1, 1, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                        &texture, nullptr),
                  gfx::D3D_OK);
        gfx::LockedRect locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        *static_cast<uint32_t*>(locked.pBits) = colour;
        texture->UnlockRect(0);
        return texture;
    }
};

TEST_F(OverlayTest, GlowQuadCoversTheGlowTargetWithFullTextureCoordinates) {
    // The screen is the whole viewport, so both quads run u and v from 0 to 1.
    gfx::VertexBuffer* quad = nullptr;
    UINT offset = 0, stride = 0;
    engine->glowTargetSize = 256;
    ASSERT_TRUE(engine->overlayManager->Init());
    engine->overlayImage = 0;
    gfx::Texture* image = SolidTexture(0xFFFFFFFF);
    gfx::BaseTexture* images[1] = {image};
    engine->effectInputs.menuImages = images;
    engine->effectInputs.menuImageCount = 1;
    engine->overlayManager->Render(false);  // streams the screen quad
    device->GetStreamSource(0, &quad, &offset, &stride);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(stride, 28u);
    void* data = nullptr;
    quad->Lock(0, 0, &data, gfx::D3DLOCK_READONLY);
    const auto* v = static_cast<const OverlayManager::Vertex*>(data);
    EXPECT_EQ(v[3].x, 64.0f);
    EXPECT_EQ(v[3].y, 48.0f);
    EXPECT_EQ(v[3].u, 1.0f);
    EXPECT_EQ(v[3].v, 1.0f);
    EXPECT_EQ(v[0].z, 1.0f);
    EXPECT_EQ(v[0].rhw, 1.0f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
    quad->Unlock();
    quad->Release();
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetTexture(0, nullptr);
    engine->effectInputs.menuImages = nullptr;
    image->Release();

    // The glow quad: the scene glows (white, alpha 0) on the left half of the 32-texel glow targets
    // only. A quad that covered less of glow three would leave its lower part dark, one that
    // sampled less of glow one and two would spread their left half over the whole screen.
    engine->glowTargetSize = 32;
    ASSERT_TRUE(engine->overlayManager->Init());
    for (RenderTarget* target : {engine->glowTargetOne, engine->glowTargetTwo, engine->glowTargetThree}) {
        Fill(target, 0xFF000000);
        if (target == engine->glowTargetThree) continue;
        target->Begin();
        const gfx::D3DRECT left{0, 0, 16, 32};
        device->Clear(1, &left, gfx::D3DCLEAR_TARGET, 0x00FFFFFF, 1.0f, 0);
        engine->RestorePrimarySurfaces();
    }
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    engine->overlayManager->Render(true);
    const auto texels = ReadBackBuffer();
    EXPECT_EQ(texels[8 * kWidth + 8], 0xFFFFFFFFu) << "upper left";
    EXPECT_EQ(texels[40 * kWidth + 8], 0xFFFFFFFFu) << "lower left";
    EXPECT_EQ(texels[8 * kWidth + 56], 0xFF000000u) << "upper right";
    EXPECT_EQ(texels[40 * kWidth + 56], 0xFF000000u) << "lower right";
    device->GetStreamSource(0, &quad, &offset, &stride);  // the screen quad again at the end
    quad->Release();
    device->SetStreamSource(0, nullptr, 0, 0);
}

// The scene's alpha marks what glows: 1 less the glow's strength.
TEST_F(OverlayTest, GlowAddsTheMarkedPartsOfTheSceneOntoTheBackBuffer) {
    const struct {
        uint32_t scene;
        uint32_t expected;
    } cases[] = {
        {0x00FFFFFF, 0xFFFFFFFF},  // marked as glowing in full: a full glow is added
        {0xFFFFFFFF, 0xFF000000},  // bright but not marked (a sunlit wall, the sky): nothing
    };
    for (const auto& c : cases) {
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        Fill(engine->glowTargetOne, c.scene);
        Fill(engine->glowTargetTwo, c.scene);
        engine->overlayManager->Render(true);
        const auto texels = ReadBackBuffer();
        EXPECT_EQ(texels[24 * kWidth + 32], c.expected) << std::hex << c.scene;
    }
    // Where something was drawn over the open scene (glow two differs), there is no glow.
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Fill(engine->glowTargetOne, 0x00FFFFFF);
    Fill(engine->glowTargetTwo, 0xFF000000);
    engine->overlayManager->Render(true);
    EXPECT_EQ(ReadBackBuffer()[24 * kWidth + 32], 0xFF000000u);
}

TEST_F(OverlayTest, ToonDrawsLinesWhereTheDepthJumpsAndNothingElse) {
    engine->toonDepth = true;
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    // Depth 0.2 on the left half of the depth target, 0.8 on the right.
    engine->shadowTargetOne->Begin();
    const gfx::D3DRECT left{0, 0, 8, 16}, right{8, 0, 16, 16};
    device->Clear(1, &left, gfx::D3DCLEAR_TARGET, 0xFF330000, 1.0f, 0);
    device->Clear(1, &right, gfx::D3DCLEAR_TARGET, 0xFFCC0000, 1.0f, 0);
    engine->RestorePrimarySurfaces();
    // With an overlay image asked for too, the toon pass is all that is drawn.
    gfx::Texture* image = SolidTexture(0xFFFF0000);
    gfx::BaseTexture* images[1] = {image};
    engine->effectInputs.menuImages = images;
    engine->effectInputs.menuImageCount = 1;
    engine->overlayImage = 0;
    engine->overlayManager->Render(false);
    const auto texels = ReadBackBuffer();
    EXPECT_LT(texels[24 * kWidth + 32] & 0xFF, 0x20u);  // the line between the halves
    EXPECT_EQ(texels[24 * kWidth + 8], 0xFFFFFFFFu);
    EXPECT_EQ(texels[24 * kWidth + 56], 0xFFFFFFFFu);
    device->SetTexture(0, nullptr);
    image->Release();
}

TEST_F(OverlayTest, TheOverlayImageShowsOnlyForAValidIndexAndAFilledSlot) {
    gfx::Texture* red = SolidTexture(0xFFFF0000);
    gfx::BaseTexture* images[2] = {red, nullptr};
    engine->effectInputs.menuImages = images;
    engine->effectInputs.menuImageCount = 2;
    device->SetRenderState(gfx::D3DRS_LIGHTING, FALSE);
    for (int index : {-1, 1, 2, 1000, -7}) {
        engine->overlayImage = index;
        engine->overlayManager->Render(false);
        EXPECT_EQ(ReadBackBuffer()[24 * kWidth + 32], 0xFF000000u) << index;
    }
    engine->overlayImage = 0;
    engine->overlayManager->Render(false);
    EXPECT_EQ(ReadBackBuffer()[24 * kWidth + 32], 0xFFFF0000u);
    DWORD cull = 0, z = 0;
    device->GetRenderState(gfx::D3DRS_CULLMODE, &cull);
    device->GetRenderState(gfx::D3DRS_ZENABLE, &z);
    EXPECT_EQ(cull, gfx::D3DCULL_CCW);
    EXPECT_EQ(z, static_cast<DWORD>(TRUE));
    device->SetTexture(0, nullptr);
    red->Release();
}

}  // namespace
