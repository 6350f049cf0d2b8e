// Static models on the real device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "tests/world/device_fixture.h"
#include "world/models/Model.h"

namespace {

namespace fs = std::filesystem;

// A box of six quads; the materials name the given textures (empty: no texture file).
std::string BoxFile(const std::vector<std::string>& textures) {
    std::string materials;
    for (const std::string& t : textures) {
        materials += " Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;;";
        if (!t.empty()) materials += " TextureFilename { \"" + t + "\"; }";
        materials += " }\n";
    }
    std::string faceMaterials;
    for (int f = 0; f < 6; ++f) faceMaterials += std::to_string(f % textures.size()) + (f < 5 ? "," : ";;");
    return R"(xof 0303txt 0032
Mesh {
 8; -1;-1;-1;, -1;1;-1;, 1;1;-1;, 1;-1;-1;, -1;-1;1;, -1;1;1;, 1;1;1;, 1;-1;1;;
 6; 4;1,2,3,0;, 4;6,5,4,7;, 4;5,1,0,4;, 4;2,6,7,3;, 4;5,6,2,1;, 4;0,3,7,4;;
 MeshTextureCoords { 8; 0;1;, 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;; }
 MeshMaterialList { )" + std::to_string(textures.size()) + "; 6; " + faceMaterials + "\n" + materials + "}\n}\n";
}

// Models whose textures go into a real engine texture array, in textures/ of the test's folder.
class ModelTest : public DeviceFixture {
protected:
    // After the device fixture's setup, this opens the logs, gives the engine a hash manager, caps
    // textures at 8 and creates the level managers. The checks below read textureCount, the hash
    // manager and the error log.
    void SetUp() override {
        DeviceFixture::SetUp();
        engine->OpenLogs();
        engine->hashManager = new HashManager();
        engine->maxTextures = 8;
        ASSERT_TRUE(engine->CreateLevelManagers());
    }
    // Model and .col files go under "models"; the returned path is what Load receives.
    std::string Write(const std::string& name, const std::string& text) { return WriteFile("models", name, text); }
    // Prefixes unique and "/", the form in which the crate test names its texture file.
    std::string Name(const std::string& file) const { return unique + "/" + file; }
    // The error log, emptied.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        Log* log = engine->GetErrorLog();
        // Next(true) is called once before reading; each later Next(false) that returns true
        // yields one line.
        for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
        // Clearing the log means each call returns only the lines logged since the previous one.
        log->Clear();
        return lines;
    }
};

TEST_F(ModelTest, LoadsToAProgressiveMeshWithTangentsBoundsAndTextures) {
    // Two 8x8 bitmaps are written under textures: the crate texture and its lightmap.
    WriteBmp("textures", "crate.bmp", 8, 8);
    WriteBmp("textures", "crate_lightmap.bmp", 8, 8);
    // Only the first material names a file that exists; VIDEO.bmp and video.bmp do not exist.
    const std::string path = Write("crate.x", BoxFile({Name("crate.bmp"), "", "VIDEO.bmp", "video.bmp"}));
    Model model;
    ASSERT_TRUE(model.Load(path.c_str(), *engine));
    EXPECT_EQ(model.GetMesh(), nullptr);
    ASSERT_NE(model.GetProgressiveMesh(), nullptr);
    EXPECT_TRUE(model.hasProgressiveMesh);
    EXPECT_EQ(model.GetProgressiveMesh()->GetNumBytesPerVertex(), 44u);
    EXPECT_EQ(model.GetProgressiveMesh()->GetMaxFaces(), 12u);
    EXPECT_EQ(model.materials, nullptr);

    ASSERT_EQ(model.materialCount, 4u);
    EXPECT_EQ(model.textureIndices[0], 0);
    EXPECT_EQ(model.lightmapIndices[0], 1);
    EXPECT_TRUE(model.hasLightmap);
    EXPECT_EQ(model.textureIndices[1], -1);  // no texture file: no lookups at all
    EXPECT_EQ(model.lightmapIndices[1], -1);
    // Without a file, VIDEO.bmp gets -1, yet videoMaterial below is still 2, so the video material
    // is chosen by name, not by a successful load.
    EXPECT_EQ(model.textureIndices[2], -1);
    EXPECT_EQ(model.videoMaterial, 2);  // "video.bmp" in lower case does not count
    // Two textures were loaded: the crate texture and its lightmap.
    EXPECT_EQ(engine->textureCount, 2);
    // The lightmap is registered under the texture's name with "_lightmap" before ".bmp".
    EXPECT_EQ(engine->hashManager->GetTextureIndex(Name("crate_lightmap.bmp").c_str()), 1);
    const std::string missing = "Could Not Load Texture:";
    // Each failed load logs the header line and then the name. Both the texture and its lightmap
    // are tried for the two VIDEO and video materials.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{missing, "VIDEO.bmp", missing, "VIDEO_lightmap.bmp", missing,
                                                    "video.bmp", missing, "video_lightmap.bmp"}));

    EXPECT_EQ(model.bounds.localMin, gfx::Vector3(-1, -1, -1));
    EXPECT_EQ(model.bounds.localMax, gfx::Vector3(1, 1, 1));
    EXPECT_NEAR(model.bounds.radius, std::sqrt(3.0f), 1e-5f);
    EXPECT_EQ(model.bounds.largestExtent, 1.0f);
    EXPECT_EQ(model.bounds.localCorners[3], gfx::Vector3(1, -1, 1));

    ASSERT_NE(model.collisionModel, nullptr);  // from the mesh: twelve triangles
    EXPECT_EQ(model.collisionModel->triangleCount(), 12u);
}

TEST_F(ModelTest, EachMaterialKeepsTheLightItGivesOff) {
    std::string text = BoxFile({"", ""});
    // rfind finds the last "0;0;0;;" in the text, which is the emissive colour closing the second
    // material block; the seven characters are replaced.
    text.replace(text.rfind("0;0;0;;"), 7, "1;0.5;0.25;;");  // the second material's emissive colour
    const std::string path = Write("lamp.x", text);
    Model model;
    ASSERT_TRUE(model.Load(path.c_str(), *engine));
    // Material 2 does not exist, and asking for it gives black rather than an error.
    const struct {
        DWORD material;
        float r, g, b;
    } cases[] = {{0, 0.0f, 0.0f, 0.0f}, {1, 1.0f, 0.5f, 0.25f}, {2, 0.0f, 0.0f, 0.0f}};  // 2: no such material
    for (const auto& c : cases) {
        const gfx::ColorValue light = model.GetEmissive(c.material);
        EXPECT_EQ(light.r, c.r) << c.material;
        EXPECT_EQ(light.g, c.g) << c.material;
        EXPECT_EQ(light.b, c.b) << c.material;
    }
}

TEST_F(ModelTest, CollisionFileBesideTheModelWins) {
    const std::string path = Write("tree.x", BoxFile({""}));
    // The .col file shares the model's base name and folder.
    Write("tree.col", "10 0 0  12 0 0  10 0 2\n");
    Model model;
    ASSERT_TRUE(model.Load(path.c_str(), *engine));
    ASSERT_NE(model.collisionModel, nullptr);
    EXPECT_EQ(model.collisionModel->triangleCount(), 1u);
    const float atFace[3] = {0, 0, -1};
    EXPECT_FALSE(model.collisionModel->sphereCollision(atFace, 0.5f));  // the mesh's own faces are not used

    const std::string empty = Write("rock.x", BoxFile({""}));
    // An empty .col file still replaces the mesh's faces.
    Write("rock.col", "");
    Model rock;
    ASSERT_TRUE(rock.Load(empty.c_str(), *engine));
    EXPECT_EQ(rock.collisionModel->triangleCount(), 0u);
}

TEST_F(ModelTest, TextureNamesFromTheFileAreChecked) {
    // The bitmap is written with no extension, to match the model's "\\rock" name.
    WriteBmp("textures", "rock", 8, 8);
    const std::string path = Write("odd.x", BoxFile({"..\\..\\secret.bmp", "/etc/passwd", unique + "\\rock",
                                                     "a.b.bmp", std::string(300, 'n')}));
    Model model;
    ASSERT_TRUE(model.Load(path.c_str(), *engine));
    EXPECT_EQ(model.textureIndices[0], -1);
    EXPECT_EQ(model.textureIndices[1], -1);
    EXPECT_EQ(model.textureIndices[2], 0);
    // a.b.bmp passes the name check but has no file.
    EXPECT_EQ(model.textureIndices[3], -1);
    EXPECT_EQ(model.textureIndices[4], -1);
    EXPECT_EQ(engine->textureCount, 1);
    // Each name is refused or missed once, and a lightmap is looked up only beside a usable name.
    const std::string missing = "Could Not Load Texture:";
    // The climbing, absolute and overlong names are logged once each, with no lightmap lookup. The
    // rock texture loads and only its lightmap is missing. a.b.bmp misses both. The 300-character
    // name is logged cut to 259 characters.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{missing, "..\\..\\secret.bmp", missing, "/etc/passwd", missing,
                                                    unique + "\\rock_lightmap.bmp", missing, "a.b.bmp", missing,
                                                    "a.b_lightmap.bmp", missing, std::string(259, 'n')}));
}

// A model file of many materials whose names leave textures/: the first few are named, then the
// count of all, once.
TEST_F(ModelTest, RefusedTextureNamesAreNamedForTheFirstFewThenCountedOnce) {
    // 2000 materials all name the same climbing path.
    const std::vector<std::string> names(2000, "../../secret.bmp");
    const std::string path = Write("many.x", BoxFile(names));
    Model model;
    ASSERT_TRUE(model.Load(path.c_str(), *engine));
    const std::vector<std::string> lines = LogLines();
    const std::string missing = "Could Not Load Texture:";
    // Only five refusals are named, each as a header line plus a name, making 10 lines.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), missing), 5);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Could Not Load Textures:");
    EXPECT_EQ(lines[lines.size() - 2], path);  // the model's file
    EXPECT_EQ(lines.back(), "2000");
    // 10 named lines plus the three summary lines (header, model path and count) give 13.
    EXPECT_EQ(lines.size(), 13u);
}

TEST_F(ModelTest, AFailedLoadLeavesNothingBehind) {
    // The face refers to vertex 9 while the mesh has only three.
    const std::string corrupt = Write("bad.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,9;; }");
    for (const std::string& path : {corrupt, (program / "models" / unique / "missing.x").string()}) {
        Model model;
        EXPECT_FALSE(model.Load(path.c_str(), *engine));
        EXPECT_EQ(model.GetMesh(), nullptr);
        EXPECT_EQ(model.collisionModel, nullptr);
        EXPECT_FALSE(model.hasProgressiveMesh);
    }
}

}  // namespace

namespace {

// Three levels up rather than two, because this file sits one folder deeper.
const fs::path kDemoModels =
    fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "content" / "models";

// Every demo model loads, and each face's corners turn clockwise around the normals the file
// gives, so the faces are seen from outside.
TEST_F(ModelTest, DemoModelsLoadAndFaceOutwards) {
    for (const char* name : {"crate.x", "rock.x", "lamp.x", "tree.x", "water.x"}) {
        const std::string path = (kDemoModels / name).string();
        gfx::Mesh* mesh = nullptr;
        ASSERT_EQ(gfx::LoadMeshFromX(path.c_str(), gfx::D3DXMESH_MANAGED, GraphicsDevice::Instance()->GetDevice(),
                                     nullptr, nullptr, nullptr, nullptr, &mesh),
                  gfx::D3D_OK)
            << name;
        // The raw demo files load with 32-byte vertices; Load turns them into larger ones.
        ASSERT_EQ(mesh->GetNumBytesPerVertex(), 32u);
        void* vb = nullptr;
        void* ib = nullptr;
        mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &vb);
        mesh->LockIndexBuffer(gfx::D3DLOCK_READONLY, &ib);
        const auto* v = static_cast<const float*>(vb);
        const auto* index = static_cast<const uint16_t*>(ib);
        for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) {
            const float* a = v + index[f * 3] * 8;
            const float* b = v + index[f * 3 + 1] * 8;
            const float* c = v + index[f * 3 + 2] * 8;
            const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            // A positive dot product means the winding normal and the file's normal at the first
            // corner point to the same side.
            EXPECT_GT(n[0] * a[3] + n[1] * a[4] + n[2] * a[5], 0.0f) << name << " face " << f;
        }
        mesh->UnlockIndexBuffer();
        mesh->UnlockVertexBuffer();
        mesh->Release();

        Model model;
        // Texture names that do not resolve are only logged, so the load still succeeds.
        EXPECT_TRUE(model.Load(path.c_str(), *engine)) << name;
        EXPECT_TRUE(model.hasProgressiveMesh) << name;
    }
    Model crate;
    ASSERT_TRUE(crate.Load((kDemoModels / "crate.x").c_str(), *engine));
    EXPECT_EQ(crate.collisionModel->triangleCount(), 12u);  // from crate.col
}

}  // namespace
