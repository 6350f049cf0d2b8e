// The collision manager: pawns, trees, physical objects and world objects in their order, the
// stop at the first contact, the walk back of a mover at rest, the per-frame registrations.
#include "tests/world/collision/collision_fixture.h"

#include "gameplay/player/Player.h"

namespace {

const gfx::Vector3 kStill(0.0f, 0.0f, 0.0f);
const gfx::Vector3 kMoving(6.0f, 0.0f, 0.0f);

class CollisionManagerTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        level.gravity = gfx::Vector3(0.0f, 0.0f, 0.0f);
        world = engine->worldManager;
        fake.world = world;
        fake.mesh = BoxMesh(5.0f);
    }

    // Every history slot at x, the slots given at their own places.
    void FillHistory(float x) {
        for (gfx::Vector3& at : mover.history) at = gfx::Vector3(x, 0.0f, 0.0f);
    }
    // The engine's own player at (20, 0, z) and its collision manager (the engine deletes both),
    // beside the box 25..35 along x and -5..5 along z, on frames of 0.5 s.
    Player& EnginePlayerBesideTheBox(float z) {
        world->groups = {GroupOf({PlacedCube(gfx::Vector3(30, 0, 0), 5.0f, true, 1)})};
        engine->collisionManager = new CollisionManager(*engine);
        engine->player = new Player();
        engine->player->SetPosition(20.0f, 0.0f, z);
        engine->clock.averageTick = 0.5;
        return *engine->player;
    }
    // The engine's frame for the player walking along z: the candidates, then the move.
    void EngineStep(Player& player, float speed) {
        player.SetVelocity(0.0f, 0.0f, speed);
        engine->CollectCollisionCandidates();
        player.Update(0.5f, *engine, engine->collisionManager);
    }

    WorldManager* world = nullptr;
    FakeCollisionLevel fake;
    CollisionManager manager{fake};
    RecordedMover mover;
};

TEST_F(CollisionManagerTest, PawnsAreTouchedByHalfTheRadiusWhileTheirCollideFlagIsSet) {
    struct Case {
        float pawnX;
        bool collide;
        bool stops;
    } cases[] = {
        {3.0f, true, true},    // 4 / 2 + 1 reaches exactly
        {3.01f, true, false},  // the full radius would reach
        {0.0f, false, false},  // collide flag clear
    };
    for (const Case& c : cases) {
        fake.pawns = {{CollisionSphere{gfx::Vector3(c.pawnX, 0, 0), 1.0f}, c.collide}};
        mover = RecordedMover();
        const gfx::Vector3 p(0.0f, 0.0f, 0.0f);
        EXPECT_EQ(manager.MoveAndCollide(p, kMoving, 4.0f, mover), p) << c.pawnX;
        EXPECT_EQ(mover.stopped, c.stops) << c.pawnX;
        EXPECT_FALSE(mover.placed);
    }
}

TEST_F(CollisionManagerTest, TreesAreAskedWithThePlaceAndTheFullRadius) {
    const gfx::Vector3 p(1.0f, 2.0f, 3.0f);
    manager.MoveAndCollide(p, kMoving, 4.0f, mover);
    ASSERT_TRUE(fake.treeAsked);
    EXPECT_EQ(fake.treeAsked->queryPoint, p);
    EXPECT_EQ(fake.treeAsked->queryRadius, 4.0f);
    EXPECT_FALSE(mover.stopped);
    fake.treeHit = true;
    EXPECT_EQ(manager.MoveAndCollide(p, kMoving, 4.0f, mover), p);
    EXPECT_TRUE(mover.stopped);
}

// The crate's box is 9..11 along x; the second overlaps it. Only the first holding the sphere
// (p, r / 2) is pushed, by v x push factor x frame time.
TEST_F(CollisionManagerTest, APhysicalObjectWalkedIntoIsPushedAndStopsTheMover) {
    auto physics = Load(Object(1, 10, 0, 0) + Object(1, 10.5f, 0, 0));
    fake.physics = physics.get();
    EXPECT_EQ(manager.MoveAndCollide(gfx::Vector3(6.9f, 0, 0), kMoving, 4.0f, mover), gfx::Vector3(6.9f, 0, 0));
    EXPECT_FALSE(mover.stopped);  // the full radius would reach the box
    EXPECT_EQ(Velocity(*physics, 0), gfx::Vector3(0, 0, 0));

    manager.MoveAndCollide(gfx::Vector3(8.5f, 0, 0), kMoving, 4.0f, mover);
    EXPECT_TRUE(mover.stopped);
    EXPECT_EQ(Velocity(*physics, 0), gfx::Vector3(6.0f * 0.1f * 0.5f, 0, 0));
    EXPECT_EQ(Velocity(*physics, 1), gfx::Vector3(0, 0, 0));
}

// The box object spans 15..25 along x, tested with the full radius 4.
TEST_F(CollisionManagerTest, AMovingMoverStopsAtABoxAndKeepsItsPlace) {
    world->groups = {GroupOf({PlacedCube(gfx::Vector3(20, 0, 0), 5.0f, true, 1)})};
    manager.AddWorldObjects(*world, gfx::Vector3(12, 0, 0), 4.0f);
    ASSERT_EQ(manager.GetCellCount(), 1);
    EXPECT_EQ(manager.MoveAndCollide(gfx::Vector3(12, 0, 0), kMoving, 4.0f, mover), gfx::Vector3(12, 0, 0));
    EXPECT_TRUE(mover.stopped);
    EXPECT_FALSE(mover.placed);
    mover.stopped = false;
    EXPECT_EQ(manager.MoveAndCollide(gfx::Vector3(10.9f, 0, 0), kMoving, 4.0f, mover), gfx::Vector3(10.9f, 0, 0));
    EXPECT_FALSE(mover.stopped);
}

// A mover at rest inside the box walks back through its history, newest first, to the first place
// free of it; at most 201 places, never a slot not yet written.
TEST_F(CollisionManagerTest, AMoverAtRestWalksBackOutOfABox) {
    world->groups = {GroupOf({PlacedCube(gfx::Vector3(20, 0, 0), 5.0f, true, 1)})};
    manager.AddCell(0, 0, 1);
    const gfx::Vector3 inside(16, 0, 0);
    struct Case {
        const char* what;
        int index;
        int written;
        int freeSlot;  // -1: none
        int expectedSlot;
    } cases[] = {
        {"the newest free place", 10, kPositionHistorySize, 8, 8},
        {"from slot 0 on to slot 150", 0, kPositionHistorySize, 150, 150},
        {"none free: the 201st place taken", 10, kPositionHistorySize, -1, 112},
        {"unwritten slots are never taken", 2, 3, 150, 0},
    };
    for (const Case& c : cases) {
        mover = RecordedMover();
        mover.index = c.index;
        mover.written = c.written;
        for (int i = 0; i < kPositionHistorySize; ++i) mover.history[static_cast<size_t>(i)] = gfx::Vector3(16.0f + 0.01f * i, 0, 0);
        if (c.freeSlot != -1) mover.history[static_cast<size_t>(c.freeSlot)] = gfx::Vector3(5, 0, 0);
        const gfx::Vector3 expected = mover.history[static_cast<size_t>(c.expectedSlot)];
        EXPECT_EQ(manager.MoveAndCollide(inside, kStill, 4.0f, mover), expected) << c.what;
        EXPECT_EQ(mover.placed, expected) << c.what;
        EXPECT_TRUE(mover.stopped) << c.what;
    }
}

// The mesh is the cube's surface 35..45: a sphere touching it collides. At rest, the mover walks
// back at most 101 places and the call answers with the place it was given.
TEST_F(CollisionManagerTest, AMeshObjectStopsAndWalksBackByItsSurface) {
    world->groups = {GroupOf({PlacedCube(gfx::Vector3(40, 0, 0), 5.0f, false, 0)})};
    manager.AddCell(0, 0, 0);
    const gfx::Vector3 touching(35.5f, 0, 0);
    EXPECT_EQ(manager.MoveAndCollide(touching, kMoving, 1.0f, mover), touching);
    EXPECT_TRUE(mover.stopped);
    EXPECT_FALSE(mover.placed);

    // Well inside the box but clear of the surface: the mesh is not touched.
    mover = RecordedMover();
    EXPECT_EQ(manager.MoveAndCollide(gfx::Vector3(40, 0, 0), kStill, 1.0f, mover), gfx::Vector3(40, 0, 0));
    EXPECT_FALSE(mover.stopped);

    for (int i = 0; i < kPositionHistorySize; ++i) mover.history[static_cast<size_t>(i)] = gfx::Vector3(35.5f + 0.001f * i, 0, 0);
    EXPECT_EQ(manager.MoveAndCollide(touching, kStill, 1.0f, mover), touching);
    EXPECT_EQ(mover.placed, mover.history[61]);  // slot 10, then 100 more back
    mover.history[9] = gfx::Vector3(30, 0, 0);
    manager.MoveAndCollide(touching, kStill, 1.0f, mover);
    EXPECT_EQ(mover.placed, gfx::Vector3(30, 0, 0));
}

// A mesh object whose model is -1 or has no collision mesh is met by its box, and a mover at rest
// walks back out of the box.
TEST_F(CollisionManagerTest, AMeshObjectWithoutAUsableMeshIsMetByItsBox) {
    world->groups = {GroupOf({PlacedCube(gfx::Vector3(40, 0, 0), 5.0f, false, 0)})};
    for (const float model : {-1.0f, 1.0f}) {
        manager.Reset();
        manager.AddCell(0, 0, model);
        mover = RecordedMover();
        FillHistory(40.0f);
        mover.history[9] = gfx::Vector3(20, 0, 0);
        EXPECT_EQ(manager.MoveAndCollide(gfx::Vector3(40, 0, 0), kStill, 1.0f, mover), gfx::Vector3(20, 0, 0)) << model;
        EXPECT_TRUE(mover.stopped) << model;
    }
}

TEST_F(CollisionManagerTest, CellsAreTestedInTheirOrderAndAtMostEightAFrame) {
    // Two boxes both hold the place; each walks back to a different free place.
    world->groups = {GroupOf({PlacedCube(gfx::Vector3(20, 0, 0), 5.0f, true, 1),
                              PlacedCube(gfx::Vector3(22, 0, 0), 5.0f, true, 1),
                              PlacedCube(gfx::Vector3(200, 0, 0), 5.0f, true, 1)})};
    FillHistory(20.0f);
    mover.history[9] = gfx::Vector3(27.5f, 0, 0);  // free of the first box only
    mover.history[8] = gfx::Vector3(0, 0, 0);
    manager.AddCell(0, 1, 1);
    manager.AddCell(0, 0, 1);
    EXPECT_EQ(manager.MoveAndCollide(gfx::Vector3(20, 0, 0), kStill, 1.0f, mover), gfx::Vector3(0, 0, 0));
    manager.Reset();
    manager.AddCell(0, 0, 1);
    manager.AddCell(0, 1, 1);
    EXPECT_EQ(manager.MoveAndCollide(gfx::Vector3(20, 0, 0), kStill, 1.0f, mover), gfx::Vector3(27.5f, 0, 0));

    manager.Reset();
    for (int i = 0; i < CollisionManager::kMostCells; ++i) manager.AddCell(0, 2, 1);
    manager.AddCell(0, 0, 1);
    EXPECT_EQ(manager.GetCellCount(), CollisionManager::kMostCells);
    mover = RecordedMover();
    manager.MoveAndCollide(gfx::Vector3(20, 0, 0), kStill, 1.0f, mover);
    EXPECT_FALSE(mover.stopped);

    // Cells that name no object of the world are passed over.
    manager.Reset();
    manager.AddCell(5, 0, 1);
    manager.AddCell(0, -1, 1);
    manager.AddCell(0, 3, 1);
    manager.MoveAndCollide(gfx::Vector3(20, 0, 0), kStill, 1.0f, mover);
    EXPECT_FALSE(mover.stopped);
}

TEST_F(CollisionManagerTest, TheBroadPhaseRegistersObjectsWhoseBoxesHoldTheSphere) {
    WorldObject noModel = PlacedCube(gfx::Vector3(20, 0, 0), 5.0f, true, -1);
    world->groups = {GroupOf({PlacedCube(gfx::Vector3(300, 0, 0), 5.0f, true, 1),
                              PlacedCube(gfx::Vector3(20, 0, 0), 5.0f, false, 0), noModel}),
                     GroupOf({PlacedCube(gfx::Vector3(20, 0, 4), 5.0f, true, 3)})};
    manager.AddWorldObjects(*world, gfx::Vector3(12, 0, 0), 4.0f);
    ASSERT_EQ(manager.GetCellCount(), 2);
    EXPECT_EQ(manager.GetCell(0), gfx::Vector3(0, 1, 0));
    EXPECT_EQ(manager.GetCell(1), gfx::Vector3(1, 0, 3));

    std::vector<WorldObject> many(12, PlacedCube(gfx::Vector3(20, 0, 0), 5.0f, true, 1));
    world->groups = {GroupOf(many)};
    manager.Reset();
    manager.AddWorldObjects(*world, gfx::Vector3(20, 0, 0), 1.0f);
    EXPECT_EQ(manager.GetCellCount(), CollisionManager::kMostCells);
}

TEST_F(CollisionManagerTest, TheGroundIsTheFirstRegisteredTerrainsHeight) {
    EXPECT_EQ(manager.GetGroundHeight(gfx::Vector3(1, 0, 2)), 0.0f);
    manager.AddId(0);
    for (int i = 0; i < CollisionManager::kMostTerrains; ++i) manager.AddId(7);
    EXPECT_EQ(manager.GetIdCount(), CollisionManager::kMostTerrains);
    EXPECT_EQ(manager.GetGroundHeight(gfx::Vector3(1, 0, 2)), 3.0f);
}

// The player asks about the place its velocity takes it to this frame and stays where it stands
// once that place reaches the box (25..35, radius 8). The frame's candidates are the objects
// within reach of where it stands, so the box is met from the step after it comes within reach.
TEST_F(CollisionManagerTest, ThePlayerWalkingIntoABoxStopsAtIt) {
    world->groups = {GroupOf({PlacedCube(gfx::Vector3(30, 0, 0), 5.0f, true, 1)})};
    Player player;
    for (int frame = 0; frame < 20; ++frame) {
        manager.Reset();
        manager.AddWorldObjects(*world, player.GetPosition(), player.bounds.radius);
        player.SetVelocity(5.0f, 0.0f, 0.0f);
        player.Update(0.5f, *engine, &manager);
        EXPECT_LE(player.GetPosition().x, 17.5f) << frame;
    }
    const float stoppedAt = player.GetPosition().x;
    EXPECT_GT(stoppedAt, 15.0f);
    for (int frame = 0; frame < 5; ++frame) {
        manager.Reset();
        manager.AddWorldObjects(*world, player.GetPosition(), player.bounds.radius);
        player.SetVelocity(5.0f, 0.0f, 0.0f);
        player.Update(0.5f, *engine, &manager);
    }
    EXPECT_EQ(player.GetPosition().x, stoppedAt);
}

// The engine registers what the player's whole move this frame reaches. The box is 25..35 along x
// and -5..5 along z; the player walks along x = 20, its sphere (radius 8) reaching 3 into the box's
// x span, in steps of 10 along z. Registered only where the player stood, the box was not a
// candidate for the step from z = -14 to -4, which left the player overlapping it and stopped at
// every step, back included; now that step is refused, and the walk back goes on.
TEST_F(CollisionManagerTest, ALongStepIsTestedAgainstWhatItReaches) {
    Player& player = EnginePlayerBesideTheBox(-34.0f);
    for (int frame = 0; frame < 4; ++frame) EngineStep(player, 20.0f);
    EXPECT_EQ(player.GetPosition().z, -14.0f) << "stopped before the box";
    for (int frame = 0; frame < 3; ++frame) EngineStep(player, -10.0f);
    EXPECT_EQ(player.GetPosition().z, -29.0f) << "walks back";
}

// A player put into the box's reach and at rest is walked back along the places its updates
// wrote, to the newest one free of the box: where it stood before it was put there (the box is
// 25..35, radius 8).
TEST_F(CollisionManagerTest, APlayerAtRestInsideABoxWalksBackToWhereItLastStoodFree) {
    world->groups = {GroupOf({PlacedCube(gfx::Vector3(30, 0, 0), 5.0f, true, 1)})};
    Player player;
    for (int frame = 0; frame < 5; ++frame) {
        player.SetVelocity(4.0f, 0.0f, 0.0f);
        player.Update(0.5f, *engine, &manager);  // nothing registered: the walk is free
    }
    ASSERT_EQ(player.GetPosition(), gfx::Vector3(10, 8, 0));
    player.Update(0.5f, *engine, &manager);  // at rest where it stands: written again
    player.SetPosition(20.0f, 8.0f, 0.0f);  // placed within reach of the box
    manager.AddWorldObjects(*world, player.GetPosition(), player.bounds.radius);
    ASSERT_EQ(manager.GetCellCount(), 1);
    player.Update(0.5f, *engine, &manager);
    EXPECT_EQ(player.GetPosition(), gfx::Vector3(10, 8, 0));
}

// A step longer than the player's diameter: the box (25..35 along x, -5..5 along z) is reached only
// by the sphere at the step's end, z = -11, which the sphere of radius 8 about the step's middle
// does not reach; the candidate sphere takes in the whole step, so the box stops the player.
TEST_F(CollisionManagerTest, AStepLongerThanThePlayersDiameterMeetsTheBoxAtItsEnd) {
    Player& player = EnginePlayerBesideTheBox(-31.0f);
    EngineStep(player, 40.0f);
    EXPECT_EQ(engine->collisionManager->GetCellCount(), 1);
    EXPECT_EQ(player.GetPosition().z, -31.0f) << "stopped short of the box";
}

}  // namespace
