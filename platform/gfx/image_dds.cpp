// DDS files: DXT1, DXT3 and DXT5 (decoded to A8R8G8B8) and uncompressed RGB, RGBA and luminance,
// with their stored mipmaps. Cube maps and volumes are refused.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/gfx/image_file.h"

namespace gfx {

namespace {

// The data of the first level starts right after the four-byte "DDS " magic and the 124-byte
// header, at byte 128; each further level follows the one before it with no gap.
constexpr size_t kHeaderEnd = 4 + 124;
constexpr DWORD kFlagMipMapCount = 0x20000;
constexpr DWORD kPixelAlpha = 0x1, kPixelFourCc = 0x4, kPixelRgb = 0x40, kPixelLuminance = 0x20000;
constexpr DWORD kCaps2CubeMap = 0x200, kCaps2Volume = 0x200000;

// Packs the four characters with the first one in the low byte, matching how ReadU32 reads the
// stored code, so FourCc("DXT1") compares equal to the header field read at pixel format offset 8.
constexpr DWORD FourCc(const char (&code)[5]) {
    return static_cast<DWORD>(code[0]) | (static_cast<DWORD>(code[1]) << 8) | (static_cast<DWORD>(code[2]) << 16) |
           (static_cast<DWORD>(code[3]) << 24);
}

bool Fail(std::string* error, const char* reason) {
    *error = reason;
    return false;
}

enum class Encoding { Dxt1, Dxt3, Dxt5, Masks };

// Widens each 5- or 6-bit field to 8 bits by copying its top bits into the freed low bits, so 0
// stays 0 and the field maximum becomes 255; for example red 16 gives (128 | 4) = 132.
void Color565(WORD c, BYTE* bgra) {
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    bgra[0] = static_cast<BYTE>((b << 3) | (b >> 2));
    bgra[1] = static_cast<BYTE>((g << 2) | (g >> 4));
    bgra[2] = static_cast<BYTE>((r << 3) | (r >> 2));
    bgra[3] = 255;
}

// One 4x4 colour block into palette[4] (B, G, R, A each) and its 32 bits of indices.
void ColorBlock(const BYTE* block, bool threeColorMode, BYTE palette[16]) {
    const WORD c0 = ReadU16(block), c1 = ReadU16(block + 2);
    Color565(c0, palette);
    Color565(c1, palette + 4);
    // In DXT1 with c0 <= c1 (raw 16-bit values compared), entry 2 is the midpoint and entry 3 is
    // transparent black. Otherwise entries 2 and 3 lie at thirds with rounding: channel values 255
    // and 0 give 170 and 85.
    for (int k = 0; k < 3; ++k) {
        if (threeColorMode && c0 <= c1) {
            palette[8 + k] = static_cast<BYTE>((palette[k] + palette[4 + k]) / 2);
            palette[12 + k] = 0;
        } else {
            palette[8 + k] = static_cast<BYTE>((2 * palette[k] + palette[4 + k] + 1) / 3);
            palette[12 + k] = static_cast<BYTE>((palette[k] + 2 * palette[4 + k] + 1) / 3);
        }
    }
    // Entry 2 is always opaque; only entry 3 can carry alpha 0.
    palette[11] = 255;
    palette[15] = threeColorMode && c0 <= c1 ? 0 : 255;
}

// Blocks are stored row by row, 8 bytes each for DXT1 and 16 for DXT3 and DXT5, and each block
// covers 4 x 4 texels. The caller has checked that data holds LevelBytes for this level.
void DecodeBlocks(const BYTE* data, Encoding encoding, ImageLevel* level) {
    const size_t blockBytes = encoding == Encoding::Dxt1 ? 8 : 16;
    const size_t blocksWide = (level->width + 3) / 4, blocksHigh = (level->height + 3) / 4;
    for (size_t by = 0; by < blocksHigh; ++by) {
        for (size_t bx = 0; bx < blocksWide; ++bx) {
            const BYTE* block = data + (by * blocksWide + bx) * blockBytes;
            // In DXT3 and DXT5 the first 8 bytes hold alpha and the colour block follows them.
            const BYTE* colors = encoding == Encoding::Dxt1 ? block : block + 8;
            BYTE palette[16];
            // Only DXT1 blocks can select the three-colour mode; DXT3 and DXT5 colour blocks
            // always interpolate four colours.
            ColorBlock(colors, encoding == Encoding::Dxt1, palette);
            BYTE alphas[8] = {};
            if (encoding == Encoding::Dxt5) {
                alphas[0] = block[0];
                alphas[1] = block[1];
                // When a0 > a1, six more values are spaced in sevenths; otherwise four are spaced
                // in fifths and indices 6 and 7 are 0 and 255. For example a0 = 255 and a1 = 0
                // gives alphas[2] = (6 * 255 + 3) / 7 = 219.
                for (int k = 1; k < 7; ++k) {
                    alphas[k + 1] = alphas[0] > alphas[1]
                        ? static_cast<BYTE>(((7 - k) * alphas[0] + k * alphas[1] + 3) / 7)
                        : static_cast<BYTE>(k < 5 ? ((5 - k) * alphas[0] + k * alphas[1] + 2) / 5 : (k == 5 ? 0 : 255));
                }
            }
            // The 48 bits of DXT5 alpha indices, 3 per texel, are gathered from bytes 2 to 7. The
            // value is built for every encoding but is read only for DXT5.
            uint64_t alphaBits = 0;
            for (int k = 0; k < 6; ++k) alphaBits |= uint64_t{block[2 + k]} << (8 * k);
            // Two bits select the palette entry of texel n, where n counts row by row inside the
            // block.
            const DWORD indices = ReadU32(colors + 4);
            for (size_t py = 0; py < 4; ++py) {
                for (size_t px = 0; px < 4; ++px) {
                    const size_t x = bx * 4 + px, y = by * 4 + py;
                    // Levels that are not multiples of 4, such as a 2 x 2 mip level, still use
                    // whole blocks; the texels outside the level are skipped.
                    if (x >= level->width || y >= level->height) continue;
                    const size_t n = py * 4 + px;
                    BYTE* dst = &level->pixels[(y * level->width + x) * 4];
                    std::memcpy(dst, &palette[((indices >> (2 * n)) & 3) * 4], 4);
                    if (encoding == Encoding::Dxt3) {
                        // DXT3 stores 4 alpha bits per texel, two texels per byte with the low
                        // nibble first; multiplying by 17 maps 15 to 255.
                        const int a = (block[n / 2] >> (4 * (n % 2))) & 15;
                        dst[3] = static_cast<BYTE>(a * 17);
                    } else if (encoding == Encoding::Dxt5) {
                        dst[3] = alphas[(alphaBits >> (3 * n)) & 7];
                    }
                }
            }
        }
    }
}

struct MaskLayout {
    int bitCount = 0;
    ChannelMask red{0}, green{0}, blue{0}, alpha{0};
    bool luminance = false;
};

// Each texel is bitCount / 8 bytes read little-endian. Every channel is pulled out through its
// mask, and an absent alpha reads 255.
void DecodeMasks(const BYTE* data, const MaskLayout& layout, ImageFormat format, ImageLevel* level) {
    const size_t stored = static_cast<size_t>(layout.bitCount) / 8;
    const size_t count = size_t{level->width} * level->height;
    for (size_t i = 0; i < count; ++i) {
        DWORD pixel = 0;
        for (size_t b = 0; b < stored; ++b) pixel |= static_cast<DWORD>(data[i * stored + b]) << (8 * b);
        if (format == ImageFormat::L8) {
            // L8 is chosen only for luminance without alpha, so each texel is a single byte taken
            // from the red mask.
            level->pixels[i] = layout.red.Extract(pixel, 0);
            continue;
        }
        BYTE* dst = &level->pixels[i * 4];
        if (layout.luminance) {
            dst[0] = dst[1] = dst[2] = layout.red.Extract(pixel, 0);
        } else {
            dst[0] = layout.blue.Extract(pixel, 0);
            dst[1] = layout.green.Extract(pixel, 0);
            dst[2] = layout.red.Extract(pixel, 0);
        }
        dst[3] = layout.alpha.Extract(pixel, 255);
    }
}

// Rows carry no padding. Block formats round each side up to whole blocks: for example DXT1 at 5 x
// 3 needs 2 * 1 * 8 = 16 bytes.
size_t LevelBytes(Encoding encoding, const MaskLayout& layout, size_t width, size_t height) {
    if (encoding == Encoding::Masks) return width * height * static_cast<size_t>(layout.bitCount / 8);
    return ((width + 3) / 4) * ((height + 3) / 4) * (encoding == Encoding::Dxt1 ? 8 : 16);
}

}  // namespace

bool DecodeDds(ImageBytes file, Image* image, std::string* error) {
    // The header's own size field must be 124, or the offsets below would not apply.
    if (file.size() < kHeaderEnd || std::memcmp(file.data(), "DDS ", 4) != 0 || ReadU32(&file[4]) != 124)
        return Fail(error, "DDS file is truncated or has no DDS header");
    const BYTE* header = &file[4];
    const DWORD flags = ReadU32(header + 4);
    const DWORD height = ReadU32(header + 8), width = ReadU32(header + 12);
    const DWORD mipCount = ReadU32(header + 24);
    // The pixel format sits at offset 72 inside the header. Its flags are at +4, the FourCC at +8,
    // the bit count at +12, and the red, green, blue and alpha masks at +16 to +28.
    const BYTE* pixelFormat = header + 72;
    const DWORD pfFlags = ReadU32(pixelFormat + 4), fourCc = ReadU32(pixelFormat + 8);
    const DWORD caps2 = ReadU32(header + 108);
    if (caps2 & (kCaps2CubeMap | kCaps2Volume)) return Fail(error, "DDS cube maps and volumes are not supported");
    if (!CheckImageSize(width, height, error)) return false;

    Encoding encoding = Encoding::Masks;
    MaskLayout layout;
    // The FourCC flag is checked first, so a header that also sets the RGB or luminance flags is
    // read as compressed.
    if (pfFlags & kPixelFourCc) {
        if (fourCc == FourCc("DXT1")) encoding = Encoding::Dxt1;
        else if (fourCc == FourCc("DXT3")) encoding = Encoding::Dxt3;
        else if (fourCc == FourCc("DXT5")) encoding = Encoding::Dxt5;
        else return Fail(error, "DDS compression is not supported (only DXT1, DXT3 and DXT5)");
        // All DXT encodings decode to A8R8G8B8, even DXT1 blocks that never use transparency.
        image->format = ImageFormat::A8R8G8B8;
    } else if (pfFlags & (kPixelRgb | kPixelLuminance)) {
        layout.bitCount = static_cast<int>(ReadU32(pixelFormat + 12));
        if (layout.bitCount != 8 && layout.bitCount != 16 && layout.bitCount != 24 && layout.bitCount != 32)
            return Fail(error, "DDS texel size is not supported");
        layout.luminance = (pfFlags & kPixelLuminance) != 0;
        layout.red = ChannelMask(ReadU32(pixelFormat + 16));
        layout.green = ChannelMask(ReadU32(pixelFormat + 20));
        layout.blue = ChannelMask(ReadU32(pixelFormat + 24));
        // The alpha mask is used only when the alpha flag is set; otherwise alpha stays absent and
        // reads opaque.
        layout.alpha = ChannelMask(pfFlags & kPixelAlpha ? ReadU32(pixelFormat + 28) : 0);
        // The red mask also carries luminance, so a texel format without it has nothing to decode.
        if (layout.red.bits == 0) return Fail(error, "DDS file has no colour channel");
        const bool alpha = layout.alpha.bits != 0;
        image->format = layout.luminance && !alpha ? ImageFormat::L8 : alpha ? ImageFormat::A8R8G8B8 : ImageFormat::X8R8G8B8;
    } else {
        return Fail(error, "DDS texel format is not supported");
    }
    image->fileFormat = D3DXIFF_DDS;

    // A chain longer than the halvings down to 1 x 1 is cut there.
    const DWORD fullChain = static_cast<DWORD>(std::bit_width(std::max(width, height)));
    // Without the mip count flag, or with a count of 0 or 1, only level 0 is read.
    const DWORD levels = (flags & kFlagMipMapCount) && mipCount > 1 ? std::min(mipCount, fullChain) : 1;
    image->levels.clear();
    size_t offset = kHeaderEnd;
    for (DWORD i = 0; i < levels; ++i) {
        // Each side halves per level but never drops below 1: a 8 x 2 image has level 2 at 2 x 1.
        const UINT w = std::max(1u, width >> i), h = std::max(1u, height >> i);
        const size_t bytes = LevelBytes(encoding, layout, w, h);
        if (file.size() - offset < bytes) {
            // Levels already decoded are dropped, so a failure leaves no partial image.
            image->levels.clear();
            return Fail(error, "DDS pixel data is truncated");
        }
        ImageLevel& level = AddLevel(image, w, h);
        if (encoding == Encoding::Masks) DecodeMasks(&file[offset], layout, image->format, &level);
        else DecodeBlocks(&file[offset], encoding, &level);
        offset += bytes;
    }
    return true;
}

}  // namespace gfx
