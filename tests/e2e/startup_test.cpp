#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

// The demo as it ships, its game started at once and its script noting its tenth frame: it starts,
// runs its frames without a script error, and shuts down cleanly on SIGTERM.
TEST(Startup, DemoStartsRunsFramesAndShutsDownOnSigterm) {
    ProgramRun program;
    std::string script = DemoScriptStartingAtOnce(program);
    ASSERT_FALSE(script.empty()) << "the demo's game script loads the demo level";
    const std::string count = "frames = frames + 1;";
    const size_t at = script.find(count);
    ASSERT_NE(at, std::string::npos) << "the demo's game script counts its frames";
    script.insert(at + count.size(), R"( if (frames = 10) { FileWrite("frames.txt", toInt(frames), false); })");
    program.Write("scripts/gamescript.s", script);
    EXPECT_EQ(program.RunUntilFile("W4", "frames.txt", 60.0), 0);
    EXPECT_EQ(program.Lines("frames.txt"), std::vector<std::string>{"10"});

    const auto errors = program.Lines("errors.log");
    ASSERT_GE(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Initiating Engine...");
    EXPECT_EQ(errors[1], "Resolution:");
    EXPECT_EQ(errors[2], "640 X 480");
    EXPECT_EQ(errors[3], "Loaded Configuration from File.");
    EXPECT_TRUE(Contains(errors, "Engine Initiated Successfully."));
    EXPECT_TRUE(Contains(errors, std::string(30, '-')));
    ExpectNoScriptError(errors);
    ExpectCleanShutdown(errors);

    const auto media = program.Lines("media.log");
    EXPECT_TRUE(Contains(media, (program.Folder() / "data" / "configure.osk").string()));
    EXPECT_TRUE(Contains(media, (program.Folder() / "data" / "particle.osk").string()));
    EXPECT_TRUE(Contains(media, (program.Folder() / "textures" / "explosion7.bmp").string()));
}

// Without its particle data, or with a particle texture missing, start-up ends before the first
// frame and the program shuts down cleanly.
TEST(Startup, ParticleDataThatCannotBeLoadedEndsStartUp) {
    for (const char* missing : {"data/particle.osk", "textures/spark.bmp"}) {
        ProgramRun program;
        program.Remove(missing);
        EXPECT_EQ(program.Run("W4", 20.0), EXIT_FAILURE) << missing;  // ends by itself, as a failure
        const auto errors = program.Lines("errors.log");
        EXPECT_TRUE(Contains(errors, "Could Not Load Particle Data.")) << missing;
        EXPECT_FALSE(Contains(errors, "Engine Initiated Successfully.")) << missing;
        ExpectCleanShutdown(errors);
    }
}

// Without its configuration file the program starts on the defaults, which name the same game
// script; the script notes that it ran, and the run ends there.
TEST(Startup, MissingConfigurationStartsWithDefaults) {
    ProgramRun program;
    program.Remove("data/configure.osk");
    program.Write("scripts/gamescript.s", R"(game { INIT [() { FileWrite("started.txt", 1, false); }] })");
    EXPECT_EQ(program.RunUntilFile("W4", "started.txt", 60.0), 0);
    EXPECT_EQ(program.Lines("started.txt"), std::vector<std::string>{"1"});
    const auto errors = program.Lines("errors.log");
    ASSERT_GE(errors.size(), 4u);
    EXPECT_EQ(errors[3], "Loaded Default Configuration.");
    ExpectCleanShutdown(errors);
}

}  // namespace
