// The point commands through a script: positions, links, yaw and busy flags, the pawn's distance
// to a point, the best of a point and its neighbours, and indices outside the network.
#include <unistd.h>

#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "gameplay/points/PointManager.h"
#include "tests/engine/script/script_fixture.h"

namespace {

class PointCommandsTest : public ScriptTest {
protected:
    PointCommandsTest() {
        engine.pawns = new Pawn[1];
        engine.pawnCapacity = 1;
        engine.pawnCount = 1;
        engine.currentPawn = 0;
        engine.player = new Player();
        script = Load("game { }");
    }
    ~PointCommandsTest() override {
        if (!pointsFile.empty()) std::filesystem::remove(pointsFile);
    }
    // Loads the points into the engine's point manager from data/ of the program.
    void AddPoints(const std::string& text) {
        engine.pointManager = new PointManager(false, 1);
        const std::string name = "point_commands_" + std::to_string(::getpid()) + ".txt";
        pointsFile = programFolder / "data" / name;
        std::filesystem::create_directories(pointsFile.parent_path());
        std::ofstream(pointsFile) << text;
        ASSERT_TRUE(engine.pointManager->Load(name.c_str(), nullptr));
    }
    // Points 0 (0, 0, 0) -> 1 (10, 0, 0) -> 2 (10, 0, 10) -> 0, yaws 0.5, 1.5, 2.5.
    void AddTriangle() {
        AddPoints("0 0 0 POINT# 0 0 0 0.5 1 2 NULL POINT# 10 0 0 1.5 2 0 GO POINT# 10 0 10 2.5 0 1 NULL");
    }
    void PlacePlayer(float x, float z) { engine.player->SetPosition(x, 0.0f, z); }

    ScriptObject* script = nullptr;
    std::filesystem::path pointsFile;
};

struct Query {
    const char* command;
    int point;
    int axis;  // -1: a command of one argument
    skValue expected;  // of its type; "unset": nothing stored
};

std::string Text(const skValue& value) { return value.asString().c_str(); }

TEST_F(PointCommandsTest, PointQueriesAnswerIndicesOutsideTheNetworkAsMinusOne) {
    AddTriangle();
    const Query queries[] = {
        {"PointPos", 1, 0, 10.0f},       {"PointPos", 2, 2, 10.0f},      {"PointPos", 1, 3, "unset"},
        {"PointPos", -1, 0, -1},         {"PointPos", 3, 1, -1},         {"PointPos", 1 << 30, 9, -1},
        {"GetNextPoint", 0, -1, 1},      {"GetNextPoint", -1, -1, -1},   {"GetNextPoint", 7, -1, -1},
        {"GetPrevPoint", 0, -1, 2},      {"GetPrevPoint", -5, -1, -1},   {"IsPointBusy", 0, -1, false},
        {"IsPointBusy", -1, -1, true},   {"IsPointBusy", 3, -1, true},   {"GetPointYaw", 1, -1, 1.5f},
        {"GetPointYaw", -1, -1, -1.0f},  {"GetPointYaw", 3, -1, -1.0f},
    };
    for (const Query& q : queries) {
        const skArgumentList arguments = q.axis == -1 ? Arguments({q.point}) : Arguments({q.point, q.axis});
        EXPECT_EQ(Text(Call(script, q.command, arguments)), Text(q.expected)) << q.command << " " << q.point;
    }
}

TEST_F(PointCommandsTest, WithoutPointsEveryIndexAnswersAsMinusOne) {
    PlacePlayer(0.0f, 0.0f);
    EXPECT_EQ(Call(script, "PointPos", Arguments({0, 0})).asInt(), -1);
    EXPECT_EQ(Call(script, "GetNextPoint", Arguments({0})).asInt(), -1);
    EXPECT_TRUE(Call(script, "IsPointBusy", Arguments({0})).asBool());
    EXPECT_FLOAT_EQ(Call(script, "GetPointYaw", Arguments({0})).asFloat(), -1.0f);
    EXPECT_EQ(Call(script, "FindBestPoint", Arguments({0})).asInt(), -1);
}

// The point -1 and points outside the network count as the origin.
TEST_F(PointCommandsTest, GetPointDistIsThePawnsSquaredDistance) {
    AddTriangle();
    engine.pawns[0].SetPosition(3.0f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(Call(script, "GetPointDist", Arguments({1})).asFloat(), 65.0f);
    for (int outside : {-1, 3}) EXPECT_FLOAT_EQ(Call(script, "GetPointDist", Arguments({outside})).asFloat(), 25.0f);
}

TEST_F(PointCommandsTest, FindBestPointIsTheNearestToThePlayerOfThePointAndItsNeighbours) {
    AddTriangle();
    struct Case {
        float x, z;
        int point;
        int best;
    } cases[] = {
        {9.0f, 1.0f, 0, 1},   // the next point
        {1.0f, 0.0f, 1, 0},   // the previous point
        {10.0f, 1.0f, 1, 1},  // the point itself
        {5.0f, 5.0f, 1, 0},   // all three alike: the previous wins
        {5.0f, 0.0f, 0, 1},   // the point and its next alike: the next wins
        {0.0f, 0.0f, -1, -1},
        {0.0f, 0.0f, 3, -1},
    };
    for (const Case& c : cases) {
        PlacePlayer(c.x, c.z);
        EXPECT_EQ(Call(script, "FindBestPoint", Arguments({c.point})).asInt(), c.best) << c.x << " " << c.z;
    }
}

// A point without neighbours is its own best, however far it lies.
TEST_F(PointCommandsTest, AMissingNeighbourNeverBeatsARealPoint) {
    AddPoints("0 0 0 POINT# 5 0 0 0 -1 -1 NULL POINT# 100000 0 0 0 -1 -1 NULL");
    PlacePlayer(0.0f, 0.0f);
    EXPECT_EQ(Call(script, "FindBestPoint", Arguments({0})).asInt(), 0);
    EXPECT_EQ(Call(script, "FindBestPoint", Arguments({1})).asInt(), 1);
}

}  // namespace
