// The first-person weapons: which one is in hand, its firing rate and recoil, the two halves of a
// switch between weapons, the muzzle flash and the scope's zoom. Timers run on the frame time the
// owner hands in.
#pragma once

#include <vector>

#include "gameplay/weapons/Weapon.h"
#include "gameplay/weapons/WeaponsFile.h"

class HashManager;
class ProjectileManager;
class ShotEffects;

class WeaponsManager {
public:
    // Reads the weapons file at path, MODEL# through models; false when it cannot be opened, holds
    // no weapon or a model fails to load (the weapons read before it stay).
    bool Load(const char* path, const HashManager* names, WeaponModelLoader& models);

    // Timers, the switch and the recoil of one frame of dt seconds.
    void Update(float dt);
    // Starts a switch to the weapon at index taking time seconds each half. False for an index
    // that names no weapon; true, changing nothing, while a switch runs.
    bool SwitchWeapon(int index, float time);
    // Takes the weapon at index at once ("SetWeapon"); an index that names no weapon does nothing.
    void SetCurrentWeapon(int index);
    // Fires a shot of the projectile type from the muzzle along the camera's look, when the fire
    // rate allows and no switch runs. inverseView is the inverse of the camera's view matrix.
    void FireBullet(int type, const gfx::Matrix& inverseView, ProjectileManager& projectiles, ShotEffects& effects);
    // The scope's zoom, one step at a time, at a pace set by dt.
    void ZoomScopeIn(float dt);
    void ZoomScopeOut(float dt);
    // Places the muzzle for this frame's view, moves the flash system with it, and ends the flash
    // once it has lasted the weapon's flash time.
    void PlaceMuzzle(const gfx::Matrix& inverseView, ShotEffects& effects);
    // A level change ended every particle system: the weapons keep no flash system.
    void ForgetFlashParticles();

    int GetCount() const { return static_cast<int>(weapons.size()); }
    int GetCurrentWeapon() const { return currentWeapon; }
    // The weapon in hand; null without weapons.
    Weapon* GetWeapon() { return weapons.empty() ? nullptr : &weapons[static_cast<size_t>(currentWeapon)]; }
    bool IsFlashOn() const { return flashOn; }
    bool CanFire() const { return canFire; }
    bool IsSwitching() const { return switching || returning; }
    const gfx::Vector3& GetCurrentOffset() const { return currentOffset; }
    const gfx::Matrix& GetFlashMatrix() const { return flashMatrix; }
    gfx::Vector3 GetFlashPosition() const { return {flashMatrix._41, flashMatrix._42, flashMatrix._43}; }

private:
    // The muzzle in world space for the camera's inverse view: rotation x scale x offset x flash
    // offset x inverse view (the flash matrix leaves the scale out).
    gfx::Matrix MuzzleMatrix(const gfx::Matrix& inverseView, bool scaled) const;
    bool HasWeapon(int index) const { return index >= 0 && index < GetCount(); }
    // current offset := the weapon's offset + vector x amount
    void SetOffset(const Weapon& weapon, const gfx::Vector3& vector, float amount);

    std::vector<Weapon> weapons;
    gfx::Vector3 currentOffset{0.0f, 0.0f, 0.0f};
    gfx::Matrix flashMatrix{};
    float fireTimer = 0.0f;
    float flashTimer = 0.0f;
    float zoomAccumulator = 0.0f;  // shared by both zoom directions
    float switchTimer = 0.0f;
    float switchTime = 0.0f;
    int currentWeapon = 0;
    int switchTarget = 0;
    bool canFire = true;
    bool flashOn = false;
    bool switching = false;  // first half: the old weapon moves out
    bool returning = false;  // second half: the new weapon comes back
};
