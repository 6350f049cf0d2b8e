// Texture entries on the real device.
#include "world/Texture.h"

#include "tests/world/device_fixture.h"

namespace {

using TextureTest = DeviceFixture;

TEST_F(TextureTest, MissingOrBrokenFileFailsAndLeavesBothTexturesNull) {
    const std::string broken = WriteFile("textures", "broken.bmp", "BM not really a picture");
    for (const std::string& path : {(program / "textures" / unique / "missing.bmp").string(), broken}) {
        Texture texture;
        EXPECT_FALSE(texture.Load(path)) << path;
        EXPECT_EQ(texture.textures->texture, nullptr);
        EXPECT_EQ(texture.textures->bumpTexture, nullptr);
    }
}

TEST_F(TextureTest, NormalMapHasTheImagesSizeAndLevelsInA8R8G8B8) {
    Texture texture;
    ASSERT_TRUE(texture.Load(WriteBmp("textures", "wide.bmp", 256, 128)));
    gfx::Texture* image = texture.textures->texture;
    gfx::Texture* bump = texture.textures->bumpTexture;
    ASSERT_NE(image, nullptr);
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(image->GetLevelCount(), 9u);
    EXPECT_EQ(bump->GetLevelCount(), image->GetLevelCount());
    gfx::SurfaceDesc desc{};
    ASSERT_TRUE(SUCCEEDED(bump->GetLevelDesc(0, &desc)));
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 128u);
    EXPECT_EQ(desc.Format, gfx::D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Pool, gfx::D3DPOOL_MANAGED);

    // Rebuilding (the terrain does) replaces the normal map.
    ASSERT_TRUE(texture.CreateBumpMap());
    EXPECT_NE(texture.textures->bumpTexture, nullptr);
    texture.Release();
    EXPECT_EQ(texture.textures->texture, nullptr);
    EXPECT_EQ(texture.textures->bumpTexture, nullptr);
}

TEST_F(TextureTest, BumpMapNeedsAnImage) {
    Texture texture;
    EXPECT_FALSE(texture.CreateBumpMap());
    EXPECT_EQ(texture.textures->bumpTexture, nullptr);
}

}  // namespace
