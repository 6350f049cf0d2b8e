// Game frames of a real engine: the player's and the camera's steps, a game without a player, the
// shadow passes' light, and a level replaced by a script in the middle of a frame.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "engine/render/Camera.h"
#include "engine/script/ScriptObject.h"
#include "gameplay/player/Player.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "tests/world/device_fixture.h"
#include "tests/world/physics/box_model.h"

namespace {

class GameFrameTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        engine->OpenLogs();
        engine->SetDefaults();
        engine->screenWidth = 64;
        engine->screenHeight = 48;
        engine->hashManager = new HashManager();
        engine->hashManager->LoadScriptCommands();
        engine->camera = new Camera();
        engine->CreateLevelManagers();
        engine->engineMode = 1;
        std::filesystem::create_directories(program / "data" / unique);
    }
    void TearDown() override {
        std::filesystem::remove_all(program / "data" / unique);
        std::filesystem::remove(program / "scripts" / (unique + ".s"));
        std::filesystem::remove_all(program / "scripts" / unique);
        DeviceFixture::TearDown();
    }
    std::string Data(const std::string& file, const std::string& text) {
        WriteFile("data", file, text);
        return unique + "/" + file;
    }
    // The game script, with the level name as its field "level".
    void GameScript(const std::string& text, const std::string& level = "") {
        std::filesystem::create_directories(program / "scripts");
        std::ofstream(program / "scripts" / (unique + ".s")) << "game { level [" << level << "] " << text << " }";
        ASSERT_TRUE(engine->LoadGameScript((unique + ".s").c_str(), "GAME", "MAIN"));
    }
    // Frames 20 ms apart from the current time on.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->RunFrame(now += 20);
    }
    int Count(const std::string& line) {
        Log* log = engine->GetErrorLog();
        int count = 0;
        log->Next(true);
        while (log->Next(false)) count += line == log->Current();
        return count;
    }

    DWORD now = 1000;
};

TEST_F(GameFrameTest, GameWithoutAPlayerSaysSoOncePerLevelAndLeavesTheCamera) {
    engine->camera->SetEye(1, 2, 3);
    Frames(3);
    EXPECT_EQ(Count("No Player In Level."), 1);
    EXPECT_EQ(engine->camera->GetEye(), gfx::Vector3(1, 2, 3));
    engine->projectedShadow = true;
    engine->lightView._41 = 7.0f;
    Frames(1);
    EXPECT_EQ(engine->lightView._41, 7.0f);  // no shadow pass without a player

    engine->LoadLevel(Data("empty.txt", "FOG# 1 2 0 0 0").c_str());
    Frames(2);
    EXPECT_EQ(Count("No Player In Level."), 2);
}

TEST_F(GameFrameTest, PlayerWalksByTheAveragedFrameTimeAndTheCameraFollows) {
    engine->LoadLevel(Data("level.txt", "PLAYER# 0 0 0 0 8 2 10 0 SUN# s u n 30 200 40 1").c_str());
    GameScript("MAIN [() { PlayerWalk(50); }]");
    double time = 0.0;  // the sum of the averaged frame times the player moved by
    for (int frame = 0; frame < 12; ++frame) {
        Frames(1);
        time += engine->clock.averageTick;
    }
    EXPECT_GT(time, 0.0);
    const Player& player = *engine->player;
    EXPECT_NEAR(player.GetPosition().z, 50.0 * time, 1e-3);
    EXPECT_EQ(player.GetPosition().y, 8.0f);
    const gfx::Vector3 eye = engine->camera->GetEyePosition();
    EXPECT_EQ(eye.z, player.GetPosition().z);
    EXPECT_NE(eye.y, 0.0f);
    EXPECT_EQ(engine->effectInputs.playerPosition, player.GetPosition());

    // The light looks at the player from the sun's offset.
    engine->projectedShadow = true;
    Frames(1);
    gfx::Matrix expected;
    const gfx::Vector3 at = player.GetPosition(), from = at + gfx::Vector3(30, 200, 40), up(0, 1, 0);
    gfx::MatrixLookAtLH(&expected, &from, &at, &up);
    EXPECT_EQ(std::memcmp(&expected, &engine->lightView, sizeof expected), 0);
    EXPECT_FALSE(engine->renderMode);
}

// Each frame the script replaces the level; the rest of that frame runs on the new one, and the
// old one is freed when the frame ends (the sanitizer build sees any use after that).
TEST_F(GameFrameTest, LevelReplacedByAScriptIsLiveForTheRestOfTheFrame) {
    const std::string level = Data("level.txt", "PLAYER# 0 100 0 0 8 2 10 0");
    GameScript("MAIN [() { NewWorld(level); PlayerWalk(10); }]", level);
    std::vector<const Player*> players;
    for (int frame = 0; frame < 8; ++frame) {
        Frames(1);
        ASSERT_NE(engine->player, nullptr);
        players.push_back(engine->player);
        // The new player was walked and stood on the ground in the frame that made it.
        EXPECT_EQ(engine->player->GetPosition().y, 8.0f);
    }
    EXPECT_EQ(engine->engineMode, 1);  // "NewWorld" keeps the mode
    EXPECT_EQ(Count("Loading Level:"), 8);
}

// The flashlight belongs to the player: a level without PLAYER# has none lit, whatever the last
// level's player had on.
TEST_F(GameFrameTest, ALevelWithoutAPlayerHasNoFlashlightOn) {
    engine->LoadLevel(Data("lit.txt", "PLAYER# 0 0 0 0 8 2 10 0").c_str());
    engine->player->SetFlashLight(true);
    Frames(1);
    ASSERT_TRUE(engine->effectInputs.flashlightOn);
    engine->LoadLevel(Data("dark.txt", "FOG# 1 2 0 0 0").c_str());
    Frames(1);
    EXPECT_FALSE(engine->effectInputs.flashlightOn);
}

// A pawn's script fires along its root frame in the frame's pawn step; the projectile step of the
// same frame moves the shot on from the muzzle.
TEST_F(GameFrameTest, AShotFiredByAPawnsScriptMovesInTheSameFrame) {
    engine->projectileManager = new ProjectileManager();  // the engine deletes it
    const std::string shots = Data("shots.osk", "BEGIN# SPEED# 100 SIZE# 0.5 RANGE# 4000 END#");
    ASSERT_TRUE(engine->projectileManager->LoadData((program / "data" / shots).c_str(), shots.c_str(),
                                                    engine->hashManager));
    const std::string box = BoxModel(1.0f);
    WriteFile("models", "pawn.x",
              "xof 0303txt 0032\nFrame Root {\n" + box.substr(box.find("Mesh")) +
                  "}\nAnimationSet Still { Animation { {Root} AnimationKey { 2; 1; 0;3;0,0,0;;; } } }\n");
    std::filesystem::create_directories(program / "scripts" / unique);
    std::ofstream(program / "scripts" / unique / "shooter.s")
        << R"(shooter { FIRE [() { PawnFireBullet("Root", 0, "NULL"); NewOrder("WAIT"); }] )"
           R"(WAIT [() { Remove = false; }] })";
    Frames(FrameClock::kFramesPerAverage);  // the clock's first average is taken
    ASSERT_GT(engine->clock.averageTick, 0.0);
    gfx::Matrix world;
    gfx::MatrixTranslation(&world, 0.0f, 50.0f, 0.0f);
    ASSERT_EQ(engine->LoadPawn((unique + "/pawn.x").c_str(), (unique + "/shooter.s").c_str(), "S1", "FIRE", world), 0);

    Frames(1);
    const Projectile& shot = engine->projectileManager->GetSlot(0);
    ASSERT_TRUE(shot.active);
    EXPECT_EQ(shot.owner, 0);
    EXPECT_GT(shot.position.z, 0.0f) << "moved on from the muzzle at z = 0";
    EXPECT_FLOAT_EQ(shot.position.y, 50.0f);
}

}  // namespace
