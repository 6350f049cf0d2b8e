// Weapons, shots and triggers in the real program: the fire key shoots a pawn standing ahead, whose
// script reads the hit and ends the run, while a trigger at the start writes a line; and a trigger
// method that loads another level in the middle of the trigger pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

// A slow bullet, so no frame of a loaded machine steps it past the pawn.
constexpr char kProjectiles[] = "BEGIN# VISIBLE# TRUE SPEED# 30.0 SIZE# 1.0 HITEFFECT# sparks HITSOUND# impact "
                                "RANGE# 400.0 MASS# 1.0 COLOR# 1 1 0 1 NOISERADIUS# 50.0 END#";

// The player with the eye 15 above the ground, at x y z facing yaw; no terrain, no objects, no
// points, no physical objects; the pawns of extra's PAWNS#, or none.
void WriteLevel(ProgramRun& program, const std::string& name, const std::string& player, const std::string& extra) {
    const bool pawns = extra.find("PAWNS#") != std::string::npos;
    program.Write("data/" + name, "TERRAIN# e2e_terrain.osk WORLD# e2e_world.osk PLAYER# " + player + " 8 15 12 0.5 " +
                                      (pawns ? "" : "PAWNS# e2e_no_pawns.osk ") + extra);
    program.Write("data/e2e_terrain.osk", "SCALE# 1 SPACING# 32 END#");
    program.Write("data/e2e_world.osk", "ground_grass.bmp 0");
    program.Write("data/e2e_no_pawns.osk", "0 0 0");
}

// The level leaves out points and physical objects on purpose.
void ExpectNoFailure(const std::vector<std::string>& errors) {
    for (const std::string& line : errors) {
        if (line == "Could Not Load Points" || line == "Could Not Load Physical Objects") continue;
        EXPECT_EQ(line.find("Could Not"), std::string::npos) << line;
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
    }
}

TEST(Weapons, FireKeyShootsThePawnAheadWhoseScriptReadsTheHit) {
    ProgramRun program;
    program.Write("data/projectiles.osk", kProjectiles);
    WriteLevel(program, "e2e_shot.osk", "0 0 0 0", "PAWNS# e2e_pawns.osk TRIGGER# e2e_triggers.osk");
    // The walker two world-scale units (64) ahead, facing the player.
    program.Write("data/e2e_pawns.osk", "0 0 0\nPAWN# walker.x e2e_target.s TARGET WATCH 0 0 2 180 NULL#\n");
    program.Write("scripts/e2e_target.s", R"(target {
        WATCH [() {
            if (Hit) {
                FileWrite("hit.txt", "hit " # lastHitProj, false);
                FileWrite("hit.txt", "particle " # BoneParticle("sparks"), true);
                ShutDown();
            }
        }]
    })");
    program.Write("data/e2e_triggers.osk", "ZEROSCALE e2e_start.s 1 SCRIPT 0 0 0 40 Start");
    program.Write("scripts/e2e_start.s", R"(start {
        Init [() { }]
        Start [() { FileWrite("trigger.txt", "start", false); }]
    })");
    program.Write("scripts/gamescript.s", R"(game {
        frames [0]
        INIT [() { NewWorld("e2e_shot.osk"); StartGame(); NewOrder("PLAY"); }]
        PLAY [() {
            frames = frames + 1;
            FillDIKeyBuffer();
            if (FireKeyDown()) { FireBullet(0); }
            if (frames = 2000) { FileWrite("missed.txt", "missed", false); ShutDown(); }
        }]
    })");
    std::filesystem::copy_file(WEAPON_FIRE_DRIVER, program.Folder() / "ostrel",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(RunsToItsOwnEnd(program));

    EXPECT_TRUE(program.Lines("missed.txt").empty());
    const auto hit = program.Lines("hit.txt");
    ASSERT_EQ(hit.size(), 2u);
    EXPECT_EQ(hit[0], "hit 0") << "the pawn reads the projectile type that hit it";
    EXPECT_NE(hit[1], "particle -1") << "the hit bone starts the effect";
    EXPECT_EQ(program.Lines("trigger.txt"), std::vector<std::string>{"start"});

    const auto errors = program.Lines("errors.log");
    ExpectNoFailure(errors);
    ExpectNoScriptError(errors);
    ExpectCleanShutdown(errors);
    const auto media = program.Lines("media.log");
    for (const char* file : {"data/weapons.osk", "data/projectiles.osk", "models/rifle.x", "data/e2e_triggers.osk"})
        EXPECT_TRUE(Contains(media, (program.Folder() / file).string())) << file;
}

// The method runs inside the old level's trigger pass and replaces that level: the pass stops, the
// old triggers and their script are freed when the frame ends (the sanitizer build catches a use
// after that), and the new level's triggers act from the next frame on.
TEST(Weapons, TriggerMethodLoadingALevelStopsTheOldTriggers) {
    ProgramRun program;
    WriteLevel(program, "e2e_first.osk", "0 0 0 0", "TRIGGER# e2e_first_triggers.osk");
    WriteLevel(program, "e2e_second.osk", "1000 0 1000 0", "TRIGGER# e2e_second_triggers.osk");
    program.Write("data/e2e_first_triggers.osk",
                  "ZEROSCALE e2e_first.s 2 SCRIPT 0 0 0 40 Leave SCRIPT 0 0 0 40 After");
    program.Write("scripts/e2e_first.s", R"(first {
        Init [() { }]
        Leave [() { FileWrite("triggers.txt", "leave", true); NewWorld("e2e_second.osk"); }]
        After [() { FileWrite("triggers.txt", "after", true); }]
    })");
    program.Write("data/e2e_second_triggers.osk", "ZEROSCALE e2e_second.s 1 SCRIPT 1000 0 1000 40 Arrive");
    program.Write("scripts/e2e_second.s", R"(second {
        Init [() { }]
        Arrive [() { if (not arrived) { FileWrite("triggers.txt", "arrive", true); arrived = true; } }]
        arrived [false]
    })");
    program.Write("scripts/gamescript.s", R"(game {
        frames [0]
        INIT [() { NewWorld("e2e_first.osk"); StartGame(); NewOrder("PLAY"); }]
        PLAY [() { frames = frames + 1; if (frames = 30) { ShutDown(); } }]
    })");
    ASSERT_TRUE(RunsToItsOwnEnd(program));

    EXPECT_EQ(program.Lines("triggers.txt"), (std::vector<std::string>{"leave", "arrive"}));
    const auto errors = program.Lines("errors.log");
    ExpectNoFailure(errors);
    ExpectNoScriptError(errors);
    ExpectCleanShutdown(errors);
}

}  // namespace
