// The soundtrack commands called as a script calls them, on the real OpenAL output (null driver in
// CI): a track loads from "stream/", plays once, stops and resumes; a failed load keeps the track
// that was loaded; names that could leave "stream/" are refused. platform/media's track tests check
// the decoding, resuming and restarting themselves.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/audio/Soundtrack.h"
#include "support/eventually.h"
#include "support/log_lines.h"
#include "tests/engine/script/script_fixture.h"
#include "tests/platform/audio/wave_bytes.h"

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SoundtrackCommands : public ScriptTest {
protected:
    void SetUp() override {
        engine.SetDefaults();
        engine.OpenLogs();
        engine.soundManager = new SoundManager();  // the engine deletes both
        ASSERT_TRUE(engine.soundManager->HasOutput());
        engine.soundtrack = new Soundtrack(engine.soundManager->GetPerformance());
        streamFolder = programFolder / "stream" / testFolder;
        std::filesystem::create_directories(streamFolder);
        script = Load("test { }");
    }
    void TearDown() override {
        delete engine.soundtrack;
        engine.soundtrack = nullptr;
        std::filesystem::remove_all(streamFolder);
    }

    // "<test folder>/<name>" of stream/: a WAV file of the given length.
    std::string WriteTrack(const std::string& name, int milliseconds) {
        const auto bytes = audio_test::MakeWave({}, static_cast<size_t>(8 * milliseconds));
        std::ofstream(streamFolder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return testFolder + name;
    }
    skValue Do(const char* command, std::initializer_list<skValue> arguments = {}) {
        return Call(script, command, Arguments(arguments));
    }
    std::vector<std::string> Errors() { return TakeLogLines(engine.GetErrorLog()); }

    std::filesystem::path streamFolder;
    ScriptObject* script = nullptr;
};

TEST_F(SoundtrackCommands, ATrackPlaysOnceStopsAndResumes) {
    const std::string shortTrack = WriteTrack("short.wav", 150);
    const std::string longTrack = WriteTrack("long.wav", 30000);
    Soundtrack& soundtrack = *engine.soundtrack;

    EXPECT_EQ(Do("SetTrack", {longTrack.c_str()}).asString(), skString("unset"));
    ASSERT_TRUE(soundtrack.HasTrack());
    EXPECT_FALSE(soundtrack.IsPlaying()) << "loaded stopped";
    Do("PlayTrack");
    EXPECT_TRUE(soundtrack.IsPlaying());
    Do("StopTrack");
    EXPECT_FALSE(soundtrack.IsPlaying());
    Do("PlayTrack");
    EXPECT_TRUE(soundtrack.IsPlaying());

    Do("SetTrack", {shortTrack.c_str()});  // replaces the playing track
    EXPECT_FALSE(soundtrack.IsPlaying());
    Do("PlayTrack");
    ASSERT_TRUE(Eventually([&] { return soundtrack.IsEnded(); }));
    EXPECT_FALSE(soundtrack.IsPlaying()) << "played once, not looped";
    Do("PlayTrack");
    EXPECT_TRUE(soundtrack.IsPlaying()) << "after the end it starts again";
    EXPECT_FALSE(soundtrack.IsEnded());
    EXPECT_TRUE(Errors().empty());

    const auto media = TakeLogLines(engine.GetMediaLog());
    EXPECT_TRUE(Contains(media, (streamFolder / "short.wav").string()));
}

TEST_F(SoundtrackCommands, AFailedLoadIsLoggedAndKeepsTheTrack) {
    const std::string track = WriteTrack("long.wav", 30000);
    std::ofstream(streamFolder / "text.wav") << "not a sound";
    Do("SetTrack", {track.c_str()});
    Do("PlayTrack");
    Errors();
    const struct {
        std::string name;
        std::string logged;  // the line after "Failed To Load Soundtrack:"
        std::string reason;
    } cases[] = {
        {testFolder + "missing.ogg", (streamFolder / "missing.ogg").string(), "cannot open the file"},
        {testFolder + "text.wav", (streamFolder / "text.wav").string(), "not a media file"},
        {"../data/configure.osk", "../data/configure.osk", "not a file name inside the program folder"},
        {"/etc/passwd", "/etc/passwd", "not a file name inside the program folder"},
        {"a\\..\\..\\x.ogg", "a\\..\\..\\x.ogg", "not a file name inside the program folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Do("SetTrack", {c.name.c_str()});
        const auto lines = Errors();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "Failed To Load Soundtrack:");
        EXPECT_EQ(lines[1], c.logged);
        EXPECT_EQ(lines[2].rfind(c.reason, 0), 0u) << lines[2];
        EXPECT_TRUE(engine.soundtrack->IsPlaying()) << "the old track plays on";
    }
    EXPECT_FALSE(Contains(TakeLogLines(engine.GetMediaLog()), "/etc/passwd"));
}

// "LoopSound" once a frame for ten minutes at 60 frames a second: the loops take the voices the
// effects may have and the rest are dropped with one message, while a soundtrack still loads and
// plays; the count of dropped plays comes when the sounds are deleted.
TEST_F(SoundtrackCommands, EffectsThatTakeEveryVoiceLeaveTheSoundtrackItsOwn) {
    const auto bytes = audio_test::MakeWave({}, 160);
    const auto soundFolder = programFolder / "sounds" / testFolder;
    std::filesystem::create_directories(soundFolder);
    std::ofstream(soundFolder / "hum.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    ASSERT_TRUE(engine.LoadSound((testFolder + "hum").c_str()));
    const std::string track = WriteTrack("long.wav", 30000);

    constexpr int kFrames = 10 * 60 * 60;
    for (int frame = 0; frame < kFrames; ++frame) Do("LoopSound", {0});
    EXPECT_EQ(Errors(), (std::vector<std::string>{"No Free Sound Voice, Sound Dropped:", testFolder + "hum.wav"}));
    EXPECT_TRUE(Do("SoundPlaying", {(testFolder + "hum").c_str()}).asBool());

    Do("SetTrack", {track.c_str()});
    Do("PlayTrack");
    EXPECT_TRUE(engine.soundtrack->IsPlaying());
    EXPECT_TRUE(Errors().empty());

    const size_t voices = engine.soundManager->GetPerformance()->VoiceLimit();
    delete std::exchange(engine.soundtrack, nullptr);
    delete std::exchange(engine.soundManager, nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Sounds Dropped, No Free Voice:", std::to_string(kFrames - voices)}));
    std::filesystem::remove_all(soundFolder);
}

}  // namespace
