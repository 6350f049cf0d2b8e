/*
 * Checks the audio layer that offers a DirectMusic-style interface over OpenAL: Performance,
 * Loader, Segment and AudioPath objects returning HRESULT codes. VolumeTest checks how a volume
 * becomes a gain. In each PerformanceTest, SetUp starts a Performance whose default path is shared
 * stereo plus reverb, and TearDown closes it down. Load writes a generated WAV file, loads it
 * through the Loader and downloads it to the performance. Play starts a segment as a secondary
 * segment, so plays overlap, and FinishesWithin polls IsPlaying every 10 ms. The tests cover
 * playing, repeats, the voice limit, stopping, primary replacement, audio paths, the loader cache,
 * failing calls, and use after CloseDown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/audio.h"
#include "tests/platform/audio/wave_bytes.h"
#include "support/temp_folder.h"

namespace {

using namespace audio;
using audio_test::MakeWave;
using audio_test::WaveFormat;
using Clock = std::chrono::steady_clock;

TEST(VolumeTest, GainIsTenToTheVolumeOverTwoThousand) {
    // Volumes are in hundredths of a decibel, so gain = 10^(volume/2000): -2000 gives 0.1, -600
    // gives 10^-0.3 ≈ 0.501187, and -9600 gives 10^-4.8. The allowed error is relative, 1e-5 of
    // the expected gain.
    const std::pair<LONG, double> cases[] = {
        {0, 1.0}, {-2000, 0.1}, {-600, 0.501187}, {-1439, 0.190765}, {-9600, 1.58489e-5}};
    for (const auto& [volume, gain] : cases)
        EXPECT_NEAR(VolumeToGain(volume), gain, gain * 1e-5) << volume;
}

// A performance on the real OpenAL output (the null device in tests) and sounds read from files.
class PerformanceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(performance_.InitAudio(nullptr, nullptr, nullptr,
                                         DMUS_APATH_SHARED_STEREOPLUSREVERB, 64, DMUS_AUDIOF_ALL,
                                         nullptr),
                  S_OK);
    }
    void TearDown() override { performance_.CloseDown(); }

    // A downloaded segment of `milliseconds` of sound at 8 kHz.
    Segment* Load(const std::string& name, int milliseconds, WaveFormat format = {}) {
        // The sample count is rate times milliseconds over 1000: at 8000 Hz, 60 ms gives 480.
        const auto bytes = MakeWave(format, format.sampleRate * milliseconds / 1000);
        const auto path = temp_.path / name;
        // The temporary stream is flushed and closed at the end of this statement, before the
        // loader opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        Segment* segment = nullptr;
        EXPECT_EQ(loader_.LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8,
                                             path.c_str(), &segment),
                  S_OK);
        // A failed load leaves null here; callers check for it with ASSERT before using the
        // segment.
        if (segment) {
            EXPECT_EQ(segment->Download(&performance_), S_OK);
        }
        return segment;
    }

    HRESULT Play(Segment* segment, AudioPath* path = nullptr) {
        // Secondary segments play alongside each other, while a primary play (flags 0) ends the
        // previous primary, as PrimarySegmentEndsThePreviousPrimary shows.
        return performance_.PlaySegmentEx(segment, nullptr, nullptr,
                                          DMUS_SEGF_SECONDARY | DMUS_SEGF_DEFAULT, 0, nullptr,
                                          nullptr, path);
    }

    // Whether the segment stops sounding within the time limit.
    bool FinishesWithin(Segment* segment, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            // S_FALSE means not playing and S_OK means playing, so only S_FALSE ends the wait.
            if (performance_.IsPlaying(segment, nullptr) == S_FALSE) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempFolder temp_;
    Loader loader_;
    Performance performance_;
};

TEST_F(PerformanceTest, ShortSoundPlaysThenReportsNotPlaying) {
    Segment* click = Load("click.wav", 60);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(performance_.IsPlaying(click, nullptr), S_FALSE);
    ASSERT_EQ(Play(click), S_OK);
    EXPECT_EQ(performance_.IsPlaying(click, nullptr), S_OK);
    // The 10 s limit is far longer than the 60 ms sound, so a slow machine does not fail the test.
    EXPECT_TRUE(FinishesWithin(click, std::chrono::milliseconds(10000)));
    click->Release();
}

TEST_F(PerformanceTest, EveryLayoutPlays) {
    const WaveFormat formats[] = {{1, 1, 8000, 8, 0}, {1, 2, 11025, 8, 0}, {1, 2, 44100, 16, 0},
                                  {1, 1, 96000, 16, 0}};
    // Each layout gets its own file name because the loader caches by path, so a reused name would
    // return the first segment again.
    int n = 0;
    for (const WaveFormat& format : formats) {
        Segment* segment = Load("layout" + std::to_string(n++) + ".wav", 30, format);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(Play(segment), S_OK);
        EXPECT_TRUE(FinishesWithin(segment, std::chrono::milliseconds(10000)));
        segment->Release();
    }
}

TEST_F(PerformanceTest, InfiniteRepeatsLoopUntilStoppedAndStickToTheSegment) {
    Segment* hum = Load("hum.wav", 20);
    ASSERT_NE(hum, nullptr);
    ASSERT_EQ(hum->SetRepeats(DMUS_SEG_REPEAT_INFINITE), S_OK);
    ASSERT_EQ(Play(hum), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // ten times its length
    EXPECT_EQ(performance_.IsPlaying(hum, nullptr), S_OK);
    // A stop takes effect at once: IsPlaying reports not playing on the very next call.
    EXPECT_EQ(performance_.Stop(hum, nullptr, 0, 0), S_OK);
    EXPECT_EQ(performance_.IsPlaying(hum, nullptr), S_FALSE);

    // The repeat count stays on the segment: a later play loops too.
    ASSERT_EQ(Play(hum), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(performance_.IsPlaying(hum, nullptr), S_OK);
    hum->Release();
}

// Endless loops started without end take every voice the segments may have; later plays are
// refused, the stream voices keep their sources, and a stop frees the voices again.
TEST_F(PerformanceTest, PlaysPastTheVoiceLimitAreRefusedAndStreamVoicesKeepTheirs) {
    Segment* hum = Load("hum.wav", 20);
    Segment* click = Load("click.wav", 20);
    ASSERT_TRUE(hum && click);
    ASSERT_EQ(hum->SetRepeats(DMUS_SEG_REPEAT_INFINITE), S_OK);
    const size_t limit = performance_.VoiceLimit();
    ASSERT_GE(limit, 32u) << "OpenAL Soft gives 256 sources";
    // Each endless hum keeps its voice, so playing the hum VoiceLimit times takes every voice the
    // segments may use.
    for (size_t i = 0; i < limit; ++i) ASSERT_EQ(Play(hum), S_OK) << i;
    // Every further play is refused with E_OUTOFMEMORY, whichever segment it is, while the hums
    // already playing go on.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Play(hum), E_OUTOFMEMORY) << i;
    EXPECT_EQ(Play(click), E_OUTOFMEMORY);
    EXPECT_EQ(performance_.IsPlaying(hum, nullptr), S_OK) << "what plays goes on";

    std::unique_ptr<StreamVoice> current, next;
    // Stream voices can still be created while the segments have used all of theirs.
    EXPECT_EQ(performance_.CreateStreamVoice(&current), S_OK);
    EXPECT_EQ(performance_.CreateStreamVoice(&next), S_OK);

    // Stopping the hum frees all of its voices at once, so the click can play again.
    EXPECT_EQ(performance_.Stop(hum, nullptr, 0, 0), S_OK);
    EXPECT_EQ(Play(click), S_OK);
    hum->Release();
    click->Release();
}

TEST_F(PerformanceTest, FiniteRepeatsPlayThatManyTimes) {
    Segment* beep = Load("beep.wav", 100);
    ASSERT_NE(beep, nullptr);
    ASSERT_EQ(beep->SetRepeats(3), S_OK);
    // An out-of-range count is refused, and the earlier count of 3 stays, as GetRepeats confirms.
    EXPECT_EQ(beep->SetRepeats(kMaxFiniteRepeats + 1), E_INVALIDARG);
    DWORD repeats = 0;
    beep->GetRepeats(&repeats);
    EXPECT_EQ(repeats, 3u);
    const auto start = Clock::now();
    ASSERT_EQ(Play(beep), S_OK);
    ASSERT_TRUE(FinishesWithin(beep, std::chrono::milliseconds(10000)));
    // Four plays of 100 ms, not three: the output mixes a period (tens of ms) ahead of the clock,
    // so the end may be seen that much early.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(350));
    beep->Release();
}

TEST_F(PerformanceTest, OverlappingPlaysAndStopOfEveryInstance) {
    Segment* shot = Load("shot.wav", 300);
    Segment* other = Load("other.wav", 300);
    ASSERT_TRUE(shot && other);
    // Three instances of the same segment play at once, next to a different segment.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Play(shot), S_OK);
    ASSERT_EQ(Play(other), S_OK);
    EXPECT_EQ(performance_.IsPlaying(shot, nullptr), S_OK);

    // Stop with a segment ends every instance of that segment, and only those.
    EXPECT_EQ(performance_.Stop(shot, nullptr, 0, 0), S_OK);
    EXPECT_EQ(performance_.IsPlaying(shot, nullptr), S_FALSE);
    EXPECT_EQ(performance_.IsPlaying(other, nullptr), S_OK) << "only the named segment stops";

    ASSERT_EQ(Play(shot), S_OK);
    // Stop with null ends everything that is playing, whatever the segment.
    EXPECT_EQ(performance_.Stop(nullptr, nullptr, 0, 0), S_OK);
    EXPECT_EQ(performance_.IsPlaying(shot, nullptr), S_FALSE);
    EXPECT_EQ(performance_.IsPlaying(other, nullptr), S_FALSE);
    shot->Release();
    other->Release();
}

TEST_F(PerformanceTest, PrimarySegmentEndsThePreviousPrimary) {
    Segment* first = Load("first.wav", 500);
    Segment* second = Load("second.wav", 500);
    ASSERT_TRUE(first && second);
    // Flags 0 make both plays primary, so starting the second ends the first at once.
    ASSERT_EQ(performance_.PlaySegmentEx(first, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(performance_.PlaySegmentEx(second, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(performance_.IsPlaying(first, nullptr), S_FALSE);
    EXPECT_EQ(performance_.IsPlaying(second, nullptr), S_OK);
    first->Release();
    second->Release();
}

TEST_F(PerformanceTest, AudioPathsTakeVolumePositionAndActivation) {
    Segment* sound = Load("sound.wav", 300);
    ASSERT_NE(sound, nullptr);
    AudioPath* defaultPath = nullptr;
    ASSERT_EQ(performance_.GetDefaultAudioPath(&defaultPath), S_OK);
    EXPECT_EQ(defaultPath->GetType(), DMUS_APATH_SHARED_STEREOPLUSREVERB);
    // -1439 is read back unchanged, while 1 and -9601, just outside 0 and -9600, are refused.
    EXPECT_EQ(defaultPath->SetVolume(-1439, 0), S_OK);
    EXPECT_EQ(defaultPath->GetVolume(), -1439);
    EXPECT_EQ(defaultPath->SetVolume(1, 0), E_INVALIDARG);
    EXPECT_EQ(defaultPath->SetVolume(-9601, 0), E_INVALIDARG);
    // A position can only be set on a 3D path, so the stereo default path fails this call.
    EXPECT_EQ(defaultPath->SetPosition(1, 2, 3), E_FAIL) << "not a 3D path";

    AudioPath* path3d = nullptr;
    ASSERT_EQ(performance_.CreateStandardAudioPath(DMUS_APATH_DYNAMIC_3D, 64, TRUE, &path3d), S_OK);
    EXPECT_EQ(path3d->SetPosition(3, 0, 4), S_OK);
    // A NaN coordinate is refused on a 3D path.
    EXPECT_EQ(path3d->SetPosition(NAN, 0, 0), E_INVALIDARG);
    EXPECT_EQ(path3d->SetVolume(-500, 0), S_OK);
    ASSERT_EQ(Play(sound, path3d), S_OK);
    // The player lets go of the path at once; the playing instance keeps it.
    path3d->Release();
    EXPECT_EQ(performance_.IsPlaying(sound, nullptr), S_OK);

    AudioPath* inactive = nullptr;
    ASSERT_EQ(performance_.CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, 64, FALSE, &inactive),
              S_OK);
    // A segment can be played on a path that is not yet active, and the path can be activated
    // afterwards.
    EXPECT_EQ(Play(sound, inactive), S_OK);
    EXPECT_EQ(inactive->Activate(TRUE), S_OK);
    inactive->Release();
    // The out pointer starts non-null so the test can see that a failed create for the unknown
    // type 99 clears it.
    AudioPath* unknown = path3d;
    EXPECT_EQ(performance_.CreateStandardAudioPath(99, 64, TRUE, &unknown), E_INVALIDARG);
    EXPECT_EQ(unknown, nullptr);

    defaultPath->Release();
    sound->Release();
}

TEST_F(PerformanceTest, LoaderCachesByPathUntilReleased) {
    Segment* a = Load("same.wav", 20);
    Segment* b = nullptr;
    const auto path = temp_.path / "same.wav";
    ASSERT_EQ(loader_.LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8,
                                         path.c_str(), &b),
              S_OK);
    // Loading the same path again returns the cached object, which is already downloaded, so the
    // second Download gives S_FALSE.
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->Download(&performance_), S_FALSE) << "already downloaded";
    // Once the object has been dropped from the cache, a second drop finds nothing, and the next
    // load makes a new object.
    EXPECT_EQ(loader_.ReleaseObjectByUnknown(a), S_OK);
    EXPECT_EQ(loader_.ReleaseObjectByUnknown(a), S_FALSE);
    Segment* c = nullptr;
    ASSERT_EQ(loader_.LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8,
                                         path.c_str(), &c),
              S_OK);
    // a and b are the same object but were returned by two loads, so each pointer is released
    // separately.
    EXPECT_NE(c, a);
    a->Release();
    b->Release();
    c->Release();
    EXPECT_EQ(loader_.ClearCache(GUID_DirectMusicAllTypes), S_OK);
}

TEST_F(PerformanceTest, BadFilesAndBadCallsFailCleanly) {
    // The out pointer starts as a non-null value so the test can see that a failed load writes
    // null into it.
    Segment* segment = reinterpret_cast<Segment*>(this);
    const auto missing = temp_.path / "missing.wav";
    EXPECT_EQ(loader_.LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8,
                                         missing.c_str(), &segment),
              E_FAIL);
    EXPECT_EQ(segment, nullptr);
    {
        const auto corrupt = temp_.path / "corrupt.wav";
        auto bytes = MakeWave({}, 100);
        // Cutting the file to half its length leaves a WAV that cannot be read, so the load fails
        // with E_FAIL.
        bytes.resize(bytes.size() / 2);
        std::ofstream(corrupt, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        EXPECT_EQ(loader_.LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8,
                                             corrupt.c_str(), &segment),
                  E_FAIL);
    }
    // Asking for a class other than a segment is refused with E_INVALIDARG before any file is
    // read.
    EXPECT_EQ(loader_.LoadObjectFromFile(GUID_DirectMusicAllTypes, IID_IDirectMusicSegment8,
                                         missing.c_str(), &segment),
              E_INVALIDARG);

    Segment* notDownloaded = nullptr;
    Segment* sound = Load("sound.wav", 20);
    // The first Unload succeeds and the second finds nothing to unload; the segment can no longer
    // be played until it is downloaded again.
    ASSERT_EQ(sound->Unload(&performance_), S_OK);
    EXPECT_EQ(sound->Unload(&performance_), S_FALSE);
    notDownloaded = sound;
    EXPECT_EQ(Play(notDownloaded), E_FAIL);
    EXPECT_EQ(performance_.IsPlaying(nullptr, nullptr), E_INVALIDARG);
    // A non-zero start time is refused with E_INVALIDARG.
    EXPECT_EQ(performance_.PlaySegmentEx(sound, nullptr, nullptr, 0, 1000, nullptr, nullptr,
                                         nullptr),
              E_INVALIDARG);
    sound->Release();
}

TEST_F(PerformanceTest, ReleasingAPlayingSegmentAndClosingDownAreSafe) {
    Segment* sound = Load("sound.wav", 300);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(Play(sound), S_OK);
    // Clearing the cache drops the loader's reference, so after this Release only the playing
    // instance holds the segment.
    loader_.ClearCache(GUID_DirectMusicAllTypes);
    sound->Release();  // only the playing instance holds it now

    Segment* looping = Load("loop.wav", 20);
    looping->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
    ASSERT_EQ(Play(looping), S_OK);
    AudioPath* path = nullptr;
    performance_.GetDefaultAudioPath(&path);
    // CloseDown succeeds while a loop is still playing and a path is still held by the test.
    EXPECT_EQ(performance_.CloseDown(), S_OK);
    // What outlives the performance stays usable as an object, and reports that it is detached.
    EXPECT_EQ(path->SetVolume(0, 0), E_FAIL);
    // The segment outlives the performance, but playing it or downloading it again now fails with
    // E_FAIL.
    EXPECT_EQ(Play(looping), E_FAIL);
    EXPECT_EQ(looping->Download(&performance_), E_FAIL);
    path->Release();
    looping->Release();
}

}  // namespace
