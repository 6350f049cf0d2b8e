// The player's, camera's and engine's script variables as a script reads and writes them.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "gameplay/player/Player.h"
#include "tests/engine/script/script_fixture.h"

namespace {

// Gives the engine a camera and a player before loading an empty game script, so every named field
// below is served by the engine rather than by script code.
class PlayerVariablesTest : public ScriptTest {
protected:
    PlayerVariablesTest() {
        engine.camera = new Camera();
        engine.player = new Player();
        script = Load("game { }");
    }
    // Starts from "unset" so a getField that succeeds without storing anything is still visible in
    // the result; a refused name fails the test and prints that name.
    skValue Read(const char* name) {
        skValue value("unset");
        EXPECT_TRUE(script->getField(name, "", value)) << name;
        return value;
    }
    // A write counts only if setField accepts the name; the tests then check its effect on the
    // engine directly.
    void Write(const char* name, const skValue& value) {
        EXPECT_TRUE(script->setField(name, "", value)) << name;
    }
    Player& player() { return *engine.player; }

    ScriptObject* script = nullptr;
};

// Reading playerHit or playerHitProj clears it, so the second read gives false and -1;
// playerKiller is left as it was and reads 4 both times.
TEST_F(PlayerVariablesTest, HitVariablesAreClearedByTheirRead) {
    player().lastHit = {.hit = true, .killer = 4, .projectileType = 2};
    EXPECT_TRUE(Read("playerHit").asBool());
    EXPECT_FALSE(Read("playerHit").asBool());
    EXPECT_EQ(Read("playerHitProj").asInt(), 2);
    EXPECT_EQ(Read("playerHitProj").asInt(), -1);
    EXPECT_EQ(Read("playerKiller").asInt(), 4);
    EXPECT_EQ(Read("playerKiller").asInt(), 4);
}

TEST_F(PlayerVariablesTest, PlayerPlaceAndFlags) {
    player().SetPosition(1, 2, 3);
    player().SetRotation(0, 0.5f, 0);
    Write("setCrouch", skValue(true));
    Write("Jump", skValue(1));
    // 12.9 is stored as 12 by the write, as the check at the end shows.
    Write("playerHearing", skValue(12.9f));
    EXPECT_EQ(Read("playerX").asFloat(), 1.0f);
    EXPECT_EQ(Read("playerY").asFloat(), 2.0f);
    EXPECT_EQ(Read("playerZ").asFloat(), 3.0f);
    EXPECT_EQ(Read("playerYaw").asFloat(), 0.5f);
    EXPECT_EQ(Read("crouching").asInt(), 1);
    EXPECT_TRUE(player().IsJumping());
    EXPECT_EQ(player().GetHearing(), 12.0f);  // whole units
}

// SetCamPitch keeps only the whole part (0.7 gives 0, 2.5 gives 2), while maxUp and maxDown keep
// their fractions.
TEST_F(PlayerVariablesTest, CameraPitchIsWholeButItsLimitsAreNot) {
    Write("SetCamPitch", skValue(0.7f));
    EXPECT_EQ(engine.camera->GetPitch(), 0.0f);
    Write("SetCamPitch", skValue(2.5f));
    EXPECT_EQ(engine.camera->GetPitch(), 2.0f);
    Write("maxUp", skValue(0.7f));
    Write("maxDown", skValue(-0.4f));
    EXPECT_EQ(engine.camera->GetMaxUp(), 0.7f);
    EXPECT_EQ(engine.camera->GetMaxDown(), -0.4f);
}

// DeleteLevel followed by FreeRetired leaves the engine without a player; every read must still
// succeed and give 0, and every write must still be accepted.
TEST_F(PlayerVariablesTest, WithoutAPlayerReadsGiveZeroAndWritesAreIgnored) {
    engine.DeleteLevel();
    engine.FreeRetired();
    for (const char* name : {"playerHit", "playerHitProj", "Stepping", "crouching", "playerKiller",
                             "playerX", "playerY", "playerZ", "playerYaw", "playerState"})
        EXPECT_EQ(Read(name).asInt(), 0) << name;
    for (const char* name : {"Jump", "playerHearing", "setCrouch"}) Write(name, skValue(1));
}

TEST_F(PlayerVariablesTest, EngineVariables) {
    engine.screenWidth = 640;
    engine.screenHeight = 480;
    engine.clock.averageTick = 0.25;
    EXPECT_EQ(Read("screenWidth").asInt(), 640);
    EXPECT_EQ(Read("screenHeight").asInt(), 480);
    EXPECT_EQ(Read("averageTick").asFloat(), 0.25f);
    EXPECT_FALSE(Read("levelLoaded").asBool());
    // Fifty reads of Random must each fall in [0, 1).
    for (int i = 0; i < 50; ++i) {
        const float random = Read("Random").asFloat();
        EXPECT_GE(random, 0.0f);
        EXPECT_LT(random, 1.0f);
    }
    // Any value returns to the menu.
    for (int value : {0, 1}) {
        // engineMode is reset to 1 before each write, so reading 0 afterwards shows that this
        // write, whether 0 or 1, changed the mode.
        engine.engineMode = 1;
        Write("gotoMenu", skValue(value));
        EXPECT_EQ(Read("engineMode").asInt(), 0);
    }
    Write("Indoors", skValue(true));
    Write("renderWeapon", skValue(false));
    EXPECT_TRUE(engine.Indoors);
    EXPECT_FALSE(engine.renderWeapon);
    // Without a device the shader profiles are empty.
    EXPECT_EQ(Read("VShaderVersion").asString(), skString(""));
}

}  // namespace
