// The content tool's pictures on the real device: the level from above into "TopView.bmp" and a
// model from four sides into "side01.bmp" to "side04.bmp", read back from the files; the values
// and names refused; the script commands that run them and save a texture's normal map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/HashManager.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialsManager.h"
#include "platform/gfx/image_file.h"
#include "platform/os/os.h"
#include "support/log_lines.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "world/objects/WorldManager.h"
#include "world/renders/ContentRenders.h"
#include "world/script_call.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint32_t> texels;  // 0xAARRGGBB, top row first

    uint32_t At(int x, int y) const { return texels[static_cast<size_t>(y) * width + static_cast<size_t>(x)] | 0xFF000000u; }
    bool IsBlack(int x, int y) const { return (At(x, y) & 0xFFFFFF) == 0; }
    // Texels that are not the white of the clear, and the columns that hold any.
    int Drawn() const {
        int drawn = 0;
        for (uint32_t texel : texels) drawn += (texel | 0xFF000000u) != kWhite;
        return drawn;
    }
    int DrawnColumns() const {
        int columns = 0;
        for (unsigned x = 0; x < width; ++x) {
            bool drawn = false;
            for (unsigned y = 0; y < height && !drawn; ++y) drawn = At(static_cast<int>(x), static_cast<int>(y)) != kWhite;
            columns += drawn;
        }
        return columns;
    }
};

std::optional<Picture> ReadPicture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), {}};
    gfx::Image image;
    std::string error;
    if (!gfx::DecodeImage(bytes, &image, &error) || image.levels.empty()) return std::nullopt;
    const gfx::ImageLevel& level = image.levels[0];
    Picture picture{level.width, level.height, {}};
    if (gfx::BytesPerTexel(image.format) != 4) return std::nullopt;
    picture.texels.resize(static_cast<size_t>(level.width) * level.height);
    std::memcpy(picture.texels.data(), level.pixels.data(), picture.texels.size() * 4);
    return picture;
}

// Takes the pending messages: true when the quit message was among them.
bool QuitPosted() {
    os::MSG message{};
    bool quit = false;
    for (int i = 0; i < 1000 && os::PeekMessage(&message, nullptr, 0, 0, os::PM_REMOVE); ++i)
        quit = quit || message.message == os::WM_QUIT;
    return quit;
}

std::string Object(const char* model, float x, float z, const char* render = "TRUE") {
    return std::string(model) + " 0 " + std::to_string(x) + " 0 " + std::to_string(z) +
           " TRUE NULL NULL 900 0.2 400 0.6 150 1.0 " + render + "\n";
}

class ContentRendersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A message box must not wait for a click on a display the test does not watch.
        ::unsetenv("DISPLAY");
        scene.emplace(64, 48);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
        engine().materialsManager = new MaterialsManager();
        RemovePictures();
    }
    void TearDown() override {
        RemovePictures();
        files.reset();
        scene.reset();
    }

    Engine& engine() { return scene->GetEngine(); }
    static fs::path Program() { return ProgramFiles::Program(); }
    static void RemovePictures() {
        std::error_code ignored;
        fs::remove(Program() / ContentRenders::kTopViewFile, ignored);
        for (const char* side : ContentRenders::kSideViewFiles) fs::remove(Program() / side, ignored);
    }
    bool LoadWorld(const std::string& text) {
        if (!files) files.emplace();
        return scene->LoadWorld(files->WriteText("data/", "world.wld", text).c_str());
    }
    int Lines(const char* prefix) { return loglines::CountStarting(engine().GetErrorLog(), prefix); }

    // Where the top view's projection puts a world point, in texels of the picture.
    static std::pair<int, int> TopViewTexel(const TopView& view, const gfx::Vector3& point) {
        gfx::Matrix projection, look;
        const gfx::Vector3 up(0.0f, 1.0f, 0.0f);
        gfx::MatrixOrthoLH(&projection, view.width, view.height, view.nearPlane, view.farPlane);
        gfx::MatrixLookAtLH(&look, &view.eye, &view.at, &up);
        gfx::Matrix both;
        gfx::MatrixMultiply(&both, &look, &projection);
        gfx::Vector3 clip;
        gfx::Vec3TransformCoord(&clip, &point, &both);
        const float size = static_cast<float>(ContentRenders::kTopViewSize);
        return {static_cast<int>((clip.x + 1.0f) * 0.5f * size), static_cast<int>((1.0f - clip.y) * 0.5f * size)};
    }

    std::optional<WorldScene> scene;
    std::optional<ProgramFiles> files;
};

// The crates and a tree seen from above: a crate textured where the projection puts it (the one
// not drawn in the game too), the tree black, the rest white; an object without a model is left out.
TEST_F(ContentRendersTest, TopViewShowsObjectsWhereTheProjectionPutsThemAndTreesBlack) {
    ASSERT_TRUE(LoadWorld("ground_grass.bmp 1\n3 0 0 0\n" + Object("crate.x", 3, 2) +
                          Object("crate.x", -3, -2, "FALSE") + Object("no_such_model.x", 0, 0)));
    const int treeModel = engine().LoadModel("tree.x");
    ASSERT_NE(treeModel, -1);
    gfx::Matrix tree;
    gfx::MatrixTranslation(&tree, -100.0f, 0.0f, 120.0f);
    const ContentForest forests[] = {{&tree, 1, treeModel}};

    const TopView view{{0.0f, 500.0f, 0.0f}, {0.0f, 0.0f, -2.0f}, 400.0f, 400.0f, 0.1f, 1000.0f};
    ContentRenders renders(engine(), engine(), engine(), *engine().materialsManager);
    ASSERT_TRUE(renders.RenderTopView(view, engine().worldManager, forests));

    const std::optional<Picture> picture = ReadPicture(Program() / ContentRenders::kTopViewFile);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, ContentRenders::kTopViewSize);
    EXPECT_EQ(picture->height, ContentRenders::kTopViewSize);
    for (const WorldObject& object : engine().worldManager->groups[0].objects) {
        if (object.model == -1) continue;
        const auto [x, y] = TopViewTexel(view, gfx::Vector3(object.world._41, 40.0f, object.world._43));
        ASSERT_TRUE(x > 0 && y > 0 && x < 1024 && y < 1024) << x << " " << y;
        EXPECT_NE(picture->At(x, y), kWhite) << "a crate at " << x << ", " << y;
        EXPECT_FALSE(picture->IsBlack(x, y)) << "crates are textured";
    }
    const auto [treeX, treeY] = TopViewTexel(view, gfx::Vector3(-100.0f, 60.0f, 120.0f));
    EXPECT_TRUE(picture->IsBlack(treeX, treeY)) << std::hex << picture->At(treeX, treeY);
    EXPECT_EQ(picture->At(2, 2), kWhite);
    EXPECT_EQ(picture->At(1021, 1021), kWhite);
    EXPECT_EQ(Lines("Content Render"), 0);
}

// Without a level the picture is blank; the engine puts the camera back in mode 0.
TEST_F(ContentRendersTest, TopViewOfNoLevelIsBlank) {
    engine().ResetLevel();
    engine().cameraMode = 1;
    ASSERT_TRUE(engine().RenderTopView({0.0f, 500.0f, 0.0f}, {0.0f, 0.0f, -2.0f}, 400.0f, 400.0f, 0.1f, 1000.0f));
    const std::optional<Picture> picture = ReadPicture(Program() / ContentRenders::kTopViewFile);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Drawn(), 0);
    EXPECT_EQ(engine().cameraMode, 0);
}

// A rifle lies along z: end on in the first and third pictures, its long side in the second and
// the fourth (three quarters of a turn, not a full one that would repeat the first).
TEST_F(ContentRendersTest, SideViewsShowFourSidesOfTheModel) {
    ASSERT_NE(engine().LoadModel("rifle.x"), -1);
    ASSERT_TRUE(engine().RenderSideViews(0.0f, 20.0f, "rifle.x"));
    int columns[4] = {};
    for (int k = 0; k < 4; ++k) {
        const std::optional<Picture> picture = ReadPicture(Program() / ContentRenders::kSideViewFiles[k]);
        ASSERT_TRUE(picture) << k;
        EXPECT_EQ(picture->width, ContentRenders::kSideViewSize);
        EXPECT_EQ(picture->height, ContentRenders::kSideViewSize);
        EXPECT_EQ(picture->At(256, 256) == kWhite, false) << "the model stands in the middle of picture " << k;
        EXPECT_EQ(picture->At(3, 3), kWhite);
        columns[k] = picture->DrawnColumns();
    }
    EXPECT_GT(columns[1], 3 * columns[0]);
    EXPECT_GT(columns[3], 3 * columns[2]);
    EXPECT_GT(columns[3], 3 * columns[0]);
}

// Values a script may give that no picture can come from: refused and logged, nothing written.
TEST_F(ContentRendersTest, RefusedValuesAndUnloadedModelsWriteNothing) {
    const struct {
        float width, height, farPlane;
    } views[] = {{0.0f, 400.0f, 1000.0f}, {400.0f, -1.0f, 1000.0f}, {kNaN, 400.0f, 1000.0f},
                 {400.0f, 400.0f, 0.1f}, {400.0f, 400.0f, std::numeric_limits<float>::infinity()}};
    for (const auto& v : views) {
        EXPECT_FALSE(engine().RenderTopView({0.0f, 500.0f, 0.0f}, {0.0f, 0.0f, -2.0f}, v.width, v.height, 0.1f,
                                            v.farPlane));
    }
    EXPECT_EQ(Lines("Top View Refused"), static_cast<int>(std::size(views)));
    EXPECT_FALSE(fs::exists(Program() / ContentRenders::kTopViewFile));

    ASSERT_NE(engine().LoadModel("rifle.x"), -1);
    EXPECT_FALSE(engine().RenderSideViews(0.0f, 0.0f, "rifle.x"));
    EXPECT_FALSE(engine().RenderSideViews(kNaN, 20.0f, "rifle.x"));
    EXPECT_EQ(Lines("Side Views Refused"), 2);
    EXPECT_FALSE(engine().RenderSideViews(0.0f, 20.0f, "crate.x")) << "never loaded";
    for (const char* side : ContentRenders::kSideViewFiles) EXPECT_FALSE(fs::exists(Program() / side)) << side;
}

// A picture that cannot be written is logged with its path (and shown), and the render says so.
TEST_F(ContentRendersTest, APictureThatCannotBeSavedIsLogged) {
    fs::create_directory(Program() / ContentRenders::kTopViewFile);
    EXPECT_FALSE(engine().RenderTopView({0.0f, 500.0f, 0.0f}, {0.0f, 0.0f, -2.0f}, 400.0f, 400.0f, 0.1f, 1000.0f));
    EXPECT_EQ(Lines("Could Not Save Picture:"), 1);
    std::error_code ignored;
    fs::remove(Program() / ContentRenders::kTopViewFile, ignored);
}

// The commands: "RenderTopView" sets the quit flag; "SaveBumpMap" saves the normal map of a loaded
// texture into the program folder and ends the program, refuses names that leave the folder, and
// does nothing for a texture the level has not loaded.
TEST_F(ContentRendersTest, CommandsRenderSaveAndEndTheProgram) {
    if (!files) files.emplace();
    files->WriteText("data/", "keep", "");
    ScriptCall call(engine(), Program() / "data");
    call("RenderTopView", {0.0f, 500.0f, 0.0f, 400.0f, 400.0f, 1000.0f});
    EXPECT_TRUE(engine().quit);
    EXPECT_TRUE(fs::exists(Program() / ContentRenders::kTopViewFile));

    const int texture = engine().LoadTexture("ground_grass.bmp");
    ASSERT_NE(texture, -1);
    ASSERT_NE(engine().GetLevelBumpTexture(texture), nullptr);
    const fs::path saved = Program() / "bump_test.bmp";
    QuitPosted();  // the top view only sets the flag
    call("SaveBumpMap", {"ground_grass.bmp", "bump_test.bmp"});
    EXPECT_TRUE(QuitPosted());
    const std::optional<Picture> bump = ReadPicture(saved);
    ASSERT_TRUE(bump);
    gfx::SurfaceDesc desc{};
    engine().GetLevelBumpTexture(texture)->GetLevelDesc(0, &desc);
    EXPECT_EQ(bump->width, desc.Width);
    fs::remove(saved);

    for (const char* name : {"../bump_out.bmp", "/tmp/bump_out.bmp"}) {
        call("SaveBumpMap", {"ground_grass.bmp", name});
        EXPECT_TRUE(QuitPosted());
    }
    EXPECT_EQ(Lines("Script File Name Refused:"), 2);
    EXPECT_FALSE(fs::exists(Program().parent_path() / "bump_out.bmp"));

    call("SaveBumpMap", {"never_loaded.bmp", "bump_test.bmp"});
    EXPECT_FALSE(QuitPosted());
    EXPECT_FALSE(fs::exists(saved));
    fs::remove(Program() / "data" / "call.s");
}

}  // namespace
