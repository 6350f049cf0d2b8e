// The light attenuation volume that the lit effects sample as "volTex".
#pragma once

#include "platform/gfx/gfx.h"

class LightManager {
public:
    LightManager() = default;
    virtual ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    HRESULT CreateVolumeTexture();
    gfx::VolumeTexture* GetVolumeTexture() const { return volumeTexture; }

    static constexpr int kVolumeSize = 32;
    // (sqrt(size) / 2) squared: the sphere's radius in texels.
    static constexpr float kVolumeRadius = 8.0f;

private:
    gfx::VolumeTexture* volumeTexture = nullptr;
};
