// Decoded pictures to 24-bit rows (blue, green, red; top row first; pitch VideoRowPitch) at one
// fixed size, with swscale (internal to platform/media). A picture of another size is scaled.
#pragma once

#include "platform/media/media.h"

struct AVFrame;
struct SwsContext;

namespace media {

class FrameConverter {
public:
    FrameConverter(UINT width, UINT height);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // The frame converted, valid until the next call; null for a frame swscale cannot take.
    const Picture* Convert(const AVFrame& frame);

private:
    SwsContext* scaler_ = nullptr;
    BYTE* bits_;  // av_malloc'd, aligned for swscale
    Picture picture_;
};

}  // namespace media
