// The sound commands called as a script calls them, on the real OpenAL output: each reads its
// arguments as the script gives them, finds a named sound in the sound list, and asks the sound
// manager, whose own playing, looping and stopping sound_manager_test.cpp checks.
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "simscript/skBoundsException.h"
#include "support/eventually.h"
#include "tests/engine/script/script_fixture.h"
#include "tests/platform/audio/wave_bytes.h"

namespace {

// An engine with its sound manager on the real output and three sounds loaded from a folder of
// the program's "sounds/": "<folder>/blip" (index 0) and "<folder>/tick" (index 1), 20 ms each,
// and "<folder>/long" (index 2), 30 s, which stays playing through any test.
class SoundCommands : public ScriptTest {
protected:
    void SetUp() override {
        engine.SetDefaults();
        engine.maxSounds = 4;
        soundFolder = programFolder / "sounds" / testFolder;
        std::filesystem::create_directories(soundFolder);
        engine.soundManager = new SoundManager();  // the engine deletes it
        ASSERT_TRUE(engine.soundManager->HasOutput());
        blip = LoadSound("blip", 20);
        tick = LoadSound("tick", 20);
        longSound = LoadSound("long", 30000);
        script = Load("test { }");
    }
    void TearDown() override { std::filesystem::remove_all(soundFolder); }

    std::string LoadSound(const std::string& name, int milliseconds) {
        const auto bytes = audio_test::MakeWave({}, static_cast<size_t>(8 * milliseconds));
        std::ofstream(soundFolder / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        const std::string listed = (std::filesystem::path(testFolder) / name).string();
        EXPECT_TRUE(engine.LoadSound(listed.c_str()));
        return listed;
    }

    skValue Do(const char* command, std::initializer_list<skValue> arguments = {}) {
        return Call(script, command, Arguments(arguments));
    }
    std::set<int> Playing() {
        std::set<int> playing;
        for (int index = 0; index < engine.soundManager->GetSoundCount(); ++index)
            if (engine.soundManager->IsPlaying(index)) playing.insert(index);
        return playing;
    }

    std::filesystem::path soundFolder;
    std::string blip, tick, longSound;
    ScriptObject* script = nullptr;
};

TEST_F(SoundCommands, EachCommandAsksTheSoundManagerWithItsArguments) {
    const std::string missing = "missing";
    const struct {
        const char* command;
        std::vector<skValue> arguments;
        bool longPlayingBefore;
        skValue result;  // "unset": the command stores nothing
        std::set<int> playingAfter;
    } cases[] = {
        {"PlaySound", {longSound.c_str()}, false, "unset", {2}},
        {"PlaySound", {missing.c_str()}, false, "unset", {}},
        {"PlaySoundNum", {2.9f}, false, "unset", {2}},  // an index read as int is truncated
        {"PlaySoundNum", {-1}, false, "unset", {}},
        {"LoopSound", {"2"}, false, "unset", {2}},
        {"StopSound", {longSound.c_str()}, true, "unset", {}},
        {"StopSound", {missing.c_str()}, true, "unset", {2}},
        {"StopSoundNum", {2}, true, "unset", {}},
        {"StopSoundNum", {1}, true, "unset", {2}},
        {"SoundPlaying", {longSound.c_str()}, true, true, {2}},
        {"SoundPlaying", {longSound.c_str()}, false, false, {}},
        {"SoundPlaying", {missing.c_str()}, true, false, {2}},
        {"NumSoundPlaying", {2}, true, true, {2}},
        {"NumSoundPlaying", {1}, true, false, {2}},
        {"NumSoundPlaying", {INT_MIN}, true, false, {2}},
        {"GetSoundNum", {longSound.c_str()}, false, 2, {}},
        {"GetSoundNum", {tick.c_str()}, false, 1, {}},
        {"GetSoundNum", {missing.c_str()}, false, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + "(" + c.arguments[0].asString().c_str() + ")");
        engine.soundManager->StopAll();
        if (c.longPlayingBefore) engine.soundManager->PlaySound(2);
        skArgumentList arguments;
        for (const skValue& argument : c.arguments) arguments.append(argument);
        const skValue result = Call(script, c.command, arguments);
        EXPECT_EQ(result.type(), c.result.type());
        EXPECT_EQ(result.asString(), c.result.asString());
        EXPECT_EQ(Playing(), c.playingAfter);
    }
    engine.soundManager->StopAll();
}

TEST_F(SoundCommands, LoopSoundLoopsWherePlaySoundNumPlaysOnce) {
    Do("LoopSound", {0});
    Do("PlaySoundNum", {1});
    ASSERT_TRUE(Eventually([&] { return !engine.soundManager->IsPlaying(1); }));
    EXPECT_TRUE(engine.soundManager->IsPlaying(0)) << "the looped sound outlasts its twin";
    engine.soundManager->StopAll();
}

TEST_F(SoundCommands, NamesNotInTheSoundListDoNothing) {
    const std::string tooLong = blip + std::string(40, 'x');
    for (const std::string& name : {std::string("missing"), std::string(), std::string("LONG"),
                                    (std::filesystem::path(testFolder) / "LONG").string(), tooLong}) {
        SCOPED_TRACE(name);
        Do("PlaySound", {name.c_str()});
        Do("StopSound", {name.c_str()});
        EXPECT_EQ(Do("GetSoundNum", {name.c_str()}).asInt(), -1);
        const skValue playing = Do("SoundPlaying", {name.c_str()});
        EXPECT_EQ(playing.type(), skValue::T_Bool);
        EXPECT_FALSE(playing.asBool());
    }
    EXPECT_TRUE(Playing().empty());
}

TEST_F(SoundCommands, SetVolumeLimitsToZeroToOne) {
    const struct {
        skValue set;
        float stored;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {1, 1.0f}, {"0.25", 0.25f},
                 {NAN, 0.25f}, {"nan", 0.0f}, {INFINITY, 1.0f}, {-INFINITY, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set.asString().c_str());
        Do("SetVolume", {c.set});
        const skValue read = Do("GetVolume");
        EXPECT_EQ(read.type(), skValue::T_Float);
        EXPECT_EQ(read.asFloat(), c.stored);
        EXPECT_EQ(engine.volume, c.stored);
    }
}

TEST_F(SoundCommands, MissingArgumentsRaiseTheBoundsException) {
    for (const char* command : {"PlaySound", "StopSound", "SoundPlaying", "GetSoundNum", "PlaySoundNum",
                                "LoopSound", "StopSoundNum", "NumSoundPlaying", "Play3DSound", "SetVolume"})
        EXPECT_THROW(Call(script, command), skBoundsException) << command;
    // "Play3DSound" reads both arguments before it plays.
    EXPECT_THROW(Do("Play3DSound", {2}), skBoundsException);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(Call(script, "GetVolume", Arguments({"ignored"})).asFloat(), engine.volume);
}

// "Play3DSound" places the sound at the current pawn: heard when the player's hearing sphere and the
// sound's sphere (its radius truncated) touch; with no player or no current pawn nothing plays.
TEST_F(SoundCommands, Play3DSoundIsHeardWhereThePawnIsNearThePlayer) {
    engine.pawns = new Pawn[2];  // the engine deletes them
    engine.pawnCapacity = 2;
    engine.pawnCount = 1;
    engine.currentPawn = 0;
    const struct {
        bool player;
        int currentPawn;
        float pawnZ, hearing, radius;
        bool heard;
    } cases[] = {
        {true, 0, 100.0f, 256.0f, 10.0f, true},
        {true, 0, 1000.0f, 256.0f, 10.0f, false},  // far beyond both spheres
        {true, 0, 300.5f, 256.0f, 44.9f, false},   // read as 44: 256 + 44 falls short of 300.5
        {true, 0, 300.5f, 256.0f, 45.0f, true},
        {true, 0, 300.0f, 256.0f, 44.0f, true},    // touching is heard
        {true, 0, 300.0f, 400.0f, 10.0f, true},    // the player's hearing reaches further
        {false, 0, 100.0f, 256.0f, 10.0f, false},  // nobody listens
        {true, 1, 100.0f, 256.0f, 10.0f, false},   // no pawn at the current index
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pawn at " << c.pawnZ << ", hearing " << c.hearing << ", radius "
                                        << c.radius << (c.player ? "" : ", no player") << ", pawn " << c.currentPawn);
        engine.soundManager->StopAll();
        delete std::exchange(engine.player, c.player ? new Player() : nullptr);
        if (engine.player) {
            engine.player->SetPosition(0.0f, 0.0f, 0.0f);
            engine.player->SetHearing(static_cast<int>(c.hearing));
        }
        engine.pawns[0].SetPosition(0.0f, 0.0f, c.pawnZ);
        engine.currentPawn = c.currentPawn;
        Do("Play3DSound", {2, c.radius});
        EXPECT_EQ(Playing(), c.heard ? std::set<int>{2} : std::set<int>{});
    }
    engine.soundManager->StopAll();
}

// Without a sound manager (its start-up step failed) the commands find no sound.
class SoundCommandsWithoutManager : public ScriptTest {};

TEST_F(SoundCommandsWithoutManager, FindNoSound) {
    engine.volume = 0.85f;
    ScriptObject* script = Load("test { }");
    Call(script, "PlaySound", Arguments({"click"}));
    Call(script, "PlaySoundNum", Arguments({0}));
    Call(script, "LoopSound", Arguments({0}));
    Call(script, "Play3DSound", Arguments({0, 10}));
    Call(script, "StopSoundNum", Arguments({0}));
    Call(script, "StopSound", Arguments({"click"}));
    EXPECT_FALSE(Call(script, "SoundPlaying", Arguments({"click"})).asBool());
    EXPECT_FALSE(Call(script, "NumSoundPlaying", Arguments({0})).asBool());
    EXPECT_EQ(Call(script, "GetSoundNum", Arguments({"click"})).asInt(), -1);
    Call(script, "SetVolume", Arguments({0.5f}));
    EXPECT_EQ(Call(script, "GetVolume").asFloat(), 0.5f);
}

// Nor a soundtrack or a menu (whose video it is): the soundtrack and video commands read their
// arguments and do nothing; there is no video to have ended.
TEST_F(SoundCommandsWithoutManager, SoundtrackAndVideoCommandsDoNothing) {
    ScriptObject* script = Load("test { }");
    for (const char* command : {"SetTrack", "PlayTrack", "StopTrack", "UpdateVideo", "StopVideo", "FreeVideo",
                                "DrawVideoImage"})
        EXPECT_EQ(Call(script, command, Arguments({"theme.ogg", 1, 2, 3, 4, 5, 6})).asString(), skString("unset"))
            << command;
    const skValue played = Call(script, "PlayVideoTrack", Arguments({"clip.ogv"}));
    EXPECT_EQ(played.type(), skValue::T_Bool);
    EXPECT_FALSE(played.asBool());
    EXPECT_EQ(Call(script, "IsVideoAtEnd").asInt(), 0);
    for (const char* command : {"SetTrack", "PlayVideoTrack", "DrawVideoImage"})
        EXPECT_THROW(Call(script, command), skBoundsException) << command;
    EXPECT_THROW(Call(script, "DrawVideoImage", Arguments({1, 2, 3, 4, 5, 6})), skBoundsException);
}

}  // namespace
