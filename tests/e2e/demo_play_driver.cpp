// The program with a hand on the keyboard, for the demo's own game script on the demo level (the
// game started at once): the same start and main loop as the executable, on a 640 x 480 window.
// On each new game frame the driver takes the next step of a fixed round and writes what it finds
// to "play.txt" in the program's folder, one line a finding, before it closes the window:
//   seen n               crates whose box is in the view of the first game frame
//   rest d               the farthest any crate moved over the next frames
//   zoom z weapon w      the rifle's zoom and "renderWeapon" after a press of a zoom key
//   lens c r corners k   the scope's picture: lit shares of its middle, of four points on its
//                        diagonals at 0.8 of its radius and of the window's bottom corners
//   view m body b weapon w   after V: the camera mode, whether the body pawn shows, "renderWeapon"
//   boom v               whether the explosion's reach above its centre is in view
//   blast r d low y seen n   after B, three seconds on, once they landed: the least height any
//                        crate rose, the farthest any moved, the lowest crate's height, crates in view
//   shore g walked d     the lowest ground under the player walking east towards the lake from
//                        the shore's land, and how far it walked
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "driver_hand.h"
#include "engine/render/Camera.h"
#include "engine/script/ScriptObject.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "gameplay/weapons/WeaponsManager.h"
#include "world/physics/PhysicsManager.h"

namespace {

constexpr int kViewKey = 128;   // "V", as the game script checks it
constexpr int kBlastKey = 18;   // "B"
constexpr int kPressFrames = 3;  // a key is held this long, then the script has frames to act
constexpr int kActFrames = 3;

int gameFrames = 0;
std::string results;
std::vector<gfx::Vector3> crates;
float walkedFrom = 0.0f;
float lowestGround = 1.0e9f;
bool boomSeen = false;
std::vector<float> highest;  // each crate's highest centre since the blast
double blastSeconds = 0.0;
int landedAt = 0;  // the game frame on which the thrown crates are looked at
constexpr double kLandingSeconds = 3.0;

void Note(const std::string& line) { results += line + "\n"; }

std::vector<gfx::Vector3> CrateCentres() {
    std::vector<gfx::Vector3> centres;
    if (const PhysicsManager* physics = g_engine->physicsManager)
        for (int i = 0; i < physics->GetCount(); ++i) centres.push_back(physics->GetObject(i)->volume.worldCentre);
    return centres;
}

int CratesInView() {
    int seen = 0;
    if (const PhysicsManager* physics = g_engine->physicsManager)
        for (int i = 0; i < physics->GetCount(); ++i) {
            const BoundingVolume& box = physics->GetObject(i)->volume;
            seen += g_engine->BoxInFrustum(box.worldMin.x, box.worldMin.y, box.worldMin.z, box.worldMax.x,
                                           box.worldMax.y, box.worldMax.z);
        }
    return seen;
}

float Distance(const gfx::Vector3& a, const gfx::Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

const Pawn* Body() {
    for (int i = 0; i < g_engine->GetPawnCount(); ++i) {
        const ScriptObject* script = g_engine->pawns[i].GetScript();
        if (script && std::string(script->GetName()) == "Body") return &g_engine->pawns[i];
    }
    return nullptr;
}

int Zoom() {
    const Weapon* weapon = g_engine->weaponsManager ? g_engine->weaponsManager->GetWeapon() : nullptr;
    return weapon ? weapon->zoom : -1;
}

// Share of the pixels of a square of side 2 r around (x, y) that are not black.
double Lit(const std::vector<uint32_t>& pixels, int x, int y, int r) {
    int lit = 0, all = 0;
    for (int py = std::max(0, y - r); py < std::min(driver::kHeight, y + r); ++py)
        for (int px = std::max(0, x - r); px < std::min(driver::kWidth, x + r); ++px, ++all)
            lit += pixels[static_cast<size_t>(py * driver::kWidth + px)] != 0;
    return all ? static_cast<double>(lit) / all : 0.0;
}

void NoteLens() {
    const std::vector<uint32_t> pixels = driver::ReadBackBuffer(driver::kWidth, driver::kHeight);
    if (pixels.empty()) return;
    // On the diagonals, clear of the reticle's posts.
    const int cx = driver::kWidth / 2, cy = driver::kHeight / 2, reach = driver::kHeight * 2 / 5 * 7 / 10;
    const double rim = (Lit(pixels, cx - reach, cy - reach, 4) + Lit(pixels, cx + reach, cy - reach, 4) +
                        Lit(pixels, cx - reach, cy + reach, 4) + Lit(pixels, cx + reach, cy + reach, 4)) / 4;
    const double corners = (Lit(pixels, 20, driver::kHeight - 20, 20) +
                            Lit(pixels, driver::kWidth - 20, driver::kHeight - 20, 20)) / 2;
    Note("lens " + std::to_string(Lit(pixels, cx, cy, 30)) + " " + std::to_string(rim) + " corners " +
         std::to_string(corners));
}

// A key held for kPressFrames from frame at, then kActFrames for the script to act on it.
bool Press(SDL_Scancode key, int at) {
    if (gameFrames == at) driver::PushKey(key, true);
    if (gameFrames == at + kPressFrames) driver::PushKey(key, false);
    return gameFrames == at + kPressFrames + kActFrames;
}

void NoteZoom() { Note("zoom " + std::to_string(Zoom()) + " weapon " + std::to_string(g_engine->renderWeapon)); }

void NoteView() {
    const Pawn* body = Body();
    Note("view " + std::to_string(g_engine->cameraMode) + " body " + std::to_string(body && body->visible) +
         " weapon " + std::to_string(g_engine->renderWeapon));
}

void Finish(os::HWND window) {
    const std::string path = std::string(g_engine->GetExePath()) + "play.txt";
    if (FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs(results.c_str(), file);
        std::fclose(file);
    }
    os::PostMessage(window, os::WM_CLOSE, 0, 0);
}

void Step(os::HWND window) {
    Player* player = g_engine->player;
    if (g_engine->engineMode != 1 || !player) return;
    ++gameFrames;
    const SDL_Scancode zoomIn = driver::BoundScancode(KeyBinding::ZoomIn);
    const SDL_Scancode zoomOut = driver::BoundScancode(KeyBinding::ZoomOut);
    const SDL_Scancode view = driver::KeyScancode(kViewKey);
    constexpr int kPress = kPressFrames + kActFrames + 1;
    if (gameFrames == 1) {
        crates = CrateCentres();
        Note("seen " + std::to_string(CratesInView()));
    } else if (gameFrames == 20) {
        float farthest = 0.0f;
        const std::vector<gfx::Vector3> now = CrateCentres();
        for (size_t i = 0; i < now.size() && i < crates.size(); ++i) farthest = std::max(farthest, Distance(now[i], crates[i]));
        Note("rest " + std::to_string(farthest));
    }
    constexpr int kZoom = 21;
    if (Press(zoomIn, kZoom)) {
        NoteZoom();
        NoteLens();
    }
    if (Press(zoomIn, kZoom + kPress)) NoteZoom();
    if (Press(zoomOut, kZoom + 2 * kPress)) NoteZoom();
    if (Press(zoomOut, kZoom + 3 * kPress)) NoteZoom();
    constexpr int kView = kZoom + 4 * kPress;
    if (Press(view, kView)) NoteView();
    if (Press(view, kView + kPress)) NoteView();
    constexpr int kBlast = kView + 2 * kPress;
    if (gameFrames == kBlast) {
        crates = CrateCentres();
        for (const gfx::Vector3& crate : crates) highest.push_back(crate.y);
    }
    if (gameFrames > kBlast) {
        const std::vector<gfx::Vector3> now = CrateCentres();
        for (size_t i = 0; i < now.size() && i < highest.size(); ++i) highest[i] = std::max(highest[i], now[i].y);
    }
    Press(driver::KeyScancode(kBlastKey), kBlast);
    if (gameFrames > kBlast && !boomSeen && g_engine->physicsManager) {
        // The explosion lives for a second: looked for on each frame after the press.
        for (int i = 0; i < kExplosionRecords && !boomSeen; ++i) {
            const ExplosionRecord& explosion = g_engine->physicsManager->GetExplosion(i);
            if (!explosion.live) continue;
            const gfx::Vector3& c = explosion.centre;
            Note("boom " + std::to_string(g_engine->BoxInFrustum(c.x, c.y, c.z, c.x, c.y + explosion.radius, c.z)));
            boomSeen = true;
        }
    }
    // Landed by the clock, not by frames: thrown crates fly the same time at any frame rate.
    if (gameFrames > kBlast && landedAt == 0) blastSeconds += g_engine->clock.realTick;
    if (landedAt == 0 && blastSeconds > kLandingSeconds) {
        landedAt = gameFrames;
        float rise = 1.0e9f, farthest = 0.0f, lowest = 1.0e9f;
        const std::vector<gfx::Vector3> now = CrateCentres();
        for (size_t i = 0; i < now.size() && i < crates.size(); ++i) {
            rise = std::min(rise, highest[i] - crates[i].y);
            farthest = std::max(farthest, Distance(now[i], crates[i]));
            lowest = std::min(lowest, now[i].y);
        }
        Note("blast " + std::to_string(rise) + " " + std::to_string(farthest) + " low " + std::to_string(lowest) +
             " seen " + std::to_string(CratesInView()));
        // On the lake's west shore, facing east across it.
        player->SetPosition(3150.0f, 60.0f, 3920.0f);
        g_engine->camera->SetYaw(1.5707964f);
        walkedFrom = 3150.0f;
        driver::PushKey(driver::BoundScancode(KeyBinding::MoveStraight), true);
    }
    if (landedAt != 0 && gameFrames > landedAt + 1) {
        const gfx::Vector3 p = player->GetPosition();
        lowestGround = std::min(lowestGround, g_engine->FirstTerrainHeight(p.x, p.z));
    }
    if (landedAt != 0 && gameFrames == landedAt + 40) {
        driver::PushKey(driver::BoundScancode(KeyBinding::MoveStraight), false);
        Note("shore " + std::to_string(lowestGround) + " walked " + std::to_string(player->GetPosition().x - walkedFrom));
        Finish(window);
    }
}

}  // namespace

int main() {
    os::CatchTerminationSignals();
    os::CoInitializeEx(nullptr, os::COINIT_MULTITHREADED);
    return driver::RunEngine("DemoPlayDriver", Step);
}
