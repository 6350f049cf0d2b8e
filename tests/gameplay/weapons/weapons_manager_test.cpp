/*
 * Checks WeaponsManager on a file of two weapons. Weapon 0 has offset (1,2,3), flash offset
 * (0,0,5), fire rate 0.5, flash time 0.25, recoil (0,0,-4), switch (0,-8,0) and the sparks flash.
 * Weapon 1 has offset (-1,0,2), switch (0,-16,0) and fire rate 0.25. Shots go into a
 * ProjectileManager with speed 10, and particle calls are recorded by a ShotRecorder. Time moves
 * only through Step, so every timer value below is a whole number of 0.125 ticks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/core/HashManager.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "gameplay/weapons/WeaponsManager.h"
#include "support/temp_folder.h"
#include "gameplay/shot_recorder.h"

namespace {

constexpr float kTick = 0.125f;  // exact in binary, so the timers land on the thresholds exactly

class WeaponsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.hashManager = new HashManager();
        // The flash is looked up by this name when the first shot spawns it.
        engine.hashManager->AddParticleName("sparks", 3);
        const std::string file = folder.Write("weapons.osk",
                                              "BEGIN# MODEL# a.x OFFSET# 1 2 3 FLASHOFFSET# 0 0 5 FIRERATE# 0.5\n"
                                              "  FLASHTIME# 0.25 RECOIL# 0 0 -4 SWITCH# 0 -8 0 MUZZLEFLASH# sparks\n"
                                              "  END#\n"
                                              "BEGIN# MODEL# b.x OFFSET# -1 0 2 SWITCH# 0 -16 0 FIRERATE# 0.25 END#\n");
        ASSERT_TRUE(weapons.Load(file.c_str(), "weapons.osk", engine.hashManager, models));
        ASSERT_TRUE(projectiles.LoadData(folder.Write("projectiles.osk", "BEGIN# SPEED# 10 RANGE# 1000 END#").c_str(),
                                         "projectiles.osk", engine.hashManager));
        // An identity view puts the camera at the origin looking along +z.
        gfx::MatrixIdentity(&view);
    }
    void Fire() { weapons.FireBullet(0, view, projectiles, effects); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) weapons.Update(kTick);
    }
    float OffsetY() const { return weapons.GetCurrentOffset().y; }
    float OffsetZ() const { return weapons.GetCurrentOffset().z; }

    TempFolder folder;
    Engine engine;
    ModelRecorder models;
    ShotRecorder effects;
    WeaponsManager weapons;
    ProjectileManager projectiles;
    gfx::Matrix view;
};

TEST_F(WeaponsManagerTest, FireRateBlocksShotsWhileTheRecoilPushesTheWeapon) {
    // The first shot makes one projectile, starts the fire timer and turns the flash on.
    Fire();
    EXPECT_EQ(projectiles.GetLiveCount(), 1);
    EXPECT_FALSE(weapons.CanFire());
    EXPECT_TRUE(weapons.IsFlashOn());
    for (int frame = 1; frame <= 4; ++frame) {
        Step();
        Fire();
        EXPECT_EQ(projectiles.GetLiveCount(), 1) << "frame " << frame;
        // The recoil moves z back by 4 times the elapsed fire time: frame 1 gives 3 - 0.5 = 2.5,
        // and frame 4 gives 3 - 2 = 1.
        EXPECT_FLOAT_EQ(OffsetZ(), 3.0f - 4.0f * kTick * static_cast<float>(frame)) << "frame " << frame;
    }
    Step();  // the timer passes 0.5: firing is allowed, the recoil still shows this frame
    EXPECT_TRUE(weapons.CanFire());
    // The timer now reads 0.625, so z is 3 - 2.5 = 0.5.
    EXPECT_FLOAT_EQ(OffsetZ(), 3.0f - 4.0f * 0.625f);
    Step();
    // One frame later the recoil is gone, and z is back at the weapon's offset of 3.
    EXPECT_FLOAT_EQ(OffsetZ(), 3.0f);
    Fire();
    EXPECT_EQ(projectiles.GetLiveCount(), 2);
}

TEST_F(WeaponsManagerTest, ShotLeavesTheMuzzleAlongTheLook) {
    gfx::MatrixTranslation(&view, 100.0f, 0.0f, 0.0f);  // the inverse view: a camera at x = 100 looking +z
    // The weapon offset is only worked out in Update, so a step must come before the shot.
    Step();                                             // sets the offset
    Fire();
    const Projectile& shot = projectiles.GetSlot(0);
    // The muzzle is the camera position (100,0,0) plus the weapon offset (1,2,3) plus the flash
    // offset (0,0,5), which is (101,2,8). The velocity is the projectile speed 10 along the look
    // direction.
    EXPECT_FLOAT_EQ(shot.position.x, 101.0f);
    EXPECT_FLOAT_EQ(shot.position.y, 2.0f);
    EXPECT_FLOAT_EQ(shot.position.z, 8.0f);
    EXPECT_FLOAT_EQ(shot.velocity.z, 10.0f);
    EXPECT_EQ(shot.owner, -1);
    EXPECT_EQ(shot.kind, ShotKind::HitsPawns);
    EXPECT_EQ(effects.What(), std::vector<std::string>{"spawn sparks"});
    // Spawning the flash stores a handle, 0 here, in place of -1.
    EXPECT_EQ(weapons.GetWeapon()->flashParticle, 0);
}

TEST_F(WeaponsManagerTest, FlashFollowsTheMuzzleUntilItsTimeEnds) {
    Step();
    Fire();
    // PlaceMuzzle moves flash system 0 to the muzzle, whose z is 3 + 5 = 8.
    weapons.PlaceMuzzle(view, effects);
    EXPECT_EQ(effects.calls.back().what, "move 0");
    EXPECT_FLOAT_EQ(weapons.GetFlashPosition().z, 8.0f);
    Step(2);  // flash timer 0.25: not past the flash time yet
    weapons.PlaceMuzzle(view, effects);
    EXPECT_TRUE(weapons.IsFlashOn());
    // The flash timer now reads 0.375, which is past the 0.25 flash time, so the flash is off.
    Step();
    weapons.PlaceMuzzle(view, effects);
    EXPECT_FALSE(weapons.IsFlashOn());
    // The call after the flash has ended lets go of the system, which puts flashParticle back to
    // -1.
    weapons.PlaceMuzzle(view, effects);
    EXPECT_EQ(weapons.GetWeapon()->flashParticle, -1);
}

TEST_F(WeaponsManagerTest, LevelChangeForgetsTheFlashSystem) {
    Fire();
    // The handle is dropped at once, without waiting for the flash time to run out.
    weapons.ForgetFlashParticles();
    EXPECT_EQ(weapons.GetWeapon()->flashParticle, -1);
}

TEST_F(WeaponsManagerTest, SwitchMovesTheOldWeaponOutAndTheNewOneBack) {
    // Switching to weapon 1 with a switch time of 0.5 starts by moving weapon 0 out along its
    // switch vector, and no shot is allowed meanwhile.
    ASSERT_TRUE(weapons.SwitchWeapon(1, 0.5f));
    Fire();
    EXPECT_EQ(projectiles.GetLiveCount(), 0) << "no shot while the old weapon moves out";
    for (int frame = 1; frame <= 4; ++frame) {
        Step();
        EXPECT_EQ(weapons.GetCurrentWeapon(), 0);
        // y = 2 - 8t, so frame 4 (t = 0.5) gives y = -2.
        EXPECT_FLOAT_EQ(OffsetY(), 2.0f - 8.0f * kTick * static_cast<float>(frame));
        EXPECT_FALSE(weapons.CanFire()) << "frame " << frame;
    }
    EXPECT_TRUE(weapons.SwitchWeapon(0, 9.0f)) << "a running switch reports success";
    Step();  // past the switch time: the new weapon is in hand, the old one still drawn out
    EXPECT_EQ(weapons.GetCurrentWeapon(), 1);
    // The timer is at 0.625 on the frame the hand changes, so the old weapon is still drawn at 2 -
    // 5 = -3.
    EXPECT_FLOAT_EQ(OffsetY(), 2.0f - 8.0f * 0.625f);
    // Weapon 1's base y is 0, so it returns from -16 times a timer counting down: -8, -6, -4, -2,
    // 0.
    const float back[] = {0.5f, 0.375f, 0.25f, 0.125f, 0.0f};
    for (float timer : back) {
        EXPECT_FALSE(weapons.CanFire()) << "the new weapon still swings back";
        Step();
        EXPECT_FLOAT_EQ(OffsetY(), -16.0f * timer);
    }
    EXPECT_FALSE(weapons.IsSwitching());
    EXPECT_TRUE(weapons.CanFire());
    EXPECT_EQ(weapons.GetCurrentWeapon(), 1) << "the second call during the switch changed nothing";
}

// Once the new weapon is in hand and swings back, a further switch is answered as running and
// changes nothing: the return goes on to its end with the new weapon.
TEST_F(WeaponsManagerTest, ASwitchAskedDuringTheReturnChangesNothing) {
    // Five steps of 0.125 make 0.625, which is past the 0.5 switch time.
    ASSERT_TRUE(weapons.SwitchWeapon(1, 0.5f));
    Step(5);  // past the switch time: the return has begun
    ASSERT_EQ(weapons.GetCurrentWeapon(), 1);
    EXPECT_TRUE(weapons.SwitchWeapon(0, 9.0f));
    const float back[] = {0.5f, 0.375f, 0.25f, 0.125f, 0.0f};
    for (float timer : back) {
        Step();
        EXPECT_FLOAT_EQ(OffsetY(), -16.0f * timer);
        EXPECT_EQ(weapons.GetCurrentWeapon(), 1);
    }
    EXPECT_FALSE(weapons.IsSwitching());
    Step();
    EXPECT_EQ(weapons.GetCurrentWeapon(), 1);
    // Once the return is over, y rests at weapon 1's base of 0.
    EXPECT_FLOAT_EQ(OffsetY(), 0.0f);
}

TEST_F(WeaponsManagerTest, IndexesOutsideTheWeaponsAreRefused) {
    // Only 0 and 1 are valid. Asking for 0, the weapon already in hand, still starts a switch.
    const struct {
        int index;
        bool switches;
    } cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}, {INT_MAX, false}, {INT_MIN, false}};
    for (const auto& c : cases) {
        // A fresh manager for each case keeps one case's switch state from carrying into the next.
        WeaponsManager fresh;
        ASSERT_TRUE(fresh.Load((folder.path / "weapons.osk").c_str(), "weapons.osk", engine.hashManager, models));
        EXPECT_EQ(fresh.SwitchWeapon(c.index, 0.0f), c.switches) << c.index;
        EXPECT_EQ(fresh.IsSwitching(), c.switches) << c.index;
        // Setting 1 first makes a refused index visible, because the current weapon then stays 1
        // instead of becoming the index asked for.
        fresh.SetCurrentWeapon(1);
        fresh.SetCurrentWeapon(c.index);
        EXPECT_EQ(fresh.GetCurrentWeapon(), c.switches ? c.index : 1) << c.index;
    }
}

TEST_F(WeaponsManagerTest, ZoomStepsOnePerCallWithinItsLimits) {
    Weapon& rifle = *weapons.GetWeapon();
    // Each call lowers the zoom by exactly 1, so 56 calls take it from 64 down to the minimum of
    // 8.
    for (int call = 1; call <= 56; ++call) {
        weapons.ZoomScopeIn(kTick);
        EXPECT_EQ(rifle.zoom, 64 - call);
    }
    weapons.ZoomScopeIn(kTick);
    EXPECT_EQ(rifle.zoom, 8) << "held at the minimum";
    // After a long zoom in the shared accumulator has to climb back before the zoom grows: from
    // the reset at the minimum it needs several calls.
    int calls = 0;
    while (rifle.zoom == 8 && calls < 100) {
        weapons.ZoomScopeOut(kTick);
        ++calls;
    }
    EXPECT_GT(calls, 1);
    EXPECT_EQ(rifle.zoom, 9);
    // 200 calls are more than enough to climb from 9 to 64, after which the zoom stays at the
    // maximum.
    for (int call = 0; call < 200; ++call) weapons.ZoomScopeOut(kTick);
    EXPECT_EQ(rifle.zoom, 64) << "held at the maximum";
}

TEST(WeaponsManagerEmpty, WithoutWeaponsNothingHappens) {
    // Nothing has been loaded, so every call below must do nothing and make no particle call.
    WeaponsManager weapons;
    ProjectileManager projectiles;
    ShotRecorder effects;
    gfx::Matrix view;
    gfx::MatrixIdentity(&view);
    weapons.Update(kTick);
    weapons.FireBullet(0, view, projectiles, effects);
    weapons.ZoomScopeIn(kTick);
    weapons.PlaceMuzzle(view, effects);
    EXPECT_FALSE(weapons.SwitchWeapon(0, 1.0f));
    EXPECT_EQ(weapons.GetWeapon(), nullptr);
    EXPECT_TRUE(effects.calls.empty());
    ModelRecorder models;
    // A missing file makes Load fail even with a null hash manager.
    EXPECT_FALSE(weapons.Load("/nonexistent/weapons.osk", "weapons.osk", nullptr, models));
}

}  // namespace
