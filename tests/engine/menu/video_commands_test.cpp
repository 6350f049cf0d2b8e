// The video commands called as a script calls them, on the real device: a film from "stream/"
// plays into the menu's video texture until "IsVideoAtEnd", the video draw shows it, and after
// "FreeVideo" or a failed open the draw shows nothing. platform/media's video tests check the
// pacing, stopping and every texel of each picture.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "engine/menu/MenuManager.h"
#include "engine/render/Effect.h"
#include "engine/script/ScriptObject.h"
#include "support/engine_display.h"
#include "support/eventually.h"
#include "support/log_lines.h"
#include "tests/platform/media/media_files.h"

namespace {

// Calls the video commands on the real device through the menu's script. Each test gets its own
// folder under stream/, named by process id, with the menu effect in slot 0.
class VideoCommands : public EngineDisplayTest {
protected:
    void SetUp() override {
        EngineDisplayTest::SetUp();
        engine.OpenLogs();
        engine.hashManager = new HashManager();
        // Loads the script commands that Do runs by name.
        engine.hashManager->LoadScriptCommands();
        engine.effects = new Effect[static_cast<size_t>(engine.maxEffects)];
        engine.menuEffect = engine.LoadEffect("menuEffect.fx");
        ASSERT_EQ(engine.menuEffect, 0);
        // The process id keeps the stream folder and the script of this run apart from those of
        // other runs.
        const std::string name = "v" + std::to_string(getpid());
        folder = std::filesystem::path(engine.GetExePath()) / "stream" / name;
        scriptPath = std::filesystem::path(engine.GetExePath()) / "scripts" / (name + ".s");
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(scriptPath.parent_path());
        std::ofstream(scriptPath) << "menu { INIT [() { }] }";
        menu = new MenuManager(engine);
        engine.menuManager = menu;
        ASSERT_TRUE(menu->LoadMenu((name + ".s").c_str()));
        script = menu->GetMenuScript();
        // Film names are given relative to stream/, so this prefix points into the test's own
        // folder.
        prefix = name + "/";
        // Empties both logs of the setup lines, so that each test sees only its own lines.
        TakeLogLines(engine.GetErrorLog());
        TakeLogLines(engine.GetMediaLog());
    }
    void TearDown() override {
        delete engine.menuManager;
        engine.menuManager = nullptr;
        delete[] engine.effects;
        engine.effects = nullptr;
        std::filesystem::remove_all(folder);
        std::filesystem::remove(scriptPath);
        EngineDisplayTest::TearDown();
    }

    // "<test folder>/<file>" of stream/ holding the bytes.
    std::string WriteFilm(const std::string& file, const std::string& bytes) const {
        std::ofstream(folder / file, std::ios::binary) << bytes;
        return prefix + file;
    }
    // Calls a menu-script command by name with the given values and returns what it sets.
    skValue Do(const char* command, std::initializer_list<skValue> values = {}) {
        skArgumentList arguments;
        for (const skValue& value : values) arguments.append(value);
        skCallContext context(&engine.interpreter);
        // The result starts as the string "unset", so a command that sets nothing stays visible.
        skValue result("unset");
        script->callMethod(command, arguments, result, context);
        return result;
    }
    // Keeps calling UpdateVideo until IsVideoAtEnd answers 1, within Eventually's time limit.
    bool PlaysToItsEnd() {
        return Eventually([&] {
            Do("UpdateVideo");
            return Do("IsVideoAtEnd").asInt() == 1;
        });
    }
    // The video drawn over x 40..120, y 30..90 of the 160 x 120 screen; the colour at its centre.
    uint32_t DrawnCentre() {
        Do("DrawVideoImage", {60, 80, 80, 60, 0.0f, 0.0f, false});
        graphics->Clear();
        graphics->BeginScene();
        menu->Render();
        graphics->EndScene();
        // Takes the colour bits of the centre pixel (80,60), without alpha.
        return ReadBackBuffer()[static_cast<size_t>(60 * kWidth + 80)] & 0xFFFFFF;
    }
    // Reads level 0 of the texture straight from GL as BGRA bytes. The count must cover all of the
    // texture's texels.
    std::vector<uint32_t> TextureTexels(gfx::Texture* texture, size_t count) {
        std::vector<uint32_t> texels(count);
        glBindTexture(GL_TEXTURE_2D, texture->GlName());
        // A pack alignment of 1 keeps rows from being padded in the read-back.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    std::filesystem::path folder, scriptPath;
    std::string prefix;
    MenuManager* menu = nullptr;
    ScriptObject* script = nullptr;
};

// An 8 x 6 film of three pictures plays to its end, and the texture then holds the last picture,
// index 2, with full alpha.
TEST_F(VideoCommands, AFilmPlaysToItsEndUprightAndFreeVideoLeavesNothingToDraw) {
    // The width, height and picture count are 8, 6 and 3, matching the 8 * 6 read-back and
    // PixelColour(2, ...).
    const media_test::AviOptions avi{8, 6, 3, 25};
    const std::string film = WriteFilm("clip.avi", media_test::MakeAvi(avi));
    const skValue played = Do("PlayVideoTrack", {film.c_str()});
    // PlayVideoTrack answers with a script Bool, not an int.
    EXPECT_EQ(played.type(), skValue::T_Bool);
    ASSERT_TRUE(played.asBool());
    EXPECT_EQ(Do("IsVideoAtEnd").asInt(), 0);
    ASSERT_TRUE(PlaysToItsEnd());

    gfx::Texture* texture = menu->videoTexture.GetTexture();
    ASSERT_NE(texture, nullptr);
    const auto texels = TextureTexels(texture, 8 * 6);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(texels[y * 8 + x], 0xFF000000u | media_test::PixelColour(2, x, y)) << x << "," << y;
    EXPECT_NE(DrawnCentre(), 0u);

    // After FreeVideo the texture is gone and the draw shows black.
    Do("StopVideo");
    Do("FreeVideo");
    EXPECT_EQ(menu->videoTexture.GetTexture(), nullptr);
    EXPECT_EQ(DrawnCentre(), 0u) << "a freed video draws nothing";
    EXPECT_EQ(Do("IsVideoAtEnd").asInt(), 1) << "the flag stays until the next play";

    ASSERT_TRUE(Do("PlayVideoTrack", {film.c_str()}).asBool());
    EXPECT_EQ(Do("IsVideoAtEnd").asInt(), 0);
    ASSERT_TRUE(PlaysToItsEnd()) << "it plays again";
    EXPECT_NE(DrawnCentre(), 0u);
    // Each replay over the ended film opens again and shows a picture within five seconds.
    for (int replay = 0; replay < 4; ++replay) {
        ASSERT_TRUE(Do("PlayVideoTrack", {film.c_str()}).asBool()) << "opened over the ended film";
        EXPECT_TRUE(Eventually([&] { return DrawnCentre() != 0u; }, std::chrono::seconds(5))) << replay;
        ASSERT_TRUE(PlaysToItsEnd());
    }
    // No play here writes to the error log.
    EXPECT_TRUE(TakeLogLines(engine.GetErrorLog()).empty());
    EXPECT_TRUE(TakeLogLines(engine.GetMediaLog()).empty()) << "the film's path is not media-logged";
}

// A film's new texture is empty until its thread copies the first picture in. Whatever the timing,
// the texture to draw holds a picture: none at the first open, the last picture of the film before
// at a replay, until the new film's first picture is in.
TEST_F(VideoCommands, AReplayNeverShowsAnEmptyTexture) {
    const std::string film = WriteFilm("clip.avi", media_test::MakeAvi({8, 6, 3, 25}));
    // Compares texel 0 with the first texel of each of the film's three pictures.
    const auto holdsAPicture = [&](gfx::Texture* texture) {
        const uint32_t texel = TextureTexels(texture, 8 * 6)[0];
        for (uint32_t picture = 0; picture < 3; ++picture)
            if (texel == (0xFF000000u | media_test::PixelColour(picture, 0, 0))) return true;
        return false;
    };
    ASSERT_TRUE(Do("PlayVideoTrack", {film.c_str()}).asBool());
    // At the first open the texture may not exist yet; if it does, it must hold a picture.
    if (gfx::Texture* shown = menu->videoTexture.GetTexture()) {
        EXPECT_TRUE(holdsAPicture(shown));
    }
    ASSERT_TRUE(PlaysToItsEnd());
    // At each replay the texture must exist and hold a picture at once, and again at the film's
    // end.
    for (int replay = 0; replay < 6; ++replay) {
        ASSERT_TRUE(Do("PlayVideoTrack", {film.c_str()}).asBool());
        gfx::Texture* shown = menu->videoTexture.GetTexture();
        ASSERT_NE(shown, nullptr) << replay;
        EXPECT_TRUE(holdsAPicture(shown)) << replay;
        ASSERT_TRUE(PlaysToItsEnd());
        EXPECT_TRUE(holdsAPicture(menu->videoTexture.GetTexture())) << replay;
    }
    // A failed open keeps nothing, not even the picture before.
    EXPECT_FALSE(Do("PlayVideoTrack", {(prefix + "missing.avi").c_str()}).asBool());
    EXPECT_EQ(menu->videoTexture.GetTexture(), nullptr);
}

// Each failed open comes right after a film has been playing and drawn, and it must close that
// film.
TEST_F(VideoCommands, AFailedOpenIsLoggedAndLeavesNothingToDraw) {
    const std::string film = WriteFilm("clip.avi", media_test::MakeAvi({8, 6, 50, 25}));
    // Text under a film's extension must fail as not a media file.
    std::ofstream(folder / "text.avi") << "not a film";
    const struct {
        std::string name;
        std::string logged;  // the line after "Failed To Load Video:"
        std::string reason;
    } cases[] = {
        {prefix + "missing.avi", (folder / "missing.avi").string(), "cannot open the file"},
        {prefix + "text.avi", (folder / "text.avi").string(), "not a media file"},
        {"../data/configure.osk", "../data/configure.osk", "not a file name inside the program folder"},
        {"/etc/passwd", "/etc/passwd", "not a file name inside the program folder"},
    };
    // Each failure logs three lines, leaves no texture, draws black and leaves no pending events.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Do("PlayVideoTrack", {film.c_str()}).asBool());
        ASSERT_TRUE(Eventually([&] { return DrawnCentre() != 0u; }));
        EXPECT_FALSE(Do("PlayVideoTrack", {c.name.c_str()}).asBool());
        const auto lines = TakeLogLines(engine.GetErrorLog());
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "Failed To Load Video:");
        EXPECT_EQ(lines[1], c.logged);
        // Checks only that the line starts with the reason, because the rest of the line may vary.
        EXPECT_EQ(lines[2].rfind(c.reason, 0), 0u) << lines[2];
        EXPECT_EQ(menu->videoTexture.GetTexture(), nullptr);
        EXPECT_EQ(DrawnCentre(), 0u) << "the old film is closed, not drawn";
        // The closed film leaves no events to poll.
        EXPECT_EQ(menu->videoTexture.PollEvents(), 0);
    }
}

// A film cut in half, mid-picture and without its index, still plays to its end like a whole one.
// The early end is logged only once.
TEST_F(VideoCommands, ACutFilmEndsAsAFinishedOneWithOneLogLine) {
    std::string bytes = media_test::MakeAvi({8, 6, 10, 25});
    // Half of a 10-picture film is kept.
    bytes.resize(bytes.size() / 2);  // in the middle of a picture, the index gone
    const std::string film = WriteFilm("cut.avi", bytes);
    ASSERT_TRUE(Do("PlayVideoTrack", {film.c_str()}).asBool());
    ASSERT_TRUE(PlaysToItsEnd());
    // The extra updates and FreeVideo must not log the early end a second time.
    for (int frame = 0; frame < 5; ++frame) Do("UpdateVideo");
    Do("FreeVideo");
    const auto lines = TakeLogLines(engine.GetErrorLog());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Video Ended Early: ", 0), 0u) << lines[0];
}

}  // namespace
