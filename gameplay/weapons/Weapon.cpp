/*
 * WeaponModel holds its mesh, texture and normal map pointers. A move hands them over and nulls
 * them in the source, so only one holder releases them, and Release frees them and resets the
 * counts. A Weapon starts with identity scale and rotation matrices.
 */
#include "gameplay/weapons/Weapon.h"

#include <utility>

WeaponModel::WeaponModel(WeaponModel&& other) noexcept
    : mesh(std::exchange(other.mesh, nullptr)),
      texture(std::exchange(other.texture, nullptr)),
      normalMap(std::exchange(other.normalMap, nullptr)),
      materialCount(std::exchange(other.materialCount, 0)),
      scopeMaterial(std::exchange(other.scopeMaterial, -1)) {}

WeaponModel& WeaponModel::operator=(WeaponModel&& other) noexcept {
    // Without this guard, a self-move would release the pointers and then take back nulls.
    if (this != &other) {
        Release();
        mesh = std::exchange(other.mesh, nullptr);
        texture = std::exchange(other.texture, nullptr);
        normalMap = std::exchange(other.normalMap, nullptr);
        materialCount = std::exchange(other.materialCount, 0);
        scopeMaterial = std::exchange(other.scopeMaterial, -1);
    }
    return *this;
}

void WeaponModel::Release() {
    gfx::SafeRelease(mesh);
    gfx::SafeRelease(texture);
    gfx::SafeRelease(normalMap);
    materialCount = 0;
    // -1 means no scope material, the same value a moved-from model gets.
    scopeMaterial = -1;
}

Weapon::Weapon() {
    gfx::MatrixIdentity(&scale);
    gfx::MatrixIdentity(&rotation);
}
