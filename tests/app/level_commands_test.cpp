// The terrain and water commands through a script, with and without the level's terrain and water.
#include <gtest/gtest.h>

#include "tests/engine/script/script_fixture.h"
#include "world/water/WaterManager.h"

namespace {

class LevelCommandsTest : public ScriptTest {
protected:
    // Each test gets an empty game script, used only as the object the commands are called on.
    ScriptObject* script = Load("game { }");
};

TEST_F(LevelCommandsTest, TerrainSizeIsTheSideAtTheListsSpacing) {
    engine.terrainSpacing = 32.0f;
    // 28672 is 896 spacings of 32, so the size follows the engine.terrainSpacing set just above.
    EXPECT_EQ(Call(script, "TerrainSize").asFloat(), 28672.0f);
}

TEST_F(LevelCommandsTest, TerrainHeightIsZeroWithoutATerrain) {
    EXPECT_EQ(Call(script, "TerrainHeight", Arguments({100.0f, 200.0f})).asFloat(), 0.0f);
    // With only one of the two coordinates, the call throws skBoundsException instead of returning
    // a height.
    EXPECT_THROW(Call(script, "TerrainHeight", Arguments({1.0f})), skBoundsException);
}

TEST_F(LevelCommandsTest, WaterHeightSetsTheLevelsWaterAndNeedsItsArgumentWithout) {
    engine.waterManager = new WaterManager(engine, engine);
    Call(script, "WaterHeight", Arguments({20.0f}));
    EXPECT_EQ(engine.waterManager->GetLevel(), 20.0f);
    engine.DeleteLevel();
    // Both steps run before the next call, which then finds no water and returns "unset".
    engine.FreeRetired();
    EXPECT_EQ(Call(script, "WaterHeight", Arguments({5.0f})).asString(), "unset");
    EXPECT_THROW(Call(script, "WaterHeight"), skBoundsException);
}

}  // namespace
