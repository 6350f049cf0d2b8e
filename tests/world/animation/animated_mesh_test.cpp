// Animated models on the real device: frames and their names, skinned and rigid meshes, bone and
// mesh volumes, hit tests, frame queries, and the skinned draw through both effects.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "engine/render/Effect.h"
#include "platform/gfx/hierarchy_test_support.h"
#include "tests/world/device_fixture.h"
#include "world/animation/AnimatedMesh.h"
#include "world/animation/MeshHierarchyAllocator.h"
#include "world/textures/Texture.h"

namespace {

using gfx::Matrix;
using gfx::Vector3;
using gfxtest::XBone;

// Writes the translation into a local matrix and returns a copy of it, so callers can build the
// matrix inline.
Matrix Translation(float x, float y, float z) {
    Matrix m;
    return *gfx::MatrixTranslation(&m, x, y, z);
}

Matrix Identity() {
    Matrix m;
    return *gfx::MatrixIdentity(&m);
}

// One key that holds the model still; a model without animation sets does not load.
const char kStill[] = "AnimationSet Still { Animation { {Root} AnimationKey { 2; 1; 0;3;0,0,0;;; } } }\n";

// A bar along x from 0 to 4, two vertices (y = -0.5, +0.5) at each whole x; Upper moves x 0 to 2,
// Lower (jointed at x = 2) moves x 2 to 4, and the joint's vertices follow both by half. The set
// "Bend" turns Lower a quarter about z.
std::string TwoBoneBar() {
    // Builds ten vertices, two per whole x from 0 to 4, and eight triangles; the material list the
    // mesh helper writes for these eight faces is the text the material test later searches for.
    std::vector<Vector3> positions;
    std::vector<uint32_t> triangles;
    for (uint32_t i = 0; i <= 4; ++i) {
        positions.push_back({static_cast<float>(i), -0.5f, 0});
        positions.push_back({static_cast<float>(i), 0.5f, 0});
        // Splits the quad of column i into two triangles; for i = 0 they are 0,1,2 and 1,3,2.
        if (i < 4) triangles.insert(triangles.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    }
    // Upper's offset is the identity, and Lower's (-2, 0, 0) undoes its frame's (2, 0, 0), so each
    // skin matrix is the identity in the bind pose. The joint vertices 4 and 5 (x = 2) get half a
    // weight from each bone, so their weights sum to 1.
    const std::vector<XBone> bones = {{"Upper", Translation(0, 0, 0), {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 0.5f, 0.5f}},
                                      {"Lower", Translation(-2, 0, 0), {4, 5, 6, 7, 8, 9}, {0.5f, 0.5f, 1, 1, 1, 1}}};
    // Nests Lower inside Upper inside Root, with Body a second child of Root that holds the mesh.
    // The "Bend" key is of type 0, a quaternion with w first, so its w and z of 0.7071068 make a
    // quarter turn about z.
    return gfxtest::XHeader() + "Frame Root {\n Frame Upper {\n" + gfxtest::XMatrix(Identity()) + "  Frame Lower {\n" +
           gfxtest::XMatrix(Translation(2, 0, 0)) + "  }\n }\n Frame Body {\n" +
           gfxtest::XSkinnedMesh("Bar", positions, triangles, bones) + " }\n}\n" +
           "AnimationSet Bend { Animation { {Lower} AnimationKey { 0; 1; 0;4;0.7071068,0,0,0.7071068;;; } } }\n";
}

// A strip of bones columns: column i (x = i) follows bone min(i, bones - 1), whose frame stands at
// x = i with the offset that undoes it. Extra bones name frames that are not there.
std::string Strip(int bones, const std::vector<std::string>& missingFrames = {}) {
    // Gives each bone b a frame at x = b and an offset of -b, so every skin matrix is the identity
    // in the bind pose. Bone positions therefore equal the world translation passed to Update.
    std::vector<Vector3> positions;
    std::vector<uint32_t> triangles;
    std::vector<XBone> skin(static_cast<size_t>(bones));
    std::string frames;
    for (int b = 0; b < bones; ++b) {
        skin[size_t(b)] = {"B" + std::to_string(b), Translation(-float(b), 0, 0), {}, {}};
        frames += " Frame B" + std::to_string(b) + " {\n" + gfxtest::XMatrix(Translation(float(b), 0, 0)) + " }\n";
    }
    for (uint32_t i = 0; i <= uint32_t(bones); ++i) {
        positions.push_back({static_cast<float>(i), 0, 0});
        positions.push_back({static_cast<float>(i), 1, 0});
        // Clamps the column to the last bone, so the last bone holds both column bones - 1 and
        // column bones; that is why its volume is one unit wider in the palette test.
        XBone& bone = skin[std::min<size_t>(i, size_t(bones) - 1)];
        for (uint32_t v : {2 * i, 2 * i + 1}) {
            bone.vertices.push_back(v);
            bone.weights.push_back(1.0f);
        }
        if (i < uint32_t(bones)) triangles.insert(triangles.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    }
    // Each extra bone weighs vertex 0 by half and names a frame that is not in the hierarchy,
    // which makes the loader log it.
    for (const std::string& name : missingFrames) skin.push_back({name, Identity(), {0}, {0.5f}});
    // Appends the still animation set, because a model without one fails to load.
    return gfxtest::XHeader() + "Frame Root {\n" + frames + " Frame Body {\n" +
           gfxtest::XSkinnedMesh("Strip", positions, triangles, skin) + " }\n}\n" + kStill;
}

// A strip of one unit column per named bone, column i moving with bones[i] alone; the offsets are
// identities, so each bone's skin matrix is its frame's combined matrix.
std::string StripOf(const std::string& name, const std::vector<std::string>& bones) {
    // Gives each bone four vertices of its own instead of shared columns, so no vertex is weighted
    // by two bones. Only the mesh text is returned; the caller supplies the frames and the header.
    std::vector<Vector3> positions;
    std::vector<uint32_t> triangles;
    std::vector<XBone> skin;
    for (size_t b = 0; b < bones.size(); ++b) {
        // Base index of this bone's four vertices: bone 2 starts at 8.
        const uint32_t v = static_cast<uint32_t>(4 * b);
        const float x = static_cast<float>(b);
        positions.insert(positions.end(), {{x, 0, 0}, {x, 1, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}});
        triangles.insert(triangles.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
        skin.push_back({bones[b], Identity(), {v, v + 1, v + 2, v + 3}, {1, 1, 1, 1}});
    }
    return gfxtest::XSkinnedMesh(name, positions, triangles, skin);
}

// A unit quad (z = 0) in the xy plane from (x, y) with one material.
std::string Quad(const std::string& name, float x, float y) {
    // Writes one four-index face with its corners at (x,y), (x,y+1), (x+1,y+1) and (x+1,y). All
    // four corners share the single normal (0,0,-1), and the face has one material.
    const auto f = [](float v) { return std::to_string(v); };
    return "Mesh " + name + " { 4; " + f(x) + ";" + f(y) + ";0;, " + f(x) + ";" + f(y + 1) + ";0;, " + f(x + 1) + ";" +
           f(y + 1) + ";0;, " + f(x + 1) + ";" + f(y) + ";0;; 1; 4;0,1,2,3;;\n" +
           " MeshNormals { 1; 0;0;-1;; 1; 4;0,0,0,0;; }\n"
           " MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }\n";
}

// A device fixture extended with the engine state that loading and drawing animated meshes uses.
class AnimatedMeshTest : public DeviceFixture {
protected:
    // Runs the engine's start-up steps in order: defaults, logs, name table, level managers,
    // effect array and effects. Any failed step stops the test, since loading and drawing need all
    // of them.
    void SetUp() override {
        DeviceFixture::SetUp();
        engine->SetDefaults();
        engine->LogMedia = false;
        engine->OpenLogs();
        engine->hashManager = new HashManager();
        engine->maxTextures = 8;
        ASSERT_TRUE(engine->CreateLevelManagers());
        ASSERT_TRUE(engine->CreateEffectArray());
        ASSERT_TRUE(engine->LoadEffects());
    }

    // Writes the text into the fixture's models folder and returns the path that Load is then
    // given.
    std::string Write(const std::string& name, const std::string& text) { return WriteFile("models", name, text); }

    // Uses EXPECT rather than ASSERT, so a failed load is reported and the mesh is still returned
    // to the test.
    std::unique_ptr<AnimatedMesh> Load(const std::string& text) {
        auto mesh = std::make_unique<AnimatedMesh>(*engine, *engine);
        EXPECT_TRUE(mesh->Load(Write("model.x", text).c_str()));
        return mesh;
    }

    // The error log, emptied.
    std::vector<std::string> LogLines() {
        // Next(true) starts the walk over the error log and each Next(false) moves to the next
        // line until it returns false. Clearing the log afterwards means the next call sees only
        // lines written since.
        std::vector<std::string> lines;
        Log* log = engine->GetErrorLog();
        for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
        log->Clear();
        return lines;
    }

    // Returns the first mesh container of the named frame, or null when FindFrame finds nothing.
    static MeshContainer* Container(AnimatedMesh& mesh, const char* frame) {
        MeshFrame* found = AnimatedMesh::FindFrame(mesh.GetRoot(), frame);
        return found ? static_cast<MeshContainer*>(found->pMeshContainer) : nullptr;
    }
};

// Compares each component to within 1e-4 and tags each failure with what was being checked.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(AnimatedMeshTest, NamelessFramesAndMeshesAreNumberedByTwoCountersOfTheProcess) {
    auto mesh = Load(gfxtest::XHeader() + "Frame Root {\n Frame {\n" + Quad("", 0, 0) + " }\n Frame {\n" +
                     Quad("", 2, 0) + " }\n}\n" + kStill);
    // Root's two unnamed children are reached as the first child and that child's sibling.
    MeshFrame* first = static_cast<MeshFrame*>(mesh->GetRoot()->pFrameFirstChild);
    ASSERT_NE(first, nullptr);
    MeshFrame* second = static_cast<MeshFrame*>(first->pFrameSibling);
    ASSERT_NE(second, nullptr);
    int frameNumber = -1, meshNumber = -1;
    // sscanf returns 1 only when the name has the prefix followed by a number, so any other naming
    // fails here.
    ASSERT_EQ(std::sscanf(first->Name, "unknown_frame_%d", &frameNumber), 1) << first->Name;
    ASSERT_EQ(std::sscanf(first->pMeshContainer->Name, "unknown_mesh_%d", &meshNumber), 1);
    // The second unnamed frame and mesh take the next numbers after the first's.
    EXPECT_EQ(std::string(second->Name), "unknown_frame_" + std::to_string(frameNumber + 1));
    EXPECT_EQ(std::string(second->pMeshContainer->Name), "unknown_mesh_" + std::to_string(meshNumber + 1));

    // The counters are never reset: the next model goes on from them.
    auto next = Load(gfxtest::XHeader() + "Frame Root {\n Frame {\n" + Quad("", 0, 0) + " }\n}\n" + kStill);
    // The third unnamed frame across both loads takes frameNumber + 2.
    EXPECT_EQ(std::string(next->GetRoot()->pFrameFirstChild->Name), "unknown_frame_" + std::to_string(frameNumber + 2));
}

// With 30 bones the palette holds all 30; with 80 bones it holds 64, yet the bone and volume
// counts stay at 80.
TEST_F(AnimatedMeshTest, PalettesVolumesAndBonePositionsFollowTheBoneCount) {
    const struct {
        int bones;
        DWORD paletteSize;
    } cases[] = {{30, 30}, {80, 64}};
    for (const auto& c : cases) {
        auto mesh = Load(Strip(c.bones));
        MeshContainer* body = Container(*mesh, "Body");
        ASSERT_NE(body, nullptr);
        // The skinned mesh must have been converted before its palette size can be read.
        ASSERT_TRUE(body->IsConverted());
        EXPECT_EQ(body->paletteSize, c.paletteSize);
        EXPECT_EQ(mesh->GetMaxBones(), c.bones);
        EXPECT_EQ(mesh->GetVolumeCount(), c.bones);
        // Never drawn: the update alone gives every bone its position and volume.
        mesh->Update(Translation(10, 0, 0));
        for (int b : {0, c.bones - 1}) {
            ExpectNear(mesh->GetBonePosition(b), Vector3(10, 0, 0), "bone position");
            const BoundingVolume* volume = mesh->GetVolume(b);
            ASSERT_NE(volume, nullptr) << b;
            // Column b runs from x = b to b + 1, but only the last bone also holds the end column;
            // so bone 0's box is flat at x 10, and bone 29's runs from 39 to 40.
            const float last = b == c.bones - 1 ? 1.0f : 0.0f;  // the last bone also holds the end column
            ExpectNear(volume->worldMin, Vector3(10.0f + float(b), 0, 0), "volume minimum");
            ExpectNear(volume->worldMax, Vector3(10.0f + float(b) + last, 1, 0), "volume maximum");
        }
        // Indices of the bone count or more, and negative ones, give the zero vector.
        ExpectNear(mesh->GetBonePosition(c.bones), Vector3(0, 0, 0), "past the last bone");
        ExpectNear(mesh->GetBonePosition(-1), Vector3(0, 0, 0), "negative bone");
    }
}

TEST_F(AnimatedMeshTest, ABoneWithoutAFrameIsLoggedFollowsItsMeshAndHasNoVolume) {
    // Empties the log of lines from the set-up, so the last two lines below come from this load.
    LogLines();
    // Bones B0 and B1 have frames, and Ghost becomes bone 2 without one.
    auto mesh = Load(Strip(2, {"Ghost"}));
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    // The loader logs a heading line followed by the missing frame's name.
    EXPECT_EQ(lines[lines.size() - 2], "Bone Without Frame:");
    EXPECT_EQ(lines.back(), "Ghost");
    MeshContainer* body = Container(*mesh, "Body");
    ASSERT_NE(body, nullptr);
    MeshFrame* bodyFrame = AnimatedMesh::FindFrame(mesh->GetRoot(), "Body");
    // A bone without a frame is bound to the combined matrix of the frame holding its mesh.
    EXPECT_EQ(body->boneFrames[2], &bodyFrame->combined);

    mesh->Update(Translation(0, 5, 0));
    // A frameless bone gets no volume, while the framed bones beside it keep theirs.
    EXPECT_EQ(mesh->GetVolume(2), nullptr);
    EXPECT_NE(mesh->GetVolume(1), nullptr);
    // Body's combined matrix is the world translation and Ghost's offset is the identity, so its
    // position is (0, 5, 0).
    ExpectNear(mesh->GetBonePosition(2), Vector3(0, 5, 0), "the ghost stands at its mesh's frame");
}

// Frames B0 to B3 stand at x = 0 to 3. The first skinned mesh (bones B3, B2) gives the palette its
// first two entries, as it gives the volumes; the second has two bones more (B0 to B3), and those
// follow their own frames.
TEST_F(AnimatedMeshTest, BonesThatOnlyALaterSkinnedMeshHasFollowTheirFrames) {
    // Frames B0 to B3 sit at x = 0 to 3 under Root. With identity offsets, bone positions are the
    // frame positions plus the world translation.
    std::string frames;
    for (int b = 0; b < 4; ++b)
        frames += " Frame B" + std::to_string(b) + " {\n" + gfxtest::XMatrix(Translation(float(b), 0, 0)) + " }\n";
    auto mesh = Load(gfxtest::XHeader() + "Frame Root {\n" + frames + " Frame First {\n" +
                     StripOf("FirstStrip", {"B3", "B2"}) + " }\n Frame Second {\n" +
                     StripOf("SecondStrip", {"B0", "B1", "B2", "B3"}) + " }\n}\n" + kStill);
    // The bone count is the larger mesh's four, not the sum of six.
    ASSERT_EQ(mesh->GetMaxBones(), 4);
    mesh->Update(Translation(10, 0, 0));
    // Slots 0 and 1 come from the first mesh (B3 at 13, B2 at 12). Slots 2 and 3 belong only to
    // the second mesh and follow its B2 and B3 (12 and 13).
    const float x[] = {13, 12, 12, 13};
    for (int b = 0; b < 4; ++b) ExpectNear(mesh->GetBonePosition(b), Vector3(x[b], 0, 0), ("bone " + std::to_string(b)).c_str());
}

// Root stands at (1,2,3) with a child Twin at (0,10,0). A second top-level Twin at (0,20,0) is
// Root's sibling.
TEST_F(AnimatedMeshTest, FramesAreFoundSiblingsFirstAndUnknownNamesGiveTheRoot) {
    auto mesh = Load(gfxtest::XHeader() + "Frame Root {\n" + gfxtest::XMatrix(Translation(1, 2, 3)) +
                     " Frame Twin {\n" + gfxtest::XMatrix(Translation(0, 10, 0)) + Quad("Q", 0, 0) + " }\n}\n" +
                     "Frame Twin {\n" + gfxtest::XMatrix(Translation(0, 20, 0)) + "}\n" + kStill);
    mesh->Update(Translation(100, 0, 0));
    // The child Twin would give (101, 12, 3); the search takes the sibling first.
    ExpectNear(mesh->GetFramePosition("Twin"), Vector3(100, 20, 0), "the root's sibling, not its child");
    // An unknown name, like a null one below, gives the root frame's position.
    ExpectNear(mesh->GetFramePosition("Nobody"), Vector3(101, 2, 3), "the root's position");
    ExpectNear(mesh->GetFramePosition(nullptr), Vector3(101, 2, 3), "no name");

    // The named frame turns on its loaded local matrix, once, however often it is set.
    Matrix turn;
    // A quarter turn about y.
    gfx::MatrixRotationY(&turn, 1.5707964f);
    // Setting the same turn twice applies it once: the turn follows the loaded translation, so
    // (1,2,3) becomes (3,2,-1) and not the (-1,2,-3) of two turns.
    mesh->SetFrameMatrix(turn, "Root");
    mesh->SetFrameMatrix(turn, "Root");
    mesh->Update(Identity());
    ExpectNear(mesh->GetFramePosition("Root"), Vector3(3, 2, -1), "loaded translation turned a quarter");
    // An unknown frame name changes nothing.
    mesh->SetFrameMatrix(turn, "Nobody");  // nothing to change
}

// Enabling track 0 and advancing 0.1 seconds applies the Bend key, then the bar is placed at x +
// 10.
TEST_F(AnimatedMeshTest, BoneVolumesFollowTheAnimatedBones) {
    auto mesh = Load(TwoBoneBar());
    ASSERT_EQ(mesh->GetVolumeCount(), 2);
    mesh->GetController()->SetTrackEnable(0, TRUE);
    mesh->GetController()->AdvanceTime(0.1, nullptr);
    mesh->Update(Translation(10, 0, 0));

    // Lower's bind-pose box (2..4, -0.5..0.5) turns about the joint: (x, y) -> (2 - y, x - 2).
    const BoundingVolume* lower = mesh->GetVolume(1);
    ASSERT_NE(lower, nullptr);
    // The box corners are turned one by one: the minimum (2,-0.5) goes to (2.5, 0) and the maximum
    // (4, 0.5) to (1.5, 2). After +10 in x, the stored minimum's x (12.5) is larger than the
    // maximum's (11.5).
    ExpectNear(lower->worldMin, Vector3(12.5f, 0, 0), "minimum corner");
    ExpectNear(lower->worldMax, Vector3(11.5f, 2, 0), "maximum corner");
    // The origin goes through the turn about the joint to (2, -2), then +10 in x gives (12, -2).
    ExpectNear(mesh->GetBonePosition(1), Vector3(12, -2, 0), "Lower's skin matrix carries the origin");
    const BoundingVolume* upper = mesh->GetVolume(0);
    ASSERT_NE(upper, nullptr);
    // Upper is not turned, and its vertices reach the joint at x = 2, so its maximum is (12, 0.5).
    ExpectNear(upper->worldMax, Vector3(12, 0.5f, 0), "Upper holds the joint");
}

// Two cubes of 10, one bone each: A from x = 0, B from x = 14.
TEST_F(AnimatedMeshTest, HitsTakeTheLowestVolumeTheSphereMeets) {
    // Corner bits select the far side of each axis: 1 for x, 2 for y and 4 for z. Cube A spans x
    // 0..10 and cube B x 14..24, and both bones have identity offsets and empty frames.
    std::vector<Vector3> positions;
    std::vector<uint32_t> triangles;
    std::vector<XBone> bones = {{"A", Identity(), {}, {}}, {"B", Identity(), {}, {}}};
    static constexpr uint32_t kCube[36] = {0, 1, 2, 2, 1, 3, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                                           2, 3, 6, 6, 3, 7, 0, 2, 4, 4, 2, 6, 1, 5, 3, 3, 5, 7};
    for (uint32_t box = 0; box < 2; ++box) {
        for (uint32_t corner = 0; corner < 8; ++corner) {
            positions.push_back({14.0f * float(box) + (corner & 1 ? 10.0f : 0.0f), corner & 2 ? 10.0f : 0.0f,
                                 corner & 4 ? 10.0f : 0.0f});
            bones[box].vertices.push_back(box * 8 + corner);
            bones[box].weights.push_back(1.0f);
        }
        for (uint32_t i : kCube) triangles.push_back(box * 8 + i);
    }
    auto mesh = Load(gfxtest::XHeader() + "Frame Root {\n Frame A { }\n Frame B { }\n Frame Body {\n" +
                     gfxtest::XSkinnedMesh("Cubes", positions, triangles, bones) + " }\n}\n" + kStill);
    // Lifts both cubes by 100 in y, so the test points use y 105 for the cubes' middle height.
    mesh->Update(Translation(0, 100, 0));
    const struct {
        Vector3 point;
        bool hit;
        int volume;
    } cases[] = {
        {{5, 105, 5}, true, 0},       // inside A
        {{20, 105, 5}, true, 1},      // inside B
        {{12.5f, 105, 5}, true, 0},   // within reach of both, nearer B: the lower number wins
        {{16, 105, 5}, true, 1},      // 6 from A
        {{5, 113, 5}, true, 0},       // 3 above A
        {{5, 115, 5}, false, -7},     // 5 above A, beyond reach of both: the record is left
    };
    for (const auto& c : cases) {
        // Seeds the out value with -7, so a miss can be seen to leave it unchanged.
        int volume = -7;
        EXPECT_EQ(mesh->HitTest(c.point, &volume), c.hit) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(volume, c.volume) << c.point.x << ", " << c.point.y;
    }
}

// Frame A, at y 5, holds two quads and frame B holds one; none is skinned, so each mesh gets a
// volume moved by its frame.
TEST_F(AnimatedMeshTest, RigidModelsKeepOneVolumePerMeshCarriedByItsFrame) {
    auto mesh = Load(gfxtest::XHeader() + "Frame Root {\n Frame A {\n" + gfxtest::XMatrix(Translation(0, 5, 0)) +
                     Quad("QA", 0, 0) + Quad("QB", 3, 0) + " }\n Frame B {\n" + Quad("QC", -2, -2) + " }\n}\n" + kStill);
    EXPECT_EQ(mesh->GetMeshCount(), 3);  // every container of a frame counts
    EXPECT_EQ(mesh->GetMaxBones(), 0);
    ASSERT_EQ(mesh->GetVolumeCount(), 3);
    mesh->Update(Translation(0, 0, 7));
    // QA spans (0,0) to (1,1) and is moved by A's (0,5) and the world's z 7.
    ExpectNear(mesh->GetVolume(0)->worldMin, Vector3(0, 5, 7), "first mesh of A");
    // QB starts at x 3, so its far corner is (4,1), which A's frame and the world move to (4,6,7).
    ExpectNear(mesh->GetVolume(1)->worldMax, Vector3(4, 6, 7), "second mesh of A");
    ExpectNear(mesh->GetVolume(2)->worldMin, Vector3(-2, -2, 7), "mesh of B");
}

// Puts ten thousand empty sibling frames under Root before a single quad, then loads, updates,
// finds the last sibling and draws both passes.
TEST_F(AnimatedMeshTest, TenThousandSiblingsLoadUpdateDrawAndFree) {
    std::string frames;
    for (int i = 0; i < 10000; ++i) frames += "Frame F" + std::to_string(i) + " { }\n";
    auto mesh = Load(gfxtest::XHeader() + "Frame Root {\n" + frames + Quad("Q", 0, 0) + "}\n" + kStill);
    mesh->Update(Translation(0, 1, 0));
    ExpectNear(mesh->GetFramePosition("F9999"), Vector3(0, 1, 0), "the last sibling");
    mesh->Render(0);
    mesh->Render(1);
}

TEST_F(AnimatedMeshTest, CombinationsBindTheMaterialTheirFacesCarry) {
    // Two textures of different sizes, one for each material written below.
    WriteBmp("textures", "first.bmp", 4, 4);
    WriteBmp("textures", "second.bmp", 8, 8);
    // Every face takes material 1: combination 0 must bind material 1's texture.
    std::string text = TwoBoneBar();
    // This literal must match exactly what the mesh helper writes for the bar's eight faces;
    // otherwise find fails and the ASSERT below stops the test.
    const std::string materials = "MeshMaterialList {\n1;\n8;\n0,0,0,0,0,0,0,0;;\n";
    const size_t at = text.find(materials);
    ASSERT_NE(at, std::string::npos);
    // Replaces that list, through the first closing brace after it, with two textured materials
    // and every face using material 1.
    text.replace(at, text.find("}\n", at) + 2 - at,
                 "MeshMaterialList { 2; 8; 1,1,1,1,1,1,1,1;;\n"
                 " Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" + unique + "/first.bmp\"; } }\n"
                 " Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" + unique + "/second.bmp\"; } }\n");
    auto mesh = Load(text);
    MeshContainer* body = Container(*mesh, "Body");
    ASSERT_NE(body, nullptr);
    // All faces carry material 1, and there is one bone combination, whose attribute id must be 1.
    ASSERT_EQ(body->comboCount, 1u);
    EXPECT_EQ(static_cast<const gfx::BoneCombination*>(body->comboTable->GetBufferPointer())[0].AttribId, 1u);

    Effect* pawn = engine->GetEffect(engine->pawnEffect);
    // Sets a style map before drawing, so the check further down shows that the skinned draw
    // clears it.
    pawn->SetStyleMap(engine->GetTextureEntry(0)->textures->texture);  // left by an earlier draw
    mesh->Update(Identity());
    pawn->BeginSkinnedPass();
    pawn->GetEffect()->Pass(0);
    mesh->Render(0);
    pawn->GetEffect()->End();
    // The texture slot that material 1 was loaded into; ColorMap must hold that slot's texture
    // after the draw.
    const int second = body->materialHolder->textureIndices[1];
    gfx::BaseTexture* bound = nullptr;
    pawn->GetEffect()->GetTexture("ColorMap", &bound);
    EXPECT_EQ(bound, engine->GetTextureEntry(second)->textures->texture);
    gfx::SafeRelease(bound);
    pawn->GetEffect()->GetTexture("StyleMap", &bound);
    EXPECT_EQ(bound, nullptr);  // no lightmap: no cloth mask of another pawn
    gfx::SafeRelease(bound);
}

// A file without animation sets, an empty file and a null path all fail to load. The mesh then
// reports the zero position, and Update and Render still run on it.
TEST_F(AnimatedMeshTest, AFileWithoutAnimationSetsDoesNotLoad) {
    AnimatedMesh mesh(*engine, *engine);
    EXPECT_FALSE(mesh.Load(Write("still.x", gfxtest::XHeader() + "Frame Root {\n" + Quad("Q", 0, 0) + "}\n").c_str()));
    EXPECT_FALSE(mesh.Load(Write("missing.x", "").c_str()));
    EXPECT_FALSE(mesh.Load(nullptr));
    ExpectNear(mesh.GetFramePosition("Root"), Vector3(0, 0, 0), "nothing loaded");
    mesh.Update(Identity());
    mesh.Render(0);
}

// The bar drawn skinned on the card covers the pixels that the same bar skinned on the CPU covers
// when drawn as a rigid mesh, through the pawn effect and through the shadow-map effect.
class SkinnedDrawTest : public AnimatedMeshTest {
protected:
    // The clear colour; any pixel whose colour differs from it counts as drawn.
    static constexpr uint32_t kClear = 0xFF203040;

    // The camera stands 7 units in front of the bar's middle (x 2, y 1). The shadow pass uses the
    // same view, so both effects draw the bar from one viewpoint.
    void SetUp() override {
        AnimatedMeshTest::SetUp();
        device = GraphicsDevice::Instance()->GetDevice();
        EffectInputs& in = engine->effectInputs;
        const Vector3 eye(2, 1, -7), at(2, 1, 0), up(0, 1, 0);
        gfx::MatrixLookAtLH(&in.view, &eye, &at, &up);
        gfx::MatrixPerspectiveFovLH(&in.projection, 1.0f, 64.0f / 48.0f, 0.1f, 100.0f);
        in.lightView = in.view;  // the shadow pass looks from the camera too
        in.shadowPass = 1;
    }

    // Draws with the effect's first pass and gives which pixels were drawn.
    template <typename Draw>
    std::vector<bool> Coverage(Effect* effect, bool skinnedPass, Draw draw) {
        // Clears colour and depth before each draw, so coverage reflects only this draw.
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
        if (skinnedPass) {
            effect->BeginSkinnedPass();
        } else {
            UINT passes = 0;
            effect->GetEffect()->SetTechnique(effect->GetTechnique());
            effect->GetEffect()->Begin(&passes, 0);
        }
        effect->GetEffect()->Pass(0);
        draw();
        effect->GetEffect()->End();
        std::vector<bool> covered;
        // Forces alpha to full before comparing, so only the colour decides coverage; a drawn
        // pixel that exactly matches the clear colour would count as uncovered.
        for (uint32_t texel : display->ReadRenderTarget()) covered.push_back((texel | 0xFF000000) != kClear);
        return covered;
    }

    // The bar's vertices skinned on the CPU, as a rigid mesh of position, normal and texture set.
    gfx::Mesh* CpuSkinned(MeshContainer& body) {
        // Creates a rigid mesh with the same face and vertex counts and a 32-byte vertex:
        // position, normal and one texture coordinate pair.
        gfx::Mesh* skinned = body.MeshData.pMesh;
        gfx::Mesh* rigid = nullptr;
        EXPECT_EQ(gfx::CreateMeshFVF(skinned->GetNumFaces(), skinned->GetNumVertices(), gfx::D3DXMESH_MANAGED,
                                     gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL | gfx::D3DFVF_TEX1, device, &rigid),
                  gfx::D3D_OK);
        const auto* combos = static_cast<const gfx::BoneCombination*>(body.comboTable->GetBufferPointer());
        void* from = nullptr;
        void* to = nullptr;
        skinned->LockVertexBuffer(gfx::D3DLOCK_READONLY, &from);
        rigid->LockVertexBuffer(0, &to);
        for (DWORD c = 0; c < body.comboCount; ++c)
            for (DWORD v = combos[c].VertexStart; v < combos[c].VertexStart + combos[c].VertexCount; ++v) {
                // Reads the skinned vertex as 48 bytes: the position at 0, three blend weights at
                // 12, and four bone-index bytes at 24.
                const auto* in = static_cast<const unsigned char*>(from) + v * 48;
                // Each output vertex gets the normal (0,0,-1) and texture coordinates 0; only its
                // position is computed.
                float out[8] = {0, 0, 0, 0, 0, -1, 0, 0};
                Vector3 position;
                float w[4];
                std::memcpy(&position, in, 12);
                std::memcpy(w, in + 12, 12);
                // The fourth weight is whatever the three stored weights leave of 1.
                w[3] = 1 - w[0] - w[1] - w[2];
                Vector3 sum(0, 0, 0), moved;
                for (int k = 0; k < 4; ++k)
                    sum += *gfx::Vec3TransformCoord(&moved, &position, &body.boneMatrices[combos[c].BoneId[in[24 + k]]]) * w[k];
                std::memcpy(out, &sum, 12);
                std::memcpy(static_cast<unsigned char*>(to) + v * 32, out, 32);
            }
        rigid->UnlockVertexBuffer();
        skinned->UnlockVertexBuffer();
        void* indicesFrom = nullptr;
        void* indicesTo = nullptr;
        skinned->LockIndexBuffer(gfx::D3DLOCK_READONLY, &indicesFrom);
        rigid->LockIndexBuffer(0, &indicesTo);
        // Copies three 16-bit indices per face unchanged, so the rigid mesh keeps the skinned
        // mesh's triangles.
        std::memcpy(indicesTo, indicesFrom, size_t{skinned->GetNumFaces()} * 3 * 2);
        rigid->UnlockIndexBuffer();
        skinned->UnlockIndexBuffer();
        DWORD* attributes = nullptr;
        rigid->LockAttributeBuffer(0, &attributes);
        // Gives every face attribute 0, so DrawSubset(0) draws the whole bar.
        std::fill(attributes, attributes + rigid->GetNumFaces(), 0u);
        rigid->UnlockAttributeBuffer();
        return rigid;
    }

    gfx::Device* device = nullptr;
};

TEST_F(SkinnedDrawTest, ATwoBoneBarDrawnThroughBothEffectsMatchesCpuSkinning) {
    auto mesh = Load(TwoBoneBar());
    // Applies the Bend key at identity world, so the card draw and the CPU reference use the same
    // bone matrices.
    mesh->GetController()->SetTrackEnable(0, TRUE);
    mesh->GetController()->AdvanceTime(0.1, nullptr);
    mesh->Update(Identity());
    MeshContainer* body = Container(*mesh, "Body");
    ASSERT_NE(body, nullptr);
    gfx::Mesh* reference = CpuSkinned(*body);
    ASSERT_NE(reference, nullptr);

    const struct {
        const char* what;
        int effect;
        int pass;
    } cases[] = {{"pawn effect", engine->pawnEffect, 0}, {"shadow-map effect", engine->shadowMapEffect, 1}};
    for (const auto& c : cases) {
        Effect* effect = engine->GetEffect(c.effect);
        const bool colour = c.pass == 0;
        const std::vector<bool> gpu = Coverage(effect, colour, [&] { mesh->Render(c.pass); });
        const std::vector<bool> cpu = Coverage(effect, colour, [&] {
            // The reference is already skinned, so it is drawn with an identity world and no bone
            // matrices.
            if (colour) effect->SetPawnMatrices(Identity(), nullptr, 0);
            else effect->SetShadowMatrices(Identity(), nullptr, 0);
            reference->DrawSubset(0);
        });
        int drawn = 0, differing = 0;
        for (size_t i = 0; i < gpu.size(); ++i) {
            drawn += cpu[i];
            differing += gpu[i] != cpu[i];
        }
        // More than 60 drawn pixels shows the bar is on screen; at most three pixels may differ
        // between the card and CPU results.
        EXPECT_GT(drawn, 60) << c.what;
        EXPECT_LE(differing, 3) << c.what << ": of " << drawn << " pixels";
    }

    // The bend shows: the lower half stands up, and where it lay flat nothing is drawn.
    const std::vector<bool> bent = Coverage(engine->GetEffect(engine->pawnEffect), true, [&] { mesh->Render(0); });
    // Stops the Bend track and resets Lower's local matrix (Root, then Upper, then Lower) to the
    // loaded (2,0,0) translation, so the bar lies flat again.
    mesh->GetController()->SetTrackEnable(0, FALSE);
    mesh->GetRoot()->pFrameFirstChild->pFrameFirstChild->TransformationMatrix = Translation(2, 0, 0);
    mesh->Update(Identity());
    const std::vector<bool> flat = Coverage(engine->GetEffect(engine->pawnEffect), true, [&] { mesh->Render(0); });
    // The bent and flat coverages must differ.
    EXPECT_NE(bent, flat);
    reference->Release();
}

}  // namespace
