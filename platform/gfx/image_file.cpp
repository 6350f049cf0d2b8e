// Format detection, dispatch to the readers, and the helpers they share.
#include <bit>
#include <cstring>

#include "platform/gfx/image_file.h"

namespace gfx {

// L8 uses one byte per texel; both 32-bit formats use four.
UINT BytesPerTexel(ImageFormat format) { return format == ImageFormat::L8 ? 1 : 4; }

namespace {

bool StartsWith(ImageBytes file, const char* signature, size_t length) {
    return file.size() >= length && std::memcmp(file.data(), signature, length) == 0;
}

// TGA has no signature: accept a header whose fields all hold values the reader knows.
bool LooksLikeTga(ImageBytes file) {
    // The 18-byte header holds the colour map type at byte 1, the image type at byte 2, width and
    // height at bytes 12 and 14, and the depth at byte 16.
    if (file.size() < 18) return false;
    const BYTE colorMapType = file[1], imageType = file[2], depth = file[16];
    const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                           imageType == 10 || imageType == 11;
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return colorMapType <= 1 && knownType && knownDepth && ReadU16(&file[12]) > 0 && ReadU16(&file[14]) > 0;
}

}  // namespace

// Signatures are tried before the TGA guess, so a file that starts with a known signature is never
// taken for TGA.
bool DetectImageFileFormat(ImageBytes file, ImageFileFormat* format) {
    if (StartsWith(file, "BM", 2)) *format = D3DXIFF_BMP;
    else if (StartsWith(file, "\x89PNG\r\n\x1a\n", 8)) *format = D3DXIFF_PNG;
    else if (StartsWith(file, "\xFF\xD8\xFF", 3)) *format = D3DXIFF_JPG;
    else if (StartsWith(file, "DDS ", 4)) *format = D3DXIFF_DDS;
    else if (LooksLikeTga(file)) *format = D3DXIFF_TGA;
    else return false;
    return true;
}

// The default branch covers enum values that DetectImageFileFormat never produces.
bool DecodeImage(ImageBytes file, Image* image, std::string* error) {
    ImageFileFormat format;
    if (!DetectImageFileFormat(file, &format)) {
        *error = "not an image file of a supported format";
        return false;
    }
    switch (format) {
    case D3DXIFF_BMP: return DecodeBmp(file, image, error);
    case D3DXIFF_PNG: return DecodePng(file, image, error);
    case D3DXIFF_JPG: return DecodeJpeg(file, image, error);
    case D3DXIFF_DDS: return DecodeDds(file, image, error);
    case D3DXIFF_TGA: return DecodeTga(file, image, error);
    default: *error = "unsupported image format"; return false;
    }
}

// The sizes arrive as long long, so unsigned 32-bit header values keep their magnitude, and the
// product is taken in unsigned long long. 8192 x 8192 passes the side limit but fails the texel
// limit of 4096 * 4096.
bool CheckImageSize(long long width, long long height, std::string* error) {
    if (width <= 0 || height <= 0) {
        *error = "image has no texels";
        return false;
    }
    if (width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > kMaxImageTexels) {
        *error = "image is larger than " + std::to_string(kMaxImageSide) + " texels a side or " +
                 std::to_string(kMaxImageTexels) + " texels";
        return false;
    }
    return true;
}

// The texel size comes from image->format, so the format must be set before this call.
// emplace_back may reallocate, so a returned reference lasts only until the next AddLevel.
ImageLevel& AddLevel(Image* image, UINT width, UINT height) {
    ImageLevel& level = image->levels.emplace_back();
    level.width = width;
    level.height = height;
    level.pixels.assign(size_t{width} * height * BytesPerTexel(image->format), 0);
    return level;
}

// The shift is the number of trailing zeros and the width is the run of ones above it: 0xF800
// gives shift 11 and 5 bits. A 10-bit channel at bit 20 becomes shift 22 with 8 bits.
ChannelMask::ChannelMask(DWORD m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::countr_one(m >> shift);  // a mask with holes keeps its lowest run of bits
    if (bits > 8) {  // keep the top eight bits of wide channels
        shift += bits - 8;
        bits = 8;
    }
}

// Narrower channels are rescaled with rounding to 0..255: a 5-bit value of 16 gives (16 * 255 +
// 15) / 31 = 132, and 31 gives 255.
BYTE ChannelMask::Extract(DWORD pixel, BYTE absent) const {
    if (bits == 0) return absent;
    const DWORD maximum = (1u << bits) - 1;
    const DWORD value = (pixel >> shift) & maximum;
    if (bits == 8) return static_cast<BYTE>(value);
    return static_cast<BYTE>((value * 255 + maximum / 2) / maximum);
}

}  // namespace gfx
