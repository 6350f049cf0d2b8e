// The render-state, text, image and menu commands called as a script calls them, on the real
// device, with the engine's name tables, fonts, text queue, menu and menu effect.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/HashManager.h"
#include "engine/menu/MenuManager.h"
#include "engine/render/Effect.h"
#include "engine/render/Font.h"
#include "engine/script/ScriptObject.h"
#include "support/engine_display.h"
#include "support/program_files.h"

namespace {

// Appends the values in the order given, the way a script call passes arguments to a command.
skArgumentList Arguments(std::initializer_list<skValue> values) {
    skArgumentList list;
    for (const skValue& value : values) list.append(value);
    return list;
}

// Adds to the display fixture what the commands reach into: the name tables, effect array, fonts,
// text queue and menu effect, plus a menu loaded from a script written for this test.
class RenderCommandsTest : public EngineDisplayTest {
protected:
    void SetUp() override {
        EngineDisplayTest::SetUp();
        engine.LogMedia = false;
        engine.hashManager = new HashManager();
        // The command and render-state name tables filled here are what the state commands below
        // use to resolve their string arguments.
        engine.hashManager->LoadScriptCommands();
        engine.hashManager->LoadRenderStates();
        engine.BuildRenderStateValues();
        engine.fonts = new Font[static_cast<size_t>(engine.maxFonts)];
        engine.textQueue = new QueuedText[kTextQueueSize];
        engine.effects = new Effect[static_cast<size_t>(engine.maxEffects)];
        engine.menuEffect = engine.LoadEffect("menuEffect.fx");
        folder = std::filesystem::path(engine.GetExePath()) / "scripts";
        std::filesystem::create_directories(folder);
        // The process id in the file name stops test programs running at the same time from
        // overwriting each other's script in the shared scripts folder.
        name = "commands" + std::to_string(getpid()) + ".s";
        // The INIT block uses each command family once: a font, an image, a render state, one draw
        // of each, and a NewOrder that the first test reads back.
        std::ofstream(folder / name) << R"(menu {
            font [-1]
            image [-1]
            INIT [() {
                font = AddFont(20, 0, 400, 1, false, "Arial");
                image = AddImage("menu_button.png");
                SetRenderState("D3DRS_SRCBLEND", "D3DBLEND_SRCALPHA");
                DrawImage(image, 20, 40, 32, 24, 0.0, 0.0, true);
                DrawText(font, "Hi", 2, 2, 255, 255, 255, 255);
                NewOrder("DONE");
            }]
        })";
        engine.menuManager = new MenuManager(engine);
        // LoadMenu gets only the file name; the file was just written to the scripts folder under
        // the executable's path.
        ASSERT_TRUE(engine.menuManager->LoadMenu(name.c_str()));
        script = engine.menuManager->GetMenuScript();
    }
    void TearDown() override {
        std::filesystem::remove(folder / name);
        delete engine.menuManager;
        engine.menuManager = nullptr;
        // The arrays are freed and then their pointers and counts are cleared, so the engine
        // handed to the base TearDown points at no freed arrays.
        delete[] engine.effects;
        delete[] engine.fonts;
        delete[] engine.textQueue;
        engine.effects = nullptr;
        engine.fonts = nullptr;
        engine.textQueue = nullptr;
        engine.fontCount = engine.textQueueCount = 0;
        EngineDisplayTest::TearDown();
    }

    // Runs a command by name on the menu's script object. The result starts as "unset", so a
    // command that sets no result can be told apart from one that does.
    skValue Call(const char* command, const skArgumentList& arguments) {
        skCallContext context(&engine.interpreter);
        skValue result("unset");
        EXPECT_TRUE(script->callMethod(command, arguments, result, context)) << command;
        return result;
    }
    // Reads the state back from the device itself.
    DWORD RenderState(DWORD state) {
        DWORD value = 0;
        Device()->GetRenderState(state, &value);
        return value;
    }

    std::filesystem::path folder;
    std::string name;
    ScriptObject* script = nullptr;
};

TEST_F(RenderCommandsTest, TheMenuScriptDrawsAnImageAndText) {
    // Running the script queues the text and the image draw; Render and FlushTextQueue inside one
    // scene then put both on the back buffer.
    engine.menuManager->RunMenuScript();
    EXPECT_STREQ(script->GetOrder(), "DONE");
    EXPECT_EQ(engine.GetFontCount(), 1);
    EXPECT_EQ(engine.textQueueCount, 1);
    EXPECT_EQ(engine.menuManager->GetDrawCount(), 1);
    EXPECT_EQ(RenderState(gfx::D3DRS_SRCBLEND), gfx::D3DBLEND_SRCALPHA);
    graphics->Clear();
    graphics->BeginScene();
    engine.menuManager->Render();
    engine.FlushTextQueue();
    graphics->EndScene();
    const auto texels = ReadBackBuffer();
    // DrawImage takes height, width, x and y, so the script's image is 20 high and 40 wide at (32,
    // 24), and this pixel is its corner.
    EXPECT_GT(Channel(texels[static_cast<size_t>(24 * kWidth + 32)], 8), 120) << "the image";
    int white = 0;
    // The text starts at (2, 2). Counting bright pixels in an 11 by 20 block, instead of testing
    // one pixel, allows for the glyph's shape.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 11; ++x) white += Channel(texels[static_cast<size_t>(y * kWidth + x)], 0) > 200;
    EXPECT_GT(white, 5) << "the text's first letter";
}

TEST_F(RenderCommandsTest, StateCommandsTakeNamesOfTheirOwnGroupOnly) {
    EXPECT_TRUE(Call("SetRenderState", Arguments({"D3DRS_ZENABLE", "FALSE"})).asBool());
    EXPECT_EQ(RenderState(gfx::D3DRS_ZENABLE), 0u);
    // Each name must come from its own table. The value "OFF", a texture-stage name, a state name
    // used as a value, and a 300-character name all return false.
    EXPECT_FALSE(Call("SetRenderState", Arguments({"D3DRS_ZENABLE", "OFF"})).asBool());
    // A texture-stage name is not a render-state name, nor a state name a value.
    EXPECT_FALSE(Call("SetRenderState", Arguments({"D3DTSS_COLOROP", "TRUE"})).asBool());
    EXPECT_FALSE(Call("SetRenderState", Arguments({"D3DRS_ZENABLE", "D3DRS_FOGENABLE"})).asBool());
    EXPECT_FALSE(Call("SetRenderState", Arguments({std::string(300, 'A').c_str(), "TRUE"})).asBool());
    EXPECT_TRUE(Call("SetRStateValue", Arguments({"D3DRS_FOGSTART", 2.5f})).asBool());
    // SetRStateValue stores the float's bits: 2.5f is 0x40200000 (sign 0, exponent 128, fraction
    // 0.25).
    EXPECT_EQ(RenderState(gfx::D3DRS_FOGSTART), 0x40200000u);

    EXPECT_TRUE(Call("SetTStageState", Arguments({1, "D3DTSS_COLOROP", "D3DTOP_MODULATE"})).asBool());
    DWORD value = 0;
    Device()->GetTextureStageState(1, gfx::D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, gfx::D3DTOP_MODULATE);
    // Stage 8 and stage -1 are refused, and so is a sampler name given as a stage state.
    EXPECT_FALSE(Call("SetTStageState", Arguments({8, "D3DTSS_COLOROP", "D3DTOP_MODULATE"})).asBool());
    EXPECT_FALSE(Call("SetTStageState", Arguments({-1, "D3DTSS_COLOROP", "D3DTOP_MODULATE"})).asBool());
    EXPECT_FALSE(Call("SetTStageState", Arguments({0, "D3DSAMP_MINFILTER", "D3DTOP_MODULATE"})).asBool());
    EXPECT_TRUE(Call("SetTStageValue", Arguments({0, "D3DTSS_BUMPENVMAT00", 0.5f})).asBool());
    Device()->GetTextureStageState(0, gfx::D3DTSS_BUMPENVMAT00, &value);
    // 0.5f stored as bits is 0x3F000000.
    EXPECT_EQ(value, 0x3F000000u);

    EXPECT_TRUE(Call("SetSamplerState", Arguments({2, "D3DSAMP_MAGFILTER", "D3DTEXF_POINT"})).asBool());
    Device()->GetSamplerState(2, gfx::D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, gfx::D3DTEXF_POINT);
    // Sampler 16 is refused, and so is a render-state name given as a sampler state.
    EXPECT_FALSE(Call("SetSamplerState", Arguments({16, "D3DSAMP_MAGFILTER", "D3DTEXF_POINT"})).asBool());
    EXPECT_FALSE(Call("SetSamplerState", Arguments({0, "D3DRS_ZENABLE", "D3DTEXF_POINT"})).asBool());
}

TEST_F(RenderCommandsTest, AmbientExposureTextureAndCursorCommands) {
    Call("SetAmbientLight", Arguments({300, 0, -1}));
    // The arguments are red, green and blue; each is masked to 8 bits and packed with alpha 0xFF
    // as 0xAARRGGBB.
    EXPECT_EQ(RenderState(gfx::D3DRS_AMBIENT), 0xFF2C00FFu) << "red 300 & 0xFF = 44; blue -1 & 0xFF";
    Call("SetExposure", Arguments({1.5f}));
    EXPECT_FLOAT_EQ(engine.exposure, 1.5f);
    // SetTexure with a file that is not loaded returns -1 and binds nothing.
    EXPECT_EQ(Call("SetTexure", Arguments({0, "nothing.bmp"})).asInt(), -1);
    gfx::BaseTexture* bound = nullptr;
    Device()->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr) << "the stage keeps its texture";
    skValue kept("unset");
    // SetMouseImage sets no result, so the value Call prepared stays "unset".
    kept = Call("SetMouseImage", Arguments({0.0f, 0.0f, 12}));
    EXPECT_TRUE(kept.asString() == "unset") << "no result";
    Call("ShowMouse", Arguments({false}));
    Call("ShowMouse", Arguments({true}));
}

// "SetTexure" puts a level texture on any of the device's sixteen stages and gives its index; a
// stage the device has not keeps nothing.
TEST_F(RenderCommandsTest, SetTexureTakesEveryStageOfTheDevice) {
    // Level managers must exist before LoadTexture. The 4 by 4 grey L8 bitmap is written under
    // textures/ for the loader to find.
    ASSERT_TRUE(engine.CreateLevelManagers());
    gfx::ImageLevel grey;
    grey.width = grey.height = 4;
    grey.pixels.assign(16, 128);
    ProgramFiles files;
    const std::string name = files.Write("textures/", "stage.bmp", gfx::EncodeBmp(grey, gfx::ImageFormat::L8));
    const int index = engine.LoadTexture(name.c_str());
    ASSERT_NE(index, -1);
    gfx::BaseTexture* texture = engine.GetLevelTexture(index);
    // Stages 16 and -1 still return the index, but only stages 0 to 15 are read back.
    for (const int stage : {0, 7, 8, 15, 16, -1}) {
        EXPECT_EQ(Call("SetTexure", Arguments({stage, name.c_str()})).asInt(), index) << stage;
        if (stage < 0 || stage > 15) continue;
        gfx::BaseTexture* bound = nullptr;
        Device()->GetTexture(static_cast<DWORD>(stage), &bound);
        EXPECT_EQ(bound, texture) << stage;
        // GetTexture adds a reference, which is released here, and the stage is cleared so the
        // texture does not stay bound.
        gfx::SafeRelease(bound);
        Device()->SetTexture(static_cast<DWORD>(stage), nullptr);
    }
}

TEST_F(RenderCommandsTest, FontAndTextCommands) {
    EXPECT_EQ(Call("AddFont", Arguments({16, 0, 700, 1, true, std::string(80, 'x').c_str()})).asInt(), 0);
    // An 80-character face name is cut to 31 characters.
    EXPECT_EQ(std::string(engine.fonts[0].GetDescription().FaceName), std::string(31, 'x'));
    // Font 1 does not exist yet and -1 is refused, so neither call queues text.
    Call("DrawText", Arguments({1, "no such font", 0, 0, 255, 255, 255, 255}));
    Call("DrawText", Arguments({-1}));  // refused before the other arguments are read
    EXPECT_EQ(engine.textQueueCount, 0);
    // The text is cut to 255 characters. The numbers after it are x, y, red, green, blue and
    // alpha, so alpha is 6.
    Call("DrawText", Arguments({0, std::string(400, 'W').c_str(), 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(engine.textQueueCount, 1);
    EXPECT_EQ(std::string(engine.textQueue[0].text).size(), 255u);
    EXPECT_EQ(engine.textQueue[0].alpha, 6);
    // Fills every remaining font slot up to maxFonts, so one more AddFont returns -1.
    for (int i = 1; i < engine.maxFonts; ++i) Call("AddFont", Arguments({12, 0, 400, 1, false, "Arial"}));
    EXPECT_EQ(Call("AddFont", Arguments({12, 0, 400, 1, false, "Arial"})).asInt(), -1);
}

TEST_F(RenderCommandsTest, ImageButtonAndOverlayCommands) {
    MenuManager& menu = *engine.menuManager;
    EXPECT_EQ(Call("AddImage", Arguments({"menu_round.png"})).asInt(), 0);
    // A name that climbs out with ".." and a 40-character name both give -1.
    EXPECT_EQ(Call("AddImage", Arguments({"../data/configure.osk"})).asInt(), -1);
    EXPECT_EQ(Call("AddImage", Arguments({std::string(40, 'a').c_str()})).asInt(), -1);
    // The arguments after the index are height, width, x, y, rotation, depth and blend, as the
    // draw record shows.
    Call("DrawImage", Arguments({0, 10, 20, 30, 40, 0.5f, 2.0f, true}));
    ASSERT_EQ(menu.GetDrawCount(), 1);
    const MenuDraw& draw = menu.GetDraw(0);
    EXPECT_EQ(draw.height, 10);
    EXPECT_EQ(draw.width, 20);
    EXPECT_EQ(draw.x, 30);
    EXPECT_EQ(draw.y, 40);
    EXPECT_FLOAT_EQ(draw.rotation, 0.5f);
    EXPECT_FLOAT_EQ(draw.depth, 2.0f);
    EXPECT_TRUE(draw.blend);
    // A draw of an unloaded image is dropped. DrawScopeImage takes no image index and adds a
    // record marked scope.
    Call("DrawImage", Arguments({7, 10, 20, 30, 40, 0.0f, 0.0f, false}));
    Call("DrawScopeImage", Arguments({8, 9, 10, 11, 0.25f, 1.0f, false}));
    ASSERT_EQ(menu.GetDrawCount(), 2) << "image 7 is not loaded";
    EXPECT_TRUE(menu.GetDraw(1).scope);
    EXPECT_EQ(menu.GetDraw(1).height, 8);
    EXPECT_EQ(menu.GetDraw(1).width, 9);

    // DrawOverlay sets overlayFlag and overlayImage only for a loaded image.
    Call("DrawOverlay", Arguments({5}));
    EXPECT_FALSE(engine.overlayFlag) << "no image 5";
    Call("DrawOverlay", Arguments({0}));
    EXPECT_TRUE(engine.overlayFlag);
    EXPECT_EQ(engine.overlayImage, 0);
    // Removing the same image twice, and removing -1, are both tolerated; slot 0 is left empty.
    Call("RemoveImage", Arguments({0}));
    Call("RemoveImage", Arguments({0}));
    Call("RemoveImage", Arguments({-1}));
    EXPECT_EQ(menu.GetImage(0), nullptr);

    // Buttons get indices in the order they are added. GetButton finds (11,11) inside the 20 by 20
    // square at (10,10) and (104,96) within radius 10 of (100,100); distance 5.66 there. Any other
    // point gives -1.
    EXPECT_EQ(Call("AddSqrButton", Arguments({10, 10, 20, 20, 3})).asInt(), 0);
    EXPECT_EQ(Call("AddRndButton", Arguments({100, 100, 10, 3})).asInt(), 1);
    EXPECT_EQ(Call("GetButton", Arguments({11, 11, 3})).asInt(), 0);
    EXPECT_EQ(Call("GetButton", Arguments({104, 96, 3})).asInt(), 1);
    EXPECT_EQ(Call("GetButton", Arguments({50, 50, 3})).asInt(), -1);
}

}  // namespace
