// Pawns in the real program: walkers on a loop of points, one lending an animation set and one
// with "CreateAI", each writing the points it reached and a bone's height; a pawn's positional
// sound heard only near the player; and a missing model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_run.h"
#include "tests/platform/audio/wave_bytes.h"

namespace {

// Four points on a square, 128 units a side at the default world scale, linked in a loop.
constexpr char kPoints[] = "0 0 0\n"
                           "POINT# 0 0 0 0 1 3 NULL\n"
                           "POINT# 4 0 0 0 2 0 NULL\n"
                           "POINT# 4 0 4 0 3 1 NULL\n"
                           "POINT# 0 0 4 0 0 2 NULL\n";

// Walk to the next point; each point reached is written to <name>.txt, and after 200 frames the
// head's height to <name>_bone.txt. Frames are slow under the sanitizers: the reach is half the
// step of a one-second frame, so no point is stepped over.
constexpr char kWalker[] = R"(walker {
    frames [0]
    AT0 [() { Start(0); }]
    AT2 [() { Start(2); }]
    GUARD [() { CreateAI(10.0, 1, 5.0, 5.0); Start(1); }]
    Start [(point) {
        newPoint = point;
        AppearAtPoint(point);
        PlayAnimation(0, 1.0, 1.0, true);
        NewOrder("WALK");
    }]
    WALK [() {
        frames = frames + 1;
        dist = faceNextPoint;
        Move(60.0);
        if (dist < 30.0) {
            FileWrite(pawnName # ".txt", nextPoint, true);
            newPoint = nextPoint;
        }
        if (frames = 200) { FileWrite(pawnName # "_bone.txt", GetBonePos("Head", 1), false); }
    }]
})";

void WriteLevel(ProgramRun& program, const std::string& pawns) {
    program.Write("data/e2e_level.osk", "TERRAIN# e2e_terrain.osk WORLD# e2e_world.osk PAWNS# e2e_pawns.osk "
                                        "POINTS# e2e_points.osk PLAYER# 64 0 -400 0 8 3 12 0.5");
    program.Write("data/e2e_terrain.osk", "SCALE# 1 SPACING# 32 END#");
    program.Write("data/e2e_world.osk", "ground_grass.bmp 0");  // a world texture and no groups
    program.Write("data/e2e_points.osk", kPoints);
    program.Write("data/e2e_pawns.osk", pawns);
    program.Write("scripts/e2e_walker.s", kWalker);
}

// The game script plays the level for frames frames and ends the program.
std::string GameScript(int frames) {
    return R"(game {
        frames [0]
        INIT [() { NewWorld("e2e_level.osk"); StartGame(); NewOrder("PLAY"); }]
        PLAY [() { frames = frames + 1; if (frames = )" +
           std::to_string(frames) + R"() { ShutDown(); } }]
    })";
}

TEST(Pawns, WalkersFollowTheLoopOfPoints) {
    ProgramRun program;
    WriteLevel(program, "0 0 0\n"
                        "PAWN# walker.x e2e_walker.s W0 AT0 0 0 0 0 NULL#\n"
                        "PAWN# walker.x e2e_walker.s W1 AT2 0 0 0 0 ANIM# 1 walker_wave.x\n"
                        "PAWN# walker.x e2e_walker.s W2 GUARD 0 0 0 0 NULL#\n");
    program.Write("scripts/gamescript.s", GameScript(260));
    ASSERT_TRUE(RunsToItsOwnEnd(program));

    const auto errors = program.Lines("errors.log");
    ExpectNoScriptError(errors);
    ExpectCleanShutdown(errors);
    EXPECT_TRUE(Contains(errors, "Found Pawn Data."));
    EXPECT_TRUE(Contains(errors, "Found Points Data."));
    EXPECT_FALSE(Contains(errors, "Could Not Load Pawn:"));
    const auto media = program.Lines("media.log");
    for (const char* file : {"data/e2e_pawns.osk", "data/e2e_points.osk", "models/walker.x", "models/walker_wave.x",
                             "scripts/e2e_walker.s"})
        EXPECT_TRUE(Contains(media, (program.Folder() / file).string())) << file;

    // Each walker reached points in the loop's order, starting from the one after its first.
    const struct {
        const char* name;
        int first;
    } walkers[] = {{"W0", 0}, {"W1", 2}, {"W2", 1}};
    for (const auto& walker : walkers) {
        const auto points = program.Lines(std::string(walker.name) + ".txt");
        ASSERT_GE(points.size(), 2u) << walker.name;
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i], std::to_string((walker.first + 1 + static_cast<int>(i)) % 4)) << walker.name << " " << i;
        const auto bone = program.Lines(std::string(walker.name) + "_bone.txt");
        ASSERT_EQ(bone.size(), 1u) << walker.name;
        EXPECT_GT(std::stof(bone[0]), 0.0f) << walker.name;  // the head stands above the ground
    }
}

// A pawn standing at (0, 0, 0) hums where it stands ("Play3DSound", radius 60) whenever its hum is
// not playing. The player starts 405 away, beyond its hearing (256) plus the radius, and hears
// nothing; moved to 100 away, it hears the hum. The game script writes what it heard in each place.
TEST(Pawns, APawnsPositionalSoundIsHeardOnlyNearThePlayer) {
    ProgramRun program;
    WriteLevel(program, "0 0 0\nPAWN# walker.x e2e_hum.s H0 HUM 0 0 0 0 NULL#\n");
    const std::vector<uint8_t> hum = audio_test::MakeWave({}, 8000 * 20);  // 20 s
    program.Write("sounds/e2e_hum.wav", std::string(hum.begin(), hum.end()));
    program.Write("data/sounds.osk", "SOUND# e2e_hum");
    program.Write("scripts/e2e_hum.s", R"(hum {
        HUM [() { if (not SoundPlaying("e2e_hum")) { Play3DSound(GetSoundNum("e2e_hum"), 60); } }]
    })");
    program.Write("scripts/gamescript.s", R"(game {
        frames [0]
        far [false]
        near [false]
        INIT [() { NewWorld("e2e_level.osk"); StartGame(); NewOrder("PLAY"); }]
        PLAY [() {
            frames = frames + 1;
            playing = SoundPlaying("e2e_hum");
            if (frames < 40) { far = far or playing; }
            if (frames = 40) { SetPlayerPosition(0, 0, -100); }
            if (frames > 45) { near = near or playing; }
            if (frames = 80) {
                FileWrite("heard.txt", far, false);
                FileWrite("heard.txt", near, true);
                ShutDown();
            }
        }]
    })");
    ASSERT_TRUE(RunsToItsOwnEnd(program));
    ExpectNoScriptError(program.Lines("errors.log"));
    EXPECT_EQ(program.Lines("heard.txt"), (std::vector<std::string>{"false", "true"}));
}

TEST(Pawns, AMissingModelFailsTheLevel) {
    ProgramRun program;
    WriteLevel(program, "0 0 0 PAWN# nothing.x e2e_walker.s W0 AT0 0 0 0 0 NULL#");
    program.Write("scripts/gamescript.s", GameScript(1000));
    ASSERT_TRUE(RunsToItsOwnEnd(program));
    const auto errors = program.Lines("errors.log");
    const auto at = std::find(errors.begin(), errors.end(), "Could Not Load Pawn:");
    ASSERT_NE(at, errors.end());
    ASSERT_NE(at + 1, errors.end());
    EXPECT_EQ(at[1], "W0");
    EXPECT_TRUE(Contains(errors, "Failed to Load Level."));
    ExpectCleanShutdown(errors);
}

}  // namespace
