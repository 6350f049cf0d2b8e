// A level loaded again and again by the game script, as a game does between its levels: the memory in
// use stays flat, and nothing a level made is left unreachable once it is replaced. The level is the
// demo's (its sky, water, world file and player) with small generated images in place of its large
// ones, so twenty loads stay quick under the sanitizers.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/HashManager.h"
#include "platform/os/large_array.h"
#include "support/image_files.h"
#include "support/world_scene.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_ASAN 1
#endif

#ifdef OSTREL_ASAN
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>

// The graphics drivers keep allocations that LeakSanitizer cannot attribute once they are unloaded
// at exit; the check runs in the test instead, while they are loaded, and skips what they hold.
extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\n"
           "leak:libglapi.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\nleak:libdbus\nleak:libfontconfig\n";
}
#endif

namespace {

// Bytes the allocator has handed out and not yet taken back, and the large blocks mapped beside it
// (a terrain's arrays).
size_t BytesInUse() {
#ifdef OSTREL_ASAN
    return __sanitizer_get_current_allocated_bytes() + os::LargeBlockBytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + os::LargeBlockBytes();
#endif
}

// Writes the small level into the program's data/ and textures/ folders: a flat 1024 x 1024 grey
// height map (the size a terrain needs) and 16 x 16 layers and sky faces.
void WriteSmallLevel(const std::filesystem::path& program) {
    const auto write = [&program](const std::string& file, const std::string& text) {
        std::ofstream(program / file, std::ios::binary) << text;
    };
    const auto tga = [&write](const std::string& name, uint16_t side, uint8_t grey) {
        const testimages::Bytes body(size_t{side} * side, grey);
        const testimages::Bytes file = testimages::Tga(3, side, side, 8, 0x20, body);
        write("textures/" + name, std::string(file.begin(), file.end()));
    };
    tga("reload_height.tga", 1024, 40);
    std::string faces;
    for (const char* face : {"top", "negx", "posx", "posz", "negz", "bottom"}) {
        tga(std::string("reload_sky_") + face + ".tga", 16, 200);
        faces += std::string(" reload_sky_") + face + ".tga";
    }
    for (const char* layer : {"a", "b", "c", "d"}) tga(std::string("reload_") + layer + ".tga", 16, 120);
    write("data/reload_terrain.txt",
          "SCALE# 0.5 SPACING# 8 TERRAIN# reload_height.tga reload_a.tga reload_b.tga reload_c.tga reload_d.tga "
          "NULL NULL END#");
    write("data/reload_level.txt", "TERRAIN# reload_terrain.txt SKYBOX#" + faces +
                                       " FOG# 200 560 0.82 0.88 0.94 SUN# sun 0 0 30 200 40 1"
                                       " WATER# water.x water.bmp caustic.bmp 2 NULL NULL WORLD# demo.wld"
                                       " PLAYER# 2880 60 3900 0 10 17 8 0.6");
}

// Each game frame the script loads the level once, by "LoadWorldFile" (then "StartGame", as
// the menu's "Start" does) and by "NewWorld" in turn.
constexpr const char* kReloadScript = R"(reload
{
	byMenu [true]
	MAIN [()
	{
		if (byMenu) { LoadWorldFile("reload_level.txt"); StartGame(); }
		else { NewWorld("reload_level.txt"); }
		byMenu = not byMenu;
	}]
}
)";

TEST(LevelReload, TwentyLevelsLeaveMemoryFlat) {
    WorldScene scene(64, 48);
    ASSERT_TRUE(scene.Ok()) << scene.Error();
    Engine& engine = scene.GetEngine();
    engine.hashManager->LoadScriptCommands();
    const std::filesystem::path program = engine.GetExePath();
    const std::filesystem::path scripts = program / "scripts";
    std::filesystem::create_directories(scripts);
    WriteSmallLevel(program);
    std::ofstream(scripts / "level_reload.s") << kReloadScript;
    ASSERT_TRUE(engine.LoadGameScript("level_reload.s", "GAME", "MAIN"));

    DWORD now = 1000;
    const size_t before = BytesInUse();
    size_t afterSecond = 0;
    size_t levelBytes = 0;
    for (int reload = 1; reload <= 20; ++reload) {
        engine.RunFrame(now += 20);  // the old level is freed as the frame ends
        ASSERT_TRUE(engine.levelLoaded) << "reload " << reload;
        ASSERT_NE(engine.player, nullptr) << "reload " << reload;
        ASSERT_EQ(engine.engineMode, 1) << "reload " << reload;
        if (reload == 1) levelBytes = BytesInUse() - before;
        if (reload == 2) afterSecond = BytesInUse();
    }
    const size_t afterTwentieth = BytesInUse();

    // A level's textures, meshes or managers left behind each time would add 18 of them; the slack
    // is for the name tables and the drivers' caches, far below one level.
    ASSERT_GT(levelBytes, size_t{1} << 20) << "a level should hold its textures and meshes";
    const size_t growth = afterTwentieth > afterSecond ? afterTwentieth - afterSecond : 0;
    EXPECT_LT(growth, levelBytes / 8) << "bytes in use after reload 2: " << afterSecond
                                      << ", after reload 20: " << afterTwentieth << ", one level: " << levelBytes;
#ifdef OSTREL_ASAN
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "unreachable memory after the reloads (see above)";
#endif
    std::filesystem::remove(scripts / "level_reload.s");
}

}  // namespace
