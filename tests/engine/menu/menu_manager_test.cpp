// The menu's buttons, image slots, draw queue and drawing with the menu effect on the real device.
// textures/ and shaders/ beside the test program are the demo's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/menu/MenuManager.h"
#include "engine/render/Effect.h"
#include "engine/render/RenderResources.h"
#include "engine/script/ScriptObject.h"
#include "support/engine_display.h"
#include "support/log_lines.h"

namespace {

// A square button at (10,10) of size 20 holds only points strictly inside it: 11..29 hit, while
// the edges 10 and 30 miss.
TEST(MenuButtons, SquareButtonsHoldThePointsStrictlyInside) {
    RenderResources render;
    MenuManager menu(render);
    ASSERT_EQ(menu.AddSqrButton(10, 10, 20, 20, 0), 0);
    const struct {
        int x, y;
        int id;
    } cases[] = {{11, 11, 0}, {29, 29, 0}, {10, 15, -1}, {30, 15, -1}, {15, 10, -1}, {15, 30, -1}};
    // Each query names a group, and a button answers only in its own group.
    for (const auto& c : cases) EXPECT_EQ(menu.GetButton(c.x, c.y, 0), c.id) << c.x << "," << c.y;
    EXPECT_EQ(menu.GetButton(15, 15, 1), -1) << "another group";
}

// A round button is the disc of radius 10 about (100,100), with points strictly inside it. Where
// it overlaps a later square, the round one, added first, wins.
TEST(MenuButtons, RoundButtonsHoldTheirDiscAndTheFirstMadeWins) {
    RenderResources render;
    MenuManager menu(render);
    // The button ids follow the order the buttons were added, whatever their shape.
    ASSERT_EQ(menu.AddRndButton(100, 100, 10, 2), 0);
    ASSERT_EQ(menu.AddSqrButton(95, 95, 50, 50, 2), 1);
    EXPECT_EQ(menu.GetButton(100, 100, 2), 0);
    EXPECT_EQ(menu.GetButton(107, 107, 2), 0);   // 9.9 from the centre
    EXPECT_EQ(menu.GetButton(108, 108, 2), 1);   // 11.3: outside the disc, inside the square
    EXPECT_EQ(menu.GetButton(91, 100, 2), 0);
    EXPECT_EQ(menu.GetButton(90, 100, 2), -1) << "on the rim is outside; left of the square";
    EXPECT_EQ(menu.GetButton(85, 85, 2), -1) << "no region above and left of a round button";
}

// Buttons up to kMenuButtonCapacity take their index as their id, alternating round and square.
TEST(MenuButtons, TheHundredAndFirstButtonIsRefused) {
    RenderResources render;
    MenuManager menu(render);
    // The next add of either shape returns -1, and the count stays at capacity.
    for (int i = 0; i < kMenuButtonCapacity; ++i)
        ASSERT_EQ(i % 2 ? menu.AddSqrButton(i, i, 1, 1, 0) : menu.AddRndButton(i, i, 1, 0), i);
    EXPECT_EQ(menu.AddSqrButton(0, 0, 5, 5, 0), -1);
    EXPECT_EQ(menu.AddRndButton(0, 0, 5, 0), -1);
    EXPECT_EQ(menu.GetButtonCount(), kMenuButtonCapacity);
}

// Screen pixel of a quad corner through the image transform.
void CornerPixel(const MenuDraw& draw, float u, float v, int width, int height, float* x, float* y) {
    // The image transform maps the quad's unit space to clip space for a screen of this size.
    const gfx::Matrix m = MenuManager::ImageTransform(draw, width, height);
    gfx::Vector4 clip;
    // The corner is given in quad space, -0.5..0.5 on each axis.
    const gfx::Vector3 corner(u, v, 1.0f);
    // The result is divided by w and mapped from -1..1 to pixels, with y flipped so that clip +1
    // is row 0.
    gfx::Vec3Transform(&clip, &corner, &m);
    *x = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(width);
    *y = (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(height);
}

// A 100 x 50 image at (400,300) spans x 350..450 and y 275..325. The corner at -0.5 lands half the
// size left of and above the point.
TEST(MenuImages, TransformCentresTheSizeOnThePointAndTurnsAboutIt) {
    MenuDraw draw;
    draw.width = 100;
    draw.height = 50;
    draw.x = 400;
    draw.y = 300;
    float x = 0, y = 0;
    CornerPixel(draw, -0.5f, -0.5f, 800, 600, &x, &y);
    EXPECT_NEAR(x, 350.0f, 1e-3f);
    EXPECT_NEAR(y, 275.0f, 1e-3f);
    CornerPixel(draw, 0.5f, 0.5f, 800, 600, &x, &y);
    EXPECT_NEAR(x, 450.0f, 1e-3f);
    EXPECT_NEAR(y, 325.0f, 1e-3f);
    // A quarter turn swaps the extents about the centre.
    draw.rotation = static_cast<float>(M_PI / 2);
    // After a quarter turn, the corner (0.5, 0) moves from x 450 to x 400 and sits 50 pixels from
    // the centre row. Only the distance is checked, not the side.
    CornerPixel(draw, 0.5f, 0.0f, 800, 600, &x, &y);
    EXPECT_NEAR(x, 400.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(y - 300.0f), 50.0f, 1e-3f);
    // Depth moves z only, within the 0..100 range.
    draw.rotation = 0.0f;
    draw.depth = 49.0f;
    const gfx::Matrix m = MenuManager::ImageTransform(draw, 800, 600);
    gfx::Vector4 clip;
    const gfx::Vector3 centre(0.0f, 0.0f, 1.0f);
    gfx::Vec3Transform(&clip, &centre, &m);
    EXPECT_NEAR(clip.z / clip.w, 0.5f, 1e-5f);
}

// Draws on the real device with the menu effect in effect slot 0 and a one-line menu script loaded
// from scripts/ beside the program.
class MenuManagerTest : public EngineDisplayTest {
protected:
    void SetUp() override {
        EngineDisplayTest::SetUp();
        // Media loads are not logged during these tests.
        engine.LogMedia = false;
        // The effect array is made here and freed in TearDown. LoadEffect fills it, and the menu
        // effect must land in slot 0.
        engine.effects = new Effect[static_cast<size_t>(engine.maxEffects)];
        engine.menuEffect = engine.LoadEffect("menuEffect.fx");
        ASSERT_EQ(engine.menuEffect, 0);
        scriptFolder = std::filesystem::path(engine.GetExePath()) / "scripts";
        std::filesystem::create_directories(scriptFolder);
        // The script is named with the process id, so that runs at the same time do not share a
        // file.
        scriptName = "menu" + std::to_string(getpid()) + ".s";
        // The script has a frames counter and an INIT method, which is enough for LoadMenu to
        // parse.
        std::ofstream(scriptFolder / scriptName) << "menu { frames [0] INIT [() { frames = frames + 1; }] }";
        menu = new MenuManager(engine);
        // TearDown deletes the menu through this engine pointer.
        engine.menuManager = menu;
        ASSERT_TRUE(menu->LoadMenu(scriptName.c_str()));
    }
    void TearDown() override {
        std::filesystem::remove(scriptFolder / scriptName);
        delete engine.menuManager;
        engine.menuManager = nullptr;
        delete[] engine.effects;
        engine.effects = nullptr;
        EngineDisplayTest::TearDown();
    }

    // Renders the queued menu draws in one scene and returns the back buffer. Rendering also
    // empties the draw queue.
    std::vector<uint32_t> Frame() {
        graphics->Clear();
        graphics->BeginScene();
        menu->Render();
        graphics->EndScene();
        return ReadBackBuffer();
    }

    std::filesystem::path scriptFolder;
    std::string scriptName;
    MenuManager* menu = nullptr;
};

// LoadMenu registers the script as the global MENU, and running it leaves its order at INIT.
TEST_F(MenuManagerTest, LoadsItsScriptAsTheMenuGlobal) {
    skValue global;
    ASSERT_TRUE(engine.interpreter.findGlobal("MENU", global));
    menu->RunMenuScript();
    EXPECT_STREQ(menu->GetMenuScript()->GetOrder(), "INIT");
    // A menu whose script file is missing fails to load and keeps no script.
    MenuManager broken(engine);
    EXPECT_FALSE(broken.LoadMenu("no-such-menu.s"));
    EXPECT_EQ(broken.GetMenuScript(), nullptr);
}

TEST_F(MenuManagerTest, ImagesFillSlotsAndRefuseBadNames) {
    // AddImage takes a name from textures/ and returns the next free slot.
    EXPECT_EQ(menu->AddImage("menu_button.png"), 0);
    EXPECT_EQ(menu->AddImage("no-such-image.png"), -1);
    // Missing files, and names that lead outside the folder, return -1 without using a slot. That
    // is why menu_round lands in slot 1.
    EXPECT_EQ(menu->AddImage("../textures/menu_button.png"), -1);
    EXPECT_EQ(menu->AddImage("/etc/passwd"), -1);
    EXPECT_EQ(menu->AddImage("menu_round.png"), 1);
    EXPECT_EQ(menu->GetImageCount(), 2);
    // Slots past the count and negative slots give null.
    EXPECT_EQ(menu->GetImage(2), nullptr);
    EXPECT_EQ(menu->GetImage(-5), nullptr);
    while (menu->GetImageCount() < kMenuImageCapacity) ASSERT_GE(menu->AddImage("menu_cursor.png"), 0);
    EXPECT_EQ(menu->AddImage("menu_cursor.png"), -1) << "every slot is used";
}

// The error log says which menu script or image failed and, on the line after, why.
TEST_F(MenuManagerTest, AFailedLoadLogsItsReasonAfterTheName) {
    // Opens the error log so that the failures below are written to it.
    engine.OpenLogs();
    const std::string broken = "broken" + std::to_string(getpid()) + ".s";
    std::ofstream(scriptFolder / broken) << "menu { INIT [() { }]";
    MenuManager other(engine);
    EXPECT_FALSE(other.LoadMenu("no-such-menu.s"));
    EXPECT_FALSE(other.LoadMenu(broken.c_str()));
    EXPECT_FALSE(other.LoadMenu("../menu.s"));
    std::filesystem::remove(scriptFolder / broken);
    EXPECT_EQ(menu->AddImage("no-such-image.png"), -1);
    EXPECT_EQ(menu->AddImage("..\\menu_button.png"), -1);

    const std::vector<std::string> lines = TakeLogLines(engine.GetErrorLog());
    // The five failures log three lines each: a heading, the name and the reason.
    ASSERT_EQ(lines.size(), 15u);
    const std::vector<std::string> missing(lines.begin(), lines.begin() + 3);
    EXPECT_EQ(missing, (std::vector<std::string>{"Could Not Menu Script", (scriptFolder / "no-such-menu.s").string(),
                                                 "cannot open the file: No such file or directory"}));
    // The broken script's reason comes from the script reader, so only its naming of the file is
    // checked.
    EXPECT_EQ(lines[3], "Could Not Menu Script");
    EXPECT_EQ(lines[4], (scriptFolder / broken).string());
    EXPECT_NE(lines[5].find(broken), std::string::npos) << "the reader's message names the file: " << lines[5];
    const std::vector<std::string> rest(lines.begin() + 6, lines.end());
    // A refused name is logged as given, while a missing script is logged with its full path under
    // scripts/.
    EXPECT_EQ(rest, (std::vector<std::string>{"Could Not Menu Script", "../menu.s",
                                              "not a file name inside the program folder",
                                              "Could Not Load Menu Texture.", "no-such-image.png",
                                              "cannot open the file: No such file or directory",
                                              "Could Not Load Menu Texture.", "..\\menu_button.png",
                                              "not a file name inside the program folder"}));
}

// Removing a slot empties it, and empties the effect inputs' copy of it as well. Removing it
// again, or removing an unknown slot, does nothing.
TEST_F(MenuManagerTest, RemovedImagesDrawNothingAndRemoveTwiceSafely) {
    ASSERT_EQ(menu->AddImage("menu_button.png"), 0);
    menu->DrawImage(0, 0.0f, 20, 20, 10, 10, 0.0f, false);
    EXPECT_EQ(menu->GetDrawCount(), 1);
    menu->RemoveImage(0);
    menu->RemoveImage(0);
    menu->RemoveImage(57);
    menu->RemoveImage(-1);
    EXPECT_EQ(menu->GetImage(0), nullptr);
    // The count stays at 1, because removal empties the slot rather than shortening the list.
    ASSERT_EQ(engine.effectInputs.menuImageCount, 1);
    EXPECT_EQ(engine.effectInputs.menuImages[0], nullptr) << "the overlay sees the emptied slot";
    // Draws of an emptied, negative or unused slot are not queued.
    menu->DrawImage(0, 0.0f, 20, 20, 10, 10, 0.0f, false);
    menu->DrawImage(-1, 0.0f, 20, 20, 10, 10, 0.0f, false);
    menu->DrawImage(12, 0.0f, 20, 20, 10, 10, 0.0f, false);
    EXPECT_EQ(menu->GetDrawCount(), 1) << "only the draw queued before the removal";
    for (uint32_t texel : Frame()) EXPECT_EQ(texel & 0xFFFFFF, 0u) << "the queued draw of the emptied slot shows nothing";
    // The frame has emptied the queue.
    EXPECT_EQ(menu->GetDrawCount(), 0);
}

// The draw queue keeps the first kMenuDrawCapacity draws and drops the rest.
TEST_F(MenuManagerTest, DrawQueueHoldsAHundredDraws) {
    ASSERT_EQ(menu->AddImage("menu_button.png"), 0);
    // The draw x is set to the loop index, so the kept draws can be told apart.
    for (int i = 0; i < 150; ++i) menu->DrawImage(0, 0.0f, 4, 4, i, 10, 0.0f, false);
    menu->DrawScopeImage(0.0f, 4, 4, 0, 0, 0.0f, false);
    menu->DrawVideoImage(0.0f, 4, 4, 0, 0, 0.0f, false);
    // The scope and video draws are dropped as well, because the queue is already full.
    EXPECT_EQ(menu->GetDrawCount(), kMenuDrawCapacity);
    EXPECT_EQ(menu->GetDraw(kMenuDrawCapacity - 1).x, kMenuDrawCapacity - 1);
}

// The last argument of DrawImage sets alpha blending, and the menu leaves it as the last draw set
// it.
TEST_F(MenuManagerTest, DrawsTheImageOverItsRectangleAndKeepsTheLastBlendState) {
    ASSERT_EQ(menu->AddImage("menu_button.png"), 0);  // green panel, 128 x 48
    menu->DrawImage(0, 0.0f, 40, 80, 80, 60, 0.0f, true);  // x 40..120, y 40..80
    auto texels = Frame();
    // The back buffer is row-major, with kWidth texels per row.
    auto at = [&](int x, int y) { return texels[static_cast<size_t>(y * kWidth + x)]; };
    EXPECT_GT(Channel(at(80, 60), 8), 120) << "green in the middle";
    EXPECT_LT(Channel(at(80, 60), 16), 120);
    // Two pixels inside each corner is drawn, while two pixels outside each edge, and a far pixel,
    // stay black.
    EXPECT_NE(at(42, 42) & 0xFFFFFF, 0u);
    EXPECT_NE(at(117, 77) & 0xFFFFFF, 0u);
    for (auto [x, y] : {std::pair{38, 60}, {122, 60}, {80, 38}, {80, 82}, {5, 5}})
        EXPECT_EQ(at(x, y) & 0xFFFFFF, 0u) << x << "," << y;
    // After the first frame, blending is on from that draw's true flag; after the next frame's
    // false draw, it is off.
    DWORD blend = 0;
    Device()->GetRenderState(gfx::D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, static_cast<DWORD>(TRUE)) << "the menu leaves its last blend state set";
    menu->DrawImage(0, 0.0f, 40, 80, 80, 60, 0.0f, false);
    Frame();
    Device()->GetRenderState(gfx::D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, static_cast<DWORD>(FALSE));
}

}  // namespace
