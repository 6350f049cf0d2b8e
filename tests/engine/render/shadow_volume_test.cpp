// Shadow volumes built from meshes on the real device: one triangle per face and two per pair of
// faces on an edge, counted before they are written, empty after a failure.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "app/Engine.h"
#include "engine/render/ShadowVolume.h"
#include "support/graphics_window.h"

namespace {

using Triangle = std::array<int, 3>;

class ShadowVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = new Engine();
        engine->screenWidth = 32;
        engine->screenHeight = 32;
        display.emplace("ShadowVolumeTestClass", 32, 32);
        ASSERT_TRUE(display->Ok());
    }
    void TearDown() override {
        display.reset();
        delete engine;
    }

    // A mesh of position-only vertices and the given faces.
    gfx::Mesh* MakeMesh(const std::vector<gfx::Vector3>& points, const std::vector<Triangle>& faces) {
        gfx::Mesh* mesh = nullptr;
        EXPECT_TRUE(SUCCEEDED(gfx::CreateMeshFVF(static_cast<DWORD>(faces.size()), static_cast<DWORD>(points.size()),
                                                 gfx::D3DXMESH_MANAGED, gfx::D3DFVF_XYZ, display->Device(), &mesh)));
        void* vertices = nullptr;
        void* indices = nullptr;
        mesh->LockVertexBuffer(0, &vertices);
        std::copy(points.begin(), points.end(), static_cast<gfx::Vector3*>(vertices));
        mesh->UnlockVertexBuffer();
        mesh->LockIndexBuffer(0, &indices);
        auto* index = static_cast<uint16_t*>(indices);
        for (const Triangle& face : faces)
            for (int corner : face) *index++ = static_cast<uint16_t>(corner);
        mesh->UnlockIndexBuffer();
        return mesh;
    }

    Engine* engine = nullptr;
    std::optional<GraphicsWindow> display;
};

const std::vector<gfx::Vector3> kCube = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
const std::vector<Triangle> kCubeFaces = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                          {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};

TEST_F(ShadowVolumeTest, TriangleCountsOfClosedOpenAndOddMeshes) {
    struct Case {
        const char* name;
        std::vector<gfx::Vector3> points;
        std::vector<Triangle> faces;
        DWORD triangles;
    };
    const std::vector<gfx::Vector3> quad = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Case cases[] = {
        // 12 faces and 18 edges of two faces each.
        {"closed cube", kCube, kCubeFaces, 48},
        {"open quad", quad, {{0, 1, 2}, {0, 2, 3}}, 4},
        // Three faces on one edge: three pairs.
        {"three faces on an edge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, 9},
        // A face given twice meets its copy on all three edges.
        {"duplicate faces", quad, {{0, 1, 2}, {0, 1, 2}}, 8},
        {"three copies of a face", quad, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 21},
        // Separate vertices closer than 0.001 are one point.
        {"welded copies", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.0004f, 0, 0}, {0, 0.0004f, 0}, {1, 1, 0}},
         {{0, 1, 2}, {4, 5, 3}}, 4},
    };
    for (const Case& c : cases) {
        gfx::Mesh* mesh = MakeMesh(c.points, c.faces);
        ShadowVolume volume;
        EXPECT_TRUE(SUCCEEDED(volume.BuildFromMesh(mesh))) << c.name;
        EXPECT_EQ(volume.GetTriangleCount(), c.triangles) << c.name;
        EXPECT_EQ(volume.GetVertices().size(), static_cast<size_t>(c.triangles) * 3) << c.name;
        mesh->Release();
    }
}

TEST_F(ShadowVolumeTest, FacesCarryTheirNormalAndEdgeQuadsJoinBothFaces) {
    gfx::Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}});
    ShadowVolume volume;
    ASSERT_TRUE(SUCCEEDED(volume.BuildFromMesh(mesh)));
    mesh->Release();
    const auto& v = volume.GetVertices();
    ASSERT_EQ(v.size(), 12u);
    // Not normalised: the cross product of the face's two edges from its first corner.
    EXPECT_EQ(v[0].normal, gfx::Vector3(0, 0, 1));
    EXPECT_EQ(v[3].normal, gfx::Vector3(0, 1, 0));
    // The quad on edge 0-1: both corners of the edge from each face, each with its face's normal.
    int fromFirst = 0, fromSecond = 0;
    for (size_t i = 6; i < 12; ++i) {
        EXPECT_TRUE(v[i].position == gfx::Vector3(0, 0, 0) || v[i].position == gfx::Vector3(1, 0, 0));
        fromFirst += v[i].normal == gfx::Vector3(0, 0, 1);
        fromSecond += v[i].normal == gfx::Vector3(0, 1, 0);
    }
    EXPECT_EQ(fromFirst, 3);
    EXPECT_EQ(fromSecond, 3);
}

TEST_F(ShadowVolumeTest, FailedBuildLeavesItEmpty) {
    gfx::Mesh* cube = MakeMesh(kCube, kCubeFaces);
    ShadowVolume volume;
    ASSERT_TRUE(SUCCEEDED(volume.BuildFromMesh(cube)));
    EXPECT_TRUE(FAILED(volume.BuildFromMesh(nullptr)));
    EXPECT_EQ(volume.GetTriangleCount(), 0u);
    EXPECT_TRUE(volume.GetVertices().empty());

    // A face naming a vertex the mesh does not have.
    gfx::Mesh* broken = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 7}});
    EXPECT_TRUE(FAILED(volume.BuildFromMesh(broken)));
    EXPECT_EQ(volume.GetTriangleCount(), 0u);
    EXPECT_TRUE(SUCCEEDED(volume.Render()));  // draws nothing
    broken->Release();
    cube->Release();
}

TEST_F(ShadowVolumeTest, RendersWhatWasBuilt) {
    gfx::Device* device = display->Device();
    gfx::Mesh* mesh = MakeMesh({{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
                               {{0, 1, 2}, {0, 2, 3}});
    ShadowVolume volume;
    ASSERT_TRUE(SUCCEEDED(volume.BuildFromMesh(mesh)));
    mesh->Release();
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    device->SetRenderState(gfx::D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    EXPECT_TRUE(SUCCEEDED(volume.Render()));
    device->EndScene();
    const std::vector<uint32_t> texels = display->ReadRenderTarget();
    ASSERT_EQ(texels.size(), 32u * 32u);
    EXPECT_NE(texels[16 * 32 + 16] & 0xFFFFFF, 0u);  // the centre is covered
    EXPECT_EQ(texels[1 * 32 + 1] & 0xFFFFFF, 0u);    // the corner is not
}

}  // namespace
