// Each command reads its arguments first, so a missing one is the script's error whatever the
// game holds; without weapons (or a camera to fire along) it then does nothing.
#include "gameplay/weapons/WeaponCommands.h"

#include "engine/core/Services.h"
#include "engine/render/Camera.h"
#include "gameplay/GameContext.h"
#include "gameplay/player/Player.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "gameplay/weapons/WeaponsManager.h"
#include "world/WorldContext.h"
#include "world/particles/ParticleSystemManager.h"

namespace {

// The zoom commands step by the clock's average tick rather than one frame's time, so the zoom
// pace follows the average frame time.
float AverageTick() { return static_cast<float>(Services()->clock.averageTick); }

// Null both when the game has no weapons manager and when it holds no weapon, so the pose commands
// need only one check.
Weapon* WeaponInHand() {
    WeaponsManager* weapons = Game().GetWeapons();
    return weapons ? weapons->GetWeapon() : nullptr;
}

void FireBullet(ScriptCommandCall& call) {
    const int type = call.Int(0);
    WeaponsManager* weapons = Game().GetWeapons();
    ProjectileManager* projectiles = Game().GetProjectiles();
    const Camera* camera = Game().GetCamera();
    if (!weapons || !projectiles || !camera || !Game().shotEffects) return;
    gfx::Matrix inverseView;
    // The inverse view turns camera space into world space; the manager uses it to place the
    // muzzle and to turn the camera's forward axis into the shot's direction.
    gfx::MatrixInverse(&inverseView, nullptr, &camera->view);
    weapons->FireBullet(type, inverseView, *projectiles, *Game().shotEffects);
}

// The switch time goes in whole seconds; an index that names no weapon gives false.
void SwitchWeapon(ScriptCommandCall& call) {
    const int index = call.Int(0);
    const int seconds = call.Int(1);
    WeaponsManager* weapons = Game().GetWeapons();
    // False only without a manager or for an index outside the weapons; a running switch still
    // gives true. Whole seconds become floats, e.g. 2 gives 2.0 for each half.
    call.result = weapons && weapons->SwitchWeapon(index, static_cast<float>(seconds));
}

void ZoomScopeIn(ScriptCommandCall&) {
    if (WeaponsManager* weapons = Game().GetWeapons()) weapons->ZoomScopeIn(AverageTick());
}

void ZoomScopeOut(ScriptCommandCall&) {
    if (WeaponsManager* weapons = Game().GetWeapons()) weapons->ZoomScopeOut(AverageTick());
}

void RotateWeapon(ScriptCommandCall& call) {
    const float yaw = call.Float(0), pitch = call.Float(1), roll = call.Float(2);
    // Overwrites the rotation ROTATION# built, for the weapon in hand only, until the file is
    // loaded again.
    if (Weapon* weapon = WeaponInHand()) gfx::MatrixRotationYawPitchRoll(&weapon->rotation, yaw, pitch, roll);
}

void OffsetWeapon(ScriptCommandCall& call) {
    const gfx::Vector3 offset(call.Float(0), call.Float(1), call.Float(2));
    // The manager copies this into its current offset on its next Update, so the weapon moves then
    // rather than at once.
    if (Weapon* weapon = WeaponInHand()) weapon->offset = offset;
}

// A system started at a point of the muzzle's frame, drifting to the player's right.
void PlayerParticle(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    const bool named = call.Text(0, name, sizeof name);
    const gfx::Vector3 offset(call.Float(1), call.Float(2), call.Float(3));
    // A missing name, manager, player or particle manager leaves -1 as the result.
    call.result = -1;
    const WeaponsManager* weapons = Game().GetWeapons();
    const Player* player = Game().GetPlayer();
    ParticleSystemManager* particles = World() ? World()->particleSystemManager : nullptr;
    if (!named || !weapons || !player || !particles) return;
    gfx::Vector3 at;
    // The flash matrix is the one PlaceMuzzle last built, without the weapon's scale; the offset
    // goes through it as a point, so (0, 0, 0) starts the system at the muzzle.
    gfx::Vec3TransformCoord(&at, &offset, &weapons->GetFlashMatrix());
    const int system = particles->SpawnByName(at.x, at.y, at.z, name);
    const gfx::Vector3 right = player->GetRight();
    particles->SetAcceleration(right.x, right.y, right.z, system);
    call.result = system;
}

// Binds each command id to its handler; WeaponCommands hands this table out as it is.
constexpr ScriptCommand kRows[] = {
    {cmdFireBullet, FireBullet},
    {cmdZoomScopeIn, ZoomScopeIn},
    {cmdZoomScopeOut, ZoomScopeOut},
    {cmdSwitchWeapon, SwitchWeapon},
    {cmdPlayerParticle, PlayerParticle},
    {cmdRotateWeapon, RotateWeapon},
    {cmdOffsetWeapon, OffsetWeapon},
};

}  // namespace

ScriptCommandTable WeaponCommands() { return kRows; }
