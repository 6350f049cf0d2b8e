/*
 * Tests the sound manager and its volume arithmetic on the real OpenAL output. Two free functions
 * are checked by table: SoundBaseVolume turns a master volume into an attenuation, and
 * SoundPositionalVolume decides whether a sound is heard and how loud. The fixture gives each
 * process its own folders under sounds/ and data/, writes short 8 kHz WAV files there, and loads
 * them through the engine, whose hash manager maps each loaded name to an index in load order. The
 * tests then play, loop, stop and unload by index, and compare the error log's lines for failed
 * and overlong loads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/Engine.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/FaultCount.h"
#include "engine/core/HashManager.h"
#include "support/log_lines.h"
#include "tests/platform/audio/wave_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;

// The table fits a linear scale from -9600 at zero to 0 at one, clamped outside that range, with
// the fraction dropped toward zero: 0.999 gives -9.6, kept as -9, and the float for 0.85, a little
// above it, gives -1439.
TEST(SoundVolumeTest, MasterVolumeToAttenuation) {
    const std::pair<float, LONG> cases[] = {
        {0.85f, -1439}, {0.5f, -4800}, {0.0f, -9600}, {1.0f, 0},
        {1.5f, 0},      {-0.2f, -9600}, {0.25f, -7200}, {0.999f, -9}};
    for (const auto& [volume, expected] : cases) EXPECT_EQ(SoundBaseVolume(volume), expected) << volume;
}

TEST(SoundVolumeTest, PositionalVolume) {
    const gfx::Vector3 listener(10, 0, 10);
    struct Case {
        const char* name;
        LONG base;
        float listenerRange, soundRange;
        gfx::Vector3 offset;
        bool heard;
        LONG volume;
    };
    // The table fits: r is the sum of both ranges, heard while the distance is at most r, and the
    // volume is base times (1 - r / d²), truncated, or 0 once d² is at most r. For example, -1439
    // at d² 400 with r 100 gives -1439 times 0.75, which is -1079, and -9600 at d² 900 gives
    // -8533.
    const Case cases[] = {
        {"d2 400 of r 100", -1439, 60, 40, {20, 0, 0}, true, -1079},
        {"d2 50: within sqrt(r)", -1439, 60, 40, {5, 0, 5}, true, 0},
        {"at the listener", -1439, 60, 40, {0, 0, 0}, true, 0},
        {"at the listener, no range", -1439, 0, 0, {0, 0, 0}, true, 0},
        {"edge of the ranges", -1439, 60, 40, {0, 100, 0}, true, -1424},
        {"outside both ranges", -1439, 60, 40, {0, 0, 100.5f}, false, 0},
        {"far but heard: near the base", -4800, 5000, 5000, {0, 0, 9000}, true, -4799},
        {"silent master volume", -9600, 60, 40, {30, 0, 0}, true, -8533},
        {"full master volume", 0, 60, 40, {30, 0, 0}, true, 0},
        {"NaN position", -1439, 60, 40, {NAN, 0, 0}, false, 0},
        {"infinite range", -1439, INFINITY, 40, {1e30f, 0, 0}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to a value no case expects, so a heard case that leaves the output unwritten
        // fails; unheard cases never check it.
        LONG volume = 12345;
        EXPECT_EQ(SoundPositionalVolume(c.base, listener, c.listenerRange, listener + c.offset,
                                        c.soundRange, &volume),
                  c.heard);
        if (c.heard) {
            EXPECT_EQ(volume, c.volume);
        }
    }
}

// An engine (for its settings and paths) and a sound manager on the real OpenAL output, with
// sound files in a folder of their own under the program's "sounds/" folder.
class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        engine.SetDefaults();
        engine.maxSounds = 4;
        // The process id keeps test processes that run at the same time from sharing or deleting
        // each other's files.
        unique = "sound-test-" + std::to_string(::getpid());
        const std::filesystem::path program = engine.GetExePath();
        soundFolder = program / "sounds" / unique;
        dataFolder = program / "data" / unique;
        std::filesystem::create_directories(soundFolder);
        std::filesystem::create_directories(dataFolder);
        engine.soundManager = new SoundManager();  // the engine deletes both
        engine.hashManager = new HashManager();
    }
    void TearDown() override {
        std::filesystem::remove_all(soundFolder);
        std::filesystem::remove_all(dataFolder);
    }

    // A sound file of `milliseconds` at 8 kHz; returns the name the sound list would give.
    std::string WriteSound(const std::string& name, int milliseconds) {
        // Eight samples per millisecond, so 50 ms asks for 400 samples.
        const auto bytes = audio_test::MakeWave({}, static_cast<size_t>(8 * milliseconds));
        std::ofstream(soundFolder / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        // The name is relative to sounds/ and has no ".wav"; the error log shows it with the
        // extension added.
        return unique + "/" + name;
    }

    bool Load(const std::string& name) { return engine.LoadSound(name.c_str()); }
    int IndexOf(const std::string& name) { return engine.hashManager->GetSoundIndex(name.c_str()); }

    // Polls every 10 ms and returns true as soon as the sound is not playing, false once the limit
    // passes.
    bool StopsWithin(SoundManager& sounds, int index, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (!sounds.IsPlaying(index)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    Engine engine;
    std::string unique;
    std::filesystem::path soundFolder, dataFolder;
};

TEST_F(SoundManagerTest, ShortSoundPlaysThenReportsNotPlaying) {
    SoundManager& sounds = *engine.soundManager;
    ASSERT_TRUE(sounds.HasOutput());
    ASSERT_TRUE(Load(WriteSound("click", 50)));
    EXPECT_EQ(IndexOf(unique + "/click"), 0);
    EXPECT_EQ(sounds.GetSoundCount(), 1);
    EXPECT_FALSE(sounds.IsPlaying(0));
    sounds.PlaySound(0);
    EXPECT_TRUE(sounds.IsPlaying(0));
    // The limit is far above the sound's 50 ms, so a slow output still passes.
    EXPECT_TRUE(StopsWithin(sounds, 0, std::chrono::milliseconds(10000)));
}

TEST_F(SoundManagerTest, LoopsKeepPlayingAndStopEndsEveryInstance) {
    SoundManager& sounds = *engine.soundManager;
    ASSERT_TRUE(Load(WriteSound("hum", 20)));
    ASSERT_TRUE(Load(WriteSound("shot", 5000)));  // far longer than the wait below, even on a slow run
    sounds.LoopSound(0);
    sounds.PlaySound(1);
    sounds.PlaySound(1);  // overlapping instances of one sound
    // StopSound(1) below must end this positional instance along with the two plain ones.
    sounds.Play3DSound({0, 0, 0}, 1, 50, 50, 10, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(sounds.IsPlaying(0)) << "a loop outlasts its sound";
    EXPECT_TRUE(sounds.IsPlaying(1));

    sounds.StopSound(1);
    EXPECT_FALSE(sounds.IsPlaying(1)) << "every instance stops, the positional one too";
    EXPECT_TRUE(sounds.IsPlaying(0));
    sounds.StopSound(0);
    EXPECT_FALSE(sounds.IsPlaying(0));

    sounds.PlaySound(0);  // the loop stays set on the sound
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(sounds.IsPlaying(0));
    sounds.StopAll();
    EXPECT_FALSE(sounds.IsPlaying(0));
}

TEST_F(SoundManagerTest, PositionalSoundOutOfRangeIsNotPlayed) {
    SoundManager& sounds = *engine.soundManager;
    ASSERT_TRUE(Load(WriteSound("step", 300)));
    sounds.Play3DSound({0, 0, 0}, 0, 10, 10, 0, 0, 25);
    EXPECT_FALSE(sounds.IsPlaying(0));
    sounds.Play3DSound({0, 0, 25}, 0, 10, 10, 0, 0, 25);  // at the listener's position
    EXPECT_TRUE(sounds.IsPlaying(0));
}

TEST_F(SoundManagerTest, IndicesOutsideTheLoadedSoundsDoNothing) {
    SoundManager& sounds = *engine.soundManager;
    ASSERT_TRUE(Load(WriteSound("one", 20)));
    // Negative values, one past the single loaded sound, the table size and the int extremes must
    // all be ignored without a fault.
    for (const int index : {-1, 1, 3, 4, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        sounds.PlaySound(index);
        sounds.LoopSound(index);
        sounds.Play3DSound({0, 0, 0}, index, 10, 10, 0, 0, 0);
        sounds.StopSound(index);
        EXPECT_FALSE(sounds.IsPlaying(index));
    }
}

TEST_F(SoundManagerTest, FullTableAndBadFilesFailWithoutTakingAnIndex) {
    SoundManager& sounds = *engine.soundManager;
    {
        std::ofstream corrupt(soundFolder / "corrupt.wav", std::ios::binary);
        // A file that starts like a RIFF WAV but ends before any format data.
        corrupt << "RIFF\x10\0\0\0WAVEfmt ";
    }
    std::ofstream(soundFolder / "empty.wav").close();
    EXPECT_FALSE(Load(unique + "/corrupt"));
    EXPECT_FALSE(Load(unique + "/empty"));
    EXPECT_FALSE(Load(unique + "/missing"));
    // The name is the test's own folder, so the load opens a directory.
    EXPECT_FALSE(Load(unique));  // a folder
    EXPECT_FALSE(Load(std::string(40, 'x'))) << "longer than a file name";
    EXPECT_EQ(sounds.GetSoundCount(), 0);
    // A failed load leaves no index behind; the empty suffix asks for the folder's name.
    for (const char* failed : {"/corrupt", "/empty", "/missing", ""})
        EXPECT_EQ(IndexOf(unique + failed), -1) << failed;

    // maxSounds is 4 from SetUp, so these four fill the table.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Load(WriteSound("s" + std::to_string(i), 10)));
    EXPECT_FALSE(Load(WriteSound("fifth", 10))) << "MAXSOUNDS is 4";
    EXPECT_EQ(sounds.GetSoundCount(), 4);
    EXPECT_EQ(IndexOf(unique + "/fifth"), -1);
}

TEST_F(SoundManagerTest, SoundListSkipsWhatCannotLoad) {
    WriteSound("door", 10);
    WriteSound("bell", 10);
    // A junk word before SOUND#, a missing file, a 40-character name and a bare SOUND# at the end.
    // Only door and bell load, and they take 0 and 1, so failed records use up no index.
    std::ofstream(dataFolder / "sounds.osk")
        << "SOUND# " << unique << "/door\n"
        << "junk SOUND# " << unique << "/missing\n"
        << "SOUND# " << std::string(40, 'n') << "\n"
        << "SOUND# " << unique << "/bell\n"
        << "SOUND#";
    SoundManager& sounds = *engine.soundManager;
    EXPECT_TRUE(engine.LoadSoundList((unique + "/sounds.osk").c_str()));
    EXPECT_EQ(sounds.GetSoundCount(), 2);
    EXPECT_EQ(IndexOf(unique + "/door"), 0);
    EXPECT_EQ(IndexOf(unique + "/bell"), 1);
    EXPECT_EQ(IndexOf(unique + "/missing"), -1);
    EXPECT_FALSE(engine.LoadSoundList((unique + "/none.osk").c_str()));
}

// A list longer than the table costs one message with the count of the records left out, not a
// failed load per record.
TEST_F(SoundManagerTest, SoundListPastAFullTableIsLoggedOnceWithTheCount) {
    engine.OpenLogs();
    std::ofstream list(dataFolder / "sounds.osk");
    for (int i = 0; i < 4; ++i) list << "SOUND# " << WriteSound("s" + std::to_string(i), 10) << "\n";
    // Three thousand records past the four that fit; the log expects just three lines: the
    // message, the list's path and the count.
    for (int i = 0; i < 3000; ++i) list << "SOUND# " << unique << "/s0\n";
    list.close();
    EXPECT_TRUE(engine.LoadSoundList((unique + "/sounds.osk").c_str()));
    EXPECT_EQ(engine.soundManager->GetSoundCount(), 4);
    EXPECT_EQ(TakeLogLines(engine.GetErrorLog()),
              (std::vector<std::string>{"Sounds (MAXSOUNDS#) Past 4 Left Out:", unique + "/sounds.osk", "3000"}));
}

// A list of names that fail costs the first few failures in full and then one message with the
// count of all, however many there are; the sounds that load keep their indices.
TEST_F(SoundManagerTest, FailedLoadsOfAListNameTheFirstFewThenLogTheirCount) {
    engine.OpenLogs();
    std::ofstream list(dataFolder / "sounds.osk");
    list << "SOUND# " << WriteSound("door", 10) << "\n";
    for (int i = 0; i < 1000; ++i) list << "SOUND# " << unique << "/missing" << i << "\n";
    list << "SOUND# " << WriteSound("bell", 10) << "\n";
    list.close();
    EXPECT_TRUE(engine.LoadSoundList((unique + "/sounds.osk").c_str()));
    // The thousand failures before bell still leave it index 1.
    EXPECT_EQ(IndexOf(unique + "/bell"), 1);
    std::vector<std::string> expected;
    // Only the first kNamedFaults failures get their name-and-reason lines; the closing count
    // covers all 1000.
    for (int i = 0; i < kNamedFaults; ++i)
        expected.insert(expected.end(), {"Could Not Load Sound:", unique + "/missing" + std::to_string(i) + ".wav",
                                         "cannot open the file: No such file or directory"});
    expected.insert(expected.end(), {"Could Not Load Sounds:", unique + "/sounds.osk", "1000"});
    EXPECT_EQ(TakeLogLines(engine.GetErrorLog()), expected);
}

// The error log says which sound failed and, on the line after, why.
TEST_F(SoundManagerTest, AFailedLoadLogsItsReasonAfterTheName) {
    engine.OpenLogs();
    std::ofstream(soundFolder / "corrupt.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt ";
    const struct {
        std::string name;
        const char* reason;
    } cases[] = {
        {"../outside", "no name, a name too long, or one that leaves sounds/"},
        {"..\\sounds\\door", "no name, a name too long, or one that leaves sounds/"},
        {unique + "/missing", "cannot open the file: No such file or directory"},
        {unique + "/corrupt", "not an intact WAV file of 8 or 16-bit PCM, mono or stereo"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Load(c.name)) << c.name;
        // Each case expects exactly its own three lines, so the earlier cases' lines must not come
        // back.
        EXPECT_EQ(TakeLogLines(engine.GetErrorLog()),
                  (std::vector<std::string>{"Could Not Load Sound:", c.name + ".wav", c.reason}));
    }
    EXPECT_EQ(engine.soundManager->GetSoundCount(), 0);
}

TEST_F(SoundManagerTest, UnloadAllEmptiesTheTableAndTheSameFileTwiceIsSafe) {
    SoundManager& sounds = *engine.soundManager;
    const std::string name = WriteSound("twice", 300);
    ASSERT_TRUE(Load(name));
    // The same file loaded twice takes two indices, 0 and 1.
    ASSERT_TRUE(Load(name));
    sounds.PlaySound(1);
    // Unloads while index 1 is still playing, so the table empties under a live sound.
    sounds.UnloadAll();
    EXPECT_EQ(sounds.GetSoundCount(), 0);
    EXPECT_FALSE(sounds.IsPlaying(0));
    ASSERT_TRUE(Load(name));
    // The fixture ends with this loop playing, so the engine and its sound manager are torn down
    // during playback.
    sounds.LoopSound(0);
}  // destroyed while a loop plays

}  // namespace
