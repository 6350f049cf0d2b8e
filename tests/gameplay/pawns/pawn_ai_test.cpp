// The pawn AI's senses and closest point, and the turn towards a target, on bare actors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Services.h"
#include "gameplay/actor/Actor.h"
#include "gameplay/pawns/PawnAI.h"
#include "gameplay/pawns/PawnFacing.h"
#include "gameplay/points/PointManager.h"

namespace {

// An actor standing at (x, 0, z), facing +z, its matrices built.
struct At : Actor {
    // A zero time step builds the matrices without moving the actor, and every actor gets a bounds
    // radius of 1.
    At(float x, float z) : Actor(0, 0, "./", 1) {
        SetPosition(x, 0.0f, z);
        bounds.radius = 1.0f;
        Update(0.0f, 1);
    }
};

// The pawn stands at the origin facing +z; R0 = 50 alert, R1 = 20 sight, R2 = 10 hearing.
struct SenseCase {
    const char* what;
    float playerX, playerZ;
    bool seen, heard, alert;
};

// Seeing or hearing the player makes the pawn alert, and being inside the alert radius alone does
// as well.
TEST(PawnAI, SensesBySightThenHearingThenAlertRadius) {
    const SenseCase cases[] = {
        {"inside the sight sphere ahead", 0.0f, 35.0f, true, false, true},
        {"behind, inside hearing", 0.0f, -8.0f, false, true, true},
        {"behind, inside the alert radius only", 0.0f, -40.0f, false, false, true},
        {"far behind", 0.0f, -60.0f, false, false, false},
        {"touching the sight sphere's rim", 0.0f, 41.0f, true, false, true},
    };
    for (const SenseCase& c : cases) {
        At pawn(0.0f, 0.0f);
        At player(c.playerX, c.playerZ);
        PawnAI ai;
        // Alert radius 50, current point -1, sight 20 and hearing 10; the other arguments are the
        // same in every sense case.
        ai.Configure(50.0f, -1, 0, 20.0f, 10.0f, 0, 512.0f, 0.1f, 1.0f);
        // The second argument becomes onScreen, so onScreen is true in every case.
        ai.Update(pawn, true, &player, nullptr);
        EXPECT_EQ(ai.playerSeen, c.seen) << c.what;
        EXPECT_EQ(ai.heard, c.heard) << c.what;
        EXPECT_EQ(ai.alert, c.alert) << c.what;
        EXPECT_TRUE(ai.onScreen) << c.what;
        // playerDistance is the squared distance, e.g. 35 ahead gives 1225 and 8 behind gives 64.
        EXPECT_FLOAT_EQ(ai.playerDistance, c.playerX * c.playerX + c.playerZ * c.playerZ) << c.what;
        if (c.alert) {
            // An alert pawn stores where the player stands.
            EXPECT_EQ(ai.lastKnownPlayerPosition, player.GetPosition()) << c.what;
        }
    }
}

TEST(PawnAI, AlertStaysUntilAScriptClearsItAndNoPlayerChangesNothing) {
    At pawn(0.0f, 0.0f);
    At near(0.0f, -5.0f), far(0.0f, -500.0f);
    PawnAI ai;
    ai.Configure(50.0f, -1, 0, 20.0f, 10.0f, 0, 512.0f, 0.1f, 1.0f);
    // Heard at 5 behind. Moving the player 500 away clears heard but not alert, and a null player
    // leaves alert as it was.
    ai.Update(pawn, false, &near, nullptr);
    ASSERT_TRUE(ai.heard);
    ai.Update(pawn, false, &far, nullptr);
    EXPECT_FALSE(ai.heard);
    EXPECT_TRUE(ai.alert);
    ai.Update(pawn, false, nullptr, nullptr);
    EXPECT_TRUE(ai.alert);
    ai.SetAlert(false);
    EXPECT_FALSE(ai.alert);
    // Configure sets the current point from its second argument.
    ai.Configure(1.0f, 2, 0, 1.0f, 1.0f, 0, 512.0f, 0.1f, 1.0f);
    EXPECT_EQ(ai.currentPoint, 2);
}

class ClosestPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Media logging is off, and the logs are opened before PointManager loads from the
        // program's data folder.
        services.LogMedia = false;
        services.OpenLogs();
        // The process id in the name keeps runs in separate processes from sharing the file.
        name = "pawn_ai_points_" + std::to_string(::getpid()) + ".txt";
        path = std::filesystem::path(services.GetExePath()) / "data" / name;
        std::filesystem::create_directories(path.parent_path());
        // Three points on a line: 0 at x 0, 1 at x 10, 2 at x 20; 1's previous is 0, next 2.
        std::ofstream(path) << "0 0 0 POINT# 0 0 0 0 1 -1 NULL POINT# 10 0 0 0 2 0 NULL POINT# 20 0 0 0 -1 1 NULL";
    }
    void TearDown() override { std::filesystem::remove(path); }

    EngineServices services;
    std::string name;
    std::filesystem::path path;
};

// Current point 1 is at x 10, its previous point 0 at x 0 and its next point 2 at x 20. x 5 is 5
// from both 0 and 1 and gives 0, while x 15 is 5 from both 1 and 2 and gives 2. -1 and a point 7
// that does not exist give -1. From point 0, which has no previous point, x 3 gives 0.
TEST_F(ClosestPointTest, OfCurrentNextAndPreviousTiesGoToPreviousThenNext) {
    PointManager points(false, 1);
    // Load takes the bare file name; SetUp wrote the file into the data folder.
    ASSERT_TRUE(points.Load(name.c_str(), nullptr));
    const struct {
        int current;
        float playerX;
        int closest;
    } cases[] = {{1, 1.0f, 0}, {1, 11.0f, 1}, {1, 19.0f, 2}, {1, 5.0f, 0}, {1, 15.0f, 2},
                 {-1, 0.0f, -1}, {7, 0.0f, -1}, {0, 3.0f, 0}};
    // The pawn stands far off and never moves; only the player's x changes between cases.
    At pawn(0.0f, 1000.0f);
    for (const auto& c : cases) {
        At player(c.playerX, 0.0f);
        PawnAI ai;
        ai.Configure(0.0f, c.current, 0, 0.0f, 0.0f, 0, 512.0f, 0.1f, 1.0f);
        ai.Update(pawn, false, &player, &points);
        EXPECT_EQ(ai.closestPoint, c.closest) << c.current << " " << c.playerX;
    }
}

TEST(PawnFacing, TurnTowardsFollowsTheWorkedExampleAndWindsNoFurther) {
    At pawn(0.0f, 0.0f);
    float step = 99.0f;
    // The target lies 45 degrees off +z. The turn is capped at 0.1, the yaw rises by 0.1, and the
    // step written out is -0.1.
    ASSERT_TRUE(TurnTowards(pawn, gfx::Vector3(1.0f, 0.0f, 1.0f), 1.0f, 0.1f, &step));
    EXPECT_FLOAT_EQ(step, -0.1f);
    EXPECT_FLOAT_EQ(pawn.GetRotation().y, 0.1f);

    // No difference vector: nothing turns, nothing is stored.
    step = 99.0f;
    EXPECT_FALSE(TurnTowards(pawn, gfx::Vector3(0.0f, 0.0f, 0.0f), 1.0f, 0.1f, &step));
    EXPECT_EQ(step, 99.0f);

    // A negative rate turns by at most the remaining difference, and only the way flip allows.
    At wound(0.0f, 0.0f);
    const float target = YawOf(gfx::Vector3(0.0f, 0.0f, -1.0f)) + 3.1415927f;  // 2 pi
    // 6.2831855 is 2 pi as a float.
    wound.SetRotation(0.0f, target + 0.05f + 6.2831855f * 10.0f, 0.0f);  // wound up ten turns
    ASSERT_TRUE(TurnTowards(wound, gfx::Vector3(0.0f, 0.0f, -1.0f), -2.0f, 1.0f, &step));
    EXPECT_NEAR(step, 0.0f, 1e-3f);  // flip false: the short way back is not taken
    wound.SetRotation(0.0f, target - 0.05f - 6.2831855f * 10.0f, 0.0f);
    ASSERT_TRUE(TurnTowards(wound, gfx::Vector3(0.0f, 0.0f, -1.0f), -2.0f, 1.0f, &step));
    EXPECT_NEAR(step, 0.05f, 1e-3f);  // limited to the difference, not 2.0
}

TEST(PawnFacing, FaceAlongSetsTheYawLessTheOffsetAndGivesTheDistance) {
    At pawn(0.0f, 0.0f);
    // (3, 0, 4) has length 5, and the yaw is atan2(3, 4) less the 0.25 offset.
    EXPECT_FLOAT_EQ(FaceAlong(pawn, gfx::Vector3(3.0f, 0.0f, 4.0f), 0.25f), 5.0f);
    EXPECT_FLOAT_EQ(pawn.GetRotation().y, std::atan2(3.0f, 4.0f) - 0.25f);
    pawn.SetRotation(0.1f, 0.2f, 0.3f);
    // A zero vector gives 0 and leaves the rotation as it was.
    EXPECT_EQ(FaceAlong(pawn, gfx::Vector3(0.0f, 0.0f, 0.0f), 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(pawn.GetRotation().y, 0.2f);
}

}  // namespace
