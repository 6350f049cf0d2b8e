// Tracks on OpenAL's null output, which plays in real time: play, stop, resume, start again,
// replace, and a replacement that fails.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "media_files.h"
#include "platform/audio/audio.h"
#include "platform/media/media.h"
#include "support/eventually.h"
#include "support/temp_folder.h"
#include "tests/platform/audio/wave_bytes.h"

namespace {

using namespace std::chrono_literals;

// Every track opens against a performance set up with the shared stereo-plus-reverb audio path;
// the files are written to a temporary folder that the fixture owns.
class TrackTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(performance_.InitAudio(nullptr, nullptr, nullptr,
                                         audio::DMUS_APATH_SHARED_STEREOPLUSREVERB, 64, 0, nullptr),
                  S_OK);
    }

    // A track of `milliseconds` of 8 kHz mono sound.
    std::unique_ptr<media::Track> Open(const std::string& name, int milliseconds) {
        audio_test::WaveFormat format;
        // The length is passed as 8 per millisecond, so 300 ms becomes 2400 and plays for the 0.3
        // s that the end position is checked against.
        const std::string path = temp_.Write(
            name, media_test::Bytes(audio_test::MakeWave(format, 8 * static_cast<size_t>(milliseconds))));
        std::string reason;
        auto track = media::Track::Open(&performance_, path.c_str(), &reason);
        // EXPECT rather than ASSERT, since a gtest ASSERT cannot return from a function with a
        // value; each caller asserts on the result instead.
        EXPECT_NE(track, nullptr) << reason;
        return track;
    }

    TempFolder temp_;
    audio::Performance performance_;
};

TEST_F(TrackTest, PlaysOnceToTheEnd) {
    auto track = Open("short.wav", 300);
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_FALSE(track->IsEnded());
    track->SetVolume(-1200);
    track->Play();
    EXPECT_TRUE(track->IsPlaying());
    ASSERT_TRUE(Eventually([&] { return track->IsEnded(); }));
    EXPECT_FALSE(track->IsPlaying());
    // A tolerance of 0.001 s is 8 samples at 8 kHz, so the end position must be the whole file's
    // length.
    EXPECT_NEAR(track->Position(), 0.3, 0.001);  // every sample heard, none twice
    EXPECT_EQ(track->TakeProblem(), "");
}

TEST_F(TrackTest, StopHoldsThePlacePlayResumesAndAfterTheEndStartsAgain) {
    auto track = Open("long.wav", 2000);
    ASSERT_NE(track, nullptr);
    track->Play();
    ASSERT_TRUE(Eventually([&] { return track->Position() > 0.05; }));
    track->Stop();
    EXPECT_FALSE(track->IsPlaying());
    const double held = track->Position();
    std::this_thread::sleep_for(200ms);
    // Exact equality: while stopped, the position must not move at all, not even by one sample.
    EXPECT_EQ(track->Position(), held);

    track->Play();
    // Play after Stop resumes from the held place rather than from 0.
    EXPECT_GE(track->Position(), held);
    ASSERT_TRUE(Eventually([&] { return track->IsEnded(); }));
    EXPECT_NEAR(track->Position(), 2.0, 0.001);

    track->Play();
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_FALSE(track->IsEnded());
    // After the end, Play starts again from the beginning, so the position falls back below 1 s
    // instead of staying at 2.
    ASSERT_TRUE(Eventually([&] { return track->Position() > 0.0 && track->Position() < 1.0; }));
    track->Stop();
    EXPECT_FALSE(track->IsEnded());
}

// A new file replaces the old one only once it opened: the old one plays on otherwise.
TEST_F(TrackTest, ReplacingAndAFailedReplacement) {
    auto track = Open("first.wav", 2000);
    ASSERT_NE(track, nullptr);
    track->Play();
    ASSERT_TRUE(Eventually([&] { return track->Position() > 0.0; }));

    std::string reason;
    // none.ogg was never written; the failed open must leave the playing track untouched, which
    // the growing position below shows.
    auto missing = media::Track::Open(&performance_, (temp_.path / "none.ogg").c_str(), &reason);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(reason, "cannot open the file");
    EXPECT_TRUE(track->IsPlaying());
    const double before = track->Position();
    ASSERT_TRUE(Eventually([&] { return track->Position() > before; }));

    auto next = Open("second.wav", 200);
    ASSERT_NE(next, nullptr);
    track = std::move(next);  // the old one stops and goes
    track->Play();
    ASSERT_TRUE(Eventually([&] { return track->IsEnded(); }));
    // 0.2 s is the second file's length, so the position read is the new track's, not the old
    // one's.
    EXPECT_NEAR(track->Position(), 0.2, 0.001);
}

TEST_F(TrackTest, CloseEndsEverything) {
    auto track = Open("closing.wav", 2000);
    ASSERT_NE(track, nullptr);
    track->Play();
    // After Close, Play does nothing and the position reads 0.
    track->Close();
    EXPECT_FALSE(track->IsPlaying());
    track->Play();
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_EQ(track->Position(), 0.0);
}

// The demo's piece: Ogg Vorbis, decoded and heard.
TEST_F(TrackTest, OggVorbisPlays) {
    std::string reason;
    // The file comes from the content directory given to the build, not from the temporary folder.
    auto track = media::Track::Open(&performance_, OSTREL_CONTENT_DIR "/stream/theme.ogg", &reason);
    ASSERT_NE(track, nullptr) << reason;
    track->Play();
    EXPECT_TRUE(Eventually([&] { return track->Position() > 0.2; }));
}

// The performance's sound effects and a track play side by side; the track outlives CloseDown.
TEST_F(TrackTest, PlaysBesideSoundEffectsAndOutlivesTheirOutput) {
    auto track = Open("beside.wav", 500);
    ASSERT_NE(track, nullptr);
    track->Play();
    audio::Loader loader;
    const std::string effect = temp_.Write(
        "click.wav", media_test::Bytes(audio_test::MakeWave(audio_test::WaveFormat{}, 400)));
    audio::Segment* segment = nullptr;
    // A wave of the default format is loaded as a segment, downloaded to the performance and
    // started 20 times as secondary segments over the playing track.
    ASSERT_EQ(loader.LoadObjectFromFile(audio::CLSID_DirectMusicSegment,
                                        audio::IID_IDirectMusicSegment8, effect.c_str(), &segment),
              S_OK);
    ASSERT_EQ(segment->Download(&performance_), S_OK);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(performance_.PlaySegmentEx(segment, nullptr, nullptr, audio::DMUS_SEGF_SECONDARY,
                                             0, nullptr, nullptr, nullptr),
                  S_OK);
        performance_.IsPlaying(segment, nullptr);
    }
    segment->Release();
    // The segment is released and the performance's output closed while the track still plays; the
    // track must nonetheless reach its end at 0.5 s.
    performance_.CloseDown();
    ASSERT_TRUE(Eventually([&] { return track->IsEnded(); }));
    EXPECT_NEAR(track->Position(), 0.5, 0.001);
}

}  // namespace
