// Render targets: a set of one, what a second Create and deletion release, and Begin.
#include "engine_device_fixture.h"

namespace {

using RenderTargetTest = EngineDeviceTest;

// A mip level count of 0 gives a full chain and 1 gives one level. Each target gets its own D24S8
// depth surface; Begin binds both, and RestorePrimarySurfaces puts the engine's surfaces back.
TEST_F(RenderTargetTest, CreateMakesASetOfOneWithItsOwnDepthSurface) {
    RenderTarget target;
    ASSERT_TRUE(target.Create(32, 32, gfx::D3DFMT_A8R8G8B8, 0));
    EXPECT_EQ(target.GetCount(), 1u);
    EXPECT_EQ(target.GetCreated(), 1u);
    gfx::SurfaceDesc desc{};
    ASSERT_NE(target.GetTexture(), nullptr);
    target.GetTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Usage & gfx::D3DUSAGE_RENDERTARGET, gfx::D3DUSAGE_RENDERTARGET);
    EXPECT_GT(target.GetTexture()->GetLevelCount(), 1u);  // mip levels 0: a full chain
    target.GetDepthSurface()->GetDesc(&desc);
    EXPECT_EQ(desc.Format, gfx::D3DFMT_D24S8);

    // The shadow format (41) is made as a format the device can draw into.
    RenderTarget shadow;
    ASSERT_TRUE(shadow.Create(16, 16, static_cast<gfx::Format>(41), 1));
    EXPECT_EQ(shadow.GetTexture()->GetLevelCount(), 1u);

    target.Begin();
    gfx::Surface* current = nullptr;
    device->GetRenderTarget(0, &current);
    EXPECT_EQ(current, target.GetSurface());
    // GetRenderTarget and GetDepthStencilSurface each add a reference, so each result is released
    // after its check.
    current->Release();
    device->GetDepthStencilSurface(&current);
    EXPECT_EQ(current, target.GetDepthSurface());
    current->Release();
    engine->RestorePrimarySurfaces();
    device->GetRenderTarget(0, &current);
    EXPECT_EQ(current, engine->primaryColourSurface);
    current->Release();
}

TEST_F(RenderTargetTest, ASecondCreateAndDeletionReleaseTheTexturesAndSurfaces) {
    auto* target = new RenderTarget();
    ASSERT_TRUE(target->Create(16, 16, gfx::D3DFMT_A8R8G8B8, 1));
    gfx::Texture* first = target->GetTexture();
    gfx::Surface* firstDepth = target->GetDepthSurface();
    // The extra references keep the first texture and depth surface alive after the second Create;
    // Release returning 0 then shows that Create let go of its own references.
    first->AddRef();
    firstDepth->AddRef();
    ASSERT_TRUE(target->Create(16, 16, gfx::D3DFMT_A8R8G8B8, 1));
    EXPECT_NE(target->GetTexture(), first);
    EXPECT_EQ(first->Release(), 0u);  // ours was the last reference
    EXPECT_EQ(firstDepth->Release(), 0u);

    gfx::Texture* second = target->GetTexture();
    second->AddRef();
    // Deleting the target releases its texture in the same way.
    delete target;
    EXPECT_EQ(second->Release(), 0u);
}

TEST_F(RenderTargetTest, AFailedCreateLogsNothingBrokenAndReleasesWhatItMade) {
    RenderTarget target;
    // A 0 by 0 size fails. Begin and a repeated Release must still be callable on the empty
    // target.
    EXPECT_FALSE(target.Create(0, 0, gfx::D3DFMT_A8R8G8B8, 1));
    EXPECT_EQ(target.GetCreated(), 0u);
    EXPECT_EQ(target.GetTexture(), nullptr);
    target.Begin();  // nothing to set
    target.Release();
    target.Release();
}

}  // namespace
