// Without a player its variables read 0 (false for the flags) and writes are ignored; without a
// camera, the same for the camera's.
#include "gameplay/player/PlayerVariables.h"

#include <utility>

#include "engine/render/Camera.h"
#include "gameplay/GameContext.h"
#include "gameplay/player/Player.h"

namespace {

// Reads a player value, or gives the default without a player.
template <typename Get>
bool ReadPlayer(skValue& value, Get get) {
    // Whatever get returns is assigned to the value; without a player the value is 0. It always
    // returns true, so the read counts as handled either way.
    Player* player = Game().GetPlayer();
    if (player) value = get(*player);
    else value = 0;
    return true;
}

// Reading the hit flag clears it.
bool ReadPlayerHit(ScriptObject&, skValue& value) {
    Player* player = Game().GetPlayer();
    // A true read clears the flag, so two reads after one hit give true and then false; without a
    // player it reads false.
    value = player && player->lastHit.hit;
    if (player) player->lastHit.hit = false;
    return true;
}

// Reading the projectile type sets it to -1.
bool ReadPlayerHitProj(ScriptObject&, skValue& value) {
    // std::exchange gives the stored type and leaves -1 behind: a hit of type 3 reads 3 once and
    // then -1 until the next hit. Without a player it reads 0, not -1.
    return ReadPlayer(value, [](Player& p) { return std::exchange(p.lastHit.projectileType, -1); });
}

bool ReadStepping(ScriptObject&, skValue& value) {
    Player* player = Game().GetPlayer();
    // Gives a bool, whereas crouching gives the int 1 or 0.
    value = player && player->IsStepping();
    return true;
}

bool ReadCrouching(ScriptObject&, skValue& value) {
    return ReadPlayer(value, [](Player& p) { return p.IsCrouching() ? 1 : 0; });
}

bool ReadPlayerKiller(ScriptObject&, skValue& value) {
    return ReadPlayer(value, [](Player& p) { return p.lastHit.killer; });
}

bool ReadPlayerX(ScriptObject&, skValue& value) {
    return ReadPlayer(value, [](Player& p) { return p.GetPosition().x; });
}

bool ReadPlayerY(ScriptObject&, skValue& value) {
    return ReadPlayer(value, [](Player& p) { return p.GetPosition().y; });
}

bool ReadPlayerZ(ScriptObject&, skValue& value) {
    return ReadPlayer(value, [](Player& p) { return p.GetPosition().z; });
}

bool ReadPlayerYaw(ScriptObject&, skValue& value) {
    // The y component of the actor's rotation, read back as the actor stores it.
    return ReadPlayer(value, [](Player& p) { return p.GetRotation().y; });
}

bool ReadPlayerState(ScriptObject&, skValue& value) {
    return ReadPlayer(value, [](Player& p) { return p.GetPlayerState(); });
}

void WriteJump(ScriptObject&, const skValue& value) {
    if (Player* player = Game().GetPlayer()) player->SetJumping(value.asBool());
}

// Whole units: the value is made an int first.
void WritePlayerHearing(ScriptObject&, const skValue& value) {
    // The int goes to SetHearing, which stores it as a float.
    if (Player* player = Game().GetPlayer()) player->SetHearing(value.asInt());
}

void WriteSetCrouch(ScriptObject&, const skValue& value) {
    if (Player* player = Game().GetPlayer()) player->SetCrouching(value.asBool());
}

// The value is made an int first: 'SetCamPitch = 0.7;' sets 0.
void WriteSetCamPitch(ScriptObject&, const skValue& value) {
    if (Camera* camera = Game().GetCamera()) camera->SetPitch(static_cast<float>(value.asInt()));
}

void WriteMaxUp(ScriptObject&, const skValue& value) {
    // Passed as a float, so fractions are kept here but not in SetCamPitch.
    if (Camera* camera = Game().GetCamera()) camera->SetMaxUp(value.asFloat());
}

void WriteMaxDown(ScriptObject&, const skValue& value) {
    if (Camera* camera = Game().GetCamera()) camera->SetMaxDown(value.asFloat());
}

// Read-only rows have no writer and write-only rows no reader, so for example writing playerX or
// reading Jump finds no handler in this table.
constexpr ScriptVariable kRows[] = {
    {"playerHit", ReadPlayerHit, nullptr},
    {"playerHitProj", ReadPlayerHitProj, nullptr},
    {"Stepping", ReadStepping, nullptr},
    {"crouching", ReadCrouching, nullptr},
    {"playerKiller", ReadPlayerKiller, nullptr},
    {"playerX", ReadPlayerX, nullptr},
    {"playerY", ReadPlayerY, nullptr},
    {"playerZ", ReadPlayerZ, nullptr},
    {"playerYaw", ReadPlayerYaw, nullptr},
    {"playerState", ReadPlayerState, nullptr},
    {"Jump", nullptr, WriteJump},
    {"playerHearing", nullptr, WritePlayerHearing},
    {"setCrouch", nullptr, WriteSetCrouch},
    {"SetCamPitch", nullptr, WriteSetCamPitch},
    {"maxUp", nullptr, WriteMaxUp},
    {"maxDown", nullptr, WriteMaxDown},
};

}  // namespace

// Returns the static table, which lives for the whole run.
ScriptVariableTable PlayerVariables() {
    return kRows;
}
