// The demo menu in the program: drawn headless with its film, saved, left through its quit
// button, its start button leading into the demo level, and its views button leaving the content
// tool's pictures of the level.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture.h"
#include "program_run.h"

namespace {

// The driver is the program with a hand on the mouse; it clicks at (x, y) once the menu shows,
// after the delay, and closes a program still running eight frames later.
constexpr int kClickEndedTheProgram = 0;
constexpr int kStillRunningAfterTheClick = 5;

int RunDriver(ProgramRun& program, int x, int y, int delayMs, int width = 640, int height = 480) {
    std::filesystem::copy_file(MENU_CLICK_DRIVER, program.Folder() / "ostrel",
                               std::filesystem::copy_options::overwrite_existing);
    program.Write("click.txt", std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(delayMs) + " " +
                                   std::to_string(width) + " " + std::to_string(height));
    return program.Run("W4", 300.0);
}

void ExpectCleanRun(const std::vector<std::string>& errors) {
    for (const std::string& line : errors) {
        EXPECT_EQ(line.find("Error - Order:"), std::string::npos) << line;
        EXPECT_EQ(line.find("Could Not"), std::string::npos) << line;
    }
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[errors.size() - 2], std::string(21, '-'));
    EXPECT_EQ(errors.back(), "Shutting Down Engine.");
}

TEST(DemoMenu, DrawsItsTitleAndButtonsAndTheQuitButtonEndsTheProgram) {
    ProgramRun program;
    ASSERT_EQ(RunDriver(program, 320, 290, 3000), kClickEndedTheProgram);
    EXPECT_TRUE(program.EndedByItself());
    ExpectCleanRun(program.Lines("errors.log"));

    Picture picture;
    ASSERT_TRUE(picture.Read(program.Folder() / "menu.ppm"));
    ASSERT_EQ(picture.width, 640);
    EXPECT_GT(picture.Lit(60, 30, 580, 120), 0.9) << "title banner";
    EXPECT_GT(picture.Lit(230, 180, 410, 220), 0.9) << "start button";
    EXPECT_GT(picture.Lit(230, 270, 410, 310), 0.9) << "quit button";
    EXPECT_GT(picture.Lit(80, 215, 140, 275), 0.9) << "round button";
    EXPECT_GT(picture.Lit(130, 452, 495, 476), 0.02) << "help text";
    EXPECT_LT(picture.Lit(130, 418, 495, 446), 0.005) << "the help text stays below the film's rows";
    EXPECT_LT(picture.Lit(0, 330, 60, 480), 0.01) << "the background stays black";
}

// The menu is laid out for the window it gets: at 800 x 600 the 640 x 480 layout grows by a
// quarter and fills the window. A click on the right round button counts one press, printed as a
// whole number ("1", not "1.000000", which would run on to the right).
TEST(DemoMenu, FillsAnyWindowAndCountsRoundButtonPressesInWholeNumbers) {
    ProgramRun program;
    ASSERT_EQ(RunDriver(program, 662, 306, 3000, 800, 600), kStillRunningAfterTheClick);
    ExpectCleanRun(program.Lines("errors.log"));

    Picture menu;
    ASSERT_TRUE(menu.Read(program.Folder() / "menu.ppm"));
    ASSERT_EQ(menu.width, 800);
    EXPECT_GT(menu.Lit(60, 40, 740, 150), 0.9) << "title banner across the window";
    EXPECT_GT(menu.Lit(290, 225, 510, 275), 0.9) << "start button in the middle";
    EXPECT_GT(menu.Lit(622, 432, 792, 558), 0.15) << "the film's frame in the bottom right corner";
    EXPECT_GT(menu.Lit(160, 565, 600, 595), 0.02) << "help text below the film";

    Picture clicked;
    ASSERT_TRUE(clicked.Read(program.Folder() / "clicked.ppm"));
    EXPECT_GT(clicked.Lit(250, 488, 420, 512), 0.05) << "the counter";
    EXPECT_LT(clicked.Lit(565, 485, 615, 515), 0.005) << "the counter ends with its whole number";
}

// "Start" leads into the demo level: the last frame before the driver closes the program shows the
// level's sky over its ground, lit where the menu leaves black, and the lamps ahead glowing (below
// the help text nothing else is white; without glow their heads are pale yellow).
TEST(DemoMenu, StartButtonLeadsIntoTheDemoLevel) {
    ProgramRun program;
    ASSERT_EQ(RunDriver(program, 320, 200, 1500), kStillRunningAfterTheClick);
    const auto errors = program.Lines("errors.log");
    ExpectCleanRun(errors);
    for (const std::string& line : errors) EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
    EXPECT_FALSE(Contains(errors, "No Player In Level."));

    Picture picture;
    ASSERT_TRUE(picture.Read(program.Folder() / "clicked.ppm"));
    EXPECT_GT(picture.Lit(0, 40, 640, 200), 0.99) << "the sky";
    EXPECT_GT(picture.Lit(0, 330, 60, 480), 0.99) << "the ground where the menu is black";
    EXPECT_GT(picture.White(0, 70, 640, 480), 200) << "the lamps' heads glow";
}

TEST(DemoMenu, ClickBesideTheButtonsDoesNotQuit) {
    ProgramRun program;
    EXPECT_EQ(RunDriver(program, 20, 460, 1500), kStillRunningAfterTheClick);
    ExpectCleanRun(program.Lines("errors.log"));
}

// A 24- or 32-bit BMP file's size, and its pixels (0x00RRGGBB) with the top row first.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    bool Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto u32 = [&](size_t at) {
            return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
        };
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
        const size_t texel = static_cast<size_t>(bytes[28] | bytes[29] << 8) / 8;
        const uint32_t offset = u32(10);
        width = static_cast<int>(u32(18));
        const auto rows = static_cast<int32_t>(u32(22));
        height = rows < 0 ? -rows : rows;
        const size_t pitch = (static_cast<size_t>(width) * texel + 3) / 4 * 4;
        if ((texel != 3 && texel != 4) || width <= 0 || bytes.size() < offset + pitch * static_cast<size_t>(height))
            return false;
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const size_t row = offset + pitch * static_cast<size_t>(rows < 0 ? y : height - 1 - y);
            for (int x = 0; x < width; ++x) {
                const size_t at = row + static_cast<size_t>(x) * texel;
                pixels[static_cast<size_t>(y * width + x)] =
                    static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16);
            }
        }
        return true;
    }
    // Share of the pixels that are not the clear's white.
    double Drawn() const {
        size_t drawn = 0;
        for (uint32_t pixel : pixels) drawn += (pixel & 0xFFFFFF) != 0xFFFFFF;
        return static_cast<double>(drawn) / static_cast<double>(pixels.size());
    }
};

// "Render views" draws the demo level from above, a tree from four sides and the normal map of
// the grass into the program folder, and the program ends.
TEST(DemoMenu, ViewsButtonLeavesTheLevelsPicturesAndEndsTheProgram) {
    ProgramRun program;
    ASSERT_EQ(RunDriver(program, 320, 344, 3000), kClickEndedTheProgram);
    ExpectCleanRun(program.Lines("errors.log"));

    Bitmap top;
    ASSERT_TRUE(top.Read(program.Folder() / "TopView.bmp"));
    EXPECT_EQ(top.width, 1024);
    EXPECT_EQ(top.height, 1024);
    EXPECT_GT(top.Drawn(), 0.002) << "the crates, rocks and trees";
    EXPECT_LT(top.Drawn(), 0.5) << "on white";
    std::vector<uint32_t> previous;
    for (const char* name : {"side01.bmp", "side02.bmp", "side03.bmp", "side04.bmp"}) {
        Bitmap side;
        ASSERT_TRUE(side.Read(program.Folder() / name)) << name;
        EXPECT_EQ(side.width, 512);
        EXPECT_EQ(side.height, 512);
        EXPECT_GT(side.Drawn(), 0.01) << name;
        EXPECT_NE(side.pixels, previous) << name;
        previous = side.pixels;
    }
    Bitmap bump;
    ASSERT_TRUE(bump.Read(program.Folder() / "ground_grass_bump.bmp"));
    EXPECT_GT(bump.width, 0);
}

}  // namespace
