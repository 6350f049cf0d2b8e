/*
 * Scales and converts decoded frames of any size and any format swscale can read into one
 * fixed-size BGR24 buffer allocated at construction, and returns the same Picture each time. The
 * scaler context is kept between calls.
 */
#include "platform/media/frame_converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace media {

FrameConverter::FrameConverter(UINT width, UINT height)
    : bits_(static_cast<BYTE*>(av_mallocz(static_cast<size_t>(VideoRowPitch(width)) * height))),
      picture_{bits_, width, height, VideoRowPitch(width)} {}

FrameConverter::~FrameConverter() {
    sws_freeContext(scaler_);
    av_free(bits_);
}

const Picture* FrameConverter::Convert(const AVFrame& frame) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    // A failed allocation in the constructor, an empty frame or a format swscale cannot read gives
    // null before any scaling.
    if (!bits_ || frame.width <= 0 || frame.height <= 0 || !av_pix_fmt_desc_get(format) ||
        !sws_isSupportedInput(format))
        return nullptr;
    // sws_getCachedContext reuses scaler_ when size and format match the last call, otherwise
    // replacing it.
    scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, format,
                                   static_cast<int>(picture_.width),
                                   static_cast<int>(picture_.height), AV_PIX_FMT_BGR24,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return nullptr;
    // Packed BGR24 has a single plane, so only the first pointer and pitch are set.
    uint8_t* const target[4] = {bits_, nullptr, nullptr, nullptr};
    const int targetPitch[4] = {static_cast<int>(picture_.pitch), 0, 0, 0};
    const int rows = sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, target,
                               targetPitch);
    return rows > 0 ? &picture_ : nullptr;
}

}  // namespace media
