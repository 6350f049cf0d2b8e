// Run with an OpenAL driver list that opens no device, so the performance must fall back to its
// silent output and still play sounds in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/audio.h"
#include "tests/platform/audio/wave_bytes.h"
#include "support/temp_folder.h"

namespace {

using namespace audio;

// Runs one short sound through a performance that has no real device and checks that it ends and
// takes about its real length.
TEST(SilentOutputTest, WithoutADeviceSoundsStillPlayAndFinish) {
    Performance performance;
    ASSERT_EQ(performance.InitAudio(nullptr, nullptr, nullptr, DMUS_APATH_SHARED_STEREOPLUSREVERB,
                                    64, DMUS_AUDIOF_ALL, nullptr),
              S_OK);
    EXPECT_TRUE(performance.HasSilentOutput());

    const TempFolder temp;
    const auto path = temp.path / "silent.wav";
    // The default WaveFormat is mono 16-bit at 8000 frames a second, so 800 frames take 800 / 8000
    // = 0.1 s.
    const auto bytes = audio_test::MakeWave({}, 800);  // 100 ms
    // The temporary stream is flushed and closed at the end of this statement, before the loader
    // opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    Loader loader;
    Segment* segment = nullptr;
    // ASSERT returns from the test on failure, so segment is never used while it is still null.
    ASSERT_EQ(loader.LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8,
                                        path.c_str(), &segment),
              S_OK);
    ASSERT_EQ(segment->Download(&performance), S_OK);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(performance.PlaySegmentEx(segment, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr,
                                        nullptr, nullptr),
              S_OK);
    // Polls every 5 ms while IsPlaying returns S_OK. The 10-second cap turns a segment that never
    // ends into a failed check instead of a hung test.
    while (performance.IsPlaying(segment, nullptr) == S_OK &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(performance.IsPlaying(segment, nullptr), S_FALSE);
    // For a 100 ms sound, 80 ms leaves 20 ms of slack for polling and start-up, while an output
    // that used up the data at once would finish far sooner.
    EXPECT_GE(took, std::chrono::milliseconds(80)) << "played in real time, not at once";
    segment->Release();
}

}  // namespace
