// The demo menu in the program: drawn headless with its film, saved, left through its quit
// button, and its start button leading into the demo level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        in >> magic >> width >> height >> maximum;
        in.get();
        if (magic != "P6" || width <= 0 || height <= 0) return false;
        rgb.resize(static_cast<size_t>(width * height * 3));
        in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        return static_cast<bool>(in);
    }
    // Share of pixels in the rectangle that are not black.
    double Lit(int left, int top, int right, int bottom) const {
        int lit = 0, all = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x, ++all) {
                const unsigned char* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
                lit += p[0] + p[1] + p[2] > 30;
            }
        return static_cast<double>(lit) / all;
    }
};

// The driver is the program with a hand on the mouse; it clicks at (x, y) once the menu shows,
// after the delay, and closes a program still running eight frames later.
constexpr int kClickEndedTheProgram = 0;
constexpr int kStillRunningAfterTheClick = 5;

int RunDriver(ProgramRun& program, int x, int y, int delayMs) {
    std::filesystem::copy_file(MENU_CLICK_DRIVER, program.Folder() / "ostrel",
                               std::filesystem::copy_options::overwrite_existing);
    program.Write("click.txt", std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(delayMs));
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
    EXPECT_GT(picture.Lit(130, 420, 500, 445), 0.02) << "help text";
    EXPECT_LT(picture.Lit(0, 330, 60, 480), 0.01) << "the background stays black";
}

// "Start" leads into the demo level: the last frame before the driver closes the program shows the
// level's sky over its ground, lit where the menu leaves black.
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
}

TEST(DemoMenu, ClickBesideTheButtonsDoesNotQuit) {
    ProgramRun program;
    EXPECT_EQ(RunDriver(program, 20, 460, 1500), kStillRunningAfterTheClick);
    ExpectCleanRun(program.Lines("errors.log"));
}

}  // namespace
