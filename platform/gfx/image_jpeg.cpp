// JPEG files through libjpeg: grey and colour (YCbCr, RGB), baseline and progressive.
// Our header first: jpeglib.h defines TRUE and FALSE as macros.
#include "platform/gfx/image_file.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jerror.h>
#include <jpeglib.h>

namespace gfx {

namespace {

// Progressive files can ask for any number of scans; real ones use a few dozen.
constexpr int kMaxScans = 500;

struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A missing end of data would be filled with grey: treat it as the truncation it is.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) OnError(info);
}

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        info->err->msg_code = JERR_BAD_PROGRESSION;  // any code: the text below replaces it
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::snprintf(errors->message, sizeof(errors->message), "JPEG has too many scans");
        std::longjmp(errors->jump, 1);
    }
}

// libjpeg reports errors by longjmp: these calls keep only plain values in the marked frames.
bool ReadHeader(jpeg_decompress_struct* info, JpegErrors* errors, ImageBytes file) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(info, TRUE);
    return true;
}

bool ReadPixels(jpeg_decompress_struct* info, JpegErrors* errors, ImageLevel* level, UINT texel) {
    if (setjmp(errors->jump)) return false;
    info->out_color_space = texel == 1 ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    jpeg_start_decompress(info);
    if (info->output_width != level->width || info->output_height != level->height ||
        static_cast<UINT>(info->output_components) != texel)
        ERREXIT(info, JERR_BAD_DCTSIZE);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = &level->pixels[size_t{info->output_scanline} * level->width * texel];
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

bool DecodeJpeg(ImageBytes file, Image* image, std::string* error) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnError;
    errors.manager.emit_message = OnMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnProgress;

    bool ok = ReadHeader(&info, &errors, file);
    if (ok) {
        info.progress = &progress;
        info.mem->max_memory_to_use = 512L << 20;
        const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
        if (!grey && info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB) {
            *error = "JPEG colour space is not supported (only grey and colour)";
            ok = false;
        }
        ok = ok && CheckImageSize(info.image_width, info.image_height, error);
        if (ok) {
            image->format = grey ? ImageFormat::L8 : ImageFormat::X8R8G8B8;
            image->fileFormat = D3DXIFF_JPG;
            image->levels.clear();
            ImageLevel& level = AddLevel(image, info.image_width, info.image_height);
            ok = ReadPixels(&info, &errors, &level, BytesPerTexel(image->format));
            if (!ok) image->levels.clear();
        }
    }
    if (!ok && errors.message[0] != '\0') *error = std::string("JPEG: ") + errors.message;
    jpeg_destroy_decompress(&info);
    return ok;
}

}  // namespace gfx
