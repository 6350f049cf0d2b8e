// Terrain on the real device: loading and its failures, the height and patch queries on their
// edges, the box, culling against an independent test in clip space, and what a draw costs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "support/log_lines.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "world/terrain/Terrain.h"

namespace {

// Grid spacing in world units, set on the engine before each load; with 897 samples a side (0 to
// 896) the ground spans 896 × 8 = 7168 units on x and on z.
constexpr float kSpacing = 8.0f;
// Used both as a coordinate and as a spacing: every query on it must give the value for outside,
// and a NaN spacing must fail the load.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Builds a square one-byte-per-texel image, row by row, from the given function of (row, column),
// to be written as an L8 bitmap height map.
gfx::ImageLevel Grey(int side, uint8_t (*height)(int row, int column)) {
    gfx::ImageLevel level;
    level.width = level.height = static_cast<UINT>(side);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) level.pixels.push_back(height(r, c));
    return level;
}

// With the fixture's scale of 0.5 each Flat20 sample becomes height 10, and each Full sample
// 127.5.
uint8_t Flat20(int, int) { return 20; }
// The final % 200 keeps every byte in 0..199, so the ground varies from cell to cell without
// reaching 255.
uint8_t Bumpy(int r, int c) { return static_cast<uint8_t>((r * 7 + c * 13 + (r * c) % 11) % 200); }
// The highest byte, used to show that the bounds reach twice the top sample.
uint8_t Full(int, int) { return 255; }

bool ErrorLogHas(Engine& engine, const std::string& line) { return loglines::Has(engine.GetErrorLog(), line); }

// Each test gets a fresh 64 × 48 scene with the engine's spacing and scale reset; a ProgramFiles
// folder exists only once a test writes its first map.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace(64, 48);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
        engine().terrainSpacing = kSpacing;
        engine().terrainScale = 0.5f;
    }
    // The written maps are removed before the scene goes.
    void TearDown() override {
        files.reset();
        scene.reset();
    }

    Engine& engine() { return scene->GetEngine(); }
    // Returns the name that Load passes to Terrain::Load, as ProgramFiles wrote it under
    // textures/.
    std::string Map(const char* name, const gfx::ImageLevel& level) {
        if (!files) files.emplace();
        return files->Write("textures/", name, gfx::EncodeBmp(level, gfx::ImageFormat::L8));
    }
    // Loads the map with the demo world's four texture layers, so only the map differs between
    // tests.
    bool Load(Terrain& terrain, const std::string& map) {
        const char* const* layers = DemoWorld::kLayers;
        return terrain.Load(map.c_str(), layers[0], layers[1], layers[2], layers[3]);
    }
    // The engine's first terrain; AnUnloadedTerrainDrawsNothing uses it without any load.
    Terrain& First() { return *engine().terrains[0]; }

    std::optional<WorldScene> scene;
    std::optional<ProgramFiles> files;
};

TEST_F(TerrainTest, HeightQueryOnAnEvenGroundAndAtItsEdges) {
    ASSERT_TRUE(Load(First(), Map("flat.bmp", Grey(960, Flat20))));
    struct Case {
        float x, z, height;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 10.0f},       {7167.9f, 7167.9f, 10.0f}, {3000.5f, 17.25f, 10.0f},
        {7168.0f, 100.0f, 10.0f},  // the last column: the sample beyond counts 0 but weighs nothing
        {-4.0f, 81.0f, 5.0f},      // half a cell outside, lower half of the cell: half the edge
        {-8.5f, 40.0f, 0.0f},      {100.0f, -9.0f, 0.0f},     {kNaN, 10.0f, 0.0f},
        {10.0f, kNaN, 0.0f},       {1e30f, 5.0f, 0.0f},       {-1e30f, -1e30f, 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f, 0.0f},
    };
    // Points more than a cell outside, NaN and infinities all give 0.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(First().GetHeight(c.x, c.z), c.height) << c.x << ", " << c.z;
}

// The cell splits along the diagonal from (r, c + 1) to (r + 1, c), as the index buffer does.
TEST_F(TerrainTest, HeightQueryTakesTheTriangleUnderThePoint) {
    ASSERT_TRUE(Load(First(), Map("bumpy.bmp", Grey(960, Bumpy))));
    // A cell well inside, so r + 1 and c + 1 are still on the grid.
    const int r = 37, c = 512;
    const float h00 = First().GetHeightAt(r, c), h01 = First().GetHeightAt(r, c + 1);
    const float h10 = First().GetHeightAt(r + 1, c), h11 = First().GetHeightAt(r + 1, c + 1);
    // A stored sample is its map byte times terrainScale.
    ASSERT_FLOAT_EQ(h00, Bumpy(r, c) * 0.5f);
    // Turns fractions of the cell (tx along x, the column, tz along z, the row) into world
    // coordinates; at(0, 0) is (512 × 8, 37 × 8) = (4096, 296).
    const auto at = [&](float tx, float tz) {
        return First().GetHeight((static_cast<float>(c) + tx) * kSpacing, (static_cast<float>(r) + tz) * kSpacing);
    };
    // tx + tz = 0.9 < 1 lies on the h00 side of the diagonal, so the plane through h00, h01 and
    // h10 is interpolated from h00.
    EXPECT_NEAR(at(0.3f, 0.6f), h00 + 0.3f * (h01 - h00) + 0.6f * (h10 - h00), 1e-3f);
    // Here the weights are taken from h11: 1 − tx = 0.7 toward h10 and 1 − tz = 0.3 toward h01.
    EXPECT_NEAR(at(0.3f, 0.7f), h11 + 0.7f * (h10 - h11) + 0.3f * (h01 - h11), 1e-3f);
    // On the diagonal only h01 and h10 count: (0.25, 0.75) is 0.75 of the way from h01 at (1, 0)
    // to h10 at (0, 1).
    EXPECT_NEAR(at(0.25f, 0.75f), h01 + 0.75f * (h10 - h01), 1e-3f);  // on the diagonal
    EXPECT_FLOAT_EQ(First().GetHeight(c * kSpacing, r * kSpacing), h00);

    // Outside the grid a sample is 0, and its normal (0, 0, 0).
    EXPECT_EQ(First().GetHeightAt(897, 3), 0.0f);
    // Negative indices are outside as well.
    EXPECT_EQ(First().GetHeightAt(-1, 3), 0.0f);
    // Column 896 is the last sample with a normal; 897 is past the grid.
    EXPECT_EQ(First().GetNormalAt(3, 897), gfx::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_NE(First().GetNormalAt(3, 896), gfx::Vector3(0.0f, 0.0f, 0.0f));

    // A stored sample is what the query and the drawn patches see.
    First().SetHeightAt(r, c, 99.0f);
    EXPECT_FLOAT_EQ(First().GetHeightAt(r, c), 99.0f);
    EXPECT_FLOAT_EQ(First().GetHeight(c * kSpacing, r * kSpacing), 99.0f);
    // Writes outside the grid are dropped: row −1 and column 900 leave their reads at 0.
    First().SetHeightAt(-1, c, 5.0f);
    First().SetHeightAt(r, 900, 5.0f);
    EXPECT_EQ(First().GetHeightAt(r, 900), 0.0f);

    // The cell's plane faces up and holds its three samples.
    const gfx::Plane plane = First().GetPlane((c + 0.2f) * kSpacing, (r + 0.2f) * kSpacing);
    // b is the y coefficient; positive means the plane's normal points up.
    EXPECT_GT(plane.b, 0.0f);
    const gfx::Vector3 corner(c * kSpacing, 99.0f, r * kSpacing);
    EXPECT_NEAR(gfx::PlaneDotCoord(&plane, &corner), 0.0f, 1e-3f);
    // (100, 100) is inside the ground; (−100, 100) is more than a cell outside and gets the zero
    // normal.
    EXPECT_NE(First().GetNormal(100.0f, 100.0f), gfx::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(First().GetNormal(-100.0f, 100.0f), gfx::Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(TerrainTest, PatchIndexIsXMajorAndMinusOneOutside) {
    ASSERT_TRUE(Load(First(), Map("flat.bmp", Grey(960, Flat20))));
    // A node covers 28 cells, 224 units, and 32 nodes span the 896 cells of a side.
    const float node = 28.0f * kSpacing;
    struct Case {
        float x, z;
        int index;
    };
    // The index is x node × 32 + z node: (673, 1) gives 3 × 32 = 96, (1, 673) gives 3, and 7167.5
    // on both axes gives 31 × 32 + 31 = 1023; 7168 or a negative is outside.
    const Case cases[] = {
        {-1.0f, 10.0f, -1},      {node * 32.0f, 10.0f, -1}, {node + 1.0f, node + 1.0f, 33},
        {node * 3 + 1, 1.0f, 96}, {1.0f, node * 3 + 1, 3},   {10.0f, -0.01f, -1},
        {kNaN, 10.0f, -1},       {10.0f, 1e30f, -1},        {node * 32.0f - 0.5f, node * 32.0f - 0.5f, 1023},
    };
    for (const Case& c : cases) EXPECT_EQ(First().GetPatchIndex(c.x, c.z), c.index) << c.x << ", " << c.z;
}

TEST_F(TerrainTest, TheBoxReachesTwiceTheHighestSample) {
    // Scale 2 makes each full sample 255 × 2 = 510.
    engine().terrainScale = 2.0f;
    ASSERT_TRUE(Load(First(), Map("full.bmp", Grey(960, Full))));
    EXPECT_FLOAT_EQ(First().GetHeightAt(10, 10), 510.0f);
    // The bound height is twice the highest stored sample, 1020, and is the top of the whole box
    // and of each node's box.
    EXPECT_FLOAT_EQ(First().GetBoundHeight(), 1020.0f);
    EXPECT_EQ(First().GetBoxMin(), gfx::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(First().GetBoxMax(), gfx::Vector3(896.0f * kSpacing, 1020.0f, 896.0f * kSpacing));
    // The last corner is the box's maximum, and corner 1 differs from the minimum only on z.
    EXPECT_EQ(First().GetCorners()[7], First().GetBoxMax());
    EXPECT_EQ(First().GetCorners()[1], gfx::Vector3(0.0f, 0.0f, 896.0f * kSpacing));
    // Node 33 is x node 1 and z node 1, so it reaches cell 56 on both axes.
    EXPECT_EQ(First().GetNodes()[33].boxMax, gfx::Vector3(56.0f * kSpacing, 1020.0f, 56.0f * kSpacing));

    // A negative scale puts the ground below 0, and the boxes reach down to it.
    engine().terrainScale = -1.0f;
    // With scale −1 every sample is −255, which becomes the box's floor while its top stays 0.
    ASSERT_TRUE(Load(First(), Map("full.bmp", Grey(960, Full))));
    EXPECT_FLOAT_EQ(First().GetBoxMin().y, -255.0f);
    EXPECT_FLOAT_EQ(First().GetBoxMax().y, 0.0f);
    EXPECT_FLOAT_EQ(First().GetNodes()[0].boxMin.y, -255.0f);
}

TEST_F(TerrainTest, FailedLoadsAreLoggedAndLeaveATerrainThatIsNotThere) {
    const std::string flat = Map("flat.bmp", Grey(960, Flat20));
    const std::string small = Map("small.bmp", Grey(512, Flat20));
    struct Case {
        const char* name;
        std::string map;
        float spacing;
        const char* layerA;
        const char* logged;
    };
    const Case cases[] = {
        {"map too small", small, kSpacing, DemoWorld::kLayers[0], "Could Not Load Height Map:"},
        {"no such map", "missing.bmp", kSpacing, DemoWorld::kLayers[0], "Could Not Load Height Map:"},
        {"map outside the textures folder", "../data/demo.wld", kSpacing, DemoWorld::kLayers[0],
         "Could Not Load Height Map:"},
        {"empty map name", "", kSpacing, DemoWorld::kLayers[0], "Could Not Load Height Map:"},
        {"spacing 0", flat, 0.0f, DemoWorld::kLayers[0], "Terrain Spacing Must Be Above 0:"},
        {"negative spacing", flat, -8.0f, DemoWorld::kLayers[0], "Terrain Spacing Must Be Above 0:"},
        {"spacing NaN", flat, kNaN, DemoWorld::kLayers[0], "Terrain Spacing Must Be Above 0:"},
        {"missing layer", flat, kSpacing, "missing_layer.bmp", "Could Not Load Texture:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh terrain for each case, so nothing carries over except the good load placed
        // before the first case.
        Terrain terrain(engine(), engine(), engine());
        // The first failure follows a good load, which it must undo.
        if (&c == &cases[0]) {
            ASSERT_TRUE(Load(terrain, flat));
        }
        // The spacing is read at load time, so each case sets it first and puts 8 back afterwards.
        engine().terrainSpacing = c.spacing;
        const char* const* layers = DemoWorld::kLayers;
        EXPECT_FALSE(terrain.Load(c.map.c_str(), c.layerA, layers[1], layers[2], layers[3]));
        EXPECT_TRUE(ErrorLogHas(engine(), c.logged));
        // A failed load leaves every query at its outside value: height 0, patch −1.
        EXPECT_FALSE(terrain.IsLoaded());
        EXPECT_EQ(terrain.GetHeight(100.0f, 100.0f), 0.0f);
        EXPECT_EQ(terrain.GetHeightAt(5, 5), 0.0f);
        EXPECT_EQ(terrain.GetPatchIndex(100.0f, 100.0f), -1);
        engine().terrainSpacing = kSpacing;
    }
    // The log names the too-small map and both sizes.
    EXPECT_TRUE(ErrorLogHas(engine(), small));
    EXPECT_TRUE(ErrorLogHas(engine(), "512 X 512 is smaller than 960 X 960"));

    // Without the terrain effect no terrain loads.
    engine().terrainEffect = -1;
    Terrain terrain(engine(), engine(), engine());
    // With terrainEffect at −1 even a good map fails to load.
    EXPECT_FALSE(Load(terrain, flat));
}

// A terrain that is not there draws nothing, whatever it is asked.
TEST_F(TerrainTest, AnUnloadedTerrainDrawsNothing) {
    // A default frustum; with nothing loaded no node list is built.
    Frustum everything;
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    device->ResetDrawCounts();
    First().BeginRender(everything);
    First().RenderPatches();
    First().RenderWhole();
    First().EndRender();
    EXPECT_EQ(device->GetDrawCounts().draws, 0u);
    // The visible list holds only its −1 end marker.
    EXPECT_EQ(First().GetVisibleNodes()[0], -1);
}

// The node list equals each node's corners tested in clip space, from views along, across, down
// onto and away from the terrain; every visible node draws its four patches of 392 triangles.
TEST_F(TerrainTest, CulledNodesEqualABruteForceTestInClipSpace) {
    ASSERT_TRUE(Load(First(), Map("bumpy.bmp", Grey(960, Bumpy))));
    struct View {
        gfx::Vector3 eye, target;
    };
    // Views from above the middle, across the diagonal, from outside the −x edge, along +z, from
    // beyond the far corner looking away, and at a slant.
    const View views[] = {
        {{3584, 300, 3584}, {3584, 0, 3600}},   {{100, 60, 100}, {7000, 0, 7000}},
        {{-500, 80, 3584}, {0, 40, 3584}},      {{3584, 50, 3584}, {3584, 40, 9000}},
        {{8000, 120, 8000}, {9000, 120, 9000}}, {{2000, 40, 6000}, {2400, 30, 5600}},
    };
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    for (const View& view : views) {
        scene->Look(view.eye, view.target);
        // The frustum is built from the same matrix that the brute-force test below uses.
        const gfx::Matrix& m = engine().camera->viewProjection;
        engine().BuildFrustumPlanes(m);
        engine().UpdateEffectInputs();
        device->ResetDrawCounts();
        First().BeginRender(engine().frustum);
        First().RenderPatches();
        First().EndRender();

        std::vector<int> expected;
        // A node passes if, for each of five planes, at least one of its eight corners is inside;
        // the near plane is not tested.
        for (int n = 0; n < kTerrainNodeCount; ++n) {
            const TerrainNode& node = First().GetNodes()[n];
            bool inside = true;
            // Right, left, top, bottom, far: w - x, w + x, w - y, w + y, w - z of some corner >= 0.
            for (int plane = 0; plane < 5 && inside; ++plane) {
                bool any = false;
                for (int k = 0; k < 8 && !any; ++k) {
                    // Bits 0, 1 and 2 of k pick max or min on x, y and z, so k = 0..7 covers all
                    // eight corners.
                    const gfx::Vector3 corner(k & 1 ? node.boxMax.x : node.boxMin.x,
                                              k & 2 ? node.boxMax.y : node.boxMin.y,
                                              k & 4 ? node.boxMax.z : node.boxMin.z);
                    gfx::Vector4 clip;
                    gfx::Vec3Transform(&clip, &corner, &m);
                    const float values[5] = {clip.w - clip.x, clip.w + clip.x, clip.w - clip.y, clip.w + clip.y,
                                             clip.w - clip.z};
                    any = values[plane] >= 0.0f;
                }
                inside = any;
            }
            if (inside) expected.push_back(n);
        }
        std::vector<int> culled;
        // The visible list ends at −1.
        for (const int* node = First().GetVisibleNodes(); *node != -1; ++node) culled.push_back(*node);
        EXPECT_EQ(culled, expected) << "eye " << view.eye.x << ", " << view.eye.y << ", " << view.eye.z;
        // One draw per patch, four patches per node: 10 visible nodes would give 40 draws and 40 ×
        // 392 = 15680 triangles.
        EXPECT_EQ(device->GetDrawCounts().draws, 4 * culled.size());
        EXPECT_EQ(device->GetDrawCounts().primitives, 4 * culled.size() * kPatchTriangles);
    }
}

// The content tool's sunlight picture of flat ground: an overhead sun lights every sample fully, a
// sun below the horizon leaves the ambient quarter.
TEST_F(TerrainTest, ShadowPictureLightsFlatGroundByTheSunsHeight) {
    ASSERT_TRUE(Load(First(), Map("flat.bmp", Grey(960, Flat20))));
    // BuildShadowTexture writes this picture into the program folder; each case reads it back, and
    // it is deleted at the end.
    const std::filesystem::path picture = ProgramFiles::Program() / "TerrainShadow.bmp";
    const struct {
        gfx::Vector3 sun;
        BYTE grey;
    } cases[] = {{{0.0f, 1.0f, 0.0f}, 255}, {{0.0f, 200.0f, 0.0f}, 255}, {{0.3f, -1.0f, 0.2f}, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sun.x << " " << c.sun.y << " " << c.sun.z);
        ASSERT_TRUE(First().BuildShadowTexture(c.sun));
        std::ifstream in(picture, std::ios::binary);
        const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), {}};
        gfx::Image image;
        std::string error;
        ASSERT_TRUE(gfx::DecodeImage(bytes, &image, &error)) << error;
        const gfx::ImageLevel& top = image.levels[0];
        // The picture is 1024 wide; only its top-left 960 × 960 is checked, each row stepped by
        // the picture's width.
        ASSERT_EQ(top.width, 1024u);
        int other = 0;
        for (size_t r = 0; r < 960; ++r)
            for (size_t column = 0; column < 960; ++column) other += top.pixels[r * top.width + column] != c.grey;
        EXPECT_EQ(other, 0);
    }
    std::filesystem::remove(picture);
}

TEST_F(TerrainTest, ALoadReplacesTheOneBefore) {
    // The second load on the same terrain leaves nothing of the flat map: heights are 255 × 0.5 =
    // 127.5 and the bound is 255.
    ASSERT_TRUE(Load(First(), Map("flat.bmp", Grey(960, Flat20))));
    ASSERT_TRUE(Load(First(), Map("full.bmp", Grey(960, Full))));
    EXPECT_FLOAT_EQ(First().GetHeight(100.0f, 100.0f), 127.5f);
    EXPECT_FLOAT_EQ(First().GetBoundHeight(), 255.0f);
}

}  // namespace
