/*
 * Holds a fixed array of fixed-function materials, four of them filled by the constructor, and
 * hands them out by index.
 */
#include "engine/render/MaterialsManager.h"

namespace {

// Packs the four colours and the specular power into one material and leaves the other fields at
// zero.
gfx::Material Preset(gfx::ColorValue diffuse, gfx::ColorValue ambient, gfx::ColorValue specular,
                     gfx::ColorValue emissive, float power) {
    gfx::Material material{};
    material.Diffuse = diffuse;
    material.Ambient = ambient;
    material.Specular = specular;
    material.Emissive = emissive;
    material.Power = power;
    return material;
}

}  // namespace

MaterialsManager::MaterialsManager() {
    materials[0] = Preset({1, 1, 1, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, 32.0f);
    materials[1] = Preset({0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0.0f);
    materials[2] = Preset({0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 0.0f);
    materials[3] = Preset({1, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 0.0f);
}

const gfx::Material& MaterialsManager::Get(int index) const {
    // Out-of-range indices fall back to preset 0, so Get(-1) and Get(100) both return it.
    if (index < 0 || index >= kMaterialCount) index = 0;
    return materials[index];
}
