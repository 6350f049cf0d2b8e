// Textures from image files, and device textures with D3DX's defaults.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>

#include "platform/gfx/texture_files.h"
#include "platform/os/files.h"

namespace gfx {

namespace {

// Larger files are not images this engine loads; refusing them bounds the read.
constexpr size_t kMaxFileBytes = size_t{256} << 20;

// 0 and the D3DX sentinels all mean keep the file's own value.
bool KeepsFileValue(UINT value) {
    return value == 0 || value == D3DX_DEFAULT || value == D3DX_DEFAULT_NONPOW2 || value == D3DX_FROM_FILE;
}

// Levels in a full chain are the bit width of the larger side: 256 or 300 gives 9, and 1 gives 1.
UINT FullChain(UINT width, UINT height) { return static_cast<UINT>(std::bit_width(std::max(width, height))); }

// Logs the reason with the source name and returns hr unchanged.
HRESULT Fail(const char* path, const std::string& reason, HRESULT hr) {
    LogTextureFileError("texture file", path, reason);
    return hr;
}

// CreateTextureFromFileEx on a file's bytes; path names the source in messages.
HRESULT TextureFromBytes(Device* device, const char* path, ImageBytes bytes, UINT width, UINT height,
                         UINT mipLevels, DWORD usage, Format format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                         D3DCOLOR colorKey, ImageInfo* srcInfo, PALETTEENTRY* /*palette*/, Texture** texture) {
    if (!device) return Fail(path, "no device", D3DERR_INVALIDCALL);
    std::string error;
    Image image;
    if (!DecodeImage(bytes, &image, &error)) return Fail(path, error, D3DERR_INVALIDCALL);
    const ImageLevel& top = image.levels[0];
    // srcInfo describes the file as decoded, before any conversion, resizing or extra levels.
    if (srcInfo)
        *srcInfo = {top.width, top.height, 1, static_cast<UINT>(image.levels.size()), DeviceFormatOf(image.format),
                    D3DRTYPE_TEXTURE, image.fileFormat};

    // Layout: the file's, or the one asked for; a colour key needs alpha to show.
    ImageFormat layout = image.format;
    // An explicit format must map to a layout the converter knows; otherwise the load fails.
    if (format != D3DFMT_UNKNOWN && format != D3DFMT_FROM_FILE && !ImageFormatOf(format, &layout))
        return Fail(path, "texture format " + std::to_string(format) + " cannot be made from a file", D3DERR_INVALIDCALL);
    // With a colour key and no explicit format, a file in any layout other than A8R8G8B8 is
    // promoted to it so the key can become alpha.
    if (colorKey != 0 && layout == image.format && layout != ImageFormat::A8R8G8B8 &&
        (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE))
        layout = ImageFormat::A8R8G8B8;
    for (ImageLevel& level : image.levels) {
        ConvertLevel(&level, image.format, layout);
        // The key is applied only in A8R8G8B8 layout, so an explicit format without that layout
        // ignores it.
        if (colorKey != 0 && layout == ImageFormat::A8R8G8B8) ApplyColorKey(&level, colorKey);
    }
    image.format = layout;

    // A 300x200 file with width D3DX_DEFAULT keeps 300; a width of 128 forces a resize below.
    const UINT texWidth = KeepsFileValue(width) ? top.width : width;
    const UINT texHeight = KeepsFileValue(height) ? top.height : height;
    std::string sizeError;
    if (!CheckImageSize(texWidth, texHeight, &sizeError)) return Fail(path, sizeError, D3DERR_INVALIDCALL);
    if (texWidth != top.width || texHeight != top.height) {
        // The low byte of filter picks the kind: NONE or POINT means nearest sampling, anything
        // else is filtered.
        const DWORD kind = filter & 0xFF;
        const bool nearest = kind == D3DX_FILTER_NONE || kind == D3DX_FILTER_POINT;
        const ImageLevel scaled = ResizeLevel(image.levels[0], layout, texWidth, texHeight, !nearest);
        image.levels.assign(1, scaled);  // the file's smaller levels no longer fit
    }
    const UINT chain = FullChain(texWidth, texHeight);
    // D3DX_FROM_FILE keeps the file's count (1 after a resize), 0 or D3DX_DEFAULT takes the full
    // chain, and other counts are capped by it: 256x256 asking for 20 gets 9.
    const UINT levels = mipLevels == D3DX_FROM_FILE                   ? static_cast<UINT>(image.levels.size())
                        : mipLevels == 0 || mipLevels == D3DX_DEFAULT ? chain
                                                                       : std::min(mipLevels, chain);
    // Levels the file lacks are box-filtered from the last one (point sampling when asked for).
    while (image.levels.size() < levels) {
        const ImageLevel& last = image.levels.back();
        const bool point = (mipFilter & 0xFF) == D3DX_FILTER_POINT || (mipFilter & 0xFF) == D3DX_FILTER_NONE;
        // Point halving floors each side at 1: 5x1 becomes 2x1.
        image.levels.push_back(point ? ResizeLevel(last, layout, std::max(1u, last.width / 2),
                                                   std::max(1u, last.height / 2), false)
                                     : HalveLevel(last, layout));
    }

    Texture* made = nullptr;
    HRESULT hr = device->CreateTexture(texWidth, texHeight, levels, usage, DeviceFormatOf(layout), pool, &made, nullptr);
    if (FAILED(hr)) return Fail(path, "the device cannot make the texture", hr);
    // Each level is written through its surface, stopping at the first failure; the surface is
    // released whether or not the write worked.
    for (UINT i = 0; i < levels && SUCCEEDED(hr); ++i) {
        Surface* surface = nullptr;
        hr = made->GetSurfaceLevel(i, &surface);
        if (SUCCEEDED(hr)) {
            hr = WriteSurface(surface, nullptr, image.levels[i], layout);
            surface->Release();
        }
    }
    if (FAILED(hr)) {
        // A partly filled texture is released, so the caller keeps the null that the public entry
        // points stored.
        made->Release();
        return Fail(path, "the texture's levels cannot be filled (a render target or default pool?)", hr);
    }
    *texture = made;
    return D3D_OK;
}

}  // namespace

HRESULT CreateTextureFromFile(Device* device, const char* path, Texture** texture) {
    // Uses the file's size and format, a full chain, managed pool and no colour key.
    return CreateTextureFromFileEx(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                   D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT CreateTextureFromFileEx(Device* device, const char* path, UINT width, UINT height, UINT mipLevels,
                                DWORD usage, Format format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                D3DCOLOR colorKey, ImageInfo* srcInfo, PALETTEENTRY* palette, Texture** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    std::vector<BYTE> bytes;
    std::string error;
    // The read is bounded by kMaxFileBytes.
    if (!os::ReadWholeFile(path, kMaxFileBytes, &bytes, &error)) return Fail(path, error, D3DERR_INVALIDCALL);
    return TextureFromBytes(device, path, bytes, width, height, mipLevels, usage, format, pool, filter, mipFilter,
                            colorKey, srcInfo, palette, texture);
}

HRESULT CreateTextureFromFileInMemory(Device* device, const void* data, UINT size, Texture** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Only null data is refused here; size is checked by the decoder.
    if (!data) return Fail("(memory)", "no data", D3DERR_INVALIDCALL);
    return TextureFromBytes(device, "(memory)", ImageBytes(static_cast<const BYTE*>(data), size), D3DX_DEFAULT,
                            D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                            D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT CreateTexture(Device* device, UINT width, UINT height, UINT mipLevels, DWORD usage, Format format,
                      D3DPOOL pool, Texture** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    // A missing side copies the other: width 0 with height 128 gives 128x128, width 64 with height
    // 0 gives 64x64, and both missing give 256x256.
    if (width == D3DX_DEFAULT || width == 0) width = height == D3DX_DEFAULT || height == 0 ? 256 : height;
    if (height == D3DX_DEFAULT || height == 0) height = width;
    // D3DX_DEFAULT becomes 0, which BaseTexture expands to a full chain.
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
    // Only formats FindFormat does not know are substituted; known ones pass through unchanged.
    if (FindFormat(format) == nullptr) format = SubstituteFormat(format);
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT CreateCubeTexture(Device* device, UINT size, UINT mipLevels, DWORD usage, Format format, D3DPOOL pool,
                          CubeTexture** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    // A cube with no size asked for becomes 256 on each edge.
    if (size == D3DX_DEFAULT || size == 0) size = 256;
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
    if (FindFormat(format) == nullptr) format = SubstituteFormat(format);
    return device->CreateCubeTexture(size, mipLevels, usage, format, pool, texture, nullptr);
}

}  // namespace gfx
