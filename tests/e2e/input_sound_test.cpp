// The input and sound commands in the real program, with the demo's key bindings and sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

TEST(InputAndSound, ScriptCommandsRunInTheProgram) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() {
            FillDIKeyBuffer();
            GetMouseData();
            FileWrite("input.txt", GetControlOptions(), false);
            FileWrite("input.txt", GetDIKey(), true);
            FileWrite("input.txt", KeyIsDown(), true);
            FileWrite("input.txt", CheckDIKey(118), true);
            FileWrite("input.txt", CheckDIKey(5000), true);
            FileWrite("input.txt", IsKeyDown(-3), true);
            FileWrite("input.txt", FireKeyDown(), true);
            FileWrite("input.txt", ESCAPEKeyDown(), true);
            FileWrite("input.txt", WhichMouseButton(), true);
            FileWrite("input.txt", GetJoyStickData(), true);
            FileWrite("input.txt", GetJoyButton(), true);
            FileWrite("input.txt", IsJButtonDown(40), true);

            FileWrite("sound.txt", GetSoundNum("wind"), false);
            LoopSound(GetSoundNum("wind"));
            FileWrite("sound.txt", SoundPlaying("wind"), true);
            PlaySound("shot");
            FileWrite("sound.txt", NumSoundPlaying(1), true);
            StopSound("shot");
            StopSoundNum(5);
            FileWrite("sound.txt", NumSoundPlaying(1), true);
            FileWrite("sound.txt", NumSoundPlaying(5), true);
            PlaySoundNum(999);
            PlaySound("nothing");
            Play3DSound(2, 99.9);
            FileWrite("sound.txt", NumSoundPlaying(2), true);
            SetVolume(1.5);
            FileWrite("sound.txt", GetVolume(), true);
            FileWrite("sound.txt", GetSoundNum("nothing"), true);
            ShutDown();
        }]
    })");
    ASSERT_EQ(program.Run("W4", 300.0), 0);
    EXPECT_TRUE(program.EndedByItself());

    // Headless: keyboard and mouse, no controller, nothing down.
    const std::vector<std::string> input = {"2",     "-1",    "-1", "false", "false", "false",
                                            "false", "false", "-1", "false", "-1",    "false"};
    EXPECT_EQ(program.Lines("input.txt"), input);
    // No level is loaded: without a player to hear it and a pawn to stand at, "Play3DSound" plays
    // nothing.
    const std::vector<std::string> sound = {"5", "true", "true", "false", "false", "false", "1.000000", "-1"};
    EXPECT_EQ(program.Lines("sound.txt"), sound);

    const auto errors = program.Lines("errors.log");
    ExpectNoScriptError(errors);
    ExpectCleanShutdown(errors);
}

// OpenAL through ALSA to a device that no machine has: the program runs on with silent sound, the
// error log says why, and the terminal shows none of the libraries' own lines about it.
TEST(InputAndSound, WithoutASoundDeviceTheErrorLogSaysSoAndTheTerminalStaysQuiet) {
    ProgramRun program;
    program.Write("alsoft.conf", "[alsa]\ndevice = ostrel-no-such-device\n");
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() { PlaySound("shot"); ShutDown(); }]
    })");
    const ScopedVariable drivers("ALSOFT_DRIVERS", "alsa");
    const ScopedVariable configuration("ALSOFT_CONF", (program.Folder() / "alsoft.conf").c_str());
    const ScopedVariable logLevel("ALSOFT_LOGLEVEL", nullptr);
    ASSERT_TRUE(RunsToItsOwnEnd(program));

    const auto errors = program.Lines("errors.log");
    EXPECT_TRUE(Contains(errors, "No Sound Device Found: Sounds Play Silently."));
    ExpectNoScriptError(errors);
    ExpectCleanShutdown(errors);
    const std::string terminal = program.ErrorOutput();
    EXPECT_EQ(terminal.find("ALSA lib"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("AL lib"), std::string::npos) << terminal;
}

}  // namespace
