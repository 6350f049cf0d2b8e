// The pawn commands and variables through a script: movement, facing, points, pawns by index,
// "CreateAI", the animation tracks, and what they do without a pawn, a player or points.
#include <cmath>

#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "gameplay/points/PointManager.h"
#include "tests/engine/script/script_fixture.h"

namespace {

// Three pawn slots are allocated, but only two count as loaded, so slot 2 is a real, untouched
// pawn that index commands must still ignore. Pawn 0 is current, and the script is an empty "game"
// object whose commands act on this engine.
class PawnCommandsTest : public ScriptTest {
protected:
    PawnCommandsTest() {
        engine.pawns = new Pawn[3];
        engine.pawnCapacity = 3;
        engine.pawnCount = 2;
        engine.currentPawn = 0;
        // With averageTick at 0.5, Turn(1) is expected to leave a yaw of 0.5, which equals 1 x
        // averageTick.
        engine.clock.averageTick = 0.5;
        engine.clock.realTick = 0.1;
        script = Load("game { }");
    }
    // This indexes the raw array without checking pawnCount, so tests can look at slot 2 to
    // confirm nothing wrote there.
    Pawn& pawn(int i = 0) { return engine.pawns[i]; }
    void AddPlayer(float x, float z) {
        engine.player = new Player();
        engine.player->SetPosition(x, 0.0f, z);
        static_cast<Actor*>(engine.player)->Update(0.0f, 1);
    }
    // Points 0 (0, 0, 0) -> 1 (10, 0, 0) -> 2 (10, 0, 10), loaded from data/ of the program.
    void AddPoints() {
        engine.pointManager = new PointManager(false, 1);
        // The process id in the name keeps test processes that run at once from sharing one points
        // file. The destructor removes the file.
        const std::string name = "pawn_commands_" + std::to_string(::getpid()) + ".txt";
        pointsFile = programFolder / "data" / name;
        std::filesystem::create_directories(pointsFile.parent_path());
        std::ofstream(pointsFile) << "0 0 0 POINT# 0 0 0 0 1 2 NULL POINT# 10 0 0 0 2 0 GO POINT# 10 0 10 0 0 1 NULL";
        // A failed load here marks the test failed but returns only from this helper, and the
        // calling test goes on.
        ASSERT_TRUE(engine.pointManager->Load(name.c_str(), nullptr));
    }
    ~PawnCommandsTest() override {
        // The path is set only by AddPoints, so tests that never load points remove nothing.
        if (!pointsFile.empty()) std::filesystem::remove(pointsFile);
    }
    skValue Read(const char* name) {
        // If the script does not fill the field, the value stays the string "unset". That lets a
        // test tell "no result" apart from a zero or false.
        skValue value("unset");
        script->getField(name, "", value);
        return value;
    }
    void Write(const char* name, const skValue& value) { script->setField(name, "", value); }

    ScriptObject* script = nullptr;
    std::filesystem::path pointsFile;
};

// Each motion command replaces the velocity rather than adding to it. Strafe(-2) after Move(4)
// leaves (-2, 0, 0), not (-2, 0, 4).
TEST_F(PawnCommandsTest, MoveStrafeAndTurnTheCurrentPawn) {
    Call(script, "Move", Arguments({4.0f}));
    EXPECT_EQ(pawn().GetVelocity(), gfx::Vector3(0, 0, 4));
    Call(script, "Strafe", Arguments({-2.0f}));
    EXPECT_EQ(pawn().GetVelocity(), gfx::Vector3(-2, 0, 0));
    Call(script, "Turn", Arguments({1.0f}));
    EXPECT_FLOAT_EQ(pawn().GetRotation().y, 0.5f);
    Call(script, "SetRotation", Arguments({0.0f, 90.0f, 0.0f}));
    const float degrees = pawn().GetRotation().y;
    // SetRotation takes degrees and SetPawnRotation takes radians, so 90 and 1.5707964 must give
    // the same yaw.
    Call(script, "SetPawnRotation", Arguments({0.0f, 1.5707964f, 0.0f}));
    EXPECT_FLOAT_EQ(pawn().GetRotation().y, degrees);
    Call(script, "SetPosition", Arguments({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(pawn().GetPosition(), gfx::Vector3(1, 2, 3));
    Call(script, "Deactivate");
    EXPECT_FALSE(pawn().active);
    Call(script, "ActivatePawn");
    EXPECT_TRUE(pawn().active);
    EXPECT_EQ(pawn(1).GetPosition(), gfx::Vector3(0, 0, 0));  // only the current pawn
}

TEST_F(PawnCommandsTest, TurnToPlayerFollowsTheWorkedExample) {
    AddPlayer(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(Call(script, "TurnToPlayer", Arguments({1.0f})).asFloat(), -0.1f);
    EXPECT_FLOAT_EQ(pawn().GetRotation().y, 0.1f);
    // With the pawn at the origin and the player at (1, 0, 1), the call returned -0.1 and turned
    // the yaw to 0.1. Standing on the player's spot gives no direction, so the next call returns
    // nothing.
    pawn().SetPosition(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Call(script, "TurnToPlayer", Arguments({1.0f})).asString(), "unset");  // on the player
}

TEST_F(PawnCommandsTest, PointsAndTheirIndicesOutsideTheNetwork) {
    AddPoints();
    // The pawn is at the origin and point 1 is at (10, 0, 0), so the call returns the distance 10
    // and sets the velocity to 5 along that direction.
    const skValue distance = Call(script, "PawnToPoint", Arguments({1, 5.0f}));
    EXPECT_FLOAT_EQ(distance.asFloat(), 10.0f);
    EXPECT_EQ(pawn().GetVelocity(), gfx::Vector3(5, 0, 0));
    // Negative indices, the point count 3 and far indices all return 0 and do nothing else.
    for (int outside : {-1, 3, 1000}) EXPECT_EQ(Call(script, "PawnToPoint", Arguments({outside, 5.0f})).asInt(), 0);
    Call(script, "AppearAtPoint", Arguments({2}));
    EXPECT_EQ(pawn().GetPosition(), gfx::Vector3(10, 0, 10));
    Call(script, "AppearAtPoint", Arguments({-1}));
    EXPECT_EQ(pawn().GetPosition(), gfx::Vector3(0, 0, 0));

}

TEST_F(PawnCommandsTest, PawnsByIndexAndTheOnesThatTouch) {
    pawn(1).SetPosition(3.0f, 0.0f, 4.0f);
    // Pawn 1 sits at (3, 0, 4), 5 units from pawn 0.
    EXPECT_FLOAT_EQ(Call(script, "PawnRefX", Arguments({1})).asFloat(), 3.0f);
    EXPECT_FLOAT_EQ(Call(script, "PawnRefZ", Arguments({1})).asFloat(), 4.0f);
    // The list covers a negative index, slot 2 (allocated but beyond pawnCount), the capacity 3
    // and a huge index. Each must read 0, and the writes are dropped.
    for (int outside : {-1, 2, 3, 1 << 30}) {
        EXPECT_FLOAT_EQ(Call(script, "PawnRefX", Arguments({outside})).asFloat(), 0.0f) << outside;
        Call(script, "PositionPawnRef", Arguments({outside, 9.0f, 9.0f, 9.0f}));
    }
    EXPECT_EQ(pawn(2).GetPosition(), gfx::Vector3(0, 0, 0));  // beyond the loaded pawns

    EXPECT_EQ(Call(script, "CollidedPawn").asInt(), -1);
    pawn(0).bounds.radius = pawn(1).bounds.radius = 3.0f;
    // Radii of 3 + 3 reach past the distance of 5, so the pawns touch. The result is the bearing
    // atan2(dx, dz) = atan2(3, 4), not an index.
    EXPECT_FLOAT_EQ(Call(script, "CollidedPawn").asFloat(), std::atan2(3.0f, 4.0f));
}

TEST_F(PawnCommandsTest, WithoutAPawnReadsAreNeutralAndWritesDropped) {
    // Index 5 is past both pawnCount and capacity, so the current pawn does not exist.
    engine.currentPawn = 5;
    AddPlayer(1.0f, 1.0f);
    Call(script, "Move", Arguments({4.0f}));
    EXPECT_EQ(Call(script, "TurnToPlayer", Arguments({1.0f})).asString(), "unset");
    EXPECT_EQ(Call(script, "GetSquaredDist").asFloat(), 0.0f);
    Write("Visible", false);
    EXPECT_EQ(Read("pawnName").asString(), "");
    EXPECT_EQ(Read("pawnRef").asInt(), -1);
    EXPECT_EQ(Read("currentPoint").asInt(), -1);
    EXPECT_FALSE(Read("Hit").asBool());
    // All three slots, including the unloaded one, must keep zero velocity and stay visible.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(engine.pawns[i].GetVelocity(), gfx::Vector3(0, 0, 0));
        EXPECT_TRUE(engine.pawns[i].visible);
    }
}

// Each hit field gives its value once and then resets on its own: Hit to false, and the bone and
// projectile to -1. Reading Hit twice does not clear the bone.
TEST_F(PawnCommandsTest, ReadingTheLastHitClearsIt) {
    pawn().lastHit.hit = true;
    pawn().lastHit.bone = 4;
    pawn().lastHit.projectileType = 2;
    EXPECT_TRUE(Read("Hit").asBool());
    EXPECT_FALSE(Read("Hit").asBool());
    EXPECT_EQ(Read("lastHitBone").asInt(), 4);
    EXPECT_EQ(Read("lastHitBone").asInt(), -1);
    EXPECT_EQ(Read("lastHitProj").asInt(), 2);
    EXPECT_EQ(Read("lastHitProj").asInt(), -1);
}

}  // namespace
