// The program on an X display with a hand on the real pointer: xdotool moves it through the X
// server, as a mouse would. The same start and main loop as the executable, on a 640 x 480 window
// of a game that starts at once and turns by "PlayerMouseView". On each new game frame after the
// first few, the hand moves the pointer 100 to the right, 24 times: three widths of an 800 wide
// screen. The driver turns the camera's yaw back into the motion it was turned by (a turn is
// motion x sensitivity x averageTick x 0.001) and sums it over the first and the second half of
// the moves, notes whether SDL held the pointer, then sends the program to its menu (as
// "gotoMenu" does) and moves the pointer to a point of the window. It writes "look.txt" in the
// program's folder before closing the window:
//   turned <motion of the first half> <of the second half> held <0|1>
//   menu held <0|1> cursor <x> <y> expected <x> <y>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "driver_hand.h"
#include "engine/input/InputController.h"
#include "engine/render/Camera.h"

extern char** environ;

namespace {

constexpr int kSettleFrames = 8;
constexpr int kMoves = 24;
constexpr int kAfterMoves = 6;  // frames for the last moves to arrive
constexpr int kMenuFrames = 4;
constexpr int kPointX = 200, kPointY = 150;  // in the window

int gameFrames = 0;
int menuFrames = 0;
double turned[2] = {0.0, 0.0};
float lastYaw = 0.0f;
std::string results;

bool Xdotool(const std::string& a, const std::string& b, const std::string& c, const std::string& d = "") {
    std::string args[] = {"xdotool", a, b, c, d};
    char* argv[6] = {};
    for (int i = 0; i < 5 && !args[i].empty(); ++i) argv[i] = args[i].data();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The motion a change of yaw stands for. The yaw wraps at 6.28 either way; the game script turns
// slowly enough that a frame turns far less than half of that.
double Motion(float from, float to) {
    float step = to - from;
    if (step > 3.14f) step -= 6.28f;
    if (step < -3.14f) step += 6.28f;
    const double perUnit = g_engine->inputController->GetSensitivity() * g_engine->clock.averageTick * 0.001;
    return perUnit > 0.0 ? step / perUnit : 0.0;
}

void GameStep() {
    ++gameFrames;
    const float yaw = g_engine->camera->GetYaw();
    if (gameFrames > kSettleFrames) turned[gameFrames - kSettleFrames <= kMoves / 2 ? 0 : 1] += Motion(lastYaw, yaw);
    lastYaw = yaw;
    if (gameFrames >= kSettleFrames && gameFrames < kSettleFrames + kMoves) Xdotool("mousemove_relative", "--", "100", "0");
    if (gameFrames == kSettleFrames + kMoves + kAfterMoves) {
        char line[160];
        std::snprintf(line, sizeof line, "turned %.0f %.0f held %d\n", turned[0], turned[1],
                      SDL_GetRelativeMouseMode() ? 1 : 0);
        results += line;
        g_engine->engineMode = 0;
    }
}

void MenuStep(os::HWND window) {
    ++menuFrames;
    int left = 0, top = 0;
    SDL_GetWindowPosition(os::GetSdlWindow(window), &left, &top);
    if (menuFrames == 1) Xdotool("mousemove", std::to_string(left + kPointX), std::to_string(top + kPointY));
    if (menuFrames < kMenuFrames) return;
    const InputController& input = *g_engine->inputController;
    char line[160];
    std::snprintf(line, sizeof line, "menu held %d cursor %d %d expected %d %d\n", SDL_GetRelativeMouseMode() ? 1 : 0,
                  input.GetCursorX(), input.GetCursorY(), kPointX, kPointY);
    results += line;
    driver::WriteAndClose(window, "look.txt", results);
}

void Step(os::HWND window) {
    if (g_engine->engineMode == 1 && g_engine->player && g_engine->camera) GameStep();
    else if (gameFrames > 0) MenuStep(window);
}

}  // namespace

int main() {
    os::CatchTerminationSignals();
    os::CoInitializeEx(nullptr, os::COINIT_MULTITHREADED);
    return driver::RunEngine("MouseLookDriver", Step);
}
