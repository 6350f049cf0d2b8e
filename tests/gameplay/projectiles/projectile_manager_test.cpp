/*
 * Runs ProjectileManager against a FakeLevel as its world and a ShotRecorder that collects every
 * particle, sound, explosion and spawn call. The fixture registers particle and sound names in a
 * HashManager, writes a two-type projectile file into a temporary folder and loads it; each test
 * then launches shots, calls Update with the level and the recorder, and checks the slots, the
 * live count, the fields the level recorded and the recorded calls. The cases cover slot reuse,
 * range, owner skipping, hearing alerts, the order in which trees, terrain, water and objects stop
 * a shot, non-finite positions, the firing helpers and trails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "fake_level.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "support/temp_folder.h"
#include "gameplay/shot_recorder.h"

namespace {

// Type 0 in the data file; its hit sound, explosion and trail come from that record.
constexpr int kMoving = 0;  // speed 100, range 50, explodes
// Type 1 has no hit effect, sound, explosion or trail, so a still shot records only what it
// strikes.
constexpr int kStill = 1;   // speed 0: stays where it starts

class ProjectileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These ids are what the data file's hit, trail and bang resolve to, and they appear as
        // "particle 7", "particle 9" and "sound 8" in the recorded calls.
        names.AddParticleName("hit", 7);
        names.AddParticleName("trail", 9);
        names.AddSoundName("bang", 8);
        ASSERT_TRUE(projectiles.LoadData(
            folder
                .Write("projectiles.osk",
                       "BEGIN# SPEED# 100 RANGE# 50 SIZE# 1 MASS# 2 NOISERADIUS# 10 HITEFFECT# hit HITSOUND# bang\n"
                       "  EXPLODE# 3 4 PROJEFFECT# trail END#\n"
                       "BEGIN# SPEED# 0 RANGE# 1000 SIZE# 1 NOISERADIUS# 10 END#\n")
                .c_str(),
            "projectiles.osk", &names));
    }
    // The still type tests its collisions at the launch point on every update; the direction given
    // has no effect on where it is.
    bool LaunchStill(const gfx::Vector3& at, ShotKind kind = ShotKind::HitsPawns, int owner = -1) {
        return projectiles.Launch(at, {0.0f, 0.0f, 1.0f}, kind, owner, kStill);
    }
    void Update(float dt = 0.1f) { projectiles.Update(dt, level, effects); }
    bool Active(int slot) const { return projectiles.GetSlot(slot).active; }

    TempFolder folder;
    HashManager names;
    FakeLevel level;
    ShotRecorder effects;
    ProjectileManager projectiles;
};

// Shots are 10 apart along x, so each crate below, with margin size 1 + 0.25, touches exactly one
// of them.
TEST_F(ProjectileManagerTest, LaunchTakesTheFirstFreeSlotAndFailsOnlyWhile199AreLive) {
    for (int i = 0; i < ProjectileManager::kMaxLive; ++i)
        ASSERT_TRUE(LaunchStill({static_cast<float>(i) * 10.0f, 50.0f, 0.0f})) << i;
    EXPECT_FALSE(LaunchStill({0.0f, 50.0f, 0.0f}));
    EXPECT_EQ(projectiles.GetLiveCount(), 199);

    level.crates = {{50.0f, 50.0f, 0.0f}};  // slot 5 hits a crate
    Update();
    // Slot 5 ends, but the live count stays 199 because slot 198 is still live.
    EXPECT_FALSE(Active(5));
    EXPECT_EQ(projectiles.GetLiveCount(), 199);
    level.crates.clear();
    ASSERT_TRUE(LaunchStill({-100.0f, 50.0f, 0.0f})) << "a free slot below the live count";
    EXPECT_TRUE(Active(5));
    EXPECT_FLOAT_EQ(projectiles.GetSlot(5).position.x, -100.0f);
    EXPECT_FALSE(LaunchStill({0.0f, 50.0f, 0.0f}));

    // The crates at 1980 and 1970 end slots 198 and 197, the two highest slots.
    level.crates = {{1980.0f, 50.0f, 0.0f}, {1970.0f, 50.0f, 0.0f}};  // the two highest end
    Update();
    EXPECT_EQ(projectiles.GetLiveCount(), 197) << "the live count shrinks to one past the highest live slot";
    level.crates.clear();
    EXPECT_TRUE(LaunchStill({0.0f, 50.0f, 0.0f}));
    EXPECT_EQ(projectiles.GetLiveCount(), 198);
}

TEST_F(ProjectileManagerTest, UnknownTypesDoNotLaunch) {
    for (int type : {-1, 2, std::numeric_limits<int>::max()})
        EXPECT_FALSE(projectiles.Launch({}, {0.0f, 0.0f, 1.0f}, ShotKind::HitsPawns, -1, type)) << type;
    EXPECT_EQ(projectiles.GetLiveCount(), 0);
}

TEST_F(ProjectileManagerTest, ShotEndsInTheUpdateThatTakesItPastItsRange) {
    ASSERT_TRUE(projectiles.Launch({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, ShotKind::HitsPawns, -1, kMoving));
    // The range of 50 is stored squared, as 2500.
    EXPECT_FLOAT_EQ(projectiles.GetSlot(0).range, 2500.0f);
    // Speed 100 with dt 0.1 moves 10 per update: after five updates z = 50, exactly at the range,
    // and the sixth reaches 60, past it.
    for (int frame = 1; frame <= 5; ++frame) {
        Update();
        EXPECT_TRUE(Active(0)) << frame;
    }
    EXPECT_FLOAT_EQ(projectiles.GetSlot(0).position.z, 50.0f);
    EXPECT_FLOAT_EQ(projectiles.GetSlot(0).previousPosition.z, 40.0f);
    Update();
    EXPECT_FALSE(Active(0));
    EXPECT_EQ(projectiles.GetLiveCount(), 0);
    EXPECT_TRUE(effects.calls.empty()) << "running out of range is no hit";
}

// Pawn 0, the owner, sits on the shot and is skipped; pawn 1 at 100 hears because 100 < 95 + 10;
// pawn 2 at 200 is beyond 50 + 10.
TEST_F(ProjectileManagerTest, OwnerIsSkippedAndPawnsThatHearAreAlerted) {
    level.pawns.resize(3);
    level.pawns[1].centre = {0.0f, 0.0f, 100.0f};
    level.pawns[1].hearing = 95.0f;  // 100 < 95 + noise 10
    level.pawns[2].centre = {0.0f, 0.0f, 200.0f};
    level.pawns[2].hearing = 50.0f;
    ASSERT_TRUE(LaunchStill({0.0f, 0.0f, 0.0f}, ShotKind::HitsPawns, 0));
    Update();
    EXPECT_TRUE(Active(0));
    EXPECT_FALSE(level.pawns[0].alerted);
    EXPECT_EQ(level.pawns[0].hitType, -1);
    EXPECT_TRUE(level.pawns[1].alerted);
    EXPECT_EQ(level.pawns[1].hitType, -1);
    EXPECT_FALSE(level.pawns[2].alerted);
}

// The first update moves the shot from z = 0 to 10, into the pawn's box.
TEST_F(ProjectileManagerTest, PawnHitRecordsTheShotAndStartsEveryEffect) {
    level.pawns.resize(1);
    level.pawns[0].centre = {0.0f, 50.0f, 10.0f};
    level.pawns[0].hitEffect = 12;
    ASSERT_TRUE(projectiles.Launch({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, ShotKind::HitsPawns, -1, kMoving));
    Update();
    EXPECT_FALSE(Active(0));
    EXPECT_EQ(level.pawns[0].hitType, kMoving);
    // 200 is the speed of 100 times the mass of 2 along z.
    EXPECT_FLOAT_EQ(level.pawns[0].impulse.z, 200.0f);
    EXPECT_TRUE(level.pawns[0].alerted);
    // The pawn's own effect comes first, then the type's hit particle and sound, then its
    // explosion.
    EXPECT_EQ(effects.What(), (std::vector<std::string>{"particle 12", "particle 7", "sound 8", "explosion"}));
    EXPECT_FLOAT_EQ(effects.calls[2].value, 10.0f) << "the sound carries the noise radius";
    EXPECT_FLOAT_EQ(effects.calls[3].value, 4.0f) << "the explosion gets the second value as its radius";
}

// Each case gets a fresh level and manager loaded from the same file, so no hit state carries over
// between cases.
TEST_F(ProjectileManagerTest, HitFlagLeftSetCountsAsAHit) {
    const struct {
        bool modelHits, staleFlag, hit;
    } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const auto& c : cases) {
        FakeLevel fresh;
        fresh.pawns.resize(1);
        fresh.pawns[0].modelHits = c.modelHits;
        fresh.pawns[0].hitFlag = c.staleFlag;
        fresh.pawns[0].hearing = 100.0f;
        ProjectileManager shots;
        shots.LoadData((folder.path / "projectiles.osk").c_str(), "projectiles.osk", &names);
        ASSERT_TRUE(shots.Launch({}, {}, ShotKind::HitsPawns, -1, kStill));
        shots.Update(0.1f, fresh, effects);
        EXPECT_EQ(!shots.GetSlot(0).active, c.hit);
        EXPECT_EQ(fresh.pawns[0].hitType, c.hit ? kStill : -1);
        EXPECT_EQ(fresh.pawns[0].alerted, c.hit) << "inside the box, a miss does not alert by hearing";
    }
}

// A HitsPlayer shot passes through a pawn even with its hit flag set, and records its owner 3 as
// the player's killer.
TEST_F(ProjectileManagerTest, PawnShotsPassPawnsAndNameTheKillerOfThePlayer) {
    level.pawns.resize(1);
    level.player = gfx::Vector3{0.0f, 0.0f, 0.0f};
    level.pawns[0].hitFlag = true;
    ASSERT_TRUE(LaunchStill({0.0f, 0.0f, 0.0f}, ShotKind::HitsPlayer, 3));
    Update();
    EXPECT_FALSE(Active(0));
    EXPECT_EQ(level.pawns[0].hitType, -1);
    EXPECT_EQ(level.playerKiller, 3);
    EXPECT_EQ(level.playerHitType, kStill);

    level.playerKiller = -2;
    ASSERT_TRUE(LaunchStill({0.0f, 0.0f, 0.0f}, ShotKind::HitsPawns, 0));
    Update();
    EXPECT_EQ(level.playerKiller, -2) << "the player's and pawn-on-pawn shots never hit the player";
}

// The shot leaves the origin along the frame and moves 10 per update, reaching pawn 1 at z = 30 on
// the third update; pawn 0, at the muzzle, fires it and is skipped.
TEST_F(ProjectileManagerTest, PawnFiringAtPawnsIsTheOwner) {
    level.pawns.resize(2);
    level.pawns[1].centre = {0.0f, 0.0f, 30.0f};
    gfx::Matrix frame;
    gfx::MatrixTranslation(&frame, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(projectiles.FireAlongFrame(frame, ShotKind::HitsPawns, 0, kMoving, "flash", effects));
    Update();
    EXPECT_TRUE(Active(0)) << "not hit by its own shot at the muzzle";
    Update();
    Update();
    EXPECT_FALSE(Active(0));
    EXPECT_EQ(level.pawns[0].hitType, -1);
    EXPECT_EQ(level.pawns[1].hitType, kMoving);
    EXPECT_EQ(effects.calls.front().what, "spawn flash");
}

// The shot starts at y = 5, below the terrain's height of 10, and is lifted to 11; water at or
// above that level takes the hit instead, and it neither sounds nor explodes.
TEST_F(ProjectileManagerTest, TerrainLiftsTheShotAndWaterTakesGroundBelowItsLevel) {
    const FakeLevel::Terrain flat{-100.0f, -100.0f, 100.0f, 100.0f, 10.0f, {50, 51}};
    const struct {
        std::optional<float> water;
        float endY;
        std::vector<std::string> calls;
    } cases[] = {
        {std::nullopt, 11.0f, {"particle 50", "sound 51", "particle 7", "sound 8", "explosion"}},
        {5.0f, 11.0f, {"particle 50", "sound 51", "particle 7", "sound 8", "explosion"}},
        {11.0f, 11.0f, {"particle 30", "sound 31", "particle 7"}},  // water at the ground's level
        {20.0f, 20.0f, {"particle 30", "sound 31", "particle 7"}},  // ground under the water
    };
    for (const auto& c : cases) {
        FakeLevel fresh;
        fresh.terrains = {flat};
        fresh.water = c.water;
        ShotRecorder seen;
        ProjectileManager shots;
        shots.LoadData((folder.path / "projectiles.osk").c_str(), "projectiles.osk", &names);
        // At speed 100 a direction of 0.1 along z is still a moving shot.
        ASSERT_TRUE(shots.Launch({0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.1f}, ShotKind::HitsPawns, -1, kMoving));
        shots.Update(0.1f, fresh, seen);
        EXPECT_FALSE(shots.GetSlot(0).active);
        EXPECT_FLOAT_EQ(shots.GetSlot(0).position.y, c.endY);
        EXPECT_EQ(seen.What(), c.calls);
    }
}

// Below the second terrain, the shot is lifted to its height 30 plus 1; off every terrain and
// below y = 0 counts as water, which sets y to 0 rather than to the water level 2.
TEST_F(ProjectileManagerTest, EveryTerrainStopsShotsAndBelowTheWorldIsWater) {
    level.terrains = {{-100.0f, -100.0f, 100.0f, 100.0f, 0.0f, {50, 51}},
                      {200.0f, -100.0f, 400.0f, 100.0f, 30.0f, {60, 61}}};
    level.water = 2.0f;
    ASSERT_TRUE(LaunchStill({300.0f, 20.0f, 0.0f}));  // under the second terrain
    ASSERT_TRUE(LaunchStill({150.0f, -1.0f, 0.0f}));  // off the first terrain, under y = 0
    ASSERT_TRUE(LaunchStill({150.0f, 1.0f, 0.0f}));   // off the terrains above y = 0: flies on
    Update();
    EXPECT_FALSE(Active(0));
    EXPECT_FLOAT_EQ(projectiles.GetSlot(0).position.y, 31.0f);
    EXPECT_FALSE(Active(1));
    EXPECT_FLOAT_EQ(projectiles.GetSlot(1).position.y, 0.0f);
    EXPECT_TRUE(Active(2));
    EXPECT_EQ(effects.What(), (std::vector<std::string>{"particle 60", "sound 61", "particle 30", "sound 31"}));
}

// Tree, terrain and object all sit on the shot; removing them one by one shows which one is struck
// first.
TEST_F(ProjectileManagerTest, TreesComeBeforeTerrainAndTerrainBeforeObjects) {
    level.terrains = {{-100.0f, -100.0f, 100.0f, 100.0f, 10.0f, {50, 51}}};
    level.tree = gfx::Vector3{0.0f, 5.0f, 0.0f};
    level.object = gfx::Vector3{0.0f, 5.0f, 0.0f};
    ASSERT_TRUE(LaunchStill({0.0f, 5.0f, 0.0f}));
    Update();
    EXPECT_EQ(effects.What(), (std::vector<std::string>{"particle 20", "sound 21"}));
    level.tree.reset();
    effects.calls.clear();
    ASSERT_TRUE(LaunchStill({0.0f, 5.0f, 0.0f}));
    Update();
    EXPECT_EQ(effects.What(), (std::vector<std::string>{"particle 50", "sound 51"}));
    level.terrains.clear();
    effects.calls.clear();
    ASSERT_TRUE(LaunchStill({0.0f, 5.0f, 0.0f}));
    Update();
    EXPECT_EQ(effects.What(), (std::vector<std::string>{"particle 40", "sound 41"}));
}

// An infinite velocity and a NaN start each end their shot in the first update without hitting the
// player or recording any effect.
TEST_F(ProjectileManagerTest, PositionsThatAreNotFiniteEndTheShot) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    level.player = gfx::Vector3{0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(projectiles.Launch({0.0f, 0.0f, 0.0f}, {inf, 0.0f, 0.0f}, ShotKind::HitsPlayer, 1, kMoving));
    ASSERT_TRUE(projectiles.Launch({nan, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, ShotKind::HitsPlayer, 1, kStill));
    Update();
    EXPECT_FALSE(Active(0));
    EXPECT_FALSE(Active(1));
    EXPECT_EQ(level.playerKiller, -2);
    EXPECT_TRUE(effects.calls.empty());
}

// A target equal to the muzzle gives no direction, so nothing launches and no flash spawns.
TEST_F(ProjectileManagerTest, FiringAtItsOwnMuzzleLaunchesNothing) {
    EXPECT_FALSE(projectiles.FireAt({1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, 0, kMoving, "flash", effects));
    EXPECT_EQ(projectiles.GetLiveCount(), 0);
    EXPECT_TRUE(effects.calls.empty());
    // The target lies 50 away along (0, 30, 40), so the velocity is that direction scaled to speed
    // 100: (0, 60, 80).
    ASSERT_TRUE(projectiles.FireAt({0.0f, 0.0f, 0.0f}, {0.0f, 30.0f, 40.0f}, 4, kMoving, "flash", effects));
    const Projectile& shot = projectiles.GetSlot(0);
    EXPECT_FLOAT_EQ(shot.velocity.y, 60.0f);
    EXPECT_FLOAT_EQ(shot.velocity.z, 80.0f);
    EXPECT_EQ(shot.kind, ShotKind::HitsPlayer);
    EXPECT_EQ(shot.owner, 4);
    EXPECT_EQ(effects.What(), std::vector<std::string>{"spawn flash"});
}

// Shots ended by EndAll record nothing on the next update.
TEST_F(ProjectileManagerTest, LevelChangeEndsEveryShot) {
    ASSERT_TRUE(LaunchStill({}));
    ASSERT_TRUE(LaunchStill({}));
    projectiles.EndAll();
    EXPECT_EQ(projectiles.GetLiveCount(), 0);
    EXPECT_FALSE(Active(0));
    EXPECT_FALSE(Active(1));
    Update();
    EXPECT_TRUE(effects.calls.empty());
}

// Only the moving type has a trail, so two calls record two trail particles and the still shot
// none.
TEST_F(ProjectileManagerTest, EveryLiveShotWithATrailStartsOneEachFrame) {
    ASSERT_TRUE(projectiles.Launch({0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, ShotKind::HitsPawns, -1, kMoving));
    ASSERT_TRUE(LaunchStill({0.0f, 50.0f, 0.0f}));  // no trail
    projectiles.UpdateTrails(0.016f, effects);
    projectiles.UpdateTrails(0.016f, effects);
    EXPECT_EQ(effects.What(), (std::vector<std::string>{"particle 9", "particle 9"}));
}

}  // namespace
