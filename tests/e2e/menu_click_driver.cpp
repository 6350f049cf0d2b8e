// The program with a test hand on the mouse: the same start and main loop as the executable, on a
// window at the screen's corner, woken first after the delay. After each new frame the back buffer
// is saved as "menu.ppm"; the first frame that shows something (the first frames of a busy machine
// may still be black) moves the mouse to a point and presses the left button there. After the
// click each new frame is saved as "clicked.ppm". A program still running eight frames after the
// click (a busy machine may take seconds for a frame) is closed through its window. "click.txt"
// in the program's folder holds the point, the delay in milliseconds and, optionally, the window's
// width and height (640 x 480 without them). Exit code: 0 when the click ended the program,
// kStillRunning when the driver closed it, kNeverClicked when the menu never showed.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver_hand.h"

namespace {

int width = 640;
int height = 480;
int clickX = 0, clickY = 0;
bool clicked = false;
constexpr int kFramesBeforeClosing = 8;
constexpr int kNeverClicked = 4;
constexpr int kStillRunning = 5;
int framesSinceClick = 0;

// True when the saved picture has a pixel that is not black.
bool SaveBackBuffer(const char* name) {
    const std::vector<uint32_t> pixels = driver::ReadBackBuffer(width, height);
    if (pixels.empty()) return false;
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.size() * 3);
    bool lit = false;
    for (const uint32_t t : pixels) {
        rgb.insert(rgb.end(), {static_cast<unsigned char>(t >> 16), static_cast<unsigned char>(t >> 8),
                               static_cast<unsigned char>(t)});
        lit = lit || t != 0;
    }
    const std::string path = std::string(g_engine->GetExePath()) + name;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fprintf(file, "P6\n%d %d\n255\n", width, height);
        std::fwrite(rgb.data(), 1, rgb.size(), file);
        std::fclose(file);
    }
    return lit;
}

// One look per new frame: saving a picture takes a while.
void Step(os::HWND window) {
    if (clicked) {
        SaveBackBuffer("clicked.ppm");
        if (++framesSinceClick == kFramesBeforeClosing) os::PostMessage(window, os::WM_CLOSE, 0, 0);
        return;
    }
    if (!SaveBackBuffer("menu.ppm")) return;
    clicked = true;
    SDL_WarpMouseInWindow(os::GetSdlWindow(window), clickX, clickY);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = clickX;
    press.button.y = clickY;
    SDL_PushEvent(&press);
}

}  // namespace

int main() {
    char path[kPathSize] = {};
    os::GetModuleFileName(nullptr, path, sizeof path);
    std::string file(path);
    file = file.substr(0, file.rfind('/') + 1) + "click.txt";
    int delay = 0;
    FILE* settings = std::fopen(file.c_str(), "r");
    if (!settings) return 2;
    const int read = std::fscanf(settings, "%d %d %d %d %d", &clickX, &clickY, &delay, &width, &height);
    std::fclose(settings);
    if ((read != 3 && read != 5) || width <= 0 || height <= 0) return 2;
    os::CatchTerminationSignals();
    os::CoInitializeEx(nullptr, os::COINIT_MULTITHREADED);
    if (driver::RunEngine("MenuClickDriver", Step, {width, height, static_cast<Uint32>(delay)}) == 3) return 3;
    if (!clicked) return kNeverClicked;
    return framesSinceClick >= kFramesBeforeClosing ? kStillRunning : 0;
}
