// One first-person weapon as the weapons file gives it: where it sits in view space, how it fires,
// recoils and switches, its muzzle flash, and its mesh with the textures and scope of the mesh.
#pragma once

#include <memory>

#include "engine/core/Paths.h"
#include "platform/gfx/math.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"

// The device side of a weapon, made by MODEL#; every pointer is owned and null until loaded.
struct WeaponModel {
    gfx::Mesh* mesh = nullptr;
    gfx::Texture* texture = nullptr;    // the first material's colour texture
    gfx::Texture* normalMap = nullptr;  // made from the texture's alpha
    DWORD materialCount = 0;
    int scopeMaterial = -1;  // the first material whose texture file is exactly "SCOPE.bmp"

    WeaponModel() = default;
    ~WeaponModel() { Release(); }
    WeaponModel(WeaponModel&& other) noexcept;
    WeaponModel& operator=(WeaponModel&& other) noexcept;
    WeaponModel(const WeaponModel&) = delete;
    WeaponModel& operator=(const WeaponModel&) = delete;

    bool HasScope() const { return scopeMaterial != -1; }
    void Release();
};

struct Weapon {
    Weapon();  // the values BEGIN# gives: scale 1, identity rotation, zeros, no flash, zoom 64/64/8

    gfx::Vector3 offset{0.0f, 0.0f, 0.0f};       // OFFSET#, view space; "OffsetWeapon"
    gfx::Vector3 flashOffset{0.0f, 0.0f, 0.0f};  // FLASHOFFSET#, from the offset
    gfx::Matrix scale{};                         // SCALE#
    gfx::Matrix rotation{};                      // ROTATION#; "RotateWeapon"
    float fireRate = 0.0f;                       // FIRERATE#: seconds between shots
    float flashTime = 0.0f;                      // FLASHTIME#: seconds the flash lasts
    gfx::Vector3 switchVector{0.0f, 0.0f, 0.0f};  // SWITCH#: units per second while switching
    gfx::Vector3 recoilVector{0.0f, 0.0f, 0.0f};  // RECOIL#: units per second after a shot
    char muzzleFlash[kFileNameSize] = {};         // MUZZLEFLASH#: particle effect name
    int flashParticle = -1;                       // the live flash system, -1 none
    int zoom = 64;
    int maximumZoom = 64;
    int minimumZoom = 8;
    // MODEL#, one for every weapon of the file that names the same model file; null without one:
    // the weapon draws nothing.
    std::shared_ptr<const WeaponModel> model;
};
