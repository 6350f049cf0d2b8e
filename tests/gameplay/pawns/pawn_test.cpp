// Pawns on the real device through the engine: the walker loaded and placed, its tracks, borrowed
// animation sets, its update on and off the ground, a script that asks to be removed, and the
// failures that free a pawn's members at once.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "gameplay/points/PointManager.h"
#include "tests/world/device_fixture.h"

namespace {

class PawnTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        engine->maxPawns = 2;
        engine->LogMedia = false;
        engine->OpenLogs();
        engine->hashManager = new HashManager();
        engine->hashManager->LoadScriptCommands();
        ASSERT_TRUE(engine->CreateLevelManagers());
        std::filesystem::create_directories(program / "scripts" / unique);
        WriteFile("scripts", "walker.s", R"(walker {
            INIT [() { PlayAnimation(0, 1.0, 1.0, true); NewOrder("WALK"); }]
            WALK [() { Move(10.0); }]
            GONE [() { Remove = true; }]
            SWAP [() { NewWorld(level); }]
        })");
        gfx::MatrixRotationY(&world, 1.0f);
        world._41 = 10.0f;
        world._42 = 5.0f;
        world._43 = 20.0f;
    }
    void TearDown() override {
        std::filesystem::remove_all(program / "scripts" / unique);
        std::filesystem::remove_all(program / "data" / unique);
        DeviceFixture::TearDown();
    }
    std::string Script() const { return unique + "/walker.s"; }
    int Load(const char* name, const char* order = "INIT", const char* model = "walker.x") {
        return engine->LoadPawn(model, Script().c_str(), name, order, world);
    }
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        Log* log = engine->GetErrorLog();
        for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
        log->Clear();
        return lines;
    }
    bool HasGlobal(const char* name) {
        skValue value;
        return engine->interpreter.findGlobal(name, value);
    }
    PawnFrame Frame(float tick = 0.1f) {
        PawnFrame frame;
        frame.averageTick = tick;
        return frame;
    }

    // Points 0 (0, 0, 0) -> 1 (10, 0, 0) -> 2 (10, 0, 10) in data/ of the program.
    void AddPoints() {
        std::filesystem::create_directories(program / "data" / unique);
        WriteFile("data", "points.txt", "0 0 0 POINT# 0 0 0 0 1 2 NULL POINT# 10 0 0 0 2 0 GO POINT# 10 0 10 0 0 1 NULL");
        engine->pointManager = new PointManager(false, 1);
        ASSERT_TRUE(engine->pointManager->Load((unique + "/points.txt").c_str(), nullptr));
    }
    // A command or variable of pawn 0's script, as its own script runs it.
    skValue Call(const char* method, std::initializer_list<skValue> values = {}) {
        skArgumentList arguments;
        for (const skValue& value : values) arguments.append(value);
        skCallContext context(&engine->interpreter);
        skValue result("unset");
        engine->GetPawn(0)->GetScript()->callMethod(method, arguments, result, context);
        return result;
    }
    skValue Read(const char* name) {
        skValue value("unset");
        engine->GetPawn(0)->GetScript()->getField(name, "", value);
        return value;
    }
    void Write(const char* name, const skValue& value) { engine->GetPawn(0)->GetScript()->setField(name, "", value); }

    gfx::Matrix world{};
};

TEST_F(PawnTest, TheWalkerStandsWhereItWasPlacedWithItsBoundsAndStillTracks) {
    ASSERT_EQ(Load("W1"), 0);
    ASSERT_EQ(engine->GetPawnCount(), 1);
    Pawn& pawn = *engine->GetPawn(0);
    EXPECT_EQ(pawn.GetIndex(), 0);
    EXPECT_EQ(pawn.GetPosition(), gfx::Vector3(10, 5, 20));
    EXPECT_EQ(pawn.GetRotation(), gfx::Vector3(0, 0, 0));  // the yaw stays in the placement
    EXPECT_FLOAT_EQ(pawn.GetPlacement()._41, 10.0f);
    EXPECT_GT(pawn.bounds.radius, 0.0f);
    EXPECT_TRUE(pawn.IsModelLoaded());
    EXPECT_TRUE(pawn.scriptLoaded);
    EXPECT_TRUE(HasGlobal("W1"));
    EXPECT_EQ(pawn.GetWorldMatrix()._41, 10.0f);  // built at load, before any update
    EXPECT_GT(pawn.GetModel()->GetVolumeCount(), 0);
    // Loaded in its bind pose, every bone's skin matrix is the pawn's world matrix.
    for (const int bone : {0, pawn.GetModel()->GetMaxBones() - 1}) {
        const gfx::Vector3 at = pawn.GetModel()->GetBonePosition(bone);
        EXPECT_NEAR(at.x, 10.0f, 1e-3f) << bone;
        EXPECT_NEAR(at.y, 5.0f, 1e-3f) << bone;
        EXPECT_NEAR(at.z, 20.0f, 1e-3f) << bone;
    }
    EXPECT_TRUE(pawn.GetTracks()->HasTrack(1));
}

TEST_F(PawnTest, AnUpdateRunsTheScriptMovesOnceAndAnimates) {
    ASSERT_EQ(Load("W1"), 0);
    Pawn& pawn = *engine->GetPawn(0);
    pawn.Update(Frame());  // INIT: the walk track
    for (const std::string& line : LogLines()) ADD_FAILURE() << line;
    const gfx::Vector3 hips = pawn.GetModel()->GetFramePosition("ShinL");
    pawn.Update(Frame());  // WALK: forward 10 x 0.1
    EXPECT_NEAR(pawn.GetPosition().z, 21.0f, 1e-4f);
    EXPECT_EQ(pawn.GetVelocity(), gfx::Vector3(0, 0, 0));  // one frame only
    EXPECT_NEAR(pawn.GetPosition().y, 5.0f, 1e-6f);  // no ground: the height stays
    pawn.Update(Frame(0.3f));
    EXPECT_NE(pawn.GetModel()->GetFramePosition("ShinL"), hips);

    struct : GroundHeight {
        float FirstTerrainHeight(float x, float) override { return x - 100.0f; }
    } ground;
    PawnFrame onGround = Frame();
    onGround.ground = &ground;
    pawn.Update(onGround);
    EXPECT_FLOAT_EQ(pawn.GetPosition().y, 10.0f - 100.0f);
    pawn.flying = true;
    pawn.SetPosition(10.0f, 7.0f, 20.0f);
    pawn.Update(onGround);
    EXPECT_FLOAT_EQ(pawn.GetPosition().y, 7.0f);
}

TEST_F(PawnTest, AScriptThatAsksToBeRemovedStopsThePawnAfterOneMoreUpdate) {
    ASSERT_EQ(Load("W1", "GONE"), 0);
    Pawn& pawn = *engine->GetPawn(0);
    pawn.Update(Frame());  // GONE sets the flag
    EXPECT_TRUE(HasGlobal("W1"));
    pawn.Update(Frame());
    EXPECT_FALSE(HasGlobal("W1"));
    EXPECT_FALSE(pawn.active);
    EXPECT_FALSE(pawn.scriptLoaded);
}

TEST_F(PawnTest, BorrowedSetsGoOnTheirTracksAndOutliveTheirModel) {
    ASSERT_EQ(Load("W1"), 0);
    Pawn& pawn = *engine->GetPawn(0);
    EXPECT_TRUE(pawn.AddAnimations("walker_wave.x", 1));
    EXPECT_FALSE(pawn.AddAnimations("missing.x", 1));
    EXPECT_FALSE(pawn.AddAnimations("../walker_wave.x", 1));
    const float headHeight = pawn.GetModel()->GetFramePosition("Head").y - pawn.GetPosition().y;
    pawn.GetTracks()->SetTrackState(1, 1.0f, 1.0f, true);
    pawn.Update(Frame(0.5f));  // the borrowed set animates after its model is gone
    // The lent set keeps the head on its neck: it carries each bone's place under its parent.
    EXPECT_NEAR(pawn.GetModel()->GetFramePosition("Head").y - pawn.GetPosition().y, headHeight, 1.0f);
}

TEST_F(PawnTest, FailuresFreeThePawnAtOnceAndNamesOfOtherGlobalsStay) {
    LogLines();
    EXPECT_EQ(Load("W1", "INIT", "missing.x"), -1);
    EXPECT_EQ(engine->GetPawnCount(), 0);
    EXPECT_FALSE(HasGlobal("W1"));
    std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Could Not Load Pawn:");
    EXPECT_EQ(lines.back(), "W1");

    // A pawn named like a global that is no pawn's script loads without a script.
    skValue before;
    ASSERT_TRUE(engine->interpreter.findGlobal("Interpreter", before));
    ASSERT_EQ(Load("Interpreter"), 0);
    skValue after;
    ASSERT_TRUE(engine->interpreter.findGlobal("Interpreter", after));
    EXPECT_EQ(after.obj(), before.obj());
    EXPECT_FALSE(engine->GetPawn(0)->scriptLoaded);
    EXPECT_EQ(engine->GetPawn(0)->GetScript(), nullptr);

    // The array is full at MAXPAWNS: -1, nothing logged by the load itself.
    ASSERT_EQ(Load("W2"), 1);
    LogLines();
    EXPECT_EQ(Load("W3"), -1);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(PawnTest, ThePawnListPlacesPawnsLendsAnimationsAndStopsAtAFailure) {
    std::filesystem::create_directories(program / "data" / unique);
    const std::string script = Script();
    engine->worldScale = 2;
    WriteFile("data", "pawns.txt",
              "100 0 50\n"
              "PAWN# walker.x " + script + " W1 INIT 1 2 3 90 ANIM# 1 walker_wave.x\n"
              "PAWN# missing.x " + script + " W2 INIT 0 0 0 0 NULL#\n"
              "PAWN# walker.x " + script + " W3 INIT 0 0 0 0 NULL#\n");
    LogLines();
    EXPECT_FALSE(engine->LoadPawnList((unique + "/pawns.txt").c_str()));
    ASSERT_EQ(engine->GetPawnCount(), 1);  // the failure ends the list; W1 stays
    const Pawn& pawn = *engine->GetPawn(0);
    EXPECT_EQ(pawn.GetPosition(), gfx::Vector3(102, 4, 56));
    EXPECT_NEAR(pawn.GetPlacement()._31, 1.0f, 1e-6f);  // the yaw stays in the placement
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Could Not Load Pawn:");
    EXPECT_EQ(lines.back(), "W2");

    // A full array: the list says which pawn found no room.
    WriteFile("data", "more.txt", "0 0 0 PAWN# walker.x " + script + " W4 INIT 0 0 0 0 PAWN# walker.x " + script +
                                      " W5 INIT 0 0 0 0");
    EXPECT_FALSE(engine->LoadPawnList((unique + "/more.txt").c_str()));
    EXPECT_EQ(engine->GetPawnCount(), 2);
    EXPECT_EQ(LogLines().back(), "W5");
}

// "ANIM# 1 file" puts the file's set on track 1; track 0 keeps the walker's own first set.
TEST_F(PawnTest, ThePawnListLendsTrackOneAndTrackZeroKeepsTheModelsOwnSet) {
    std::filesystem::create_directories(program / "data" / unique);
    WriteFile("data", "lend.txt", "0 0 0 PAWN# walker.x " + Script() + " W1 INIT 0 0 0 0 ANIM# 1 walker_wave.x\n");
    ASSERT_TRUE(engine->LoadPawnList((unique + "/lend.txt").c_str()));
    ASSERT_EQ(engine->GetPawnCount(), 1);
    gfx::AnimationController* controller = engine->GetPawn(0)->GetTracks()->controller;
    const auto setOn = [controller](UINT track) {
        gfx::AnimationSet* set = nullptr;
        if (FAILED(controller->GetTrackAnimationSet(track, &set)) || !set) return std::string("none");
        std::string name = set->GetName();
        set->Release();
        return name;
    };
    EXPECT_EQ(setOn(0), "walk");
    EXPECT_EQ(setOn(1), "wave");
}

// The pawn's own script replaces the level in the pawn's update: the pawn, its script and its model
// stay until the frame ends, and its update finishes on them.
TEST_F(PawnTest, APawnWhoseScriptLoadsALevelLivesUntilTheFrameEnds) {
    std::filesystem::create_directories(program / "data" / unique);
    WriteFile("data", "t.txt", "SCALE# 1 SPACING# 32 END#");
    WriteFile("data", "w.txt", "");
    WriteFile("data", "p.txt", "0 0 0");
    WriteFile("data", "level.txt", "TERRAIN# " + unique + "/t.txt WORLD# " + unique + "/w.txt PAWNS# " + unique + "/p.txt");
    ASSERT_EQ(Load("W1", "SWAP"), 0);
    Pawn* pawn = engine->GetPawn(0);
    engine->interpreter.addGlobal("level", skValue(skString((unique + "/level.txt").c_str())));
    engine->pointManager = new PointManager(false, 1);
    pawn->Update(Frame());
    EXPECT_TRUE(engine->levelLoaded);
    EXPECT_EQ(engine->GetPawnCount(), 0);  // the new level has none
    EXPECT_EQ(pawn->GetWorldMatrix()._43, 20.0f);  // the old pawn finished its update
    EXPECT_TRUE(HasGlobal("W1"));
    engine->FreeRetired();
    EXPECT_FALSE(HasGlobal("W1"));
}

// The first pawn's script loads a level of two walking pawns in the frame's pawn update: the rest
// of that update is left, so neither new pawn moves before the next frame.
TEST_F(PawnTest, PawnsOfALevelLoadedByAPawnsScriptWaitForTheNextFrame) {
    std::filesystem::create_directories(program / "data" / unique);
    WriteFile("data", "t.txt", "SCALE# 1 SPACING# 32 END#");
    WriteFile("data", "w.txt", "");
    WriteFile("data", "p.txt", "0 0 0 PAWN# walker.x " + Script() + " N1 WALK 0 0 0 0 NULL# PAWN# walker.x " + Script() +
                                   " N2 WALK 0 0 0 0 NULL#");
    WriteFile("data", "level.txt", "TERRAIN# " + unique + "/t.txt WORLD# " + unique + "/w.txt PAWNS# " + unique + "/p.txt");
    ASSERT_EQ(Load("W1", "SWAP"), 0);
    engine->interpreter.addGlobal("level", skValue(skString((unique + "/level.txt").c_str())));
    engine->pointManager = new PointManager(false, 1);
    engine->clock.averageTick = 0.1;
    engine->UpdatePawns();
    ASSERT_EQ(engine->GetPawnCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const Pawn& pawn = *engine->GetPawn(i);
        const gfx::Matrix& placed = pawn.GetPlacement();
        EXPECT_EQ(pawn.GetPosition(), gfx::Vector3(placed._41, placed._42, placed._43)) << i;
    }
    engine->UpdatePawns();  // the next frame runs them
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(engine->GetPawn(i)->GetPosition().z, 1.0f, 1e-4f) << i;
    engine->FreeRetired();
}

TEST_F(PawnTest, CreateAIAndThePointVariablesOfTheCurrentPawn) {
    AddPoints();
    gfx::MatrixIdentity(&world);
    ASSERT_EQ(Load("W1"), 0);
    Pawn& pawn = *engine->GetPawn(0);
    engine->currentPawn = 0;
    Call("CreateAI", {50.0f, 1, 20.0f, 10.0f});
    EXPECT_TRUE(pawn.aiOn);
    EXPECT_EQ(pawn.GetAI()->currentPoint, 1);
    EXPECT_EQ(pawn.GetAI()->pawnIndex, 0);
    EXPECT_EQ(pawn.GetAI()->viewFar, 512.0f);
    EXPECT_EQ(Read("currentPoint").asInt(), 1);
    EXPECT_EQ(Read("nextPoint").asInt(), 2);
    EXPECT_EQ(Read("prevPoint").asInt(), 0);
    EXPECT_FLOAT_EQ(Read("faceNextPoint").asFloat(), std::sqrt(200.0f));
    EXPECT_FLOAT_EQ(pawn.GetRotation().y, std::atan2(10.0f, 10.0f));
    Write("newPoint", 99);  // no such point: its neighbours are none
    EXPECT_EQ(Read("nextPoint").asInt(), -1);

    Write("setAIState", 7);
    EXPECT_EQ(Read("AIState").asInt(), 7);
    EXPECT_FALSE(Read("Alert").asBool());
    // The AI senses the player in the frame's update.
    engine->player = new Player();
    engine->player->SetPosition(0.0f, 0.0f, 5.0f);
    engine->player->bounds.radius = 1.0f;
    PawnFrame frame = Frame();
    frame.player = engine->player;
    pawn.Update(frame);
    EXPECT_TRUE(Read("Alert").asBool());
    EXPECT_EQ(Read("playerVisible").asInt(), 1);
    EXPECT_FLOAT_EQ(Read("facePlayer").asFloat(), 5.0f);
    Write("setAlert", false);
    EXPECT_FALSE(Read("Alert").asBool());
    EXPECT_EQ(Read("pawnName").asString(), "W1");
    EXPECT_EQ(Read("pawnRef").asInt(), 0);
}

// The AI commands read the current pawn's AI; "AlertAllAI" stirs every pawn whose AI is on.
TEST_F(PawnTest, TheAICommandsOfTheCurrentPawn) {
    AddPoints();
    ASSERT_EQ(Load("W1"), 0);
    ASSERT_EQ(Load("W2"), 1);
    engine->currentPawn = 0;
    Call("CreateAI", {50.0f, 1, 20.0f, 10.0f});
    PawnAI& ai = *engine->GetPawn(0)->GetAI();
    PawnAI& other = *engine->GetPawn(1)->GetAI();
    EXPECT_FALSE(Call("PlayerHeard").asBool());
    EXPECT_FALSE(Call("AlertedByPawn").asBool());
    ai.heard = true;
    EXPECT_TRUE(Call("PlayerHeard").asBool());

    ai.playerDistance = 400.0f;  // 20 units away
    EXPECT_EQ(Call("PlayerRange", {10.0f}).asString(), "unset");
    EXPECT_EQ(Call("PlayerRange", {20.0f}).asString(), "unset");
    EXPECT_TRUE(Call("PlayerRange", {20.5f}).asBool());

    Call("AlertAllAI");
    EXPECT_TRUE(ai.alert);
    EXPECT_TRUE(ai.alertedByPawn);
    EXPECT_TRUE(Call("AlertedByPawn").asBool());
    EXPECT_FALSE(other.alert);  // its AI is off
    EXPECT_FALSE(other.alertedByPawn);
    EXPECT_TRUE(Call("CheckCollision").asBool());

    engine->currentPawn = 5;
    LogLines();
    EXPECT_FALSE(Call("PlayerHeard").asBool());
    EXPECT_EQ(Call("PlayerRange", {100.0f}).asString(), "unset");
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PlayerHeard"), lines.end());
}

// The script that calls "PointOrder" takes the order of its pawn's current point; without a point,
// or at a point without an order, it keeps its own.
TEST_F(PawnTest, PointOrderTakesTheOrderOfTheCurrentPoint) {
    AddPoints();
    ASSERT_EQ(Load("W1", "WALK"), 0);
    engine->currentPawn = 0;
    Call("CreateAI", {50.0f, 1, 20.0f, 10.0f});
    ScriptObject& script = *engine->GetPawn(0)->GetScript();
    PawnAI& ai = *engine->GetPawn(0)->GetAI();
    for (const int point : {-1, 0, 3, 99}) {
        ai.currentPoint = point;
        Call("PointOrder");
        EXPECT_STREQ(script.GetOrder(), "WALK") << point;
    }
    ai.currentPoint = 1;
    Call("PointOrder");
    EXPECT_STREQ(script.GetOrder(), "GO");
}

// The name of the last collidable pawn whose sphere reaches within the range of the player.
TEST_F(PawnTest, TraceToActorNamesTheLastPawnNearThePlayer) {
    ASSERT_EQ(Load("W1"), 0);
    ASSERT_EQ(Load("W2"), 1);
    engine->player = new Player();
    Pawn& first = *engine->GetPawn(0);
    Pawn& second = *engine->GetPawn(1);
    first.bounds.worldCentre = gfx::Vector3(0, 0, 50);
    second.bounds.worldCentre = gfx::Vector3(0, 0, 80);
    first.bounds.radius = second.bounds.radius = 5.0f;
    engine->currentPawn = 0;
    struct Case {
        float x, y, z;
        bool secondCollides;
        const char* name;
    } cases[] = {
        {0, 0, 100, true, "W2"},   {0, 0, 60, true, "W1"},      {0, 0, 100, false, "W1"},
        {0, 0, 40, true, "NULL"},  {100, 0, 100, true, "NULL"},  // x and z alike: range 0
    };
    for (const Case& c : cases) {
        second.collide = c.secondCollides;
        EXPECT_EQ(Call("TraceToActor", {c.x, c.y, c.z}).asString(), c.name) << c.z;
    }
}

}  // namespace
