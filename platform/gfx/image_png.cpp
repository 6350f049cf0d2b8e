// PNG files through libpng: grey, grey with alpha, palette, RGB and RGBA, any bit depth, interlaced.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/gfx/image_file.h"

namespace gfx {

namespace {

struct PngSource {
    ImageBytes file;
    size_t offset = 0;
    char error[128] = "";
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->file.size() - source->offset) png_error(png, "PNG file is truncated");
    std::memcpy(out, source->file.data() + source->offset, length);
    source->offset += length;
}

void OnError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->error, sizeof(source->error), "PNG: %s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// libpng allocates a chunk's declared length before it reads the chunk, so a few bytes declaring
// gigabytes would take that much memory: no chunk before IEND may run past the end of the file.
bool ChunksFitInFile(ImageBytes file) {
    size_t at = 8;
    while (file.size() - at >= 8) {
        const unsigned char* header = file.data() + at;
        const size_t length = size_t{header[0]} << 24 | size_t{header[1]} << 16 | size_t{header[2]} << 8 | header[3];
        if (length + 4 > file.size() - at - 8) return false;
        if (std::memcmp(header + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return true;  // a file cut between chunks fails in libpng with its own message
}

// libpng reports errors by longjmp: the two calls below keep nothing but plain values in the frames
// that setjmp marks.
bool ReadHeader(png_structp png, png_infop info, ImageFormat* format, size_t* storedRowBytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    *storedRowBytes = png_get_rowbytes(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    const bool grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    if (grey && !alpha) {
        *format = ImageFormat::L8;
    } else {
        if (grey) png_set_gray_to_rgb(png);
        png_set_bgr(png);
        if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        *format = alpha ? ImageFormat::A8R8G8B8 : ImageFormat::X8R8G8B8;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

}  // namespace

bool DecodePng(ImageBytes file, Image* image, std::string* error) {
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
        *error = "PNG file has no PNG signature";
        return false;
    }
    if (!ChunksFitInFile(file)) {
        *error = "PNG file has a chunk that runs past the end of the file";
        return false;
    }
    PngSource source{file};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "PNG: out of memory";
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 8u << 20);  // text and profile chunks beyond this are corrupt

    ImageFormat format = ImageFormat::L8;
    size_t storedRowBytes = 0;
    bool ok = ReadHeader(png, info, &format, &storedRowBytes);
    if (ok) {
        const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        ok = CheckImageSize(width, height, error);
        // Deflate packs at most about 1032 bytes into one: a shorter file cannot hold the rows.
        if (ok && file.size() * 1032 < size_t{height} * (storedRowBytes + 1)) {
            *error = "PNG file is too short for its size";
            ok = false;
        }
        if (ok && png_get_rowbytes(png, info) != size_t{width} * BytesPerTexel(format)) {
            *error = "PNG: unexpected row layout";
            ok = false;
        }
        if (ok) {
            image->format = format;
            image->fileFormat = D3DXIFF_PNG;
            image->levels.clear();
            ImageLevel& level = AddLevel(image, width, height);
            std::vector<png_bytep> rows(height);
            for (size_t y = 0; y < height; ++y) rows[y] = &level.pixels[y * width * BytesPerTexel(format)];
            ok = ReadRows(png, info, rows.data());
            if (!ok) image->levels.clear();
        }
    }
    if (!ok && source.error[0] != '\0') *error = source.error;
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace gfx
