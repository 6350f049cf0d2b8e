// Fixed-function material presets for the content-tool renders.
#pragma once

#include "platform/gfx/gfx.h"

class MaterialsManager {
public:
    static constexpr int kMaterialCount = 100;

    MaterialsManager();
    virtual ~MaterialsManager() = default;

    // Presets 0 to 3 are filled; the rest are zero.
    const gfx::Material& Get(int index) const;

private:
    gfx::Material materials[kMaterialCount] = {};
};
