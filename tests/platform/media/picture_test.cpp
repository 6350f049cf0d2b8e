// The frame copy into texels and the conversion of decoded frames to pictures of one size.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <cstring>
#include <vector>

#include "platform/media/frame_converter.h"
#include "platform/media/media.h"

namespace {

using media::CopyPicture;
using media::Picture;
using media::VideoRowPitch;

TEST(PictureTest, RowsArePaddedToFourBytes) {
    EXPECT_EQ(VideoRowPitch(320), 960u);
    EXPECT_EQ(VideoRowPitch(322), 968u);
    EXPECT_EQ(VideoRowPitch(1), 4u);
}

TEST(PictureTest, OnePixelInEachTextureFormat) {
    const BYTE pixel[4] = {0x10, 0x20, 0xF0, 0};  // blue, green, red
    const Picture picture{pixel, 1, 1, 4};

    BYTE argb[4] = {};
    ASSERT_TRUE(CopyPicture(picture, argb, 4, gfx::D3DFMT_A8R8G8B8, 1, 1));
    uint32_t texel = 0;
    std::memcpy(&texel, argb, 4);
    EXPECT_EQ(texel, 0xFFF02010u);

    uint16_t packed = 0;
    ASSERT_TRUE(CopyPicture(picture, &packed, 2, gfx::D3DFMT_A1R5G5B5, 1, 1));
    EXPECT_EQ(packed >> 15, 1);
    EXPECT_EQ((packed >> 10) & 31, 30);  // red
    EXPECT_EQ((packed >> 5) & 31, 4);    // green
    EXPECT_EQ(packed & 31, 2);           // blue
}

TEST(PictureTest, OtherTextureFormatsAreRefusedUntouched) {
    const BYTE pixel[4] = {1, 2, 3, 0};
    uint32_t texel = 0x12345678;
    for (gfx::Format format : {gfx::D3DFMT_X8R8G8B8, gfx::D3DFMT_R5G6B5, gfx::D3DFMT_L8}) {
        EXPECT_FALSE(CopyPicture({pixel, 1, 1, 4}, &texel, 4, format, 1, 1)) << format;
        EXPECT_EQ(texel, 0x12345678u);
    }
}

// A 322-pixel picture (rows 968 bytes apart) into texels 1288 bytes apart: top row to top row,
// the last column of each row included and the row padding left out.
TEST(PictureTest, RowsKeepTheirPlaceAcrossDifferentPitches) {
    const UINT width = 322, height = 3, pitch = VideoRowPitch(width);
    std::vector<BYTE> bits(static_cast<size_t>(pitch) * height, 0xEE);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            BYTE* p = &bits[y * pitch + x * 3];
            p[0] = static_cast<BYTE>(x);
            p[1] = static_cast<BYTE>(x >> 8);
            p[2] = static_cast<BYTE>(y);
        }
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height + 1, 0);
    ASSERT_TRUE(CopyPicture({bits.data(), width, height, pitch}, texels.data(), width * 4,
                            gfx::D3DFMT_A8R8G8B8, width, height));
    for (UINT y = 0; y < height; ++y)
        for (UINT x : {0u, 1u, 255u, 256u, width - 1})
            EXPECT_EQ(texels[y * width + x], 0xFF000000u | y << 16 | (x >> 8) << 8 | (x & 0xFF))
                << x << "," << y;
    EXPECT_EQ(texels.back(), 0u);  // nothing written past the last row
}

TEST(PictureTest, CopyStaysInsideASmallerTexture) {
    std::vector<BYTE> bits(VideoRowPitch(4) * 4, 0x40);
    std::vector<uint32_t> texels(2 * 2 + 2, 0);
    ASSERT_TRUE(CopyPicture({bits.data(), 4, 4, VideoRowPitch(4)}, texels.data(), 2 * 4,
                            gfx::D3DFMT_A8R8G8B8, 2, 2));
    EXPECT_EQ(texels[3], 0xFF404040u);
    EXPECT_EQ(texels[4], 0u);
}

// A frame of one colour in BGR24 at the given size.
AVFrame* SolidFrame(int width, int height, BYTE blue, BYTE green, BYTE red) {
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_BGR24;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame, 0), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = frame->data[0] + y * frame->linesize[0] + x * 3;
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    return frame;
}

// A stream whose pictures change size keeps the size it was opened with.
TEST(PictureTest, FramesOfAnotherSizeAreScaledToTheOpenedSize) {
    media::FrameConverter converter(6, 4);
    for (auto [width, height] : {std::pair{6, 4}, std::pair{12, 9}, std::pair{3, 2}}) {
        AVFrame* frame = SolidFrame(width, height, 0x20, 0x80, 0xC0);
        const Picture* picture = converter.Convert(*frame);
        av_frame_free(&frame);
        ASSERT_NE(picture, nullptr) << width;
        EXPECT_EQ(picture->width, 6u);
        EXPECT_EQ(picture->height, 4u);
        EXPECT_EQ(picture->pitch, VideoRowPitch(6));
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 6; ++x) {
                const BYTE* p = picture->bits + y * picture->pitch + x * 3;
                ASSERT_NEAR(p[0], 0x20, 1);
                ASSERT_NEAR(p[1], 0x80, 1);
                ASSERT_NEAR(p[2], 0xC0, 1);
            }
    }
    AVFrame* empty = av_frame_alloc();
    EXPECT_EQ(converter.Convert(*empty), nullptr);  // no size, no format
    av_frame_free(&empty);
}

}  // namespace
