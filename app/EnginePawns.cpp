// The level's pawns and network points: the pawn array made with each level, pawns loaded from the
// pawn list, the points file, and each game frame's pawn update.
#include <cmath>
#include <cstring>
#include <new>

#include "app/Engine.h"
#include "app/LevelFiles.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "gameplay/points/PointManager.h"

namespace {

// Turns each record's yaw, given in degrees, into the radians that MatrixRotationY takes.
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

bool Engine::CreatePointManager() {
    pointManager = new (std::nothrow) PointManager(pointList, worldScale);
    return pointManager != nullptr;
}

void Engine::DeletePointManager() {
    delete pointManager;
    pointManager = nullptr;
}

bool Engine::CreatePawnArray() {
    // A maxPawns of zero or less makes an array with no slots, so every LoadPawn call refuses.
    const int slots = maxPawns > 0 ? maxPawns : 0;
    pawns = new (std::nothrow) Pawn[static_cast<size_t>(slots)];
    if (!pawns) return false;
    pawnCapacity = slots;
    return true;
}

// Each pawn's script removes its own global as it goes, unless a later pawn took the name.
void Engine::DeletePawns(LevelObjects& level) {
    delete[] level.pawns;
    level.pawns = nullptr;
    level.pawnCapacity = 0;
}

int Engine::LoadPawn(const char* modelFile, const char* scriptFile, const char* name, const char* order,
                     gfx::Matrix world) {
    // The array is full once pawnCount reaches pawnCapacity: with 8 slots and 8 pawns, the call
    // returns -1 without logging.
    if (!pawns || pawnCount > pawnCapacity - 1) return -1;
    Pawn& pawn = pawns[pawnCount];
    if (!pawn.LoadModel(modelFile, scriptFile, name, order, world, *this, *this)) {
        // Once the level load has been stopped, failures are not logged.
        if (!LevelLoadStopped()) LogError("Could Not Load Pawn:", name ? name : "");
        return -1;
    }
    // The pawn gets its slot before pawnCount moves past it, so the returned index is that slot.
    pawn.SetIndex(0, pawnCount);
    return pawnCount++;
}

Pawn* Engine::GetPawn(int index) const {
    return pawns && index >= 0 && index < pawnCount ? &pawns[index] : nullptr;
}

bool Engine::LoadPawnList(const char* name) {
    PawnList list;
    if (!ReadPawnList(ContentPath(folder::kData, name), name, list)) return false;
    const float scale = static_cast<float>(worldScale);
    for (const PawnRecord& record : list.pawns) {
        if (LevelLoadStopped()) return false;
        gfx::Matrix world;
        // The yaw rotation comes first, then the position goes into the translation row. For
        // example, x = 2 with worldScale 10 and origin 5 gives 25.
        gfx::MatrixRotationY(&world, record.yaw * kDegreesToRadians);
        world._41 = record.x * scale + list.origin[0];
        world._42 = record.y * scale + list.origin[1];
        world._43 = record.z * scale + list.origin[2];
        const int index = LoadPawn(record.model.data(), record.script.data(), record.name.data(),
                                   record.order.data(), world);
        if (index < 0) {
            // LoadPawn logs nothing when the array is full, so that case is logged here. Any
            // failed pawn ends the whole list.
            if (pawnCount >= pawnCapacity) LogError("Could Not Load Pawn:", record.name.data());
            return false;
        }
        for (size_t track = 0; track < record.animations.size(); ++track) {
            if (LevelLoadStopped()) return false;
            // The list's first animation entry becomes track 1, the next track 2.
            pawns[index].AddAnimations(record.animations[track].data(), static_cast<int>(track) + 1);
        }
    }
    return true;
}

bool Engine::LoadPoints(const char* name) {
    // The points get the engine as their ground only when the level has terrain.
    return pointManager && pointManager->Load(name, terrainCount > 0 ? this : nullptr);
}

void Engine::UpdatePawns() {
    PawnFrame frame;
    frame.player = player;
    frame.ground = terrainCount > 0 ? this : nullptr;
    frame.points = pointManager;
    frame.averageTick = static_cast<float>(clock.averageTick);
    // The loop stops if an update replaces the pawn array. currentPawn tells callbacks into the
    // engine which pawn is updating.
    Pawn* const level = pawns;
    for (int i = 0; i < pawnCount && pawns == level; ++i) {
        currentPawn = i;
        pawns[i].Update(frame);
    }
}
