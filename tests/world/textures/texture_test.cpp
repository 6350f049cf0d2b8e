// Texture entries on the real device.
#include "world/textures/Texture.h"

#include <filesystem>
#include <vector>

#include "engine/core/HashManager.h"
#include "tests/world/device_fixture.h"
#include "world/models/Model.h"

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

const std::filesystem::path kContent =
    std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "content";

// Every texture a demo model names is in content/textures and loads with its normal map, and each
// world object's texture finds its lightmap.
TEST_F(TextureTest, DemoModelsFindTheirTextures) {
    // The models name their textures bare, so they go straight into the program's textures/.
    std::vector<std::filesystem::path> copied;
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "textures")) {
        copied.push_back(program / "textures" / entry.path().filename());
        std::filesystem::copy_file(entry.path(), copied.back(), std::filesystem::copy_options::overwrite_existing);
    }
    engine->hashManager = new HashManager();
    engine->maxTextures = 16;
    ASSERT_TRUE(engine->CreateLevelManagers());
    for (const char* name : {"crate.x", "rock.x", "tree.x", "water.x"}) {
        Model model;
        ASSERT_TRUE(model.Load((kContent / "models" / name).string().c_str(), *engine)) << name;
        for (DWORD i = 0; i < model.materialCount; ++i) EXPECT_NE(model.textureIndices[i], -1) << name;
    }
    for (const auto& path : copied) std::filesystem::remove(path);
    ASSERT_EQ(engine->textureCount, 9);  // crate, rock, bark, leaves and water; the first four's lightmaps
    for (int i = 0; i < engine->textureCount; ++i) EXPECT_NE(engine->textures[i].textures->bumpTexture, nullptr) << i;
}

}  // namespace
