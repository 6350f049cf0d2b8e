// platform/gfx, D3DX part: math, image files and texture helpers. Front header: everything this
// part offers, with D3DX's names without the prefix, its argument order and results.
//
//   math.h          Vector2/3/4, Matrix, Plane, Quaternion, Color and their functions
//                   (row vectors, translation in the fourth row, left-handed)
//   image_file.h    decoding BMP, PNG, JPEG, TGA and DDS files to top-row-first texels; the BMP
//                   writer; D3DXIFF_ file-format numbers
//   normal_map.h    D3DX_CHANNEL_ and D3DX_NORMALMAP_ constants and the normal-map texels
//
// Texture functions (texture_files*.cpp, normal_map_texture.cpp) are declared below. They fail
// with a negative HRESULT and a line on stderr naming the file and the reason; they never leave a
// half-made texture behind.
#pragma once

#include "platform/gfx/device.h"
#include "platform/gfx/image_file.h"
#include "platform/gfx/math.h"
#include "platform/gfx/normal_map.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

namespace gfx {

// Sizes, level counts and formats: take them from the file (or the default).
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr Format D3DFMT_FROM_FILE = static_cast<Format>(0xFFFFFFFDu);

// Filters for scaling and mipmaps; the low byte selects, the high bits are options.
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 1 << 16;
constexpr DWORD D3DX_FILTER_MIRROR_V = 2 << 16;
constexpr DWORD D3DX_FILTER_MIRROR_W = 4 << 16;
constexpr DWORD D3DX_FILTER_MIRROR = 7 << 16;
constexpr DWORD D3DX_FILTER_DITHER = 1 << 19;

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// What a file held, as CreateTextureFromFileEx reports it.
struct ImageInfo {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    gfx::Format Format;
    D3DRESOURCETYPE ResourceType;
    gfx::ImageFileFormat ImageFileFormat;
};

// A texture from an image file (BMP, PNG, JPEG, TGA, DDS; found by content) with the defaults:
// the file's size and format (grey files L8, others X8R8G8B8 or A8R8G8B8), a full mip chain,
// managed pool. The path may use '\' and differ in case from the file on disk.
HRESULT CreateTextureFromFile(Device* device, const char* path, Texture** texture);
// Why the last texture-file function of this thread failed, as printed on stderr.
const char* GetLastTextureFileError();

// The same with choices: width/height 0, D3DX_DEFAULT, D3DX_DEFAULT_NONPOW2 or D3DX_FROM_FILE keep
// the file's size, other values scale the image (filter POINT or NONE: nearest texel, else bilinear);
// mipLevels 0 or D3DX_DEFAULT: full chain, D3DX_FROM_FILE: the file's levels; format UNKNOWN or
// D3DFMT_FROM_FILE: the file's, else A8R8G8B8, X8R8G8B8 or L8; a non-zero colorKey (0xAARRGGBB) makes
// matching texels transparent black. srcInfo and palette may be null (palettes are not used).
HRESULT CreateTextureFromFileEx(Device* device, const char* path, UINT width, UINT height, UINT mipLevels,
                                DWORD usage, Format format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                D3DCOLOR colorKey, ImageInfo* srcInfo, PALETTEENTRY* palette, Texture** texture);

// Device textures with D3DX's defaults filled in: D3DX_DEFAULT sizes are 256, levels 0 or
// D3DX_DEFAULT a full chain, and a format the device lacks becomes its substitute.
HRESULT CreateTexture(Device* device, UINT width, UINT height, UINT mipLevels, DWORD usage, Format format,
                      D3DPOOL pool, Texture** texture);
HRESULT CreateCubeTexture(Device* device, UINT size, UINT mipLevels, DWORD usage, Format format, D3DPOOL pool,
                          CubeTexture** texture);

// Copies a rectangle (null: whole) of one lockable surface into another, converting between
// A8R8G8B8, X8R8G8B8 and L8 and scaling when the sizes differ (FILTER_NONE/POINT: nearest texel).
HRESULT LoadSurfaceFromSurface(Surface* destination, const PALETTEENTRY* destinationPalette,
                               const RECT* destinationRect, Surface* source, const PALETTEENTRY* sourcePalette,
                               const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey);
// The same from texels in memory: A8R8G8B8, X8R8G8B8, L8 or A32B32G32R32F (floats clamped to 0..1),
// rows sourcePitch bytes apart; sourceRect is required.
HRESULT LoadSurfaceFromMemory(Surface* destination, const PALETTEENTRY* destinationPalette,
                              const RECT* destinationRect, const void* sourceMemory, Format sourceFormat,
                              UINT sourcePitch, const PALETTEENTRY* sourcePalette, const RECT* sourceRect,
                              DWORD filter, D3DCOLOR colorKey);

// Fills every level of texture (A8R8G8B8 or X8R8G8B8) with normals of source's level 0 taken as a
// height field (see normal_map.h); the source is scaled to the texture's size first, and each
// smaller level is computed from the halved heights.
HRESULT ComputeNormalMap(Texture* texture, Texture* source, const PALETTEENTRY* palette, DWORD flags,
                         DWORD channel, float amplitude);

// Writes level 0 (face +x of a cube) to a file; D3DXIFF_BMP is the one format written. Render
// targets are read back from the device.
HRESULT SaveTextureToFile(const char* path, ImageFileFormat format, BaseTexture* texture,
                          const PALETTEENTRY* palette);

// The name of the highest shader profile the device's capabilities allow ("vs_3_0", "ps_3_0" on
// this device); null for a null device or one without shaders.
const char* GetVertexShaderProfile(Device* device);
const char* GetPixelShaderProfile(Device* device);

}  // namespace gfx
