/*
 * Builds and owns one 32 by 32 by 32 volume texture in the managed pool, whose brightness falls
 * off linearly with distance from a centre texel; the destructor releases it.
 */
#include "engine/render/LightManager.h"

#include <cmath>

#include "engine/render/GraphicsDevice.h"

LightManager::~LightManager() {
    if (volumeTexture) volumeTexture->Release();
}

// A sphere of radius 8 texels centred on texel (8, 8, 8): white at the centre fading to black at
// its edge, opaque black outside.
HRESULT LightManager::CreateVolumeTexture() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return E_FAIL;
    // On failure the pointer is reset to null, so the destructor does not release an invalid
    // pointer.
    HRESULT result = device->CreateVolumeTexture(kVolumeSize, kVolumeSize, kVolumeSize, 1, 0,
                                                 gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                                 &volumeTexture, nullptr);
    if (FAILED(result)) {
        volumeTexture = nullptr;
        return result;
    }
    gfx::LockedBox box{};
    result = volumeTexture->LockBox(0, &box, nullptr, 0);
    if (FAILED(result)) return result;

    const double h = kVolumeRadius;
    auto* slice = static_cast<unsigned char*>(box.pBits);
    // Each slice and each row advances by the locked pitches, which can be larger than 32 texels
    // times 4 bytes.
    for (int z = 0; z < kVolumeSize; ++z, slice += box.SlicePitch) {
        unsigned char* row = slice;
        for (int y = 0; y < kVolumeSize; ++y, row += box.RowPitch) {
            auto* texel = reinterpret_cast<DWORD*>(row);
            for (int x = 0; x < kVolumeSize; ++x) {
                const double fx = (x - h) / h, fy = (y - h) / h, fz = (z - h) / h;
                const double d = std::sqrt(fx * fx + fy * fy + fz * fz) / std::sqrt(1.0);
                // For texel (12, 8, 8): fx = 0.5, d = 0.5, a = 0.5 and c = 127, stored as
                // 0xFF7F7F7F; multiplying c by 0x10101 copies it into red, green and blue.
                const double a = d > 1.0 ? 0.0 : 1.0 - d;
                const DWORD c = static_cast<DWORD>(255.0 * a);
                texel[x] = 0xFF000000u + c * 0x10101u;
            }
        }
    }
    volumeTexture->UnlockBox(0);
    return S_OK;
}
