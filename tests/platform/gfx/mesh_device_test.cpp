// Meshes on the real device (Mesa, SDL_VIDEODRIVER=offscreen).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "device_test_support.h"
#include "support/temp_folder.h"
#include "platform/gfx/mesh.h"

namespace {

// The fixtures are found next to this source file, wherever the build runs from.
const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "x";

using gfx::Vector2;
using gfx::Vector3;

// This layout matches XYZ | NORMAL | TEX1: 12 + 12 + 8 = 32 bytes.
struct Vertex32 {
    Vector3 position, normal;
    Vector2 uv;
};

class MeshTest : public gfxtest::DeviceTest {
protected:
    // The mesh and materials are released before the base teardown runs.
    void TearDown() override {
        gfx::SafeRelease(mesh);
        gfx::SafeRelease(materials);
        gfxtest::DeviceTest::TearDown();
    }
    // ASSERT_EQ inside a helper only returns from the helper; the calling test keeps running.
    void LoadCube() {
        ASSERT_EQ(gfx::LoadMeshFromX((kFixtures / "cube.x").c_str(), gfx::D3DXMESH_MANAGED, device, nullptr,
                                     &materials, nullptr, &materialCount, &mesh),
                  gfx::D3D_OK);
    }
    // An empty vector is returned when the stride is not 32, so the memcpy below never copies with
    // the wrong size.
    std::vector<Vertex32> Vertices(gfx::BaseMesh* m) {
        EXPECT_EQ(m->GetNumBytesPerVertex(), sizeof(Vertex32));
        if (m->GetNumBytesPerVertex() != sizeof(Vertex32)) return {};
        void* data = nullptr;
        EXPECT_EQ(m->LockVertexBuffer(gfx::D3DLOCK_READONLY, &data), gfx::D3D_OK);
        std::vector<Vertex32> v(m->GetNumVertices());
        std::memcpy(v.data(), data, v.size() * sizeof(Vertex32));
        m->UnlockVertexBuffer();
        return v;
    }
    std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
        return temp.Write(name, text);
    }

    TempFolder temp;
    gfx::Mesh* mesh = nullptr;
    gfx::DataBuffer* materials = nullptr;
    DWORD materialCount = 0;
};

TEST_F(MeshTest, LoadsAFileAsOneMeshWithItsMaterials) {
    LoadCube();
    EXPECT_EQ(mesh->GetNumFaces(), 12u);      // six quads, two triangles each
    EXPECT_EQ(mesh->GetNumVertices(), 24u);   // each corner split for its three face normals
    EXPECT_EQ(mesh->GetFVF(), gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL | gfx::D3DFVF_TEX1);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
    EXPECT_EQ(mesh->GetOptions() & gfx::D3DXMESH_32BIT, 0u);

    ASSERT_EQ(materialCount, 2u);
    auto* m = static_cast<gfx::ExtendedMaterial*>(materials->GetBufferPointer());
    ASSERT_NE(m[0].pTextureFilename, nullptr);
    EXPECT_STREQ(m[0].pTextureFilename, "crate.bmp");
    EXPECT_FLOAT_EQ(m[0].MatD3D.Diffuse.g, 0.8f);
    EXPECT_FLOAT_EQ(m[0].MatD3D.Power, 10.0f);
    EXPECT_EQ(m[1].pTextureFilename, nullptr);

    // Every vertex carries its face's normal, and the frame lifted the box by 5.
    for (const Vertex32& v : Vertices(mesh)) {
        // The cube spans -1 to 1 and is lifted by 5, so every y lies between 4 and 6.
        EXPECT_GE(v.position.y, 4.0f);
        EXPECT_LE(v.position.y, 6.0f);
        // Each vertex lies on its face plane, one unit from the centre. For example, (1, 6, 1) on
        // the top face gives p = (1, 1, 1), and its dot with (0, 1, 0) is 1.
        const Vector3 p = v.position - Vector3(0, 5, 0);
        EXPECT_FLOAT_EQ(p.x * v.normal.x + p.y * v.normal.y + p.z * v.normal.z, 1.0f);
    }
    DWORD* attributes = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(gfx::D3DLOCK_READONLY, &attributes), gfx::D3D_OK);
    // The faces come in pairs, one quad at a time, with the two materials alternating.
    EXPECT_EQ(std::vector<DWORD>(attributes, attributes + 12), (std::vector<DWORD>{0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1}));
    mesh->UnlockAttributeBuffer();

    // Bounds of the box; the sphere's centre is the mean of the vertices.
    void* data = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &data), gfx::D3D_OK);
    Vector3 min, max, centre;
    float radius = 0;
    // The stride comes from the FVF, which is 32 here, so only positions are read.
    const DWORD stride = gfx::GetFVFVertexSize(mesh->GetFVF());
    ASSERT_EQ(gfx::ComputeBoundingBox(static_cast<Vector3*>(data), mesh->GetNumVertices(), stride, &min, &max), S_OK);
    ASSERT_EQ(gfx::ComputeBoundingSphere(static_cast<Vector3*>(data), mesh->GetNumVertices(), stride, &centre, &radius), S_OK);
    mesh->UnlockVertexBuffer();
    EXPECT_EQ(min, Vector3(-1, 4, -1));
    EXPECT_EQ(max, Vector3(1, 6, 1));
    EXPECT_NEAR(centre.y, 5.0f, 1e-6f);
    // The radius is the distance from the centre to a corner, (1, 1, 1), which is the square root
    // of 3.
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);
}

// The binary fixture must produce the same vertices, byte for byte.
TEST_F(MeshTest, BinaryFormLoadsTheSameMesh) {
    LoadCube();
    const std::vector<Vertex32> text = Vertices(mesh);
    gfx::Mesh* binary = nullptr;
    ASSERT_EQ(gfx::LoadMeshFromX((kFixtures / "cube_bin.x").c_str(), gfx::D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr, nullptr,
                                 &binary),
              gfx::D3D_OK);
    const std::vector<Vertex32> other = Vertices(binary);
    ASSERT_EQ(other.size(), text.size());
    EXPECT_EQ(std::memcmp(other.data(), text.data(), text.size() * sizeof(Vertex32)), 0);
    binary->Release();
}

TEST_F(MeshTest, CorruptOrMissingFilesFailWithoutAMesh) {
    // "corrupt" has a face index of 7 with only three vertices, and "empty" has a frame but no
    // mesh. The third path does not exist.
    const auto corrupt = WriteTemp("corrupt.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }");
    const auto empty = WriteTemp("empty.x", "xof 0303txt 0032\nFrame { }");
    for (const auto& path : {corrupt, empty, kFixtures / "missing.x"}) {
        // The pointer is set to a non-null value that is never dereferenced, so the check shows
        // that a failed load writes null.
        mesh = reinterpret_cast<gfx::Mesh*>(this);  // must be cleared
        EXPECT_LT(gfx::LoadMeshFromX(path.c_str(), gfx::D3DXMESH_MANAGED, device, nullptr, &materials, nullptr,
                                     &materialCount, &mesh),
                  0)
            << path;
        EXPECT_EQ(mesh, nullptr);
        EXPECT_EQ(materials, nullptr);
    }
}

// Vertex 4, at (9, 9, 9), is used by no face, while vertex 5 is used by face 2. The material list
// 1, 0, 1 puts material 0 in the middle face.
TEST_F(MeshTest, OptimizeSortsSubsetsAndDropsUnusedVertices) {
    // A quad with a vertex no face uses, and faces of two materials interleaved.
    const auto path = WriteTemp("quad.x", R"(xof 0303txt 0032
        Mesh { 6; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;, 9;9;9;, 2;0;0;;
               3; 3;0,1,2;, 3;0,2,3;, 3;3,2,5;;
               MeshMaterialList { 2; 3; 1,0,1;; Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }
                                               Material { 1;0;0;1;; 1; 0;0;0;; 0;0;0;; } } })");
    ASSERT_EQ(gfx::LoadMeshFromX(path.c_str(), gfx::D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr, nullptr, &mesh),
              gfx::D3D_OK);
    std::vector<DWORD> adjacency(3 * mesh->GetNumFaces());
    ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adjacency.data()), gfx::D3D_OK);
    // Face 0 (0,1,2) meets face 1 (0,2,3) along 2-0; face 1 meets face 2 (3,2,5) along 2-3.
    EXPECT_EQ(adjacency, (std::vector<DWORD>{0xFFFFFFFF, 0xFFFFFFFF, 1, 0, 2, 0xFFFFFFFF, 1, 0xFFFFFFFF, 0xFFFFFFFF}));
    // Before optimising there is no attribute table, so the count is overwritten from 99 to 0.
    DWORD attributeCount = 99;
    mesh->GetAttributeTable(nullptr, &attributeCount);
    EXPECT_EQ(attributeCount, 0u);

    std::vector<DWORD> faceRemap(3), adjacencyOut(9);
    gfx::DataBuffer* vertexRemap = nullptr;
    // COMPACT drops vertex 4, leaving 5 vertices, and ATTRSORT groups the faces by material. The
    // vertex remap then holds one DWORD per remaining vertex.
    ASSERT_EQ(mesh->OptimizeInplace(gfx::D3DXMESHOPT_COMPACT | gfx::D3DXMESHOPT_ATTRSORT | gfx::D3DXMESHOPT_VERTEXCACHE,
                                    adjacency.data(), adjacencyOut.data(), faceRemap.data(), &vertexRemap),
              gfx::D3D_OK);
    EXPECT_EQ(mesh->GetNumVertices(), 5u);
    EXPECT_EQ(vertexRemap->GetBufferSize(), 5 * sizeof(DWORD));
    vertexRemap->Release();
    // New face 0 is old face 1, the only face of material 0.
    EXPECT_EQ(faceRemap[0], 1u);  // the one face of material 0 comes first
    gfx::AttributeRange table[2];
    mesh->GetAttributeTable(table, &attributeCount);
    ASSERT_EQ(attributeCount, 2u);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceStart, 0u);
    EXPECT_EQ(table[0].FaceCount, 1u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 1u);
    EXPECT_EQ(table[1].FaceCount, 2u);
    // Adjacency follows the faces: the middle face (now first) still borders both others.
    std::vector<DWORD> regenerated(9);
    mesh->GenerateAdjacency(0.0f, regenerated.data());
    // The adjacency given back matches adjacency built fresh from the reordered faces.
    EXPECT_EQ(adjacencyOut, regenerated);
    for (const auto& r : table) {
        // Each subset's vertex range must lie within the mesh, and each subset must draw.
        EXPECT_LE(r.VertexStart + r.VertexCount, mesh->GetNumVertices());
        EXPECT_EQ(mesh->DrawSubset(r.AttribId), gfx::D3D_OK);
    }
}

// The 44-byte layout of bump-mapped models: position, normal, texture coordinate, tangent.
const gfx::VertexElement kTangentLayout[] = {
    {0, 0, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_POSITION, 0},
    {0, 12, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_NORMAL, 0},
    {0, 24, gfx::D3DDECLTYPE_FLOAT2, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_TANGENT, 0},
    gfx::D3DDECL_END()};

// Offsets 0, 12, 24 and 32 plus a 12-byte tangent give the 44 bytes of kTangentLayout.
struct Vertex44 {
    Vector3 position, normal;
    Vector2 uv;
    Vector3 tangent;
};

TEST_F(MeshTest, CloneToTheTangentLayoutThenNormalsAndTangents) {
    LoadCube();
    gfx::Mesh* clone = nullptr;
    // The clone is described by a declaration, not an FVF, so GetFVF reports 0.
    ASSERT_EQ(mesh->CloneMesh(gfx::D3DXMESH_MANAGED, kTangentLayout, device, &clone), gfx::D3D_OK);
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 44u);
    EXPECT_EQ(clone->GetFVF(), 0u);
    EXPECT_EQ(clone->GetNumFaces(), 12u);
    ASSERT_EQ(gfx::ComputeNormals(clone, nullptr), gfx::D3D_OK);
    ASSERT_EQ(gfx::ComputeTangent(clone, 0, 0, 0, 1, nullptr), gfx::D3D_OK);
    // Vertex i of the clone is compared with vertex i of the source, so the clone must keep the
    // vertex order.
    const std::vector<Vertex32> before = Vertices(mesh);
    void* data = nullptr;
    ASSERT_EQ(clone->LockVertexBuffer(gfx::D3DLOCK_READONLY, &data), gfx::D3D_OK);
    const auto* v = static_cast<const Vertex44*>(data);
    for (DWORD i = 0; i < clone->GetNumVertices(); ++i) {
        EXPECT_EQ(v[i].position, before[i].position);
        EXPECT_EQ(v[i].uv, before[i].uv);
        EXPECT_NEAR(v[i].normal.x, before[i].normal.x, 1e-6f);  // flat faces: the same normals again
        EXPECT_NEAR(v[i].normal.y, before[i].normal.y, 1e-6f);
        EXPECT_NEAR(v[i].normal.z, before[i].normal.z, 1e-6f);
        const Vector3& t = v[i].tangent;
        // Each tangent must have unit length and be perpendicular to its normal.
        EXPECT_NEAR(t.x * t.x + t.y * t.y + t.z * t.z, 1.0f, 1e-5f);
        EXPECT_NEAR(t.x * v[i].normal.x + t.y * v[i].normal.y + t.z * v[i].normal.z, 0.0f, 1e-5f);
    }
    // The front face (normal -z) runs u from x = -1 to x = 1: its tangent is +x.
    for (DWORD i = 0; i < clone->GetNumVertices(); ++i)
        if (v[i].normal.z < -0.5f) EXPECT_NEAR(v[i].tangent.x, 1.0f, 1e-5f) << i;
    clone->UnlockVertexBuffer();
    clone->Release();

    gfx::Mesh* positions = nullptr;
    ASSERT_EQ(mesh->CloneMeshFVF(gfx::D3DXMESH_SYSTEMMEM, gfx::D3DFVF_XYZ, device, &positions), gfx::D3D_OK);
    EXPECT_EQ(positions->GetNumBytesPerVertex(), 12u);
    // A position-only vertex is 12 bytes and has no normal, so ComputeNormals is refused.
    EXPECT_EQ(gfx::ComputeNormals(positions, nullptr), gfx::D3DERR_INVALIDCALL);  // nowhere to put them
    positions->Release();
}

TEST_F(MeshTest, NormalsAreTheMeanOfTheFaceNormalsAtEachVertex) {
    // Two faces meeting at a right angle along the edge from (0,0,0) to (0,1,0).
    const auto path = WriteTemp("fold.x", R"(xof 0303txt 0032
        Mesh { 4; 0;0;0;, 0;1;0;, 1;0;0;, 0;0;1;; 2; 3;0,1,2;, 3;3,1,0;;
               MeshNormals { 1; 0;0;0;; 2; 3;0,0,0;, 3;0,0,0;; } })");
    // The file's normals are all (0, 0, 0), so any sensible normals read back were written by
    // ComputeNormals.
    ASSERT_EQ(gfx::LoadMeshFromX(path.c_str(), gfx::D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr, nullptr, &mesh),
              gfx::D3D_OK);
    ASSERT_EQ(gfx::ComputeNormals(mesh, nullptr), gfx::D3D_OK);
    struct Vertex24 {
        Vector3 position, normal;
    };
    ASSERT_EQ(mesh->GetNumBytesPerVertex(), sizeof(Vertex24));
    void* data = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &data), gfx::D3D_OK);
    std::vector<Vertex24> v(static_cast<const Vertex24*>(data), static_cast<const Vertex24*>(data) + 4);
    mesh->UnlockVertexBuffer();
    // Face 0 (0, 1, 2) has edges (0, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1). Face
    // 1 (3, 1, 0) gives (-1, 0, 0). Their normalised mean at vertex 0 is (-h, 0, -h).
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(v[0].normal.x, -h, 1e-6f);  // shared: between -z and -x
    EXPECT_NEAR(v[0].normal.z, -h, 1e-6f);
    EXPECT_NEAR(v[2].normal.z, -1.0f, 1e-6f);  // only on the first face
    EXPECT_NEAR(v[3].normal.x, -1.0f, 1e-6f);  // only on the second
}

TEST_F(MeshTest, SphereFacesOutwardAndDraws) {
    // For 16 slices and 16 stacks, 242 vertices and 480 faces are expected.
    ASSERT_EQ(gfx::CreateSphere(device, 1.0f, 16, 16, &mesh, nullptr), gfx::D3D_OK);
    EXPECT_EQ(mesh->GetNumVertices(), 242u);
    EXPECT_EQ(mesh->GetNumFaces(), 480u);
    void* vb = nullptr;
    void* ib = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &vb), gfx::D3D_OK);
    ASSERT_EQ(mesh->LockIndexBuffer(gfx::D3DLOCK_READONLY, &ib), gfx::D3D_OK);
    // Positions and normals alternate as Vector3 values, so vertex k's position is p[2k]. The
    // indices are 16-bit.
    const auto* p = static_cast<const Vector3*>(vb);  // position, normal pairs
    const auto* idx = static_cast<const uint16_t*>(ib);
    for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) {
        const Vector3 a = p[idx[f * 3] * 2], b = p[idx[f * 3 + 1] * 2], c = p[idx[f * 3 + 2] * 2];
        const Vector3 e1 = b - a, e2 = c - a;
        const Vector3 n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        const Vector3 centre = (a + b + c) / 3.0f;
        // The cross product of the two edges must point away from the origin, which is the
        // sphere's centre.
        EXPECT_GT(n.x * centre.x + n.y * centre.y + n.z * centre.z, 0.0f) << f;
    }
    // Locking a buffer that is already locked must fail.
    EXPECT_EQ(mesh->LockVertexBuffer(0, &vb), gfx::D3DERR_INVALIDCALL);  // already locked
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();

    // Drawn unlit half a unit in front of the camera: black where the sphere is.
    gfx::Matrix world;
    std::memset(&world, 0, sizeof world);
    // The world matrix scales by 0.5 and moves the sphere 0.5 along z.
    world._11 = world._22 = world._33 = 0.5f;
    world._43 = 0.5f;
    world._44 = 1.0f;
    device->SetTransform(gfx::D3DTS_WORLD, &world);
    // The target is cleared to opaque blue, so the corner keeps 0xFF0000FF while the sphere's
    // centre texel has zero colour.
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    device->BeginScene();
    EXPECT_EQ(mesh->DrawSubset(0), gfx::D3D_OK);
    EXPECT_EQ(mesh->DrawSubset(1), gfx::D3D_OK);  // no such subset: nothing drawn
    device->EndScene();
    const std::vector<uint32_t> texels = ReadTarget();
    EXPECT_EQ(Texel(texels, gfxtest::kWidth / 2, gfxtest::kHeight / 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(Texel(texels, 1, 1), 0xFF0000FFu);
}

TEST_F(MeshTest, ProgressiveMeshLevels) {
    ASSERT_EQ(gfx::CreateSphere(device, 1.0f, 32, 32, &mesh, nullptr), gfx::D3D_OK);
    std::vector<DWORD> adjacency(mesh->GetNumFaces() * 3);
    mesh->GenerateAdjacency(0.0f, adjacency.data());
    gfx::PMesh* pmesh = nullptr;
    // The face-based simplification builds a progressive mesh that starts at full detail.
    ASSERT_EQ(gfx::GeneratePMesh(mesh, adjacency.data(), nullptr, nullptr, 1, gfx::D3DXMESHSIMP_FACE, &pmesh),
              gfx::D3D_OK);
    const DWORD maxFaces = pmesh->GetMaxFaces();
    EXPECT_EQ(maxFaces, mesh->GetNumFaces());
    EXPECT_EQ(pmesh->GetMaxVertices(), mesh->GetNumVertices());
    EXPECT_EQ(pmesh->GetNumFaces(), maxFaces);
    // The coarsest level must have fewer than a tenth of the faces, but at least one.
    EXPECT_LT(pmesh->GetMinFaces(), maxFaces / 10);
    EXPECT_GE(pmesh->GetMinFaces(), 1u);

    for (float f : {1.0f, 0.75f, 0.5f, 0.25f, 0.1f}) {
        // The face count is truncated. If maxFaces were 1000, f = 0.1 would ask for 100 faces, and
        // the level chosen must then hold between 51 and 100.
        const DWORD want = static_cast<DWORD>(maxFaces * f);
        pmesh->SetNumFaces(want);
        EXPECT_LE(pmesh->GetNumFaces(), want) << f;
        EXPECT_GT(pmesh->GetNumFaces(), want / 2) << f;  // levels are close together
        EXPECT_EQ(pmesh->DrawSubset(0), gfx::D3D_OK);
    }
    // Asking for 0 faces settles at the minimum.
    pmesh->SetNumFaces(0);
    EXPECT_EQ(pmesh->GetNumFaces(), pmesh->GetMinFaces());
    // Restoring every vertex restores every face, while half the vertices leave fewer faces.
    pmesh->SetNumVertices(pmesh->GetMaxVertices());
    EXPECT_EQ(pmesh->GetNumFaces(), maxFaces);
    pmesh->SetNumVertices(pmesh->GetMaxVertices() / 2);
    EXPECT_LT(pmesh->GetNumFaces(), maxFaces);
    pmesh->Release();
}

}  // namespace
