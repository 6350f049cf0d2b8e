// Frame hierarchies and their controllers loaded from X files, on the real device.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "device_test_support.h"
#include "hierarchy_test_support.h"
#include "support/temp_folder.h"

namespace {

using gfx::Frame;
using gfx::Matrix;
using gfx::Vector3;
using gfxtest::TestAllocator;

constexpr float kPi = std::numbers::pi_v<float>;

Matrix Translation(float x, float y, float z) {
    Matrix m;
    return *gfx::MatrixTranslation(&m, x, y, z);
}

// Compares all sixteen elements within 1e-4 rather than exactly, because rotation keys such as
// 0.7071068 leave small float error. Each failure is tagged with what and the row and column.
void ExpectNear(const Matrix& actual, const Matrix& expected, const std::string& what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << what << " at " << r << "," << c;
}

// A mesh named Tri with three vertices, one face and an empty bone list, so it loads with no skin.
const std::string kTriangle = gfxtest::XSkinnedMesh("Tri", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2}, {});

// Frames Root { Bone (identity), Arm (raised by 2) } and the given text after them.
std::string Rig(const std::string& more) {
    // Bone gets an explicit identity matrix. Arm's (0, 2, 0) translation is what the rotation-only
    // case in KeysFromTheFilePoseTheFrames expects to survive.
    Matrix identity;
    gfx::MatrixIdentity(&identity);
    return gfxtest::XHeader() + "Frame Root {\n Frame Bone {\n" + gfxtest::XMatrix(identity) + " }\n Frame Arm {\n" +
           gfxtest::XMatrix(Translation(0, 2, 0)) + " }\n}\n" + more;
}

// Each test loads into root and controller through alloc. TearDown then checks that every frame
// and container alloc handed out has been given back.
class HierarchyTest : public gfxtest::DeviceTest {
protected:
    // Frames are destroyed before the counts are checked, so a test that frees root itself must
    // leave root null or load a new one into it.
    void TearDown() override {
        if (root) EXPECT_EQ(gfx::FrameDestroy(root, &alloc), gfx::D3D_OK);
        EXPECT_EQ(alloc.frames, 0);
        EXPECT_EQ(alloc.containers, 0);
        gfx::SafeRelease(controller);
        DeviceTest::TearDown();
    }

    // Every call writes model.x again in the temp folder, so repeated loads in one test overwrite
    // the same file and the same root and controller members.
    HRESULT Load(const std::string& text) {
        return gfx::LoadMeshHierarchyFromX(temp.Write("model.x", text).c_str(), gfx::D3DXMESH_MANAGED, device, &alloc,
                                           nullptr, &root, &controller);
    }

    TempFolder temp;
    TestAllocator alloc;
    Frame* root = nullptr;
    gfx::AnimationController* controller = nullptr;
};

TEST_F(HierarchyTest, FramesAndContainersKeepTheFilesOrderAndNames) {
    // The file holds a loose top-level Tri, then Root translated by (0, 1, 0) with two meshes.
    // Root's meshes are Tri and a nameless two-face quad. Root's children are Hip (holding a Twin)
    // and a nameless frame, and a second Twin sits at top level.
    const std::string file = gfxtest::XHeader() + kTriangle +
                             "Frame Root {\n" + gfxtest::XMatrix(Translation(0, 1, 0)) + kTriangle +
                             gfxtest::XSkinnedMesh("", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2}, {}) +
                             " Frame Hip { Frame Twin { } }\n Frame { }\n}\nFrame Twin { }\n";
    ASSERT_EQ(Load(file), gfx::D3D_OK);
    EXPECT_EQ(controller, nullptr);  // no animation sets

    // The loose mesh comes first, in a nameless frame; the top-level frames follow as siblings.
    ASSERT_NE(root, nullptr);
    // The loose mesh is wrapped in a frame with no name, and that frame becomes the returned root.
    EXPECT_EQ(root->Name, nullptr);
    ASSERT_NE(root->pMeshContainer, nullptr);
    EXPECT_STREQ(root->pMeshContainer->Name, "Tri");
    Frame* frame = root->pFrameSibling;
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->Name, "Root");
    EXPECT_EQ(frame->TransformationMatrix, Translation(0, 1, 0));
    gfx::MeshContainer* first = frame->pMeshContainer;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->pNextMeshContainer, nullptr);
    // The second container is the nameless quad; six indices give two faces.
    EXPECT_EQ(first->pNextMeshContainer->Name, nullptr);
    EXPECT_EQ(first->pNextMeshContainer->MeshData.pMesh->GetNumFaces(), 2u);
    EXPECT_EQ(first->pNextMeshContainer->pNextMeshContainer, nullptr);
    EXPECT_EQ(first->MeshData.Type, gfx::D3DXMESHTYPE_MESH);
    // Position plus normal is six floats, so each vertex is 24 bytes.
    EXPECT_EQ(first->MeshData.pMesh->GetFVF(), gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL);
    EXPECT_EQ(first->NumMaterials, 1u);
    EXPECT_EQ(first->pSkinInfo, nullptr);
    // A single triangle has no neighbours, so its first adjacency entry is the no-neighbour
    // marker.
    EXPECT_EQ(first->pAdjacency[0], 0xFFFFFFFFu);
    // Meshes stay in their frame's space.
    void* data = nullptr;
    ASSERT_EQ(first->MeshData.pMesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &data), gfx::D3D_OK);
    // Float index 6 is vertex 1. It reads (0, 1, 0) rather than (0, 2, 0), so Root's translation
    // is not baked into the vertices.
    EXPECT_EQ(Vector3(static_cast<const float*>(data) + 6), Vector3(0, 1, 0));  // vertex 1 of 24-byte vertices
    first->MeshData.pMesh->UnlockVertexBuffer();

    Frame* hip = frame->pFrameFirstChild;
    ASSERT_NE(hip, nullptr);
    EXPECT_STREQ(hip->Name, "Hip");
    ASSERT_NE(hip->pFrameSibling, nullptr);
    // Hip's sibling is the `Frame { }` written after it, which keeps a null name.
    EXPECT_EQ(hip->pFrameSibling->Name, nullptr);
    // Hip has no matrix in the file and loads as identity.
    EXPECT_TRUE(gfx::MatrixIsIdentity(&hip->TransformationMatrix));

    // Siblings are searched before children: the top-level Twin, not Hip's.
    EXPECT_EQ(gfx::FrameFind(root, "Twin"), frame->pFrameSibling);
    // Starting at Hip, the search finds no Twin among Hip's siblings and then finds the Twin among
    // its children.
    EXPECT_EQ(gfx::FrameFind(hip, "Twin"), hip->pFrameFirstChild);
    EXPECT_EQ(gfx::FrameFind(root, "Nowhere"), nullptr);
    // A null name matches nothing, even though nameless frames exist.
    EXPECT_EQ(gfx::FrameFind(root, nullptr), nullptr);
    // Six frames: the nameless root, Root, Hip, the inner Twin, the nameless child and the
    // top-level Twin. Three containers: the loose Tri, Root's Tri and the quad.
    EXPECT_EQ(alloc.frames, 6);
    EXPECT_EQ(alloc.containers, 3);
}

TEST_F(HierarchyTest, TenThousandSiblingsAreFoundAnimatedAndFreed) {
    std::string frames = gfxtest::XHeader() + "Frame Root {\n";
    for (int i = 0; i < 10000; ++i) frames += " Frame F" + std::to_string(i) + " { }\n";
    // Key type 2 is position: one key at tick 0 with the three values 4, 5, 6, bound to the last
    // sibling.
    frames += "}\nAnimationSet Shift { Animation { {F9999} AnimationKey { 2; 1; 0;3;4,5,6;;; } } }\n";
    ASSERT_EQ(Load(frames), gfx::D3D_OK);
    // Reaching F9999 walks the whole chain of 10000 siblings.
    Frame* last = gfx::FrameFind(root, "F9999");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->pFrameSibling, nullptr);
    // Advancing by zero seconds applies the key at tick 0.
    ASSERT_EQ(controller->AdvanceTime(0.0, nullptr), gfx::D3D_OK);
    EXPECT_EQ(last->TransformationMatrix, Translation(4, 5, 6));
    // 10000 F frames plus Root.
    EXPECT_EQ(alloc.frames, 10001);
}

TEST_F(HierarchyTest, AFailedContainerLeavesNothingBuilt) {
    // Two container calls are made, so the failure at index 1 falls on B's mesh after A's was
    // built. TearDown's zero counts then show that the loader freed A's frame and mesh.
    alloc.failContainerAt = 1;
    EXPECT_EQ(Load(gfxtest::XHeader() + "Frame A {\n" + kTriangle + "}\nFrame B {\n" + kTriangle + "}\n"), E_FAIL);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(alloc.containerCalls, 2);
}

TEST_F(HierarchyTest, FilesWithoutFramesOrSets) {
    // A header alone, an unterminated frame and a missing file all fail in the same way.
    EXPECT_EQ(Load(gfxtest::XHeader()), E_FAIL);
    EXPECT_EQ(Load(gfxtest::XHeader() + "Frame {"), E_FAIL);
    EXPECT_EQ(gfx::LoadMeshHierarchyFromX((temp.path / "missing.x").c_str(), 0, device, &alloc, nullptr, &root,
                                          &controller),
              E_FAIL);
    // Animation sets alone: no frames, a controller whose set binds nothing yet.
    ASSERT_EQ(Load(gfxtest::XHeader() + "AnimationSet Walk { Animation { {Hip} AnimationKey { 2; 1; 0;3;1,2,3;;; } } }\n"),
              gfx::D3D_OK);
    // With only animation sets in the file, no frames are built but a controller is still
    // returned.
    EXPECT_EQ(root, nullptr);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetNumAnimationSets(), 1u);
    // The Hip channel has no frame to drive, yet advancing still succeeds.
    EXPECT_EQ(controller->AdvanceTime(1.0, nullptr), gfx::D3D_OK);
}

TEST_F(HierarchyTest, TheLoadedControllerPlaysEverySetOnItsOwnTrack) {
    ASSERT_EQ(Load(Rig("AnimationSet Walk { }\nAnimationSet Idle { }\nAnimationSet Run { }\n")), gfx::D3D_OK);
    ASSERT_NE(controller, nullptr);
    // Three sets give three tracks.
    EXPECT_EQ(controller->GetMaxNumTracks(), 3u);
    EXPECT_EQ(controller->GetMaxNumAnimationOutputs(), 3u);  // Root, Bone, Arm
    const char* names[] = {"Walk", "Idle", "Run"};
    // Track i holds the i-th set in file order, at weight 1 and speed 1, enabled.
    for (UINT i = 0; i < 3; ++i) {
        gfx::AnimationSet* onTrack = nullptr;
        ASSERT_EQ(controller->GetTrackAnimationSet(i, &onTrack), gfx::D3D_OK);
        EXPECT_STREQ(onTrack->GetName(), names[i]);
        // The reference handed out by GetTrackAnimationSet is released here.
        onTrack->Release();
        gfx::TrackDesc desc{};
        controller->GetTrackDesc(i, &desc);
        EXPECT_EQ(desc.Weight, 1.0f);
        EXPECT_EQ(desc.Speed, 1.0f);
        EXPECT_TRUE(desc.Enable);
    }
    // Both are freed by hand before reloading into the same members. Otherwise the reload would
    // overwrite them and TearDown's counts would not reach zero.
    gfx::SafeRelease(controller);
    gfx::FrameDestroy(root, &alloc);
    ASSERT_EQ(Load(Rig("AnimationSet Walk { }\n")), gfx::D3D_OK);
    EXPECT_EQ(controller->GetMaxNumTracks(), 2u);  // never fewer than two
}

TEST_F(HierarchyTest, KeysFromTheFilePoseTheFrames) {
    Matrix quarter, turned, scaled;
    gfx::MatrixRotationY(&quarter, kPi / 2);
    gfx::MatrixScaling(&scaled, 2, 2, 2);
    // Row-vector order, so a point is scaled by 2 first, then turned a quarter about y, then moved
    // by (1, 2, 3).
    turned = scaled * quarter * Translation(1, 2, 3);
    std::string matrixKey = "AnimationKey { 4; 1; 0;16;";
    // Writes the sixteen elements row by row, comma-separated, with the last one closing the key.
    for (int i = 0; i < 16; ++i) matrixKey += gfxtest::XFloat(turned.m[i / 4][i % 4]) + (i < 15 ? "," : ";;; }");
    // Type 0 is a rotation key; these four values are expected to pose the frame exactly as
    // `quarter` does.
    const std::string quarterKey = "AnimationKey { 0; 1; 0;4;0.7071068,0,0.7071068,0;;; }";
    // Two position keys: (0, 0, 0) at tick 0 and (10, 0, 0) at tick 4800.
    const std::string slide = "AnimationKey { 2; 2; 0;3;0,0,0;;, 4800;3;10,0,0;;; }";
    struct Case {
        const char* what;
        std::string file;
        const char* frame;
        double advance;
        Matrix expected;
    };
    // Worked ticks: 0.5 s at 4800 a second is 2400 ticks, halfway, so x = 5. At 9600 a second,
    // 0.25 s is also 2400 ticks. Looping, 1.5 s is 7200 ticks, which wraps past the 4800-tick
    // period to 2400. The Arm case keeps its file translation (0, 2, 0) under the rotation key.
    const Case cases[] = {
        {"a 90 degree y key", Rig("AnimationSet S { Animation { {Bone} " + quarterKey + " } }"), "Bone", 0.3, quarter},
        {"kinds of key a frame lacks come from its matrix",
         Rig("AnimationSet S { Animation { {Arm} " + quarterKey + " } }"), "Arm", 0.3, quarter * Translation(0, 2, 0)},
        {"matrix keys", Rig("AnimationSet S { Animation { {Arm} " + matrixKey + " } }"), "Arm", 0.0, turned},
        {"ticks absent: 4800 a second", Rig("AnimationSet S { Animation { {Bone} " + slide + " } }"), "Bone", 0.5,
         Translation(5, 0, 0)},
        {"ticks 0: 4800 a second",
         Rig("AnimTicksPerSecond { 0; }\nAnimationSet S { Animation { {Bone} " + slide + " } }"), "Bone", 0.5,
         Translation(5, 0, 0)},
        {"ticks given", Rig("AnimTicksPerSecond { 9600; }\nAnimationSet S { Animation { {Bone} " + slide + " } }"),
         "Bone", 0.25, Translation(5, 0, 0)},
        {"sets loop", Rig("AnimationSet S { Animation { {Bone} " + slide + " } }"), "Bone", 1.5, Translation(5, 0, 0)},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh load with the previous model and controller freed.
        if (root) gfx::FrameDestroy(root, &alloc);
        gfx::SafeRelease(controller);
        ASSERT_EQ(Load(c.file), gfx::D3D_OK) << c.what;
        ASSERT_EQ(controller->AdvanceTime(c.advance, nullptr), gfx::D3D_OK);
        const Frame* frame = gfx::FrameFind(root, c.frame);
        ASSERT_NE(frame, nullptr);
        ExpectNear(frame->TransformationMatrix, c.expected, c.what);
    }
}

TEST_F(HierarchyTest, ABorrowedSetOutlivesItsModel) {
    // The pawn's model and its own clone of the controller, every track off.
    ASSERT_EQ(Load(Rig("AnimationSet Idle { Animation { {Arm} AnimationKey { 2; 1; 0;3;0,3,0;;; } } }")), gfx::D3D_OK);
    gfx::AnimationController* pawn = nullptr;
    // The clone gets ten times the original capacity in outputs, sets, tracks and events, leaving
    // room for the set registered below.
    ASSERT_EQ(controller->CloneAnimationController(
                  controller->GetMaxNumAnimationOutputs() * 10, controller->GetMaxNumAnimationSets() * 10,
                  controller->GetMaxNumTracks() * 10, controller->GetMaxNumEvents() * 10, &pawn),
              gfx::D3D_OK);
    // With every track off, Idle's key never moves Arm.
    for (UINT i = 0; i < pawn->GetMaxNumTracks(); ++i) pawn->SetTrackEnable(i, FALSE);

    // Another file's first set, registered with the pawn's controller; that model then goes.
    TestAllocator otherAlloc;
    Frame* otherRoot = nullptr;
    gfx::AnimationController* other = nullptr;
    const std::string walk = Rig("AnimationSet Walk { Animation { {Bone} AnimationKey { 2; 2; 0;3;0,0,0;;, 4800;3;10,0,0;;; } } }");
    ASSERT_EQ(gfx::LoadMeshHierarchyFromX(temp.Write("walk.x", walk).c_str(), gfx::D3DXMESH_MANAGED, device,
                                          &otherAlloc, nullptr, &otherRoot, &other),
              gfx::D3D_OK);
    gfx::AnimationSet* borrowed = nullptr;
    // Set 0 of the other file is Walk, which slides Bone from x 0 to 10 over 4800 ticks.
    ASSERT_EQ(other->GetAnimationSet(0, &borrowed), gfx::D3D_OK);
    ASSERT_EQ(pawn->RegisterAnimationSet(borrowed), gfx::D3D_OK);
    ASSERT_EQ(pawn->SetTrackAnimationSet(1, borrowed), gfx::D3D_OK);
    // The local reference is dropped; the pawn's registration and track keep the set in use after
    // its own model and controller are destroyed below.
    borrowed->Release();
    gfx::FrameDestroy(otherRoot, &otherAlloc);
    other->Release();
    EXPECT_EQ(otherAlloc.frames, 0);

    pawn->SetTrackEnable(1, TRUE);
    // 0.5 s is 2400 ticks, halfway along Walk, so the pawn's Bone lands at x = 5.
    ASSERT_EQ(pawn->AdvanceTime(0.5, nullptr), gfx::D3D_OK);
    ExpectNear(gfx::FrameFind(root, "Bone")->TransformationMatrix, Translation(5, 0, 0), "the pawn's own frame");
    // Arm keeps its file matrix because Idle's track stayed off.
    ExpectNear(gfx::FrameFind(root, "Arm")->TransformationMatrix, Translation(0, 2, 0), "untouched by the idle track");
    // The borrowed set is still found by name through the pawn after its loader's controller is
    // gone.
    ASSERT_EQ(pawn->GetAnimationSetByName("Walk", &borrowed), gfx::D3D_OK);
    EXPECT_EQ(borrowed->GetNumAnimations(), 1u);
    borrowed->Release();
    pawn->Release();
}

TEST_F(HierarchyTest, AControllerOutlivingItsModelNeverTouchesItsFrames) {
    ASSERT_EQ(Load(Rig("AnimationSet S { Animation { {Bone} AnimationKey { 2; 1; 0;3;1,2,3;;; } } }")), gfx::D3D_OK);
    gfx::AnimationController* clone = nullptr;
    // The clone's capacities are 30 outputs, 10 sets, 20 tracks and 0 events.
    ASSERT_EQ(controller->CloneAnimationController(30, 10, 20, 0, &clone), gfx::D3D_OK);
    gfx::FrameDestroy(root, &alloc);
    root = nullptr;
    // The frames are freed: a write would be a use after free, which the sanitizer build reports.
    EXPECT_EQ(controller->AdvanceTime(0.5, nullptr), gfx::D3D_OK);
    EXPECT_EQ(clone->AdvanceTime(0.5, nullptr), gfx::D3D_OK);
    clone->Release();
}

TEST_F(HierarchyTest, ABoneWithoutAFrameIsLeftForTheCallerToReport) {
    // Bone drives vertices 0 and 1 at weight 1, and Ghost drives vertex 2. No frame named Ghost
    // exists in the rig.
    const std::string mesh = gfxtest::XSkinnedMesh(
        "Body", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2},
        {{"Bone", Translation(0, 0, 0), {0, 1}, {1, 1}}, {"Ghost", Translation(0, 0, 0), {2}, {1}}});
    // The load succeeds even though one bone names no frame.
    ASSERT_EQ(Load(Rig("Frame Body {\n" + mesh + "}\n")), gfx::D3D_OK);
    const Frame* body = gfx::FrameFind(root, "Body");
    ASSERT_NE(body, nullptr);
    gfx::SkinInfo* skin = body->pMeshContainer->pSkinInfo;
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetNumBones(), 2u);
    EXPECT_NE(gfx::FrameFind(root, skin->GetBoneName(0)), nullptr);
    EXPECT_STREQ(skin->GetBoneName(1), "Ghost");
    EXPECT_EQ(gfx::FrameFind(root, skin->GetBoneName(1)), nullptr);
    // An index one past the last bone gives null for both the name and the offset matrix.
    EXPECT_EQ(skin->GetBoneName(2), nullptr);
    EXPECT_EQ(skin->GetBoneOffsetMatrix(2), nullptr);
}

TEST_F(HierarchyTest, TheDemoWalkerHasItsBonesAndSets) {
    // The model path is found relative to this source file.
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../../../content/models/walker.x";
    ASSERT_EQ(gfx::LoadMeshHierarchyFromX(path.c_str(), gfx::D3DXMESH_MANAGED, device, &alloc, nullptr, &root,
                                          &controller),
              gfx::D3D_OK);
    ASSERT_NE(root->pMeshContainer, nullptr);
    gfx::SkinInfo* skin = root->pMeshContainer->pSkinInfo;
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetNumBones(), 9u);
    // Every one of the nine bones names a frame in the loaded hierarchy.
    for (DWORD b = 0; b < 9; ++b) EXPECT_NE(gfx::FrameFind(root, skin->GetBoneName(b)), nullptr) << b;
    DWORD most = 0;
    skin->GetMaxVertexInfluences(&most);
    EXPECT_EQ(most, 2u);  // blended joints
    EXPECT_STREQ(root->pMeshContainer->pMaterials[0].pTextureFilename, "walker.bmp");

    gfx::AnimationSet* walk = nullptr;
    ASSERT_EQ(controller->GetAnimationSetByName("walk", &walk), gfx::D3D_OK);
    EXPECT_DOUBLE_EQ(walk->GetPeriod(), 1.0);
    walk->Release();
    gfx::AnimationSet* idle = nullptr;
    ASSERT_EQ(controller->GetAnimationSetByName("idle", &idle), gfx::D3D_OK);
    EXPECT_DOUBLE_EQ(idle->GetPeriod(), 2.0);
    idle->Release();

    // The pawn's bounds come from the same file loaded as one plain mesh.
    gfx::Mesh* plain = nullptr;
    // The same file loaded as a single mesh must have as many faces as the hierarchy's root
    // container.
    ASSERT_EQ(gfx::LoadMeshFromX(path.c_str(), gfx::D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr, nullptr, &plain),
              gfx::D3D_OK);
    EXPECT_EQ(plain->GetNumFaces(), root->pMeshContainer->MeshData.pMesh->GetNumFaces());
    plain->Release();

    // A quarter of the stride swings the left thigh forward.
    controller->SetTrackEnable(1, FALSE);
    controller->AdvanceTime(0.25, nullptr);
    const Matrix& thigh = gfx::FrameFind(root, "ThighL")->TransformationMatrix;
    // A point 12 units down the thigh is turned by the thigh's matrix. TransformNormal ignores
    // translation, so z above 4 means the thigh swung forward.
    Vector3 foot(0, -12, 0), moved;
    gfx::Vec3TransformNormal(&moved, &foot, &thigh);
    EXPECT_GT(moved.z, 4.0f);
}

}  // namespace
