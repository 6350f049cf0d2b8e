// MODEL# on the graphics device: the X file's mesh optimised and cloned to the bump-mapped layout,
// the first material's texture with a normal map made from its alpha, and the scope material.
#pragma once

#include <cstddef>

#include "gameplay/weapons/WeaponsFile.h"

class WeaponMeshLoader : public WeaponModelLoader {
public:
    bool Load(const char* file, WeaponModel& model) override;
};

// The first material whose texture file name is exactly "SCOPE.bmp" (letter case counts), or -1.
int FindScopeMaterial(const char* const* textureNames, size_t count);
