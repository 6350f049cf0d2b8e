// ComputeNormalMap: normal-map texels of a source texture written into every level of a texture.
#include "platform/gfx/texture_files.h"

namespace gfx {

// Level 0 of the source is read, converted to A8R8G8B8 and fitted to the size of the texture's
// level 0. Each texture level then gets the normals of a height map halved once more than the one
// before. The palette is not used.
HRESULT ComputeNormalMap(Texture* texture, Texture* source, const PALETTEENTRY* /*palette*/, DWORD flags,
                         DWORD channel, float amplitude) {
    if (!texture || !source) return D3DERR_INVALIDCALL;
    SurfaceDesc desc{};
    texture->GetLevelDesc(0, &desc);
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) {
        LogTextureFileError("ComputeNormalMap", "texture", "the normal map must be A8R8G8B8 or X8R8G8B8");
        return D3DERR_INVALIDCALL;
    }
    Surface* sourceLevel = nullptr;
    ImageLevel heights;
    ImageFormat layout;
    HRESULT hr = source->GetSurfaceLevel(0, &sourceLevel);
    if (SUCCEEDED(hr)) {
        hr = ReadSurface(sourceLevel, nullptr, &heights, &layout);
        sourceLevel->Release();
    }
    if (FAILED(hr)) {
        LogTextureFileError("ComputeNormalMap", "source", "the height texture's format or pool cannot be read");
        return hr;
    }
    ConvertLevel(&heights, layout, ImageFormat::A8R8G8B8);
    // Sizing the heights to level 0 first makes each later level's heights come from halving the
    // level above, so every level's normals match that level's own texel grid.
    if (heights.width != desc.Width || heights.height != desc.Height)
        heights = ResizeLevel(heights, ImageFormat::A8R8G8B8, desc.Width, desc.Height, true);

    // The loop stops at the first level that fails; levels already written keep their normals.
    for (UINT i = 0; i < texture->GetLevelCount() && SUCCEEDED(hr); ++i) {
        if (i > 0) heights = HalveLevel(heights, ImageFormat::A8R8G8B8);
        Surface* level = nullptr;
        hr = texture->GetSurfaceLevel(i, &level);
        if (SUCCEEDED(hr)) {
            hr = WriteSurface(level, nullptr, ComputeNormalMapLevel(heights, flags, channel, amplitude),
                              ImageFormat::A8R8G8B8);
            level->Release();
        }
    }
    // One message covers both a failed GetSurfaceLevel and a failed write.
    if (FAILED(hr)) LogTextureFileError("ComputeNormalMap", "texture", "the normal map's levels cannot be written");
    return hr;
}

}  // namespace gfx
