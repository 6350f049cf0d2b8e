// Collision and physics in the real program on the shipped demo level: smoke, sparks and an
// explosion started by the game script, an explosion among the crates, and the player walked into
// one of the world's crates, which stops it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

// The first crate of the demo world stands at (2900, 4150), its box 20 wide; the player (radius
// 10) starts 70 short of it, facing it, and walks on for the rest of the run once the long frames
// of the level's load have left the averaged frame time: the move is tested where it ends, so
// the walk is slow enough that even a sanitized frame steps less than the player's radius.
constexpr char kGameScript[] = R"(game {
    frames [0]
    INIT [() {
        LoadWorldFile("demo_level.txt");
        StartGame();
        SetPlayerPosition(2900, 60, 4080);
        ParticleEffect("smoke", 2940, 50, 3990);
        ParticleEffect("sparks", 2950, 50, 3990);
        ParticleEffect("explosion", 2940, 60, 3990);
        NewOrder("WALK");
    }]
    WALK [() {
        frames = frames + 1;
        if (frames < 30) { SetPlayerPosition(2900, 60, 4080); } else { PlayerWalk(30); }
        if (frames = 20) { AddExplosion(2940, 50, 3990, 40, 1); }
        if (frames = 230) {
            FileWrite("walked.txt", playerZ, false);
            ShutDown();
        }
    }]
})";

TEST(Collision, TheDemoLevelsCratesAndWorldObjectsStandInThePlayersWay) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", kGameScript);
    // The demo level is heavy under the sanitizers: the run is judged by its frames, not its time.
    ASSERT_EQ(program.Run("W4", 240.0), 0);

    const auto errors = program.Lines("errors.log");
    EXPECT_TRUE(Contains(errors, "Found Physics Data."));
    EXPECT_FALSE(Contains(errors, "Could Not Load Physical Objects"));
    ExpectNoScriptError(errors);
    ExpectCleanShutdown(errors);
    for (const std::string& line : errors) {
        EXPECT_EQ(line.find("Could Not"), std::string::npos) << line;
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
    }
    const auto media = program.Lines("media.log");
    for (const char* file : {"data/demo_physics.txt", "data/particle.osk", "models/crate.x"})
        EXPECT_TRUE(Contains(media, (program.Folder() / file).string())) << file;

    const auto walked = program.Lines("walked.txt");
    ASSERT_EQ(walked.size(), 1u);
    const float z = std::stof(walked[0]);
    EXPECT_GT(z, 4110.0f) << "the player walked towards the crate";
    // The frame's candidates are found around where the player stands, so it is stopped one step
    // after it comes within reach of the box (4140 to 4160): well short of the crate's middle at
    // the speed and frame times of this run, where it would walk on without the crate.
    EXPECT_LT(z, 4150.0f) << "the crate stopped the player";
}

}  // namespace
