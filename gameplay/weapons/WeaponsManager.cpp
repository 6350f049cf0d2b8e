/*
 * Runs the weapons' per-frame state. Load fills the list and resets the selection, and Update
 * advances the flash, fire and switch timers and sets the current offset. FireBullet starts the
 * wait between shots and the flash. PlaceMuzzle, given this frame's camera, rebuilds the flash
 * matrix and ends the flash. A switch is two halves over one switchTimer: the timer counts up past
 * switchTime while the old weapon moves out, then the new weapon is taken and the timer counts
 * back to zero as it returns.
 */
#include "gameplay/weapons/WeaponsManager.h"

#include "engine/core/KeywordReader.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "gameplay/projectiles/ShotEffects.h"

bool WeaponsManager::Load(const char* path, const char* fileName, const HashManager* names,
                          WeaponModelLoader& models) {
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    const bool loaded = ReadWeaponsFile(reader, fileName, names, models, weapons);
    // The selection resets even after a failed load, since the weapons read before the failure
    // stay.
    currentWeapon = 0;
    switching = returning = false;
    return loaded;
}

void WeaponsManager::SetOffset(const Weapon& weapon, const gfx::Vector3& vector, float amount) {
    currentOffset = {weapon.offset.x + vector.x * amount, weapon.offset.y + vector.y * amount,
                     weapon.offset.z + vector.z * amount};
}

void WeaponsManager::Update(float dt) {
    if (weapons.empty()) return;
    const Weapon& weapon = weapons[static_cast<size_t>(currentWeapon)];
    flashTimer += dt;
    if (switching) {
        switchTimer += dt;
        // The timer is not reset, so the second half counts down from where the first ended: with
        // switchTime 1 and dt 0.3 the swap comes at 1.2, and the return runs 0.9, 0.6, 0.3, 0.0.
        if (switchTimer > switchTime) {
            switching = false;
            returning = true;
            currentWeapon = switchTarget;
        }
        // The old weapon still moves out in the frame the switch turns.
        SetOffset(weapon, weapon.switchVector, switchTimer);
    } else if (returning) {
        switchTimer -= dt;
        if (switchTimer <= 0.0f) returning = false;
        SetOffset(weapon, weapon.switchVector, switchTimer);
    } else {
        currentOffset = weapon.offset;
        if (!canFire) {
            fireTimer += dt;
            // With fireRate 0.25, the next shot is allowed once more than 0.25 s have passed; the
            // recoil grows with the timer, and the rest offset comes back on the next frame.
            if (fireTimer > weapon.fireRate) canFire = true;
            // Pushed back along the recoil, also in the frame that allows firing again.
            SetOffset(weapon, weapon.recoilVector, fireTimer);
        }
    }
}

bool WeaponsManager::SwitchWeapon(int index, float time) {
    if (!HasWeapon(index)) return false;
    // A running switch keeps its target; the caller still sees true.
    if (switching || returning) return true;
    switching = true;
    returning = false;
    switchTimer = 0.0f;
    switchTime = time;
    switchTarget = index;
    return true;
}

void WeaponsManager::SetCurrentWeapon(int index) {
    if (HasWeapon(index)) currentWeapon = index;
}

gfx::Matrix WeaponsManager::MuzzleMatrix(const gfx::Matrix& inverseView, bool scaled) const {
    const Weapon& weapon = weapons[static_cast<size_t>(currentWeapon)];
    gfx::Matrix offset, flash, muzzle = weapon.rotation;
    gfx::MatrixTranslation(&offset, currentOffset.x, currentOffset.y, currentOffset.z);
    gfx::MatrixTranslation(&flash, weapon.flashOffset.x, weapon.flashOffset.y, weapon.flashOffset.z);
    // Only the shot uses the scale. The flash offset is a plain translation applied after the
    // rotation, so ROTATION# does not turn it.
    if (scaled) gfx::MatrixMultiply(&muzzle, &muzzle, &weapon.scale);
    gfx::MatrixMultiply(&muzzle, &muzzle, &offset);
    gfx::MatrixMultiply(&muzzle, &muzzle, &flash);
    return *gfx::MatrixMultiply(&muzzle, &muzzle, &inverseView);
}

void WeaponsManager::FireBullet(int type, const gfx::Matrix& inverseView, ProjectileManager& projectiles,
                                ShotEffects& effects) {
    if (weapons.empty() || !canFire || switching) return;
    fireTimer = 0.0f;
    canFire = false;
    const gfx::Matrix muzzle = MuzzleMatrix(inverseView, true);
    const gfx::Vector3 start{muzzle._41, muzzle._42, muzzle._43};
    const gfx::Vector3 forward{0.0f, 0.0f, 1.0f};
    gfx::Vector3 look;
    // The camera's +Z is taken as a direction, so the shot follows the camera's look, not the
    // weapon's rotation.
    gfx::Vec3TransformNormal(&look, &forward, &inverseView);
    projectiles.Launch(start, look, ShotKind::HitsPawns, -1, type);
    flashOn = true;
    flashTimer = 0.0f;
    Weapon& weapon = weapons[static_cast<size_t>(currentWeapon)];
    // The system starts at the origin; PlaceMuzzle moves it to the flash position.
    weapon.flashParticle = weapon.muzzleFlash[0] ? effects.SpawnParticle(weapon.muzzleFlash, {0.0f, 0.0f, 0.0f}) : -1;
}

void WeaponsManager::ZoomScopeIn(float dt) {
    if (weapons.empty()) return;
    Weapon& weapon = weapons[static_cast<size_t>(currentWeapon)];
    // Each call moves the accumulator away by zoom x dt + 1, for at most one step per call: zoom
    // 64, accumulator 0 and dt 0.016 give -2.024 and zoom 63.
    zoomAccumulator -= static_cast<float>(weapon.zoom) * dt + 1.0f;
    if (static_cast<float>(weapon.zoom - 1) >= zoomAccumulator) --weapon.zoom;
    if (weapon.zoom < weapon.minimumZoom) {
        zoomAccumulator = 0.0f;
        weapon.zoom = weapon.minimumZoom;
    }
}

void WeaponsManager::ZoomScopeOut(float dt) {
    if (weapons.empty()) return;
    Weapon& weapon = weapons[static_cast<size_t>(currentWeapon)];
    zoomAccumulator += static_cast<float>(weapon.zoom) * dt + 1.0f;
    // After the minimum clamp has reset the accumulator to 0, zoom 8 with dt 0.016 adds 1.128 per
    // call and needs 8 calls to reach 9.
    if (static_cast<float>(weapon.zoom + 1) <= zoomAccumulator) ++weapon.zoom;
    if (weapon.zoom > weapon.maximumZoom) {
        zoomAccumulator = 0.0f;
        weapon.zoom = weapon.maximumZoom;
    }
}

void WeaponsManager::PlaceMuzzle(const gfx::Matrix& inverseView, ShotEffects& effects) {
    if (weapons.empty()) return;
    Weapon& weapon = weapons[static_cast<size_t>(currentWeapon)];
    flashMatrix = MuzzleMatrix(inverseView, false);
    if (!flashOn) {
        // Only the index is dropped; the flash system itself is not touched here.
        weapon.flashParticle = -1;
        return;
    }
    if (weapon.flashParticle != -1) effects.MoveParticle(weapon.flashParticle, GetFlashPosition());
    if (flashTimer > weapon.flashTime) flashOn = false;
}

void WeaponsManager::ForgetFlashParticles() {
    for (Weapon& weapon : weapons) weapon.flashParticle = -1;
}
