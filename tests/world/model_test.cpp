// Static models on the real device.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GraphicsDevice.h"
#include "world/Model.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Every message goes to the default handler; the window exists only so the graphics device has one
// to be created on.
LRESULT WindowProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return os::DefWindowProc(window, message, wParam, lParam);
}

// A box of six quads; the materials name the given textures (empty: no texture file).
std::string BoxFile(const std::vector<std::string>& textures) {
    std::string materials;
    for (const std::string& t : textures) {
        materials += " Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;;";
        if (!t.empty()) materials += " TextureFilename { \"" + t + "\"; }";
        materials += " }\n";
    }
    std::string faceMaterials;
    // Face f gets material f % count, so four textures give the faces 0,1,2,3,0,1, and the sixth
    // entry closes the list with ";;".
    for (int f = 0; f < 6; ++f) faceMaterials += std::to_string(f % textures.size()) + (f < 5 ? "," : ";;");
    // The text is an X mesh: eight corners at ±1, six four-corner faces, one texture coordinate
    // per corner, then the material count, face count, per-face materials and the material blocks.
    return R"(xof 0303txt 0032
Mesh {
 8; -1;-1;-1;, -1;1;-1;, 1;1;-1;, 1;-1;-1;, -1;-1;1;, -1;1;1;, 1;1;1;, 1;-1;1;;
 6; 4;1,2,3,0;, 4;6,5,4,7;, 4;5,1,0,4;, 4;2,6,7,3;, 4;5,6,2,1;, 4;0,3,7,4;;
 MeshTextureCoords { 8; 0;1;, 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;; }
 MeshMaterialList { )" + std::to_string(textures.size()) + "; 6; " + faceMaterials + "\n" + materials + "}\n}\n";
}

// SetUp builds an Engine sized 64x48, registers a window class, makes a window and creates the
// GraphicsDevice singleton on it. TearDown releases the device, unregisters the class and deletes
// the engine. Model.Load and LoadMeshFromX in these tests take the device from
// GraphicsDevice::Instance(), so it must exist before any test body runs.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = new Engine();
        engine->screenWidth = 64;
        engine->screenHeight = 48;
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "ModelTestClass";
        // A fatal assertion here ends SetUp and skips the test body, but gtest still runs
        // TearDown.
        ASSERT_NE(os::RegisterClassEx(&windowClass), 0);
        window = os::CreateWindowEx(0, "ModelTestClass", "", os::WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, nullptr,
                                    nullptr, nullptr);
        ASSERT_TRUE(GraphicsDevice::Instance()->Create(window, false));
    }
    void TearDown() override {
        // The device is released before the engine it was set up for is deleted.
        GraphicsDevice::Instance()->Release();
        os::UnregisterClass("ModelTestClass", nullptr);
        delete engine;
    }
    // Returns the full path of the written file, which the tests pass straight to Load.
    std::string Write(const std::string& name, const std::string& text) { return temp.Write(name, text); }
    // A texture array stand-in: names that "exist" get the next index; every request is recorded.
    Model::TextureLoader Loader(std::vector<std::string> existing) {
        // The lambda copies existing and records every name asked for in requests, in order. A
        // listed name gets the next free index the first time and the same one afterwards;
        // anything else gets -1. The match is exact and case-sensitive: if crate.bmp,
        // crate_lightmap.bmp and VIDEO.bmp are asked for in that order, they get 0, 1 and 2.
        return [this, existing](const char* name) {
            requests.push_back(name);
            for (const std::string& e : existing)
                if (e == name) {
                    auto it = indices.find(name);
                    // indices.size() is read before the insert, so the first new name gets 0.
                    if (it == indices.end()) it = indices.emplace(name, static_cast<int>(indices.size())).first;
                    return it->second;
                }
            return -1;
        };
    }

    Engine* engine = nullptr;
    os::HWND window = nullptr;
    TempFolder temp;
    // Kept for the fixture's lifetime, so a second Load in the same test appends to it.
    std::vector<std::string> requests;
    // Shared by all loaders in one test, so a name keeps its index across loads.
    std::map<std::string, int> indices;
};

TEST_F(ModelTest, LoadsToAProgressiveMeshWithTangentsBoundsAndTextures) {
    const std::string path = Write("crate.x", BoxFile({"crate.bmp", "", "VIDEO.bmp", "video.bmp"}));
    Model model;
    // Only the first and third texture names, and the first one's lightmap, are known to the
    // loader.
    ASSERT_TRUE(model.Load(path.c_str(), Loader({"crate.bmp", "VIDEO.bmp", "crate_lightmap.bmp"})));
    // After loading, only the progressive mesh is kept; the plain mesh pointer is empty.
    EXPECT_EQ(model.GetMesh(), nullptr);
    ASSERT_NE(model.GetProgressiveMesh(), nullptr);
    EXPECT_TRUE(model.hasProgressiveMesh);
    // That is 12 bytes more than the 32-byte vertex of the raw demo meshes below, which fits three
    // more floats per vertex.
    EXPECT_EQ(model.GetProgressiveMesh()->GetNumBytesPerVertex(), 44u);
    // Twelve faces: each of the six quads is split into two triangles.
    EXPECT_EQ(model.GetProgressiveMesh()->GetMaxFaces(), 12u);
    EXPECT_EQ(model.materials, nullptr);

    ASSERT_EQ(model.materialCount, 4u);
    // The texture index and the lightmap index come from consecutive requests, which is why they
    // are 0 and 1.
    EXPECT_EQ(model.textureIndices[0], 0);
    EXPECT_EQ(model.lightmapIndices[0], 1);
    EXPECT_TRUE(model.hasLightmap);
    EXPECT_EQ(model.textureIndices[1], -1);  // no texture file: no lookups at all
    EXPECT_EQ(model.lightmapIndices[1], -1);
    // VIDEO.bmp is the third distinct known name asked for, so it gets 2; its lightmap is unknown.
    EXPECT_EQ(model.textureIndices[2], 2);
    EXPECT_EQ(model.videoMaterial, 2);  // "video.bmp" in lower case does not count
    // For each material that names a file, the texture is asked for first, then the same name with
    // "_lightmap" before ".bmp". Names the loader does not know are asked for too.
    EXPECT_EQ(requests, (std::vector<std::string>{"crate.bmp", "crate_lightmap.bmp", "VIDEO.bmp", "VIDEO_lightmap.bmp",
                                                  "video.bmp", "video_lightmap.bmp"}));

    EXPECT_EQ(model.bounds.localMin, gfx::Vector3(-1, -1, -1));
    EXPECT_EQ(model.bounds.localMax, gfx::Vector3(1, 1, 1));
    // The centre is the origin, so the radius is the distance to a corner such as (1,1,1):
    // sqrt(3).
    EXPECT_NEAR(model.bounds.radius, std::sqrt(3.0f), 1e-5f);
    EXPECT_EQ(model.bounds.largestExtent, 1.0f);
    // Corner 3 has bits 0 and 1 set: maximum z and maximum x with minimum y.
    EXPECT_EQ(model.bounds.localCorners[3], gfx::Vector3(1, -1, 1));

    ASSERT_NE(model.collisionModel, nullptr);  // from the mesh: twelve triangles
    EXPECT_EQ(model.collisionModel->triangleCount(), 12u);
}

TEST_F(ModelTest, CollisionFileBesideTheModelWins) {
    const std::string path = Write("tree.x", BoxFile({""}));
    // The single triangle lies at x 10..12, well away from the box.
    Write("tree.col", "10 0 0  12 0 0  10 0 2\n");
    Model model;
    ASSERT_TRUE(model.Load(path.c_str(), Loader({})));
    ASSERT_NE(model.collisionModel, nullptr);
    EXPECT_EQ(model.collisionModel->triangleCount(), 1u);
    const float atFace[3] = {0, 0, -1};
    // The sphere sits on the box's z = -1 face but misses, because only the .col triangle was
    // loaded.
    EXPECT_FALSE(model.collisionModel->sphereCollision(atFace, 0.5f));  // the mesh's own faces are not used

    const std::string empty = Write("rock.x", BoxFile({""}));
    // Even an empty .col file replaces the mesh's faces, which leaves zero triangles rather than
    // falling back to the mesh.
    Write("rock.col", "");
    Model rock;
    ASSERT_TRUE(rock.Load(empty.c_str(), Loader({})));
    EXPECT_EQ(rock.collisionModel->triangleCount(), 0u);
}

TEST_F(ModelTest, TextureNamesFromTheFileAreChecked) {
    // The names are one climbing out of the folder, one absolute path, one with a backslash
    // subfolder, one with two dots and one of 300 characters.
    const std::string path =
        Write("odd.x", BoxFile({"..\\..\\secret.bmp", "/etc/passwd", "sub\\rock", "a.b.bmp", std::string(300, 'n')}));
    Model model;
    ASSERT_TRUE(model.Load(path.c_str(), Loader({"sub\\rock"})));
    EXPECT_EQ(model.textureIndices[0], -1);
    EXPECT_EQ(model.textureIndices[1], -1);
    EXPECT_EQ(model.textureIndices[2], 0);
    // The first two names and the 300-character one never reach the loader. For "sub\\rock", which
    // has no extension, the lightmap name gets "_lightmap.bmp" appended. For "a.b.bmp" only the
    // last dot counts as the extension.
    EXPECT_EQ(requests, (std::vector<std::string>{"sub\\rock", "sub\\rock_lightmap.bmp", "a.b.bmp", "a.b_lightmap.bmp"}));
}

TEST_F(ModelTest, AFailedLoadLeavesNothingBehind) {
    // The face refers to vertex 9 while the mesh has only three.
    const std::string corrupt = Write("bad.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,9;; }");
    // Both a corrupt file and a missing one must fail without leaving any mesh, collision model or
    // progressive-mesh flag set.
    for (const std::string& path : {corrupt, (temp.path / "missing.x").string()}) {
        Model model;
        EXPECT_FALSE(model.Load(path.c_str(), Loader({})));
        EXPECT_EQ(model.GetMesh(), nullptr);
        EXPECT_EQ(model.collisionModel, nullptr);
        EXPECT_FALSE(model.hasProgressiveMesh);
    }
}

}  // namespace

namespace {

// The path is built from __FILE__, so it depends on where the source tree was at build time.
const fs::path kDemoModels = fs::path(__FILE__).parent_path() / ".." / ".." / "content" / "models";

// Every demo model loads, and each face's corners turn clockwise around the normals the file
// gives, so the faces are seen from outside.
TEST_F(ModelTest, DemoModelsLoadAndFaceOutwards) {
    for (const char* name : {"crate.x", "rock.x", "tree.x", "water.x"}) {
        const std::string path = (kDemoModels / name).string();
        gfx::Mesh* mesh = nullptr;
        // The raw file is loaded straight with D3DX, with no adjacency, material or effect output.
        ASSERT_EQ(gfx::LoadMeshFromX(path.c_str(), gfx::D3DXMESH_MANAGED, GraphicsDevice::Instance()->GetDevice(),
                                     nullptr, nullptr, nullptr, nullptr, &mesh),
                  gfx::D3D_OK)
            << name;
        // 32 bytes is the stride of 8 floats that the loop assumes: position at 0-2 and normal at
        // 3-5.
        ASSERT_EQ(mesh->GetNumBytesPerVertex(), 32u);
        void* vb = nullptr;
        void* ib = nullptr;
        mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &vb);
        mesh->LockIndexBuffer(gfx::D3DLOCK_READONLY, &ib);
        const auto* v = static_cast<const float*>(vb);
        // The indices are read as 16-bit values.
        const auto* index = static_cast<const uint16_t*>(ib);
        for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) {
            const float* a = v + index[f * 3] * 8;
            const float* b = v + index[f * 3 + 1] * 8;
            const float* c = v + index[f * 3 + 2] * 8;
            const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // n = e1 × e2. For a=(0,0,0), b=(0,1,0) and c=(1,0,0) this gives (0,0,-1), so the test
            // passes only if the file's normal for a points towards -z.
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            // The file's normal at the first corner must point to the same side as the winding
            // normal.
            EXPECT_GT(n[0] * a[3] + n[1] * a[4] + n[2] * a[5], 0.0f) << name << " face " << f;
        }
        // Both buffers are unlocked before the mesh is released.
        mesh->UnlockIndexBuffer();
        mesh->UnlockVertexBuffer();
        mesh->Release();

        Model model;
        // A loader that finds nothing leaves every texture at -1, but the load must still succeed.
        EXPECT_TRUE(model.Load(path.c_str(), [](const char*) { return -1; })) << name;
        EXPECT_TRUE(model.hasProgressiveMesh) << name;
    }
    Model crate;
    ASSERT_TRUE(crate.Load((kDemoModels / "crate.x").c_str(), [](const char*) { return -1; }));
    EXPECT_EQ(crate.collisionModel->triangleCount(), 12u);  // from crate.col
}

}  // namespace
