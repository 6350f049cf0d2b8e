// Texture entries on the real device.
#include "world/Texture.h"

#include <map>
#include <memory>

#include "tests/world/device_fixture.h"
#include "world/Model.h"

namespace {

using TextureTest = DeviceFixture;

// The first path is never written and the second starts with a bitmap's two-byte signature but
// holds only text; both loads must fail with neither the image nor the normal map left behind.
TEST_F(TextureTest, MissingOrBrokenFileFailsAndLeavesBothTexturesNull) {
    const std::string broken = WriteFile("textures", "broken.bmp", "BM not really a picture");
    for (const std::string& path : {(program / "textures" / unique / "missing.bmp").string(), broken}) {
        Texture texture;
        EXPECT_FALSE(texture.Load(path)) << path;
        EXPECT_EQ(texture.textures->texture, nullptr);
        EXPECT_EQ(texture.textures->bumpTexture, nullptr);
    }
}

// A 256 by 128 image has nine mip levels, one for each halving of the longer side from 256 down to
// 1, and the normal map must repeat that count and the top level's size.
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
    // A second CreateBumpMap on a loaded texture succeeds and still leaves a normal map; Release
    // then clears both pointers.
    EXPECT_NE(texture.textures->bumpTexture, nullptr);
    texture.Release();
    EXPECT_EQ(texture.textures->texture, nullptr);
    EXPECT_EQ(texture.textures->bumpTexture, nullptr);
}

TEST_F(TextureTest, BumpMapNeedsAnImage) {
    Texture texture;
    // With no image loaded there is nothing to derive a normal map from.
    EXPECT_FALSE(texture.CreateBumpMap());
    EXPECT_EQ(texture.textures->bumpTexture, nullptr);
}

// Resolved from this source file's own location, two folders up from tests/world.
const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "content";

// Every texture a demo model names is in content/textures and loads with its normal map.
TEST_F(TextureTest, DemoModelsFindTheirTextures) {
    std::map<std::string, std::unique_ptr<Texture>> loaded;
    // Returns the new entry's position as the map's size after insertion minus one, or -1 when the
    // file fails to load; the model keeps that number as its texture index.
    const Model::TextureLoader loader = [&loaded](const char* name) {
        auto texture = std::make_unique<Texture>();
        if (!texture->Load((kContent / "textures" / name).string())) return -1;
        loaded[name] = std::move(texture);
        return static_cast<int>(loaded.size()) - 1;
    };
    for (const char* name : {"crate.x", "rock.x", "tree.x", "water.x"}) {
        Model model;
        ASSERT_TRUE(model.Load((kContent / "models" / name).string().c_str(), loader)) << name;
        for (DWORD i = 0; i < model.materialCount; ++i) EXPECT_NE(model.textureIndices[i], -1) << name;
    }
    // The four models name five distinct textures between them, one map key each.
    EXPECT_EQ(loaded.size(), 5u);
    for (auto& [name, texture] : loaded) {
        EXPECT_NE(texture->textures->bumpTexture, nullptr) << name;
        texture->Release();
    }
}

}  // namespace
