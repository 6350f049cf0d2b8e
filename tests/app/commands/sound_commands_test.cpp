// The sound commands driven from a script, on the real OpenAL output.
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/audio/SoundManager.h"
#include "simscript/skBoundsException.h"
#include "tests/engine/script/script_fixture.h"
#include "tests/platform/audio/wave_bytes.h"

namespace {

// One script method per command, under shorter names. Play3DNoRadius leaves out the radius to test
// the missing-argument path, and Volume sets the volume and returns the value read back.
constexpr const char* kScript = R"(test {
    Play [(name) { PlaySound(name); }]
    Stop [(name) { StopSound(name); }]
    Playing [(name) { return SoundPlaying(name); }]
    Number [(name) { return GetSoundNum(name); }]
    PlayNum [(i) { PlaySoundNum(i); }]
    LoopNum [(i) { LoopSound(i); }]
    StopNum [(i) { StopSoundNum(i); }]
    PlayingNum [(i) { return NumSoundPlaying(i); }]
    Play3D [(i, radius) { Play3DSound(i, radius); }]
    Play3DNoRadius [(i) { Play3DSound(i); }]
    Volume [(v) { SetVolume(v); return GetVolume(); }]
})";

// An engine with its sound manager on the real output and the sounds "<folder>/short" (index 0,
// 50 ms) and "<folder>/long" (index 1, 600 ms) loaded from a folder of the program's "sounds/".
class SoundCommands : public ScriptTest {
protected:
    // maxSounds is 4 while only two sounds load, so indices 2 and 3 are slots with nothing in
    // them. The sounds load in this order, which gives short index 0 and long index 1, as
    // ByNameAndByIndex checks.
    void SetUp() override {
        engine.SetDefaults();
        engine.maxSounds = 4;
        soundFolder = programFolder / "sounds" / testFolder;
        std::filesystem::create_directories(soundFolder);
        engine.soundManager = new SoundManager();  // the engine deletes it
        ASSERT_TRUE(engine.soundManager->HasOutput());
        shortSound = LoadSound("short", 50);
        longSound = LoadSound("long", 600);
        script = Load(kScript);
    }
    void TearDown() override { std::filesystem::remove_all(soundFolder); }

    // MakeWave gets 8 per millisecond, so 50 ms gives 400 and 600 ms gives 4800. The listed name
    // is relative ("<folder>/short"), and the same string is returned so the script commands look
    // the sound up by exactly the name it was loaded under.
    std::string LoadSound(const std::string& name, int milliseconds) {
        const auto bytes = audio_test::MakeWave({}, static_cast<size_t>(8 * milliseconds));
        std::ofstream(soundFolder / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        const std::string listed = (std::filesystem::path(testFolder) / name).string();
        EXPECT_TRUE(engine.LoadSound(listed.c_str()));
        return listed;
    }

    skValue Do(const char* method, std::initializer_list<skValue> arguments) {
        return Call(script, method, Arguments(arguments));
    }
    bool Playing(int index) { return Do("PlayingNum", {index}).asBool(); }

    // Polls PlayingNum every 10 ms until the sound stops or the limit passes. It returns true only
    // if the sound stopped in time.
    bool EndsWithin(int index, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (!Playing(index)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::filesystem::path soundFolder;
    std::string shortSound, longSound;
    ScriptObject* script = nullptr;
};

TEST_F(SoundCommands, ByNameAndByIndex) {
    EXPECT_EQ(Do("Number", {shortSound.c_str()}).asInt(), 0);
    EXPECT_EQ(Do("Number", {longSound.c_str()}).asInt(), 1);

    Do("Play", {longSound.c_str()});
    EXPECT_TRUE(Do("Playing", {longSound.c_str()}).asBool());
    EXPECT_TRUE(Playing(1));
    EXPECT_FALSE(Playing(0));
    Do("Stop", {longSound.c_str()});
    EXPECT_FALSE(Do("Playing", {longSound.c_str()}).asBool());

    Do("PlayNum", {0});
    EXPECT_TRUE(Do("Playing", {shortSound.c_str()}).asBool());
    EXPECT_TRUE(EndsWithin(0, std::chrono::milliseconds(10000))) << "a plain play ends";

    Do("PlayNum", {1.7f});  // an index read as int is truncated
    EXPECT_TRUE(Playing(1));
    Do("StopNum", {1});
    EXPECT_FALSE(Playing(1));
}

// After 200 ms, well past the 50 ms sound, only the loop can keep it playing.
TEST_F(SoundCommands, LoopOutlastsTheSoundUntilStopped) {
    Do("LoopNum", {0});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(Playing(0));
    Do("PlayNum", {0});  // an overlapping instance; the stop ends both
    Do("StopNum", {0});
    EXPECT_FALSE(Playing(0));
}

// The names cover an unknown one, an empty one, two wrong-case ones and one that extends a real
// name by 40 characters. Lookup matches the exact name only, so each gives -1 and a boolean false.
TEST_F(SoundCommands, NamesNotInTheSoundListDoNothing) {
    const std::string tooLong = shortSound + std::string(40, 'x');
    for (const std::string& name : {std::string("missing"), std::string(), std::string("SHORT"),
                                    (std::filesystem::path(testFolder) / "SHORT").string(), tooLong}) {
        SCOPED_TRACE(name);
        Do("Play", {name.c_str()});
        Do("Stop", {name.c_str()});
        EXPECT_EQ(Do("Number", {name.c_str()}).asInt(), -1);
        const skValue playing = Do("Playing", {name.c_str()});
        EXPECT_EQ(playing.type(), skValue::T_Bool);
        EXPECT_FALSE(playing.asBool());
    }
    EXPECT_FALSE(Playing(0));
    EXPECT_FALSE(Playing(1));
}

// Indices 2 and 3 fall inside maxSounds but hold no loaded sound, and they must do nothing, just
// as the indices past the end do.
TEST_F(SoundCommands, IndicesOutsideTheLoadedSoundsDoNothing) {
    for (const int index : {-1, 2, 3, 4, 1000, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        Do("PlayNum", {index});
        Do("LoopNum", {index});
        Do("Play3D", {index, 50});
        Do("StopNum", {index});
        const skValue playing = Do("PlayingNum", {index});
        EXPECT_EQ(playing.type(), skValue::T_Bool);
        EXPECT_FALSE(playing.asBool());
    }
    EXPECT_FALSE(Playing(0));
    EXPECT_FALSE(Playing(1));
}

// The throw without a radius leaves sound 1 stopped, which shows both arguments are read before
// anything plays.
TEST_F(SoundCommands, Play3DSoundReadsBothArgumentsFirst) {
    Do("Play3D", {1, 99.9f});
    EXPECT_TRUE(Playing(1)) << "the listener and the current pawn share the origin";
    Do("StopNum", {1});
    EXPECT_THROW(Do("Play3DNoRadius", {1}), skBoundsException);
    EXPECT_FALSE(Playing(1));
}

// The rows run in order, so the NaN row expects the 0.25 stored by the row before it. Out-of-range
// values clamp to 0 or 1, and the string "0.25" is read as a number.
TEST_F(SoundCommands, SetVolumeLimitsToZeroToOne) {
    const struct {
        skValue set;
        float stored;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {1, 1.0f}, {"0.25", 0.25f},
                 {NAN, 0.25f}, {"nan", 0.0f}, {INFINITY, 1.0f}, {-INFINITY, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set.asString().c_str());
        const skValue read = Do("Volume", {c.set});
        EXPECT_EQ(read.type(), skValue::T_Float);
        EXPECT_EQ(read.asFloat(), c.stored);
        EXPECT_EQ(engine.volume, c.stored);
    }
}

// Calling the commands directly with no arguments raises the bounds exception. GetVolume ignores
// an extra argument.
TEST_F(SoundCommands, MissingArgumentsRaiseTheBoundsException) {
    for (const char* command : {"PlaySound", "StopSound", "SoundPlaying", "GetSoundNum", "PlaySoundNum",
                                "LoopSound", "StopSoundNum", "NumSoundPlaying", "Play3DSound", "SetVolume"})
        EXPECT_THROW(Call(script, command), skBoundsException) << command;
    EXPECT_EQ(Call(script, "GetVolume", Arguments({"ignored"})).asFloat(), engine.volume);
}

// The soundtrack and video commands belong to another group of work: not handled yet.
TEST_F(SoundCommands, SoundtrackAndVideoCommandsAreNotHandled) {
    // A false return from callMethod means no command took the name. Seven arguments are passed so
    // that a missing argument cannot be what made it fail.
    skCallContext context(&engine.interpreter);
    for (const char* command : {"SetTrack", "PlayTrack", "StopTrack", "PlayVideoTrack", "UpdateVideo",
                                "DrawVideoImage", "StopVideo", "FreeVideo", "IsVideoAtEnd"}) {
        skValue result;
        EXPECT_FALSE(script->callMethod(command, Arguments({"a", 1, 2, 3, 4, 5, 6}), result, context))
            << command;
    }
}

// Without a sound manager (its start-up step failed) the commands find no sound.
class SoundCommandsWithoutManager : public ScriptTest {};

// Without a manager the volume is still stored and read back: setting 0.5 returns 0.5, though the
// engine started at 0.85.
TEST_F(SoundCommandsWithoutManager, FindNoSound) {
    engine.volume = 0.85f;
    ScriptObject* script = Load(kScript);
    Call(script, "Play", Arguments({"click"}));
    Call(script, "PlayNum", Arguments({0}));
    Call(script, "LoopNum", Arguments({0}));
    Call(script, "Play3D", Arguments({0, 10}));
    Call(script, "StopNum", Arguments({0}));
    Call(script, "Stop", Arguments({"click"}));
    EXPECT_FALSE(Call(script, "Playing", Arguments({"click"})).asBool());
    EXPECT_FALSE(Call(script, "PlayingNum", Arguments({0})).asBool());
    EXPECT_EQ(Call(script, "Number", Arguments({"click"})).asInt(), -1);
    EXPECT_EQ(Call(script, "Volume", Arguments({0.5f})).asFloat(), 0.5f);
}

}  // namespace
