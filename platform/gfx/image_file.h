// Image files decoded to pixels in memory, one reader per format (image_<format>.cpp), and the BMP
// writer. Every image is stored top row first, rows packed without padding.
// Readers take a whole file's bytes and never trust them: a corrupt, truncated, oversized or
// unsupported file gives false and a one-line reason, never a partial image.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/os/types.h"

namespace gfx {

// Pixel layouts of decoded images, numbered as the device's D3DFMT_ values. Bytes in memory are
// B, G, R, A (or X = 255) for the 32-bit formats.
enum class ImageFormat : DWORD { A8R8G8B8 = 21, X8R8G8B8 = 22, L8 = 50 };

// File formats, by the numbers scripts and callers use.
enum ImageFileFormat : int {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
};

// Largest image accepted: a side and a texel count, so no header can ask for more memory.
constexpr UINT kMaxImageSide = 8192;
constexpr size_t kMaxImageTexels = size_t{4096} * 4096;

struct ImageLevel {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> pixels;  // width x height x bytes per texel, top row first
};

struct Image {
    ImageFormat format = ImageFormat::X8R8G8B8;
    ImageFileFormat fileFormat = D3DXIFF_BMP;
    std::vector<ImageLevel> levels;  // level 0 first; further levels only where the file has them
};

UINT BytesPerTexel(ImageFormat format);

using ImageBytes = std::span<const BYTE>;

// Finds the format from the content (signature, or a plausible TGA header). False when unknown.
bool DetectImageFileFormat(ImageBytes file, ImageFileFormat* format);

// Decodes any supported format, detected by content.
bool DecodeImage(ImageBytes file, Image* image, std::string* error);

// The readers; each fills image with at least one level on success.
bool DecodeBmp(ImageBytes file, Image* image, std::string* error);
bool DecodePng(ImageBytes file, Image* image, std::string* error);
bool DecodeJpeg(ImageBytes file, Image* image, std::string* error);
bool DecodeTga(ImageBytes file, Image* image, std::string* error);
bool DecodeDds(ImageBytes file, Image* image, std::string* error);

// A whole BMP file of one level: L8 as 8-bit grey palette, X8R8G8B8 as 24-bit, A8R8G8B8 as 32-bit
// with an alpha mask, so reading it back gives the same format and texels.
std::vector<BYTE> EncodeBmp(const ImageLevel& level, ImageFormat format);

// ---- conversions (image_convert.cpp) ---------------------------------------------------------

// The next smaller level, each texel the mean of the 2 x 2 (or fewer, at a side of 1) it covers.
ImageLevel HalveLevel(const ImageLevel& level, ImageFormat format);
// A copy scaled to width x height, by nearest texel or bilinear filtering.
ImageLevel ResizeLevel(const ImageLevel& level, ImageFormat format, UINT width, UINT height, bool linear);
// The texels in another layout: grey spreads to B, G, R with opaque alpha; colour becomes grey
// by luminance; X8R8G8B8 reads opaque.
ImageLevel ConvertLevel(const ImageLevel& level, ImageFormat from, ImageFormat to);
// The same in place, touching nothing when the layouts are the same.
void ConvertLevel(ImageLevel* level, ImageFormat from, ImageFormat to);
// Texels of A8R8G8B8 equal to key (0xAARRGGBB) become transparent black.
void ApplyColorKey(ImageLevel* level, DWORD key);

// ---- helpers shared by the readers -----------------------------------------------------------

// Checks a header's size against the limits above; false with a reason when it does not fit.
bool CheckImageSize(long long width, long long height, std::string* error);

// Makes level 0 of the given size, zero-filled.
ImageLevel& AddLevel(Image* image, UINT width, UINT height);

// One colour channel inside a packed pixel, from its bit mask (0 = absent).
struct ChannelMask {
    DWORD mask = 0;
    int shift = 0;
    int bits = 0;

    explicit ChannelMask(DWORD m);
    BYTE Extract(DWORD pixel, BYTE absent) const;  // scaled to 0..255
};

// Little-endian reads from a span whose bounds the caller has checked.
inline WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD ReadU32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace gfx
