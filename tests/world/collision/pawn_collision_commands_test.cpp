// "PushObjects", "HitTree" and "WorldCollide" as a pawn's script calls them, on the engine's level.
#include "gameplay/pawns/Pawn.h"
#include "tests/world/collision/collision_fixture.h"
#include "tests/world/script_call.h"

namespace {

class PawnCollisionCommandsTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        level.gravity = gfx::Vector3(0.0f, 0.0f, 0.0f);
        engine->pawns = new Pawn[2];
        engine->pawnCapacity = 2;
        engine->pawnCount = 1;
        engine->currentPawn = 0;
        engine->clock.averageTick = 0.5;
        // The script call is built only after the engine's pawns and clock are set.
        call.emplace(*engine, program / "data" / unique);
    }
    void TearDown() override {
        // Each test's physics manager belongs to a local pointer that is already gone, so the
        // engine is left without one. The script call is then dropped before the engine's own
        // teardown.
        engine->physicsManager = nullptr;
        call.reset();
        PhysicsFixture::TearDown();
    }
    Pawn& pawn() { return engine->pawns[0]; }
    // The position and the bounds' centre are set together, so they agree whichever one the
    // commands read.
    void PlacePawn(const gfx::Vector3& at, float radius) {
        pawn().SetPositionVector(at);
        pawn().bounds.worldCentre = at;
        pawn().bounds.radius = radius;
    }

    std::optional<ScriptCall> call;
};

TEST_F(PawnCollisionCommandsTest, PushObjectsPushesOnlyTheFirstObjectHoldingThePawn) {
    auto physics = Load(Object(1, 10, 0, 0) + Object(1, 10.5f, 0, 0));
    engine->physicsManager = physics.get();
    PlacePawn(gfx::Vector3(8.5f, 0, 0), 2.0f);
    pawn().SetVelocity(4.0f, 0.0f, 0.0f);
    pawn().SetPushScale(0.25f);
    (*call)("PushObjects", {});
    // 4 × 0.25 × 0.5 = 0.5 for the first crate. The overlapping second crate is untouched, because
    // only the first object holding the pawn is pushed.
    EXPECT_EQ(Velocity(*physics, 0), gfx::Vector3(4.0f * 0.25f * 0.5f, 0, 0));
    EXPECT_EQ(Velocity(*physics, 1), gfx::Vector3(0, 0, 0));

    // A radius of 2 about 5 ends at 7, short of the crate's box at 9 to 11. The crate keeps the
    // 0.5 from the first push.
    PlacePawn(gfx::Vector3(5.0f, 0, 0), 2.0f);  // out of reach
    (*call)("PushObjects", {});
    EXPECT_EQ(Velocity(*physics, 0), gfx::Vector3(0.5f, 0, 0));  // unchanged
}

TEST_F(PawnCollisionCommandsTest, WorldCollideTellsWhetherAWorldObjectsBoxHoldsThePawn) {
    engine->worldManager->groups = {GroupOf({PlacedCube(gfx::Vector3(20, 0, 0), 5.0f, true, 1),
                                             PlacedCube(gfx::Vector3(60, 0, 0), 5.0f, true, -1)})};
    struct Case {
        float x;
        bool touches;
    } cases[] = {{12.0f, true}, {10.9f, false}, {60.0f, false}};  // the last has no model
    for (const Case& c : cases) {
        PlacePawn(gfx::Vector3(c.x, 0, 0), 4.0f);
        EXPECT_EQ((*call)("WorldCollide", {}).asBool(), c.touches) << c.x;
    }
}

// A level without foliage has no trees to hit.
TEST_F(PawnCollisionCommandsTest, HitTreeIsFalseWithoutFoliage) {
    PlacePawn(gfx::Vector3(0, 0, 0), 4.0f);
    EXPECT_FALSE((*call)("HitTree", {}).asBool());
}

TEST_F(PawnCollisionCommandsTest, WithoutACurrentPawnTheResultsAreNeutralAndLogged) {
    auto physics = Load(Object(1, 0, 0, 0));
    engine->physicsManager = physics.get();
    engine->worldManager->groups = {GroupOf({PlacedCube(gfx::Vector3(0, 0, 0), 5.0f, true, 1)})};
    // Pawn 3 lies past the pawn count of 1, so there is no current pawn for the commands.
    engine->currentPawn = 3;
    // This first call takes the lines logged so far, so the later call reads only the lines these
    // commands log.
    LogLines();
    EXPECT_FALSE((*call)("WorldCollide", {}).asBool());
    EXPECT_FALSE((*call)("HitTree", {}).asBool());
    (*call)("PushObjects", {});
    EXPECT_EQ(Velocity(*physics, 0), gfx::Vector3(0, 0, 0));
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "WorldCollide"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "No Current Pawn For Command:"), lines.end());
}

}  // namespace
