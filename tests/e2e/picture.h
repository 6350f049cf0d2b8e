// A picture the program or a screen grab leaves as a binary PPM file (P6, 8 bits a component),
// for the end-to-end tests that look at what was drawn.
#pragma once

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "virtual_screen.h"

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
    // Pixels in the rectangle that are white (each component at least 250).
    int White(int left, int top, int right, int bottom) const {
        int white = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const unsigned char* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
                white += p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
            }
        return white;
    }
    // Pixels whose components differ by more than 16: the level's colours, where the menus' words,
    // a cleared screen and the virtual screen's own background are grey.
    long Coloured() const {
        long coloured = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 16;
        }
        return coloured;
    }
};

// The whole screen of the display in the environment as ImageMagick's import reads it, through a
// PPM file; false when it could not.
inline bool ScreenShot(const std::filesystem::path& file, Picture& picture) {
    const std::string command = "import -window root -depth 8 '" + file.string() + "'";
    return std::system(command.c_str()) == 0 && picture.Read(file);
}

// The screen as the program shows it while a script of its holds the frame until "go.txt" is
// written; then the program is let go and must end by itself. False when no screenshot was taken.
inline bool ScreenShotWhileHeld(ProgramRun& program, Picture& shown) {
    const bool taken = ScreenShot(program.Folder() / "screen.ppm", shown);
    program.Write("go.txt", "go on\n");
    const int status = program.Wait(60.0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the program ends by itself: " << status;
    return taken;
}

// A VirtualScreenTest that reads the screen with ImageMagick's import: without it the test is
// skipped, or fails where everything must be installed (OSTREL_CI).
class ScreenShotTest : public VirtualScreenTest {
protected:
    void SetUp() override {
        VirtualScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure() || Installed("import")) return;
        if (std::getenv("OSTREL_CI"))
            FAIL() << "ImageMagick's import: bash tools/install-packages.sh --bench";
        GTEST_SKIP() << "needs ImageMagick's import";
    }
};
