// The first-person weapons: which one is in hand, its firing rate and recoil, the two halves of a
// switch between weapons, the muzzle flash and the scope's zoom. Timers run on the frame time the
// owner hands in.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/RenderTarget.h"
#include "gameplay/weapons/Weapon.h"
#include "platform/gfx/effect.h"
#include "gameplay/weapons/WeaponsFile.h"

class Effect;
struct EffectInputs;
class HashManager;
class ProjectileManager;
class ShotEffects;

class WeaponsManager {
public:
    // Reads the weapons file at path, MODEL# through models; false when it cannot be opened, holds
    // no weapon or a model fails to load (the weapons read before it stay).
    bool Load(const char* path, const char* fileName, const HashManager* names, WeaponModelLoader& models);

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

    // ---- drawing (WeaponsRender.cpp) ------------------------------------------------------------
    // The camera as the weapon is drawn for it.
    struct View {
        gfx::Matrix view;
        gfx::Matrix projection;
        gfx::Matrix inverseView;
        gfx::Vector3 lookAxis;
    };
    // The 128 x 128 target the scope view is copied into; false when it cannot be made.
    bool CreateScopeTarget();
    // The weapon effect whose parameters the colour pass sets; null draws nothing.
    void SetEffect(Effect* weaponEffect);
    // The weapon in hand through the weapon effect, lit by the scene and, while the flash is on,
    // by a flash of the strength flicker (0.5 to 1); the scope material shows the scope target.
    void Render(const View& camera, const EffectInputs& scene, float flicker);
    // The weapon in hand into the shadow map, inside the pass the caller has begun.
    void RenderShadow(const gfx::Matrix& inverseView, Effect& shadowMap);
    RenderTarget* GetScopeTarget() const { return scopeTarget.get(); }
    // Half the side of the screen square the scope shows: the zoom of the weapon in hand; 0
    // without weapons.
    int GetScopeHalfSize() const { return weapons.empty() ? 0 : weapons[static_cast<size_t>(currentWeapon)].zoom; }

    int GetCount() const { return static_cast<int>(weapons.size()); }
    int GetCurrentWeapon() const { return currentWeapon; }
    // The weapon in hand; null without weapons.
    Weapon* GetWeapon() { return weapons.empty() ? nullptr : &weapons[static_cast<size_t>(currentWeapon)]; }
    bool IsFlashOn() const { return flashOn; }
    // The fire rate allows a shot and no switch runs, in either of its halves ("canFire").
    bool CanFire() const { return canFire && !IsSwitching(); }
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

    // rotation x scale x translation to the current offset: the weapon in view space.
    gfx::Matrix ViewSpaceMatrix(const Weapon& weapon) const;
    void DrawSubsets(const Weapon& weapon, bool colourPass);

    struct EffectHandles {
        gfx::D3DXHANDLE worldViewProj, texture, normalMap, projectedTexture, depthTexture, eye, world, sun,
            light, textureAdjust, exposure, scope, worldView, projection;
    };

    std::vector<Weapon> weapons;
    std::unique_ptr<RenderTarget> scopeTarget;
    Effect* effect = nullptr;
    EffectHandles handles{};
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
