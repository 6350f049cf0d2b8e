// A stream voice on OpenAL's null output (real time): blocks queued, heard, taken back; pause,
// stop, format checks; fed from a thread of its own while the main thread plays sound effects.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "support/eventually.h"

namespace {

using namespace audio;
using namespace std::chrono_literals;

constexpr DWORD kRate = 8000;
constexpr UINT kBlock = 400;  // 50 ms

class StreamVoiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(performance_.InitAudio(nullptr, nullptr, nullptr,
                                         DMUS_APATH_SHARED_STEREOPLUSREVERB, 64, 0, nullptr),
                  S_OK);
        ASSERT_EQ(performance_.CreateStreamVoice(&voice_), S_OK);
        ASSERT_NE(voice_, nullptr);
    }

    HRESULT QueueBlock(DWORD rate = kRate, WORD channels = 2) {
        return voice_->Queue(samples_.data(), kBlock, channels, rate);
    }

    Performance performance_;
    std::unique_ptr<StreamVoice> voice_;
    std::vector<int16_t> samples_ = std::vector<int16_t>(kBlock * 2, 300);
};

TEST_F(StreamVoiceTest, QueuedBlocksAreHeardAndTheirBuffersComeBack) {
    EXPECT_EQ(voice_->Play(), S_FALSE);  // nothing queued
    for (UINT i = 0; i < StreamVoice::kBuffers; ++i) ASSERT_EQ(QueueBlock(), S_OK);
    EXPECT_EQ(QueueBlock(), E_FAIL);  // every buffer in the queue
    EXPECT_EQ(voice_->Reclaim(), 0u);
    EXPECT_EQ(voice_->FramesToNextBuffer(), kBlock);
    ASSERT_EQ(voice_->Play(), S_OK);
    EXPECT_TRUE(voice_->IsSounding());
    ASSERT_TRUE(Eventually([&] { return voice_->Reclaim() == StreamVoice::kBuffers; }));
    EXPECT_EQ(voice_->PlayedFrames(), uint64_t{StreamVoice::kBuffers} * kBlock);
    EXPECT_EQ(voice_->FramesToNextBuffer(), 0u);
    EXPECT_TRUE(Eventually([&] { return !voice_->IsSounding(); }));  // run dry

    ASSERT_EQ(QueueBlock(), S_OK);  // after running dry, Play starts the new block
    ASSERT_EQ(voice_->Play(), S_OK);
    ASSERT_TRUE(Eventually([&] { return voice_->Reclaim() == StreamVoice::kBuffers; }));
    EXPECT_EQ(voice_->PlayedFrames(), uint64_t{StreamVoice::kBuffers + 1} * kBlock);
}

TEST_F(StreamVoiceTest, PauseHoldsThePlaceAndStopDropsTheQueue) {
    for (UINT i = 0; i < StreamVoice::kBuffers; ++i) ASSERT_EQ(QueueBlock(), S_OK);
    ASSERT_EQ(voice_->Play(), S_OK);
    ASSERT_TRUE(Eventually([&] { return voice_->PlayedFrames() > 0; }));
    ASSERT_EQ(voice_->Pause(), S_OK);
    const uint64_t held = voice_->PlayedFrames();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(voice_->PlayedFrames(), held);
    EXPECT_FALSE(voice_->IsSounding());

    ASSERT_EQ(voice_->Stop(), S_OK);
    EXPECT_EQ(voice_->QueuedBuffers(), 0u);
    EXPECT_EQ(voice_->PlayedFrames(), 0u);
    EXPECT_EQ(voice_->Reclaim(), StreamVoice::kBuffers);
}

TEST_F(StreamVoiceTest, OneFormatPerQueue) {
    EXPECT_EQ(voice_->Queue(samples_.data(), 0, 2, kRate), E_INVALIDARG);
    EXPECT_EQ(QueueBlock(kRate, 3), E_INVALIDARG);
    EXPECT_EQ(QueueBlock(0), E_INVALIDARG);
    EXPECT_EQ(QueueBlock(384001), E_INVALIDARG);
    ASSERT_EQ(QueueBlock(kRate, 2), S_OK);
    EXPECT_EQ(QueueBlock(kRate * 2, 2), E_INVALIDARG);
    EXPECT_EQ(QueueBlock(kRate, 1), E_INVALIDARG);
    ASSERT_EQ(voice_->Stop(), S_OK);
    EXPECT_EQ(QueueBlock(kRate * 2, 1), S_OK);  // an empty queue takes any format
    EXPECT_EQ(voice_->SetVolume(kVolumeSilent - 1), E_INVALIDARG);
    EXPECT_EQ(voice_->SetVolume(-600), S_OK);
}

// A decoder thread feeds the voice through its own context while the main thread plays and
// stops sound effects; then the performance closes down and the voice still finishes.
TEST_F(StreamVoiceTest, FedFromAnotherThreadBesideSoundEffects) {
    std::thread feeder([this] {
        ASSERT_TRUE(voice_->UseOnThisThread());
        for (int block = 0; block < 12; ++block) {
            ASSERT_TRUE(Eventually([&] { return voice_->Reclaim() > 0; }));
            ASSERT_EQ(QueueBlock(), S_OK);
            voice_->Play();
        }
        StreamVoice::LeaveThisThread();
    });
    AudioPath* path = nullptr;
    ASSERT_EQ(performance_.CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, 64, TRUE, &path), S_OK);
    for (int i = 0; i < 50; ++i) {
        path->SetVolume(-100 * (i % 10), 0);
        performance_.Stop(nullptr, nullptr, 0, 0);
        std::this_thread::sleep_for(2ms);
    }
    path->Release();
    feeder.join();
    performance_.CloseDown();
    ASSERT_TRUE(Eventually([&] { return voice_->Reclaim() == StreamVoice::kBuffers; }));
    EXPECT_EQ(voice_->PlayedFrames(), uint64_t{12} * kBlock);
}

}  // namespace
