// BMP files: 1, 4 and 8-bit palettes, 16, 24 and 32-bit with optional bit fields, bottom-up or
// top-down; and the writer.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gfx/image_file.h"

namespace gfx {

namespace {

// Size of the file header; the info header starts right after it, and the pixel-data offset sits
// at byte 10.
constexpr size_t kFileHeaderSize = 14;
// Compression codes of the info header: uncompressed, three bit-field masks, four bit-field masks
// with alpha.
constexpr DWORD kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

struct Palette {
    std::array<BYTE, 256 * 4> bgra{};  // entries a file leaves out stay opaque black
    bool grey = true;                  // every entry the file gives has R = G = B

    // Sets byte 3 of each 4-byte entry, so entries the file leaves out are opaque black.
    Palette() {
        for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
    }
};

// Stores the reason and returns false, so callers can return its result directly.
bool Fail(std::string* error, const char* reason) {
    *error = reason;
    return false;
}

}  // namespace

bool DecodeBmp(ImageBytes file, Image* image, std::string* error) {
    // The file must at least hold the file header and the smallest, 12-byte info header, which
    // holds every field read in the 12-byte branch.
    if (file.size() < kFileHeaderSize + 12 || file[0] != 'B' || file[1] != 'M')
        return Fail(error, "BMP file is truncated or has no BMP signature");
    const DWORD pixelOffset = ReadU32(&file[10]);
    const BYTE* info = &file[kFileHeaderSize];
    const DWORD infoSize = ReadU32(info);
    // 12 is the oldest header. Any size of 40 or more is read through the 40-byte layout, and
    // every other size is rejected.
    if (infoSize != 12 && infoSize < 40) return Fail(error, "BMP file has an unknown header");
    // The whole declared header must lie in the file, so reads up to info + 52 on the larger
    // headers stay inside it.
    if (infoSize > file.size() - kFileHeaderSize) return Fail(error, "BMP file is truncated");

    long long width, height;
    int bitCount;
    DWORD compression = kRgb;
    DWORD colorsUsed = 0;
    size_t paletteEntrySize = 4;
    if (infoSize == 12) {  // the oldest header: 16-bit sizes, 3-byte palette entries
        width = ReadU16(info + 4);
        height = ReadU16(info + 6);
        bitCount = ReadU16(info + 10);
        paletteEntrySize = 3;
    } else {
        // The larger headers store signed sizes. A negative height marks a top-down file, e.g. -64
        // means 64 rows with the top row first.
        width = static_cast<int32_t>(ReadU32(info + 4));
        height = static_cast<int32_t>(ReadU32(info + 8));
        bitCount = ReadU16(info + 14);
        compression = ReadU32(info + 16);
        colorsUsed = ReadU32(info + 32);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (!CheckImageSize(width, height, error)) return false;

    // Bit-field masks follow a 40-byte header, or sit inside the larger ones.
    size_t masksEnd = kFileHeaderSize + infoSize;
    // Defaults when the file gives no masks: 8 bits each for red, green and blue, 5 each for
    // 16-bit (next line), and no alpha.
    DWORD masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (bitCount != 16 && bitCount != 32) return Fail(error, "BMP bit fields need 16 or 32 bits a texel");
        const int count = compression == kAlphaBitFields ? 4 : 3;
        // Both header cases take the masks from the bytes right after the first 40 header bytes.
        const size_t at = infoSize == 40 ? kFileHeaderSize + infoSize : kFileHeaderSize + 40;
        if (file.size() < at + 4 * size_t(count)) return Fail(error, "BMP file is truncated");
        for (int i = 0; i < 4; ++i) masks[i] = i < count ? ReadU32(&file[at + 4 * size_t(i)]) : 0;
        // After a 40-byte header the palette follows the masks. Larger headers already contain the
        // masks, so the palette starts at the header's end.
        if (infoSize == 40) masksEnd = at + 4 * size_t(count);
    } else if (compression != kRgb) {
        return Fail(error, "BMP compression is not supported (only uncompressed and bit fields)");
    }
    // The larger headers also carry an alpha mask at info + 52, which plain bit-field compression
    // would otherwise leave at 0.
    if (infoSize >= 56 && compression == kBitFields) masks[3] = ReadU32(info + 52);

    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Fail(error, "BMP bit count is not supported");

    Palette palette;
    if (bitCount <= 8) {
        // E.g. 4 bits give at most 16 entries. A count of 0, or one above the maximum, means the
        // maximum.
        const DWORD maximum = 1u << bitCount;
        DWORD count = colorsUsed == 0 || colorsUsed > maximum ? maximum : colorsUsed;
        // Writers that leave the count at 0 often store fewer entries: the pixels start where it ends.
        if (pixelOffset > masksEnd) count = std::min<DWORD>(count, static_cast<DWORD>((pixelOffset - masksEnd) / paletteEntrySize));
        // Dividing the remaining bytes, rather than multiplying count, keeps the size check from
        // overflowing.
        if (masksEnd > file.size() || (file.size() - masksEnd) / paletteEntrySize < count)
            return Fail(error, "BMP palette is truncated");
        for (DWORD i = 0; i < count; ++i) {
            const BYTE* entry = &file[masksEnd + i * paletteEntrySize];
            palette.bgra[i * 4 + 0] = entry[0];
            palette.bgra[i * 4 + 1] = entry[1];
            palette.bgra[i * 4 + 2] = entry[2];
            // grey stays true only if every stored entry has equal channels. The black entries
            // left unset are grey too.
            palette.grey = palette.grey && entry[0] == entry[1] && entry[1] == entry[2];
        }
    }

    // Rows are padded to 4 bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 * 4 = 12 bytes;
    // width 5 at 1 bit gives 4 bytes.
    const size_t rowBytes = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    // Checked by division so that a large height cannot overflow the product.
    if (pixelOffset > file.size() || (file.size() - pixelOffset) / rowBytes < static_cast<size_t>(height))
        return Fail(error, "BMP pixel data is truncated");

    const ChannelMask red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    // Only 16 and 32-bit texels with a nonzero alpha mask keep alpha. Palettes and 24-bit images
    // are always opaque.
    const bool hasAlpha = bitCount >= 16 && masks[3] != 0;
    // A grey palette (a height map) keeps one byte a texel.
    image->format = bitCount <= 8 && palette.grey ? ImageFormat::L8
                    : hasAlpha                    ? ImageFormat::A8R8G8B8
                                                  : ImageFormat::X8R8G8B8;
    image->fileFormat = D3DXIFF_BMP;
    // Any levels the image held before are dropped, so it ends with the single decoded level.
    image->levels.clear();
    ImageLevel& level = AddLevel(image, static_cast<UINT>(width), static_cast<UINT>(height));

    // 32-bit texels stored as B, G, R and alpha (or nothing) copy straight across.
    const bool plain32 = bitCount == 32 && masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 &&
                         masks[2] == 0x000000FF && (masks[3] == 0 || masks[3] == 0xFF000000);
    for (size_t y = 0; y < level.height; ++y) {
        // Bottom-up files store the last image row first: with height 4, image row 0 reads file
        // row 3.
        const size_t fileRow = topDown ? y : level.height - 1 - y;
        const BYTE* src = &file[pixelOffset + fileRow * rowBytes];
        BYTE* dst = &level.pixels[y * level.width * BytesPerTexel(image->format)];
        if (bitCount <= 8) {
            for (size_t x = 0; x < level.width; ++x) {
                const size_t bit = x * bitCount;
                // Indices are packed with the high bits first. For 4 bits, x = 0 shifts by 4 (high
                // nibble) and x = 1 by 0. For 1 bit, x = 0 shifts by 7.
                const int index = (src[bit / 8] >> (8 - bitCount - bit % 8)) & ((1 << bitCount) - 1);
                // In a grey palette the blue byte stands for all three channels.
                if (image->format == ImageFormat::L8) dst[x] = palette.bgra[size_t(index) * 4];
                else std::memcpy(&dst[x * 4], &palette.bgra[size_t(index) * 4], 4);
            }
        } else if (bitCount == 24) {  // always B, G, R
            for (size_t x = 0; x < level.width; ++x) {
                dst[x * 4 + 0] = src[x * 3];
                dst[x * 4 + 1] = src[x * 3 + 1];
                dst[x * 4 + 2] = src[x * 3 + 2];
                dst[x * 4 + 3] = 255;
            }
        } else if (plain32) {
            std::memcpy(dst, src, level.width * 4);
            // Without an alpha mask the fourth byte is padding, so it is forced to opaque.
            if (!hasAlpha)
                for (size_t x = 0; x < level.width; ++x) dst[x * 4 + 3] = 255;
        } else {
            for (size_t x = 0; x < level.width; ++x) {
                // 16-bit texels and 32-bit texels with other masks go through the channel masks.
                const DWORD pixel = bitCount == 16 ? ReadU16(&src[x * 2]) : ReadU32(&src[x * 4]);
                dst[x * 4 + 0] = blue.Extract(pixel, 0);
                dst[x * 4 + 1] = green.Extract(pixel, 0);
                dst[x * 4 + 2] = red.Extract(pixel, 0);
                dst[x * 4 + 3] = hasAlpha ? alpha.Extract(pixel, 255) : 255;
            }
        }
    }
    return true;
}

namespace {

void Put16(std::vector<BYTE>& out, size_t at, WORD v) {
    out[at] = static_cast<BYTE>(v);
    out[at + 1] = static_cast<BYTE>(v >> 8);
}

void Put32(std::vector<BYTE>& out, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

std::vector<BYTE> EncodeBmp(const ImageLevel& level, ImageFormat format) {
    const bool grey = format == ImageFormat::L8;
    const bool alpha = format == ImageFormat::A8R8G8B8;
    // L8 is written as 8 bits with a grey palette, A8R8G8B8 as 32 bits with bit fields, and every
    // other format as 24 bits.
    const int bitCount = grey ? 8 : alpha ? 32 : 24;
    const DWORD infoSize = alpha ? 108 : 40;  // the larger header carries the alpha mask
    const size_t paletteSize = grey ? 256 * 4 : 0;
    const size_t rowBytes = (size_t{level.width} * bitCount + 31) / 32 * 4;
    const size_t pixelOffset = kFileHeaderSize + infoSize + paletteSize;
    // Zero-filled, so row padding and the header fields not written below read as 0.
    std::vector<BYTE> out(pixelOffset + rowBytes * level.height, 0);

    out[0] = 'B';
    out[1] = 'M';
    // Total file size at byte 2, then the pixel offset at byte 10.
    Put32(out, 2, static_cast<DWORD>(out.size()));
    Put32(out, 10, static_cast<DWORD>(pixelOffset));
    const size_t info = kFileHeaderSize;
    Put32(out, info, infoSize);
    Put32(out, info + 4, level.width);
    Put32(out, info + 8, level.height);  // positive: bottom-up, the form every reader takes
    // The plane count, which is 1.
    Put16(out, info + 12, 1);
    Put16(out, info + 14, static_cast<WORD>(bitCount));
    // Alpha images store bit fields, whose masks are written at info + 40 to info + 52 inside the
    // 108-byte header.
    Put32(out, info + 16, alpha ? kBitFields : kRgb);
    Put32(out, info + 20, static_cast<DWORD>(rowBytes * level.height));
    Put32(out, info + 24, 2835);  // 72 dots per inch
    Put32(out, info + 28, 2835);
    if (alpha) {
        Put32(out, info + 40, 0x00FF0000);
        Put32(out, info + 44, 0x0000FF00);
        Put32(out, info + 48, 0x000000FF);
        Put32(out, info + 52, 0xFF000000);
        Put32(out, info + 56, 0x73524742);  // sRGB colour space
    }
    for (size_t i = 0; i < paletteSize / 4; ++i) {
        const size_t at = kFileHeaderSize + infoSize + i * 4;
        // Entry i is grey level i, so every index equals its brightness. The fourth byte stays 0.
        out[at] = out[at + 1] = out[at + 2] = static_cast<BYTE>(i);
    }

    const size_t texel = BytesPerTexel(format);
    for (size_t y = 0; y < level.height; ++y) {
        const BYTE* src = &level.pixels[y * level.width * texel];
        // Bottom-up: the first image row goes to the last row of the file.
        BYTE* dst = &out[pixelOffset + (level.height - 1 - y) * rowBytes];
        for (size_t x = 0; x < level.width; ++x) {
            if (grey) dst[x] = src[x];
            else if (alpha) std::memcpy(&dst[x * 4], &src[x * 4], 4);
            else std::memcpy(&dst[x * 3], &src[x * 4], 3);
        }
    }
    return out;
}

}  // namespace gfx
