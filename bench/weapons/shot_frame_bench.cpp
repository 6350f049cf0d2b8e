// Whole demo frames with 0, 50 and 199 shots in flight, in one run: the demo's game script and
// level, frames of a fixed 16 ms step through Engine::RunFrame, each ended by glFinish. The shots
// rise slowly above the player (the bullet type, a tenth of its speed), so they stay in flight,
// draw their spheres and start their trails every frame. The three loads are interleaved in rounds;
// the figure is one shot's cost as a fraction of the empty frame. Run headless in the program
// folder beside it: SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "gameplay/player/Player.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "platform/os/os.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kRounds = 15;
constexpr int kFramesPerLoad = 20;
constexpr int kLoads[] = {0, 50, 199};

LRESULT WindowProc(os::HWND window, UINT message, WPARAM w, LPARAM l) {
    return os::DefWindowProc(window, message, w, l);
}

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
}

// Keeps count shots in flight from above the player.
void KeepShots(Engine& engine, int count) {
    ProjectileManager& shots = *engine.projectileManager;
    int live = 0;
    for (int i = 0; i < shots.GetLiveCount(); ++i) live += shots.GetSlot(i).active ? 1 : 0;
    if (live > count) {
        shots.EndAll();
        live = 0;
    }
    const gfx::Vector3 at = engine.player->GetPosition() + gfx::Vector3(0.0f, 40.0f, 60.0f);
    for (; live < count; ++live)
        shots.Launch(at + gfx::Vector3(static_cast<float>(live % 20) * 3.0f, 0.0f, static_cast<float>(live / 20) * 3.0f),
                     {0.0f, 0.1f, 0.0f}, ShotKind::HitsPawns, -1, 0);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    os::CoInitializeEx(nullptr, os::COINIT_MULTITHREADED);
    os::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = "ShotFrameBench";
    os::RegisterClassEx(&windowClass);
    os::HWND window = os::CreateWindowEx(0, "ShotFrameBench", "", os::WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight,
                                         nullptr, nullptr, nullptr, nullptr);
    if (!window) Fail("no window");
    os::ShowWindow(window, os::SW_SHOW);
    static int instance;
    auto* engine = new Engine();
    engine->OpenLogs();
    if (!engine->Init(window, &instance, kWidth, kHeight, false) || !engine->CreateLevelManagers()) {
        engine->WriteErrorLog();
        Fail("start-up failed (see errors.log beside the program)");
    }
    engine->GameScriptStep();  // the demo's INIT loads its level
    engine->FreeRetired();
    engine->engineMode = 1;
    if (!engine->player || !engine->projectileManager) Fail("the demo level has no player");

    DWORD now = 1000;
    auto frame = [&] {
        now += 16;
        engine->RunFrame(now);
        glFinish();
    };
    for (int i = 0; i < 30; ++i) frame();  // the clock's average and the caches settle

    std::vector<std::vector<double>> times(std::size(kLoads));
    for (int round = 0; round < kRounds; ++round) {
        for (size_t load = 0; load < std::size(kLoads); ++load) {
            KeepShots(*engine, kLoads[load]);
            frame();
            for (int f = 0; f < kFramesPerLoad; ++f) {
                KeepShots(*engine, kLoads[load]);
                const auto start = std::chrono::steady_clock::now();
                frame();
                times[load].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
        }
    }
    const double empty = Median(times[0]);
    std::printf("%-8s %12s %12s %22s\n", "shots", "median ms", "min ms", "one shot / empty frame");
    for (size_t load = 0; load < std::size(kLoads); ++load) {
        const double median = Median(times[load]);
        const double least = *std::min_element(times[load].begin(), times[load].end());
        const double perShot = kLoads[load] ? (median - empty) / kLoads[load] / empty : 0.0;
        std::printf("%-8d %12.3f %12.3f %22.5f\n", kLoads[load], median, least, perShot);
    }
    engine->projectileManager->EndAll();
    delete engine;
    GraphicsDevice::Instance()->Release();
    return 0;
}
