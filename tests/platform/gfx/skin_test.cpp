// Skins loaded from X files, their conversion to indexed, blended meshes, and the vertices the
// skinning effects receive, on the real device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <numbers>

#include "device_test_support.h"
#include "hierarchy_test_support.h"
#include "support/temp_folder.h"
#include "platform/gfx/effect.h"

namespace {

using gfx::Frame;
using gfx::Matrix;
using gfx::Vector3;
using gfxtest::XBone;

constexpr float kPi = std::numbers::pi_v<float>;
// Marks a BoneId entry that holds no bone.
constexpr DWORD kNoBone = 0xFFFFFFFF;

// Compares the four 8-bit channels separately and allows each to differ by one, absorbing rounding
// when the render target stores a colour.
bool Near(uint32_t argb, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((argb >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 1) return false;
    return true;
}

Matrix Translation(float x, float y, float z) {
    Matrix m;
    // The returned pointer is dereferenced, so the caller gets its own Matrix by value.
    return *gfx::MatrixTranslation(&m, x, y, z);
}

// One converted mesh with its tables, read back for checks on the CPU.
struct Converted {
    gfx::Mesh* mesh = nullptr;
    gfx::DataBuffer* combinations = nullptr;
    gfx::DataBuffer* vertexRemap = nullptr;
    // count is the number of bone combinations, maxInfluences the most bones per vertex after
    // conversion, and palette the number of bones per combination that was asked for.
    DWORD count = 0;
    DWORD maxInfluences = 0;
    DWORD palette = 0;

    ~Converted() {
        gfx::SafeRelease(mesh);
        gfx::SafeRelease(combinations);
        gfx::SafeRelease(vertexRemap);
    }
    // Reads the combinations buffer as count BoneCombination entries.
    const gfx::BoneCombination* Table() const {
        return static_cast<const gfx::BoneCombination*>(combinations->GetBufferPointer());
    }
    // Maps a vertex of the converted mesh back to its index in the file's mesh; conversion may
    // reorder and split vertices.
    DWORD OldVertex(DWORD v) const { return static_cast<const DWORD*>(vertexRemap->GetBufferPointer())[v]; }
    std::vector<gfx::meshgeo::BlendedVertex> Vertices() const {
        std::vector<gfx::meshgeo::BlendedVertex> v(mesh->GetNumVertices());
        void* data = nullptr;
        EXPECT_EQ(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &data), gfx::D3D_OK);
        // Copies the whole vertex buffer as BlendedVertex records, so the mesh's stride must match
        // that struct; the 48-byte stride is checked in a later test.
        std::memcpy(v.data(), data, v.size() * sizeof v[0]);
        mesh->UnlockVertexBuffer();
        return v;
    }
    // Each vertex skinned with its combination's palette (bone matrices by bone number).
    std::vector<Vector3> Skin(const std::vector<Matrix>& bones) const {
        const auto vertices = Vertices();
        std::vector<Vector3> out(vertices.size());
        // Only vertices inside some combination's range are written; any others stay at zero.
        for (DWORD c = 0; c < count; ++c) {
            const gfx::BoneCombination& combo = Table()[c];
            for (DWORD v = combo.VertexStart; v < combo.VertexStart + combo.VertexCount; ++v) {
                const auto& bv = vertices[v];
                // Three weights are stored and the fourth is whatever makes them sum to one.
                const float w[4] = {bv.weights[0], bv.weights[1], bv.weights[2],
                                    1.0f - bv.weights[0] - bv.weights[1] - bv.weights[2]};
                Vector3 sum(0, 0, 0);
                for (int k = 0; k < 4; ++k) {
                    // A slot indexes the combination's palette, and the palette entry is the bone
                    // number used to pick the matrix.
                    const DWORD bone = combo.BoneId[bv.slots[k]];
                    // Every slot, even one with zero weight, must name a bone, because the fourth
                    // weight is never read from the vertex.
                    EXPECT_NE(bone, kNoBone);
                    if (bone == kNoBone) continue;
                    Vector3 p;
                    sum += *gfx::Vec3TransformCoord(&p, &bv.position, &bones[bone]) * w[k];
                }
                out[v] = sum;
            }
        }
        return out;
    }
};

class SkinTest : public gfxtest::DeviceTest {
protected:
    void TearDown() override {
        if (root) gfx::FrameDestroy(root, &alloc);
        gfx::SafeRelease(controller);
        gfx::SafeRelease(effect);
        DeviceTest::TearDown();
    }

    // Loads a file and gives the skin of the frame "Body"'s mesh.
    gfx::MeshContainer* LoadBody(const std::string& text) {
        // These are expectations rather than assertions because the helper returns a value; a null
        // return lets the caller's ASSERT stop the test.
        EXPECT_EQ(gfx::LoadMeshHierarchyFromX(temp.Write("skin.x", text).c_str(), gfx::D3DXMESH_MANAGED, device, &alloc,
                                              nullptr, &root, &controller),
                  gfx::D3D_OK);
        const Frame* body = gfx::FrameFind(root, "Body");
        EXPECT_NE(body, nullptr);
        return body ? body->pMeshContainer : nullptr;
    }

    HRESULT Convert(gfx::MeshContainer* container, DWORD palette, Converted& out) {
        // palette is recorded before converting so that Converted knows the palette size it was
        // built with.
        out.palette = palette;
        return container->pSkinInfo->ConvertToIndexedBlendedMesh(container->MeshData.pMesh, 0, palette,
                                                                  container->pAdjacency, nullptr, nullptr,
                                                                  &out.vertexRemap, &out.maxInfluences, &out.count,
                                                                  &out.combinations, &out.mesh);
    }

    // Every frame's combined matrix (local x parent's), by name.
    void Combine(const Frame* frame, const Matrix& parent, std::map<std::string, Matrix>& out) {
        // Siblings are walked in the loop and children by recursion, each child taking its
        // parent's combined matrix. Nameless frames still pass their matrix down but are not
        // stored.
        for (; frame; frame = frame->pFrameSibling) {
            const Matrix combined = frame->TransformationMatrix * parent;
            if (frame->Name) out[frame->Name] = combined;
            Combine(frame->pFrameFirstChild, combined, out);
        }
    }

    // Offset x combined for every bone of a skin.
    std::vector<Matrix> BoneMatrices(gfx::SkinInfo* skin) {
        std::map<std::string, Matrix> combined;
        Matrix identity;
        Combine(root, *gfx::MatrixIdentity(&identity), combined);
        std::vector<Matrix> bones;
        for (DWORD b = 0; b < skin->GetNumBones(); ++b)
            bones.push_back(*skin->GetBoneOffsetMatrix(b) * combined.at(skin->GetBoneName(b)));
        return bones;
    }

    TempFolder temp;
    gfxtest::TestAllocator alloc;
    Frame* root = nullptr;
    gfx::AnimationController* controller = nullptr;
    gfx::Effect* effect = nullptr;
};

// A bar along x from 0 to 4, two vertices (y = -0.5, +0.5) at each whole x; Upper moves x 0 to 2,
// Lower (jointed at x = 2) moves x 2 to 4, and the joint's vertices follow both by half.
std::string TwoBoneBar() {
    std::vector<Vector3> positions;
    std::vector<uint32_t> triangles;
    // For each whole x from 0 to 4, vertex 2x has y = -0.5 and vertex 2x+1 has y = 0.5. Two
    // triangles per gap give eight faces over ten vertices.
    for (uint32_t i = 0; i <= 4; ++i) {
        positions.push_back({static_cast<float>(i), -0.5f, 0});
        positions.push_back({static_cast<float>(i), 0.5f, 0});
        if (i < 4) triangles.insert(triangles.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    }
    // Lower's offset (-2, 0, 0) undoes its frame's (2, 0, 0), so both bone matrices are identity
    // at rest. Vertices 4 and 5, at the joint, carry 0.5 from each bone.
    const std::vector<XBone> bones = {{"Upper", Translation(0, 0, 0), {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 0.5f, 0.5f}},
                                      {"Lower", Translation(-2, 0, 0), {4, 5, 6, 7, 8, 9}, {0.5f, 0.5f, 1, 1, 1, 1}}};
    Matrix identity;
    gfx::MatrixIdentity(&identity);
    // Lower is a child of Upper, so its combined matrix is its own translation times Upper's
    // identity.
    return gfxtest::XHeader() + "Frame Root {\n Frame Upper {\n" + gfxtest::XMatrix(identity) + "  Frame Lower {\n" +
           gfxtest::XMatrix(Translation(2, 0, 0)) + "  }\n }\n Frame Body {\n" +
           gfxtest::XSkinnedMesh("Bar", positions, triangles, bones) + " }\n}\n" +
           // The lower bone turns a quarter about z at its joint.
           "AnimationSet Bend { Animation { {Lower} AnimationKey { 0; 1; 0;4;0.7071068,0,0,0.7071068;;; } } }\n";
}

TEST_F(SkinTest, ATwoBoneBarSkinnedFromTheCombinationTable) {
    gfx::MeshContainer* body = LoadBody(TwoBoneBar());
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->pSkinInfo, nullptr);
    Converted converted;
    // A palette of two holds both bones, so the whole bar fits in a single combination.
    ASSERT_EQ(Convert(body, 2, converted), gfx::D3D_OK);
    ASSERT_EQ(converted.count, 1u);
    EXPECT_EQ(converted.maxInfluences, 2u);
    const gfx::BoneCombination& combo = converted.Table()[0];
    EXPECT_EQ(combo.AttribId, 0u);
    EXPECT_EQ(combo.FaceCount, 8u);
    EXPECT_EQ(combo.BoneId[0], 0u);
    EXPECT_EQ(combo.BoneId[1], 1u);

    // Bend has one key, so the pose is the same at any time.
    ASSERT_EQ(controller->AdvanceTime(0.1, nullptr), gfx::D3D_OK);
    const std::vector<Vector3> skinned = converted.Skin(BoneMatrices(body->pSkinInfo));
    // The lower half turns about (2, 0): (x, y) -> (2 - y, x - 2); the joint goes halfway.
    const Vector3 expected[10] = {{0, -0.5f, 0},    {0, 0.5f, 0},   {1, -0.5f, 0}, {1, 0.5f, 0},
                                  {2.25f, -0.25f, 0}, {1.75f, 0.25f, 0}, {2.5f, 1, 0}, {1.5f, 1, 0},
                                  {2.5f, 2, 0},     {1.5f, 2, 0}};
    ASSERT_EQ(skinned.size(), 10u);
    for (DWORD v = 0; v < skinned.size(); ++v) {
        // Expected positions are indexed by the file's vertex, so each converted vertex is mapped
        // back first.
        const Vector3& e = expected[converted.OldVertex(v)];
        EXPECT_NEAR(skinned[v].x, e.x, 1e-5f) << "vertex " << converted.OldVertex(v);
        EXPECT_NEAR(skinned[v].y, e.y, 1e-5f) << "vertex " << converted.OldVertex(v);
        EXPECT_NEAR(skinned[v].z, e.z, 1e-5f) << "vertex " << converted.OldVertex(v);
    }
}

TEST_F(SkinTest, FiveInfluencesKeepTheStrongestFourRenormalised) {
    std::string frames;
    for (int b = 0; b < 5; ++b) frames += " Frame B" + std::to_string(b) + " { }\n";
    // B0 gives vertex 0 weight 0.1 and vertices 1 and 2 weight 1. B1 to B4 add 0.2, 0.3, 0.25 and
    // 0.15 to vertex 0 alone, so vertex 0 has five influences summing to 1.
    std::vector<XBone> bones = {{"B0", Translation(0, 0, 0), {0, 1, 2}, {0.1f, 1, 1}}};
    const float weights[5] = {0.1f, 0.2f, 0.3f, 0.25f, 0.15f};
    for (uint32_t b = 1; b < 5; ++b) bones.push_back({"B" + std::to_string(b), Translation(0, 0, 0), {0}, {weights[b]}});
    gfx::MeshContainer* body = LoadBody(gfxtest::XHeader() + "Frame Root {\n" + frames + " Frame Body {\n" +
                                        gfxtest::XSkinnedMesh("Tri", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2}, bones) +
                                        " }\n}\n");
    ASSERT_NE(body, nullptr);
    DWORD raw = 0;
    ASSERT_EQ(body->pSkinInfo->GetMaxVertexInfluences(&raw), gfx::D3D_OK);
    // Before conversion the skin still reports five influences on vertex 0.
    EXPECT_EQ(raw, 5u);
    EXPECT_EQ(body->pSkinInfo->GetNumBoneInfluences(0), 3u);
    DWORD vertices[3];
    float given[3];
    ASSERT_EQ(body->pSkinInfo->GetBoneInfluence(0, vertices, given), gfx::D3D_OK);
    EXPECT_EQ(vertices[2], 2u);
    EXPECT_EQ(given[0], 0.1f);

    Converted converted;
    // A palette of five holds every bone in one combination, yet conversion caps vertices at four
    // influences.
    ASSERT_EQ(Convert(body, 5, converted), gfx::D3D_OK);
    EXPECT_EQ(converted.maxInfluences, 4u);
    const auto vertices32 = converted.Vertices();
    for (DWORD v = 0; v < vertices32.size(); ++v) {
        if (converted.OldVertex(v) != 0) continue;
        const auto& bv = vertices32[v];
        // B2 0.3, B3 0.25, B1 0.2, B4 0.15 out of 0.9; B0's 0.1 is dropped. The palette holds
        // bones 0 to 4 in order, so slots are bone numbers.
        EXPECT_NEAR(bv.weights[0], 0.3f / 0.9f, 1e-6f);
        EXPECT_NEAR(bv.weights[1], 0.25f / 0.9f, 1e-6f);
        EXPECT_NEAR(bv.weights[2], 0.2f / 0.9f, 1e-6f);
        EXPECT_NEAR(1.0f - bv.weights[0] - bv.weights[1] - bv.weights[2], 0.15f / 0.9f, 1e-6f);
        // Slots come out in falling order of weight.
        EXPECT_EQ(std::vector<int>(bv.slots, bv.slots + 4), (std::vector<int>{2, 3, 1, 4}));
    }
}

TEST_F(SkinTest, TwoHundredBonesSplitIntoPalettesOfSixtyFour) {
    // A strip of 200 quads; column i follows bone i % 200 (0.6) and bone (i + 7) % 200 (0.4).
    std::vector<Vector3> positions;
    std::vector<uint32_t> triangles;
    std::vector<XBone> bones(200);
    // Each bone's offset (-b, 0, 0) undoes its frame's (b, 0, 0), so at rest every bone matrix is
    // identity.
    for (uint32_t b = 0; b < 200; ++b) bones[b] = {"B" + std::to_string(b), Translation(-float(b), 0, 0), {}, {}};
    std::string frames;
    for (int b = 0; b < 200; ++b) frames += " Frame B" + std::to_string(b) + " {\n" + gfxtest::XMatrix(Translation(float(b), 0, 0)) + " }\n";
    // 201 columns give 402 vertices and 400 faces. The last column wraps to bones 0 and 7.
    for (uint32_t i = 0; i <= 200; ++i) {
        positions.push_back({static_cast<float>(i), 0, 0});
        positions.push_back({static_cast<float>(i), 1, 0});
        for (uint32_t v : {2 * i, 2 * i + 1}) {
            bones[i % 200].vertices.push_back(v);
            bones[i % 200].weights.push_back(0.6f);
            bones[(i + 7) % 200].vertices.push_back(v);
            bones[(i + 7) % 200].weights.push_back(0.4f);
        }
        if (i < 200) triangles.insert(triangles.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    }
    gfx::MeshContainer* body = LoadBody(gfxtest::XHeader() + "Frame Root {\n" + frames + " Frame Body {\n" +
                                        gfxtest::XSkinnedMesh("Strip", positions, triangles, bones) + " }\n}\n");
    ASSERT_NE(body, nullptr);
    Converted converted;
    ASSERT_EQ(Convert(body, 64, converted), gfx::D3D_OK);
    // Each face spans two columns and so needs four bones: i, i+1, i+7 and i+8. Three palettes of
    // 64 cover only 192 of the 200 bones, so more than three are needed.
    ASSERT_GT(converted.count, 3u);

    DWORD faces = 0, vertices = 0;
    std::vector<gfx::AttributeRange> table(converted.count);
    DWORD tableSize = 0;
    // The attribute table has one range per combination, and its AttribId is the combination's
    // index.
    converted.mesh->GetAttributeTable(table.data(), &tableSize);
    ASSERT_EQ(tableSize, converted.count);
    for (DWORD c = 0; c < converted.count; ++c) {
        const gfx::BoneCombination& combo = converted.Table()[c];
        // Combinations are laid out back to back, each starting where the previous one's faces and
        // vertices ended.
        EXPECT_EQ(combo.FaceStart, faces);
        EXPECT_EQ(combo.VertexStart, vertices);
        EXPECT_EQ(table[c].AttribId, c);
        EXPECT_EQ(table[c].FaceStart, combo.FaceStart);
        EXPECT_EQ(table[c].VertexCount, combo.VertexCount);
        faces += combo.FaceCount;
        vertices += combo.VertexCount;
        int used = 0;
        for (DWORD j = 0; j < 64; ++j) used += combo.BoneId[j] != kNoBone;
        EXPECT_LE(used, 64);
    }
    EXPECT_EQ(faces, 400u);
    EXPECT_EQ(vertices, converted.mesh->GetNumVertices());

    // Bone b lifts its vertices by b / 10: skinning through the palettes matches the file's weights.
    std::vector<Matrix> boneMatrices;
    // These matrices replace the frames and lift bone b by b / 10. Column 3, for example, rises by
    // 0.6 × 0.3 + 0.4 × 1.0 = 0.58.
    for (DWORD b = 0; b < 200; ++b) boneMatrices.push_back(Translation(0, b / 10.0f, 0));
    const std::vector<Vector3> skinned = converted.Skin(boneMatrices);
    for (DWORD v = 0; v < skinned.size(); ++v) {
        const DWORD column = converted.OldVertex(v) / 2;
        const float lift = 0.6f * (column % 200) / 10.0f + 0.4f * ((column + 7) % 200) / 10.0f;
        EXPECT_NEAR(skinned[v].y, float(converted.OldVertex(v) % 2) + lift, 1e-4f) << "vertex " << converted.OldVertex(v);
    }

    Converted tooSmall;
    EXPECT_EQ(Convert(body, 3, tooSmall), gfx::D3DERR_INVALIDCALL);  // a face needs four bones
    EXPECT_EQ(tooSmall.mesh, nullptr);
}

TEST_F(SkinTest, TheEffectsReceiveThePaletteSlotsInEveryVertexForm) {
    // One triangle over the whole screen; every corner follows B3 0.4, B1 0.3, B2 0.2, B0 0.1.
    std::vector<XBone> bones;
    // Falling order of weight is B3, B1, B2, B0, so the slots should read (3, 1, 2, 0).
    const float weights[4] = {0.1f, 0.3f, 0.2f, 0.4f};
    std::string frames;
    for (uint32_t b = 0; b < 4; ++b) {
        bones.push_back({"B" + std::to_string(b), Translation(0, 0, 0), {0, 1, 2}, {weights[b], weights[b], weights[b]}});
        frames += " Frame B" + std::to_string(b) + " { }\n";
    }
    gfx::MeshContainer* body = LoadBody(gfxtest::XHeader() + "Frame Root {\n" + frames + " Frame Body {\n" +
                                        gfxtest::XSkinnedMesh("Screen", {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}}, {0, 1, 2}, bones) +
                                        " }\n}\n");
    ASSERT_NE(body, nullptr);
    Converted converted;
    ASSERT_EQ(Convert(body, 4, converted), gfx::D3D_OK);

    gfx::VertexElement declaration[gfx::MAX_FVF_DECL_SIZE];
    ASSERT_EQ(converted.mesh->GetDeclaration(declaration), gfx::D3D_OK);
    using gfx::VertexElement;
    // Position at 0, three blend weights at 12, four index bytes at 24, normal at 28 and texcoord
    // at 40 make the 48-byte vertex.
    const VertexElement expected[] = {
        {0, 0, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_POSITION, 0},
        {0, 12, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_BLENDWEIGHT, 0},
        {0, 24, gfx::D3DDECLTYPE_UBYTE4, 0, gfx::D3DDECLUSAGE_BLENDINDICES, 0},
        {0, 28, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_NORMAL, 0},
        {0, 40, gfx::D3DDECLTYPE_FLOAT2, 0, gfx::D3DDECLUSAGE_TEXCOORD, 0},
        gfx::D3DDECL_END(),
    };
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(std::memcmp(&declaration[i], &expected[i], sizeof(VertexElement)), 0) << "element " << i;
    EXPECT_EQ(converted.mesh->GetFVF(),
              gfx::D3DFVF_XYZB4 | gfx::D3DFVF_LASTBETA_UBYTE4 | gfx::D3DFVF_NORMAL | gfx::D3DFVF_TEX1);
    EXPECT_EQ(converted.mesh->GetNumBytesPerVertex(), 48u);

    // The engine's retyping of the indices, and a clone into that declaration.
    gfx::VertexElement retyped[gfx::MAX_FVF_DECL_SIZE];
    std::memcpy(retyped, declaration, sizeof retyped);
    // Element 2 is the blend indices. As D3DCOLOR, the bytes are read normalised with red and blue
    // swapped, which the Colour technique's zyx swizzle undoes.
    retyped[2].Type = gfx::D3DDECLTYPE_D3DCOLOR;
    gfx::Mesh* clone = nullptr;
    ASSERT_EQ(converted.mesh->CloneMesh(gfx::D3DXMESH_MANAGED, retyped, device, &clone), gfx::D3D_OK);

    // Raw reads the index bytes as they are; Colour rescales the normalised D3DCOLOR read back
    // toward byte values. Show scales each slot by 40/255 and adds one step to alpha, so a slot of
    // 0 still shows.
    const char* kProbe = R"(
vertex Raw {
    out vec4 slots;
    void main() { slots = inBlendIndices; gl_Position = vec4(inPosition.xy, 0.5, 1.0); }
}
vertex Colour {
    out vec4 slots;
    void main() { slots = inBlendIndices.zyxw * 255.001953; gl_Position = vec4(inPosition.xy, 0.5, 1.0); }
}
fragment Show {
    in vec4 slots;
    void main() { fragColor = vec4(slots.x, slots.y, slots.z, slots.w + 1.0) * (40.0 / 255.0); }
}
technique Raw { pass P0 { vertex = Raw; fragment = Show; CullMode = NONE; ZEnable = FALSE; } }
technique Colour { pass P0 { vertex = Colour; fragment = Show; CullMode = NONE; ZEnable = FALSE; } }
)";
    std::string errors;
    // errors receives the compiler's messages and is printed if creation fails.
    ASSERT_EQ(gfx::CreateEffectFromFile(device, temp.Write("probe.fx", kProbe).c_str(), nullptr, nullptr, 0, nullptr,
                                        &effect, &errors),
              gfx::D3D_OK)
        << errors;
    struct Case {
        const char* what;
        gfx::Mesh* mesh;
        const char* technique;
        bool retype;
    };
    // Order matters: UpdateSemantics in the second case retypes converted.mesh in place, so the
    // first case must run while the indices are still UBYTE4.
    const Case cases[] = {
        {"bytes as converted", converted.mesh, "Raw", false},
        {"retyped to D3DCOLOR", converted.mesh, "Colour", true},
        {"cloned into the retyped declaration", clone, "Colour", false},
    };
    for (const Case& c : cases) {
        if (c.retype) ASSERT_EQ(c.mesh->UpdateSemantics(retyped), gfx::D3D_OK);
        ASSERT_EQ(effect->SetTechnique(c.technique), gfx::D3D_OK);
        // The target is cleared to opaque black so that a draw that never lands reads 0xFF000000
        // and fails the check.
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), gfx::D3D_OK);
        ASSERT_EQ(effect->Pass(0), gfx::D3D_OK);
        ASSERT_EQ(c.mesh->DrawSubset(0), gfx::D3D_OK);
        ASSERT_EQ(effect->End(), gfx::D3D_OK);
        // Slots (3, 1, 2, 0) x 40: alpha 40, red 120, green 40, blue 80.
        const uint32_t texel = Texel(ReadTarget(), gfxtest::kWidth / 2, gfxtest::kHeight / 2);
        EXPECT_TRUE(Near(texel, 0x28782850u)) << c.what << ": " << std::hex << texel;
    }
    // The FVF now reports D3DCOLOR for the last beta, showing that UpdateSemantics changed the
    // converted mesh itself.
    EXPECT_EQ(converted.mesh->GetFVF(),
              gfx::D3DFVF_XYZB4 | gfx::D3DFVF_LASTBETA_D3DCOLOR | gfx::D3DFVF_NORMAL | gfx::D3DFVF_TEX1);
    clone->Release();
}

TEST_F(SkinTest, AMeshThatIsNotTheSkinsIsRefused) {
    gfx::MeshContainer* body = LoadBody(TwoBoneBar());
    ASSERT_NE(body, nullptr);
    gfx::Mesh* other = nullptr;
    // A one-face, three-vertex position-only mesh, unlike the bar's ten vertices.
    ASSERT_EQ(gfx::CreateMeshFVF(1, 3, gfx::D3DXMESH_MANAGED, gfx::D3DFVF_XYZ, device, &other), gfx::D3D_OK);
    gfx::Mesh* out = nullptr;
    gfx::DataBuffer* table = nullptr;
    DWORD count = 0;
    EXPECT_EQ(body->pSkinInfo->ConvertToIndexedBlendedMesh(other, 0, 64, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           &count, &table, &out),
              gfx::D3DERR_INVALIDCALL);
    // A refused conversion leaves both outputs null.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(table, nullptr);
    other->Release();
}

}  // namespace
