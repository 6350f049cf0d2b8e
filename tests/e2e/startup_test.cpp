#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

TEST(Startup, DemoStartsRunsFramesAndShutsDownOnSigterm) {
    ProgramRun program;
    EXPECT_EQ(program.Run("W4", 3.0), 0);

    const auto errors = program.Lines("errors.log");
    ASSERT_GE(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Initiating Engine...");
    EXPECT_EQ(errors[1], "Resolution:");
    EXPECT_EQ(errors[2], "640 X 480");
    EXPECT_EQ(errors[3], "Loaded Configuration from File.");
    EXPECT_TRUE(Contains(errors, "Engine Initiated Successfully."));
    EXPECT_TRUE(Contains(errors, std::string(30, '-')));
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
        EXPECT_EQ(program.Run("W4", 20.0), 0) << missing;
        const auto errors = program.Lines("errors.log");
        EXPECT_TRUE(Contains(errors, "Could Not Load Particle Data.")) << missing;
        EXPECT_FALSE(Contains(errors, "Engine Initiated Successfully.")) << missing;
        ExpectCleanShutdown(errors);
    }
}

TEST(Startup, MissingConfigurationStartsWithDefaults) {
    ProgramRun program;
    program.Remove("data/configure.osk");
    EXPECT_EQ(program.Run("W4", 2.0), 0);
    const auto errors = program.Lines("errors.log");
    ASSERT_GE(errors.size(), 4u);
    EXPECT_EQ(errors[3], "Loaded Default Configuration.");
    ExpectCleanShutdown(errors);
}

}  // namespace
