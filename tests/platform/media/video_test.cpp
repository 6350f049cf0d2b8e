// A video into a texture of the device: pictures decoded on the video's thread, copied into the
// locked texture by the sink, uploaded when the main thread next uses the texture.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <epoxy/gl.h>

#include "../gfx/device_test_support.h"
#include "media_files.h"
#include "platform/media/media.h"
#include "support/eventually.h"
#include "support/temp_folder.h"

namespace {

using media_test::AviOptions;
using media_test::MakeAvi;
using media_test::PixelColour;

class VideoTextureTest : public gfxtest::DeviceTest {
protected:
    void TearDown() override {
        video_.reset();  // no sink call after this: the texture may go
        gfx::SafeRelease(texture_);
        DeviceTest::TearDown();
    }

    // Opens the file into a texture of its size, with a sink that copies each picture in and
    // remembers the colour of its top-left pixel.
    void Open(const std::string& bytes, gfx::Format format = gfx::D3DFMT_A8R8G8B8) {
        const std::string path = temp_.Write("clip.avi", bytes);
        std::string reason;
        video_ = media::Video::Open(path.c_str(), 64, 64, &reason);
        ASSERT_NE(video_, nullptr) << reason;
        ASSERT_EQ(device->CreateTexture(video_->Width(), video_->Height(), 1, 0, format,
                                        gfx::D3DPOOL_MANAGED, &texture_, nullptr),
                  gfx::D3D_OK);
        video_->SetSink([this, format](const media::Picture& picture) {
            gfx::LockedRect locked{};
            if (FAILED(texture_->LockRect(0, &locked, nullptr, 0))) return;
            media::CopyPicture(picture, locked.pBits, locked.Pitch, format, picture.width,
                               picture.height);
            texture_->UnlockRect(0);
            std::lock_guard<std::mutex> guard(mutex_);
            const BYTE* p = picture.bits;
            shown_.push_back(static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]);
        });
    }

    std::vector<uint32_t> Shown() {
        std::lock_guard<std::mutex> guard(mutex_);
        return shown_;
    }

    // The texture as OpenGL holds it, after the main thread's upload, 0xAARRGGBB.
    std::vector<uint32_t> UploadedTexels() {
        std::vector<uint32_t> texels(static_cast<size_t>(video_->Width()) * video_->Height());
        glBindTexture(GL_TEXTURE_2D, texture_->GlName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    TempFolder temp_;
    std::unique_ptr<media::Video> video_;
    gfx::Texture* texture_ = nullptr;
    std::mutex mutex_;
    std::vector<uint32_t> shown_;
};

TEST_F(VideoTextureTest, PicturesArriveExactAndUprightThenTheVideoEnds) {
    const AviOptions avi{8, 6, 3, 25};
    Open(MakeAvi(avi));
    EXPECT_EQ(video_->Width(), 8u);
    EXPECT_EQ(video_->Height(), 6u);
    EXPECT_FALSE(video_->IsEnded());
    video_->Play();
    ASSERT_TRUE(Eventually([&] { return video_->IsEnded(); }));
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{PixelColour(0, 0, 0), PixelColour(1, 0, 0),
                                              PixelColour(2, 0, 0)}));
    const std::vector<uint32_t> texels = UploadedTexels();
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(texels[y * 8 + x], 0xFF000000 | PixelColour(2, x, y)) << x << "," << y;
    EXPECT_EQ(video_->TakeProblem(), "");
}

TEST_F(VideoTextureTest, SixteenBitTexturesTakeTheTopFiveBitsOfEachColour) {
    Open(MakeAvi({4, 2, 1, 25}), gfx::D3DFMT_A1R5G5B5);
    video_->Play();
    ASSERT_TRUE(Eventually([&] { return video_->IsEnded(); }));
    std::vector<uint16_t> texels(8);
    glBindTexture(GL_TEXTURE_2D, texture_->GlName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, texels.data());
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t c = PixelColour(0, x, y);
            const auto expected = static_cast<uint16_t>(0x8000 | ((c >> 19) & 31) << 10 |
                                                        ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
            EXPECT_EQ(texels[y * 4 + x], expected) << x << "," << y;
        }
}

TEST_F(VideoTextureTest, StopHoldsThePictureAndPlayGoesOnThenStartsAgainAfterTheEnd) {
    Open(MakeAvi({4, 4, 12, 10}));  // 1.2 s
    video_->Play();
    ASSERT_TRUE(Eventually([&] { return !Shown().empty(); }));
    video_->Stop();
    const size_t held = Shown().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // three pictures' time
    EXPECT_EQ(Shown().size(), held);
    EXPECT_FALSE(video_->IsEnded());

    video_->Play();
    ASSERT_TRUE(Eventually([&] { return video_->IsEnded(); }));
    std::vector<uint32_t> expected;
    for (uint32_t k = 0; k < 12; ++k) expected.push_back(PixelColour(k, 0, 0));
    EXPECT_EQ(Shown(), expected);  // every picture once, in order: resumed, not restarted

    video_->Play();
    EXPECT_FALSE(video_->IsEnded());
    ASSERT_TRUE(Eventually([&] { return Shown().size() > 12; }));
    EXPECT_EQ(Shown()[12], PixelColour(0, 0, 0));
}

TEST_F(VideoTextureTest, CloseEndsTheThreadWhilePlaying) {
    Open(MakeAvi({4, 4, 100, 10}));
    video_->Play();
    ASSERT_TRUE(Eventually([&] { return !Shown().empty(); }));
    video_->Close();
    const size_t shown = Shown().size();
    video_->Play();  // a closed video does nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Shown().size(), shown);
    EXPECT_FALSE(video_->IsEnded());
    EXPECT_EQ(video_->Width(), 0u);
}

// Cut in the last picture, or with the middle one cut short: the video still ends, shows what it
// could, and says once what was wrong.
TEST_F(VideoTextureTest, CutOrDamagedFilesEndLikeWholeOnes) {
    const std::string whole = MakeAvi({8, 6, 3, 25});
    const std::string cut = whole.substr(0, whole.find("idx1") - 40);
    std::string damaged = whole;
    const size_t second = damaged.find("00db", damaged.find("00db", damaged.find("movi")) + 4);
    damaged.replace(second + 4, 4, std::string("\x0a\0\0\0", 4));  // 10 bytes long

    for (const std::string* bytes : {&cut, static_cast<const std::string*>(&damaged)}) {
        shown_.clear();
        Open(*bytes);
        video_->Play();
        ASSERT_TRUE(Eventually([&] { return video_->IsEnded(); }));
        EXPECT_FALSE(Shown().empty());
        EXPECT_NE(video_->TakeProblem(), "");
        EXPECT_EQ(video_->TakeProblem(), "");
        video_.reset();
        gfx::SafeRelease(texture_);
    }
}

}  // namespace
