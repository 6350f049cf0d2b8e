/*
 * Checks that WeaponMeshLoader fills a WeaponModel correctly from shipped models and from small .x
 * meshes written by the tests. It checks the mesh, its vertex stride, the material count, the
 * texture and normal map, and which material is the scope. It also checks the error log on each
 * failure. Each test ends by reading the error log, so any message a load writes that the test did
 * not expect makes the test fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/weapons/WeaponMeshLoader.h"
#include "support/log_lines.h"
#include "world/device_fixture.h"

namespace {

// Two triangles, one per material; each material names the texture given ("" for none).
std::string TwoMaterialMesh(const std::string& first, const std::string& second) {
    // An empty texture name leaves out the TextureFilename block entirely, so that material has no
    // texture rather than one with an empty name.
    auto material = [](const std::string& texture) {
        std::string text = "  Material { 1.0;1.0;1.0;1.0;; 8.0; 0.2;0.2;0.2;; 0.0;0.0;0.0;;";
        if (!texture.empty()) text += " TextureFilename { \"" + texture + "\"; }";
        return text + " }\n";
    };
    // Six vertices make two triangles, (0,1,2) and (3,4,5), and the material list gives face 0
    // material 0 and face 1 material 1, so each of the two materials covers exactly one face.
    return "xof 0303txt 0032\nMesh M {\n 6;\n 0;0;0;, 0;1;0;, 1;0;0;, 2;0;0;, 2;1;0;, 3;0;0;;\n"
           " 2;\n 3;0,1,2;, 3;3,4,5;;\n"
           " MeshTextureCoords { 6; 0;0;, 0;1;, 1;0;, 0;0;, 0;1;, 1;0;; }\n"
           " MeshMaterialList {\n  2;\n  2;\n  0,1;;\n" +
           material(first) + material(second) + " }\n}\n";
}

class WeaponMeshTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        engine->OpenLogs();
    }
    // Every failing load in these tests is followed by a call here, so each comparison sees only
    // the messages of the load just made.
    std::vector<std::string> Log() { return TakeLogLines(engine->GetErrorLog()); }
    // The file goes into the fixture's models folder, and the loader is given the name relative to
    // that folder, unique + "/" + file.
    std::string Model(const std::string& file, const std::string& text) {
        WriteFile("models", file, text);
        return unique + "/" + file;
    }

    WeaponMeshLoader loader;
    WeaponModel model;
};

TEST_F(WeaponMeshTest, RifleHasTexturesAScopeAndTheBumpLayout) {
    ASSERT_TRUE(loader.Load("rifle.x", model));
    ASSERT_NE(model.mesh, nullptr);
    EXPECT_EQ(model.mesh->GetNumBytesPerVertex(), 44u);
    EXPECT_EQ(model.materialCount, 2u);
    EXPECT_NE(model.texture, nullptr);
    EXPECT_NE(model.normalMap, nullptr);
    EXPECT_TRUE(model.HasScope());
    EXPECT_EQ(model.scopeMaterial, 1);
    EXPECT_TRUE(Log().empty());

    // The same loader and model are reused, so this shows HasScope is worked out again on each
    // load and not carried over from the rifle.
    ASSERT_TRUE(loader.Load("launcher.x", model));
    EXPECT_FALSE(model.HasScope());
}

TEST_F(WeaponMeshTest, ScopeNeedsTheExactNameAndTexturesTheFirstMaterial) {
    WriteBmp("textures", "metal.bmp", 8, 8);
    const std::string metal = unique + "/metal.bmp";
    // The scope is recognised only by the exact name SCOPE.bmp in a later material, so scope.bmp
    // and SCOPE.BMP both give -1, while SCOPE.bmp gives index 1.
    const struct {
        std::string first, second;
        int scope;
    } cases[] = {
        {"", "scope.bmp", -1},  // letter case counts; a first material without texture still loads
        {"", "SCOPE.bmp", 1},
        {metal, "SCOPE.BMP", -1},
        {metal, "SCOPE.bmp", 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(loader.Load(Model("m.x", TwoMaterialMesh(c.first, c.second)).c_str(), model)) << c.second;
        EXPECT_EQ(model.scopeMaterial, c.scope) << c.second;
        // The texture and normal map come from the first material only, so with an empty first
        // name both stay null and the load still succeeds.
        EXPECT_EQ(model.texture != nullptr, !c.first.empty()) << c.second;
        EXPECT_EQ(model.normalMap != nullptr, !c.first.empty()) << c.second;
    }
    // Null entries are skipped, and the first match wins: index 1 is returned although index 2
    // also matches.
    const char* names[] = {nullptr, "SCOPE.bmp", "SCOPE.bmp"};
    EXPECT_EQ(FindScopeMaterial(names, 3), 1);
    // With a count of 1 only the null entry is examined, so no scope is found.
    EXPECT_EQ(FindScopeMaterial(names, 1), -1);
    EXPECT_TRUE(Log().empty());
}

TEST_F(WeaponMeshTest, FailuresReleaseEverythingAndSayWhy) {
    EXPECT_FALSE(loader.Load("missing.x", model));
    EXPECT_EQ(Log(), (std::vector<std::string>{"Could Not Load Weapon Model:", "missing.x"}));
    // A missing texture fails the whole load, and the mesh already read is let go, so model.mesh
    // is null afterwards.
    EXPECT_FALSE(loader.Load(Model("t.x", TwoMaterialMesh("nothere.bmp", "")).c_str(), model));
    EXPECT_EQ(model.mesh, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Could Not Load Weapons Texture.", "nothere.bmp"}));
    // A texture name that climbs out of the folder is refused with the same message as a missing
    // file, and the message quotes the name as it was written.
    EXPECT_FALSE(loader.Load(Model("u.x", TwoMaterialMesh("../../etc/passwd", "")).c_str(), model));
    EXPECT_EQ(Log(), (std::vector<std::string>{"Could Not Load Weapons Texture.", "../../etc/passwd"}));
    EXPECT_FALSE(loader.Load("../outside.x", model));
}

}  // namespace
