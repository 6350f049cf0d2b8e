// The weapon, shot and particle commands and the weapon variables through a script: with two
// weapons without models and two projectile types, with and without a camera, pawn or model.
#include "engine/render/Camera.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "gameplay/weapons/WeaponsManager.h"
#include "tests/engine/script/script_fixture.h"

namespace {

// Refuses every model, so both weapons load without one. The weapons file still loads, as the
// fixture expects.
struct NoModels : WeaponModelLoader {
    bool Load(const char*, WeaponModel&) override { return false; }
};

class WeaponCommandsTest : public ScriptTest {
protected:
    // Sets up two weapons (the first with fire rate 0.5 and offset 1 2 3) and two projectile types
    // (the first with speed 10 and range 100). It also gives the engine one pawn in a capacity of
    // two, selected as current, and a script whose object declares nothing.
    WeaponCommandsTest() {
        NoModels models;
        engine.weaponsManager = new WeaponsManager();
        const std::string weapons = WriteFile("weapons.osk", "BEGIN# FIRERATE# 0.5 OFFSET# 1 2 3 END# BEGIN# END#");
        EXPECT_TRUE(engine.weaponsManager->Load(weapons.c_str(), "weapons.osk", nullptr, models));
        engine.projectileManager = new ProjectileManager();
        const std::string types = WriteFile("projectiles.osk", "BEGIN# SPEED# 10 RANGE# 100 END# BEGIN# END#");
        EXPECT_TRUE(engine.projectileManager->LoadData(types.c_str(), "projectiles.osk", nullptr));
        engine.pawns = new Pawn[2];
        engine.pawnCapacity = 2;
        engine.pawnCount = 1;
        engine.currentPawn = 0;
        script = Load("game { }");
    }
    WeaponsManager& weapons() { return *engine.weaponsManager; }
    // The value starts as the string "unset", so a field the script cannot read comes back as
    // "unset" instead of a default number.
    skValue Read(const char* name) {
        skValue value("unset");
        script->getField(name, "", value);
        return value;
    }

    ScriptObject* script = nullptr;
};

TEST_F(WeaponCommandsTest, SwitchWeaponTakesWholeSecondsAndRefusesIndicesOutsideTheWeapons) {
    struct Case {
        int index;
        float seconds;
        bool result;
    };
    // Only indices 0 and 1 exist, so -1 and 2 are refused. Index 1 is accepted even with a
    // fraction of a second.
    for (const Case& c : {Case{-1, 1.0f, false}, Case{2, 1.0f, false}, Case{1, 0.9f, true}})
        EXPECT_EQ(Call(script, "SwitchWeapon", Arguments({c.index, c.seconds})).asBool(), c.result) << c.index;
    // 0.9 s went in as 0: the first update turns the switch.
    weapons().Update(0.01f);
    EXPECT_EQ(Read("currentWeapon").asInt(), 1);
}

// "canFire" reads false through both halves of a switch: the old weapon moving out and the new
// one coming back.
TEST_F(WeaponCommandsTest, CanFireIsFalseThroughoutASwitch) {
    ASSERT_TRUE(Call(script, "SwitchWeapon", Arguments({1, 1.0f})).asBool());
    const struct {
        float step;
        int weapon;
        bool canFire;
    } frames[] = {{0.0f, 0, false}, {0.5f, 0, false}, {0.75f, 1, false}, {1.0f, 1, false}, {0.5f, 1, true}};
    for (const auto& frame : frames) {
        weapons().Update(frame.step);
        EXPECT_EQ(Read("currentWeapon").asInt(), frame.weapon);
        EXPECT_EQ(Read("canFire").asBool(), frame.canFire) << "weapon " << frame.weapon;
    }
}

TEST_F(WeaponCommandsTest, SetWeaponTakesOnlyAWeaponThatExists) {
    // 1 is taken, and 5 and -1 are refused, so weapon 1 stays current.
    for (const int index : {1, 5, -1}) script->setField("SetWeapon", "", skValue(index));
    EXPECT_EQ(Read("currentWeapon").asInt(), 1);
}

TEST_F(WeaponCommandsTest, PoseAndZoomActOnTheWeaponInHand) {
    Call(script, "OffsetWeapon", Arguments({4.0f, 5.0f, 6.0f}));
    Call(script, "RotateWeapon", Arguments({1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(weapons().GetWeapon()->offset, gfx::Vector3(4, 5, 6));
    gfx::Matrix yaw;
    // RotateWeapon's three values are expected to act as yaw, pitch and roll, in that order.
    gfx::MatrixRotationYawPitchRoll(&yaw, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(weapons().GetWeapon()->rotation, yaw);
    // The 100 steps stop at a half size of 8, however many more are asked for. Weapon 1 was never
    // zoomed and still reads 64.
    for (int i = 0; i < 100; ++i) Call(script, "ZoomScopeIn");
    EXPECT_EQ(weapons().GetScopeHalfSize(), 8);
    script->setField("SetWeapon", "", skValue(1));
    EXPECT_EQ(weapons().GetScopeHalfSize(), 64) << "each weapon keeps its own zoom";
}

// Without a camera nothing is fired and canFire stays true. With a default camera, projectile type
// 0 flies at speed 10 along +z, has no owner pawn (-1) and hits pawns. The shot also makes canFire
// false until time passes.
TEST_F(WeaponCommandsTest, FireBulletShootsAlongTheCameraAtTheFireRate) {
    Call(script, "FireBullet", Arguments({0}));
    EXPECT_EQ(engine.projectileManager->GetLiveCount(), 0) << "no camera to fire along";
    EXPECT_TRUE(Read("canFire").asBool());

    engine.camera = new Camera();
    Call(script, "FireBullet", Arguments({0}));
    ASSERT_EQ(engine.projectileManager->GetLiveCount(), 1);
    const Projectile& shot = engine.projectileManager->GetSlot(0);
    EXPECT_EQ(shot.owner, -1);
    EXPECT_EQ(shot.kind, ShotKind::HitsPawns);
    EXPECT_EQ(shot.velocity, gfx::Vector3(0, 0, 10));
    EXPECT_FALSE(Read("canFire").asBool());
    Call(script, "FireBullet", Arguments({0}));
    EXPECT_EQ(engine.projectileManager->GetLiveCount(), 1) << "the fire rate holds the second shot";
}

// A pawn without a model fires nothing; the arguments are still the script's to give.
TEST_F(WeaponCommandsTest, PawnShotsNeedAPawnWithAModel) {
    // With a player but a pawn that has no model, each command returns nothing when given its
    // three arguments. Given only two, it throws skBoundsException, so the arguments are read
    // before the model is checked.
    engine.player = new Player();
    for (const char* command : {"PawnFireBullet", "PawnFirePlayer", "FireAtPlayer"}) {
        EXPECT_EQ(Call(script, command, Arguments({"Head", 0, "sparks"})).asString(), "unset") << command;
        EXPECT_THROW(Call(script, command, Arguments({"Head", 0})), skBoundsException) << command;
    }
    EXPECT_EQ(engine.projectileManager->GetLiveCount(), 0);
}

// A system index of -1 ends the command before further arguments are read. System 3 does not
// exist, so positioning it returns false. Adding by bone or at the player returns -1, and
// BoneParticle returns nothing when the pawn has no hit bone.
TEST_F(WeaponCommandsTest, ParticleCommandsWithoutSystemModelOrWeapons) {
    struct Case {
        const char* command;
        skArgumentList arguments;
        const char* result;
    };
    const Case cases[] = {
        {"PosParticleBone", Arguments({-1}), "unset"},  // -1 reads nothing more
        {"PosParticleBoneNum", Arguments({-1}), "unset"},
        {"PosParticleBone", Arguments({3, "Head"}), "false"},
        {"PosParticleBoneNum", Arguments({3, 0}), "false"},
        {"AddParticleBone", Arguments({"sparks", "Head"}), "-1"},
        {"PlayerParticle", Arguments({"sparks", 0.0f, 0.0f, 0.0f}), "-1"},
        {"BoneParticle", Arguments({"sparks"}), "unset"},  // no hit
    };
    for (const Case& c : cases) EXPECT_EQ(Call(script, c.command, c.arguments).asString(), c.result) << c.command;
}

// BoneParticle uses up the hit bone even when it cannot place the particle: the bone is reset to
// -1. The second call therefore finds no hit and returns nothing.
TEST_F(WeaponCommandsTest, BoneParticleUsesUpTheHitBone) {
    engine.pawns[0].lastHit.bone = 2;
    EXPECT_EQ(Call(script, "BoneParticle", Arguments({"sparks"})).asInt(), -1) << "no model to place it";
    EXPECT_EQ(engine.pawns[0].lastHit.bone, -1);
    EXPECT_EQ(Call(script, "BoneParticle", Arguments({"sparks"})).asString(), "unset");
}

}  // namespace
