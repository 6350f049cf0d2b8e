/*
 * Runs the engine's life from start-up to shutdown. Init walks kStartupSteps in order and stops at
 * the first step that returns false. Run then makes the level managers, runs the first game script
 * step and enters a message loop that runs a frame whenever no message waits. A level is never
 * deleted in place: DeleteLevel moves its objects into retiredLevels, and FreeRetired later
 * deletes them through kLevelSteps, catching any throw step by step. The destructor retires and
 * frees the level, then runs kShutdownSteps through RunGuarded and writes the logs.
 */
#include "app/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "app/commands/ScriptTables.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/Soundtrack.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "engine/input/InputController.h"
#include "engine/menu/MenuManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/LightManager.h"
#include "engine/render/MaterialsManager.h"
#include "engine/render/OverlayManager.h"
#include "engine/script/ScriptObject.h"
#include "gameplay/GameContext.h"
#include "gameplay/points/PointManager.h"
#include "gameplay/player/Player.h"
#include "world/foliage/Forest.h"
#include "world/models/Model.h"
#include "world/terrain/Terrain.h"
#include "world/particles/ParticleSystemManager.h"
#include "world/textures/Texture.h"

// Set by the constructor and cleared by the destructor, but only while it still names the engine
// being destroyed.
Engine* g_engine = nullptr;

namespace {

// The device singleton, fetched once when this file's statics are initialized; Run releases it
// after the message loop ends.
GraphicsDevice* const graphics = GraphicsDevice::Instance();

}  // namespace

// The order of start-up. A step that fails logs its message, posts the quit message and ends
// start-up; the steps after it do not run.
const Engine::StartupStep Engine::kStartupSteps[] = {
    /*  1 */ {&Engine::LogResolution, nullptr},
    /*  2 */ {&Engine::LoadConfigurationStep, nullptr},
    /*  3 */ {&Engine::CreateGraphicsDevice, "Failed To Init DirectX."},
    /*  4 */ {&Engine::CreateFonts, "Failed To Load Fonts."},
    /*  5 */ {&Engine::CreateTextQueue, "Failed To Create FontQue."},
    /*  6 */ {&Engine::CreateHashManager, "Failed To Create Hash Manager."},
    /*  7 */ {&Engine::CreateSoundManager, "Failed To Create Sound Manager."},
    /*  8 */ {&Engine::CreateCamera, "Failed To Create Camera."},
    /*  9 */ {&Engine::CreateInputController, "Failed To Create Input Controller."},
    /* 10 */ {&Engine::CreateMaterialsManager, "Failed To Create Materials Manager."},
    /* 11 */ {&Engine::CreateOverlayManager, "Failed To Create Overlay Manager."},
    /* 12 */ {&Engine::CreateEffectArray, "Failed To Create Effects Manager."},
    /* 13 */ {&Engine::CreateParticleSystemManager, "Failed To Create Particle System Manager."},
    /* 14 */ {&Engine::CreateLightManager, "Failed To Create Light Manager."},
    /* 15 */ {&Engine::CreateMenuManager, "Failed To Create Menu Manager."},
    /* 16 */ {&Engine::CreateWeaponsManager, "Failed To Create Weapons Manager."},
    /* 17 */ {&Engine::CreatePointManager, "Failed To Create Point Manager."},
    /* 18 */ {&Engine::CreateVisibilityArrays, "Failed To Create Visibility Arrays."},
    /* 19 */ {&Engine::CreateRenderTargets, nullptr},  // logs which target failed
    /* 20 */ {&Engine::CreateCollisionManager, "Failed To Create Collision Manager."},
    /* 21 */ {&Engine::CreateProjectileManager, "Failed To Create Projectile Manager."},
    /* 22 */ {&Engine::InitGlowTargets, nullptr},
    /* 23 */ {&Engine::InitShadowTargets, nullptr},
    /* 24 */ {&Engine::BuildTextureAdjustMatrices, nullptr},
    /* 25 */ {&Engine::LoadEffects, "Failed To Load All Effects."},
    /* 26 */ {&Engine::GetPrimarySurfaces, "Could Not Obtain Primary Surfaces."},
    /* 27 */ {&Engine::InitInputController, "Could Not Initiate Controllers."},
    /* 28 */ {&Engine::InitJoystick, nullptr},
    /* 29 */ {&Engine::InitCamera, "Could Not Init Camera."},
    /* 30 */ {&Engine::LoadScriptCommands, "Could Not Load Script Commands."},
    /* 31 */ {&Engine::LoadRenderStates, "Could Not Load Render States."},
    /* 32 */ {&Engine::LoadParticleData, "Could Not Load Particle Data."},
    /* 33 */ {&Engine::InitParticleSystem, "Could Not Init Particle System."},
    /* 34 */ {&Engine::InitOverlay, "Could Not Init Overlay."},
    /* 35 */ {&Engine::LoadGameScriptStep, "Could Not Load GAME Script."},
    /* 36 */ {&Engine::LoadMenuStep, "Could Not Load MENU Script."},
    /* 37 */ {&Engine::CreateVolumeTexture, "Could Not Create Volume Texture."},
    /* 38 */ {&Engine::LoadSoundListStep, "Could Not Load Sound List."},
    /* 39 */ {&Engine::LoadProjectileData, "Could Not Load Projectile Data."},
    /* 40 */ {&Engine::LoadWeaponsData, "Could Not Load Weapons Data."},
    /* 41 */ {&Engine::CreateSoundtrack, "Could Not Create Soundtrack Manager."},
    /* 42 */ {&Engine::LogInitiated, nullptr},
};

// Level objects, deleted in this order, each step guarded.
const Engine::LevelStep Engine::kLevelSteps[] = {
    /*  1 */ {&Engine::DeleteModels, "Error Deleting Models."},
    /*  2 */ {&Engine::DeleteTextures, "Error Deleting Textures."},
    /*  3 */ {&Engine::DeleteWorldManager, "Error Deleting World."},
    /*  4 */ {&Engine::DeleteTerrains, "Error Deleting Terrain."},
    /*  5 */ {&Engine::DeleteForests, "Error Deleting Trees."},
    /*  6 */ {&Engine::DeleteFloorGrassManager, "Error Deleting Floor Grass."},
    /*  8 */ {&Engine::DeleteSkyBoxManager, "Error Deleting Sky."},
    /*  9 */ {&Engine::DeleteWaterManager, "Error Deleting Water."},
    /* 10 */ {&Engine::DeletePhysicsManager, "Error Deleting Physics Manager."},
    /* 12 */ {&Engine::DeleteGrassManager, "Error Deleting Grass Manager."},
    /* 11 */ {&Engine::DeleteTriggerManager, "Error Deleting Trigger Manager."},
    /* 13 */ {&Engine::DeletePlayer, "Error Deleting Player."},
    /* 15 */ {&Engine::DeletePawns, "Error Deleting Pawns."},
    {nullptr, nullptr},
};

// Engine-wide objects, deleted in this order at shutdown, each step guarded.
const Engine::ShutdownStep Engine::kShutdownSteps[] = {
    /*  1 */ {&Engine::DeleteRenderStateValues, "Error Deleting Render Arrays"},
    /*  2 */ {&Engine::DeleteFonts, "Error Deleting Fonts."},
    /*  3 */ {&Engine::DeleteVisibilityArrays, "Error Deleting Visibility Arrays."},
    /*  4 */ {&Engine::DeleteGlowTargets, "Error Deleting Glow Targets."},
    /*  5 */ {&Engine::DeleteShadowTargets, "Error Deleting Shadow Targets."},
    /*  7 */ {&Engine::DeleteTextQueue, "Error Deleting Font Que."},
    /*  8 */ {&Engine::DeleteHashManager, "Error Deleting Hash Manager."},
    /*  9 */ {&Engine::DeleteCamera, "Error Deleting Camera."},
    /* 10 */ {&Engine::DeleteInputController, "Error Deleting Input Controller"},
    /* 11 */ {&Engine::DeleteMaterialsManager, "Error Deleting Materials Manager."},
    /* 12 */ {&Engine::DeletePointManager, "Error Deleting Point Manager."},
    /* 13 */ {&Engine::DeleteOverlayManager, "Error Deleting Overlay."},
    /* 14 */ {&Engine::DeleteParticleSystemManager, "Error Deleting Particle System."},
    /* 15 */ {&Engine::DeleteGameScript, "Error Deleting Game Script."},
    /* 16 */ {&Engine::DeleteLightManager, "Error Deleting Light Manager."},
    /* 17 */ {&Engine::DeleteCollisionManager, "Error Deleting Collision Manager."},
    /* 18 */ {&Engine::DeleteProjectileManager, "Error Deleting Projectile Manager."},
    /* 19 */ {&Engine::DeleteWeaponsManager, "Error Deleting Weapons Manager."},
    /* 20 */ {&Engine::DeleteSoundtrack, "Error Deleting Soundtrack."},
    /* 21 */ {&Engine::DeleteMenuManager, "Error Deleting Menu."},
    /* 22 */ {&Engine::DeleteSoundManager, "Error Unloading Sounds."},
    /* 23 */ {&Engine::DeleteEffects, "Error Deleting Effect Files."},
    {&Engine::ReleasePrimarySurfaces, "Error Releasing Primary Surfaces."},
    {nullptr, nullptr},
};

Engine::Engine() {
    g_engine = this;
    renderResources = this;
    // A faulty row is left out; the command-table test keeps the tables free of them.
    SetScriptCommandHandlers(JoinScriptCommands(ScriptCommandTables()));
    SetScriptVariables(JoinScriptVariables(ScriptVariableTables()));
    // The context holds addresses of this engine's own members, so it is valid only while this
    // engine lives; the destructor replaces it with an empty context.
    SetGameContext({&player, &camera, &cameraMode, &pawns, &pawnCount, &pointManager, this, &weaponsManager,
                     &projectileManager, &levelShots});
}

// A loaded level goes through ResetLevel so levelLoaded and the counts are cleared; otherwise
// DeleteLevel still retires whatever level objects exist, including those left by a failed
// CreateLevelManagers.
Engine::~Engine() {
    if (levelLoaded) ResetLevel();
    else DeleteLevel();
    // Level objects are deleted here, before the shutdown steps remove the engine-wide managers.
    FreeRetired();

    bool anyFailed = false;
    // Every shutdown step runs even after an earlier one threw; each throw is logged with that
    // step's message.
    RunGuarded(kShutdownSteps, &anyFailed);

    LogShutdown();
    WriteErrorLog();
    WriteMediaLog();
    // A second engine being destroyed leaves the live engine's global pointer and game context
    // untouched.
    if (g_engine == this) {
        g_engine = nullptr;
        SetGameContext({});
    }
}

int Engine::Run(os::HWND applicationWindow, os::HINSTANCE instance, int width, int height,
                bool fullScreen) {
    OpenLogs();
    LogError("Initiating Engine...");
    // A script that holds the loop after a termination signal stops with "Script interrupted".
    interpreter.setInterruptRequests(os::ScriptInterruptRequests());
    window = applicationWindow;
    // Seeds rand() with the millisecond clock; RandomRange draws on it.
    std::srand(os::timeGetTime());

    // After a failed start-up the loop only takes the quit message; nothing may run on the
    // services that were never made. A quit asked for during start-up ends the program before
    // the game begins.
    const bool startedUp = Init(applicationWindow, instance, width, height, fullScreen) && CreateLevelManagers();
    if (startedUp && !os::QuitRequestedBySignal()) {
        // Objects of any level the first script step replaced are freed right after it, not one
        // frame later.
        GameScriptStep();
        FreeRetired();
    }

    os::MSG message{};
    // Messages come first; a frame runs only when the queue is empty. A failed start-up has
    // already posted the quit message, so the loop ends on its first pass.
    for (;;) {
        if (os::PeekMessage(&message, nullptr, 0, 0, os::PM_REMOVE)) {
            if (message.message == os::WM_QUIT) break;
            os::TranslateMessage(&message);
            os::DispatchMessage(&message);
        } else {
            RunFrame(os::timeGetTime());
        }
    }

    // Both releases happen whatever start-up's result was.
    graphics->Release();
    os::CoUninitialize();
    // PostQuitMessage(0) gives a wParam of 0, but a failed start-up returns EXIT_FAILURE no matter
    // what the quit message held.
    return startedUp ? static_cast<int>(message.wParam) : EXIT_FAILURE;
}

bool Engine::Init(os::HWND applicationWindow, os::HINSTANCE programInstance, int width, int height, bool fullScreen) {
    // These members are stored before the steps run, because the steps read them: LogResolution
    // the sizes, CreateGraphicsDevice the window and mode, InitInputController the window and
    // instance.
    window = applicationWindow;
    screenWidth = width;
    screenHeight = height;
    fullScreenMode = fullScreen;
    instance = programInstance;
    // Steps run in table order. The first false stops start-up. A step with no message logs
    // nothing here, since it reports its own failure or cannot fail.
    for (const StartupStep& step : kStartupSteps) {
        if (!(this->*step.run)()) {
            if (step.failure) LogError(step.failure);
            // Posting the quit message makes Run's loop end on its first pass.
            os::PostQuitMessage(0);
            return false;
        }
    }
    return true;
}

bool Engine::LogResolution() {
    LogError("Resolution:");
    char text[kLineSize];
    // Bounded by kLineSize; for example 1024 by 768 logs "1024 X 768".
    std::snprintf(text, sizeof text, "%i X %i", screenWidth, screenHeight);
    LogError(text);
    return true;
}

bool Engine::LoadConfigurationStep() {
    // Defaults are set first so a missing file, or settings the file does not give, leave defaults
    // in place; the step itself never fails.
    SetDefaults();
    LogError(LoadConfiguration("configure.osk") ? "Loaded Configuration from File."
                                                : "Loaded Default Configuration.");
    return true;
}

bool Engine::LoadConfiguration(const char* name) {
    const char* path = ContentPath(folder::kData, name);
    KeywordReader reader;
    // A null path and a file that will not open both give false, and the defaults from the step
    // stay.
    if (!path || !reader.Open(path)) return false;
    ReadConfiguration(*this, reader, name);
    return true;
}

bool Engine::CreateGraphicsDevice() {
    return graphics->Create(window, fullScreenMode);
}

// Maps projected shadow coordinates (-1..1, y up) to texel centres of the shadow targets.
bool Engine::BuildTextureAdjustMatrices() {
    // Row-vector matrix: x' = 0.5x + o and y' = -0.5y + o, with o = 0.5 + 0.5/size. For a size of
    // 512, o is about 0.50098, so x = -1 maps to 0.00098 (half a texel), x = 1 maps to 1.00098,
    // and y = 1 maps to the top row at 0.00098.
    auto build = [](gfx::Matrix& matrix, int size) {
        matrix = gfx::Matrix{};
        std::memset(&matrix, 0, sizeof matrix);
        matrix._11 = 0.5f;
        matrix._22 = -0.5f;
        matrix._41 = matrix._42 = 0.5f + 0.5f / static_cast<float>(size);
        matrix._44 = 1.0f;
    };
    build(textureAdjustOne, shadowTargetSize);
    build(textureAdjustTwo, projectTargetSize);
    return true;
}

bool Engine::CreateInputController() {
    inputController = new (std::nothrow) InputController();
    return inputController != nullptr;
}

bool Engine::InitInputController() {
    // The controller was created by an earlier step; had that step failed, start-up would have
    // ended before this one.
    return inputController->Init(window, instance);
}

// A missing joystick is not a failure.
bool Engine::InitJoystick() {
    // The step succeeds either way; only joystickFound records the result.
    joystickFound = inputController->InitJoystick();
    if (!joystickFound) LogError("No JoyStick Found.");
    return true;
}

bool Engine::CreateSoundManager() {
    soundManager = new (std::nothrow) SoundManager();
    return soundManager != nullptr;
}

bool Engine::LoadSoundListStep() { return LoadSoundList(soundsFile); }

// On the sound effects' output; without one every track fails to load (logged).
bool Engine::CreateSoundtrack() {
    // The sound manager comes from an earlier start-up step, so it exists by the time this step
    // runs.
    soundtrack = new (std::nothrow) Soundtrack(soundManager->GetPerformance());
    return soundtrack != nullptr;
}

void Engine::DeleteSoundtrack() {
    delete soundtrack;  // stops the track
    soundtrack = nullptr;
}

void Engine::DeleteSoundManager() {
    // The null check matters because shutdown runs even when start-up never created the manager.
    // Its sounds are unloaded before it is deleted.
    if (!soundManager) return;
    soundManager->UnloadAll();
    delete soundManager;
    soundManager = nullptr;
}

bool Engine::CreateMaterialsManager() {
    materialsManager = new (std::nothrow) MaterialsManager();
    return materialsManager != nullptr;
}

bool Engine::CreateOverlayManager() {
    overlayManager = new (std::nothrow) OverlayManager(*this);
    return overlayManager != nullptr;
}

bool Engine::InitOverlay() {
    return overlayManager->Init();
}

void Engine::DeleteOverlayManager() {
    delete overlayManager;
    overlayManager = nullptr;
}

bool Engine::CreateLightManager() {
    lightManager = new (std::nothrow) LightManager();
    return lightManager != nullptr;
}

bool Engine::CreateVolumeTexture() {
    // Maps the HRESULT to the step's bool; the light manager was created earlier in start-up.
    return SUCCEEDED(lightManager->CreateVolumeTexture());
}

void Engine::DeleteInputController() {
    delete inputController;
    inputController = nullptr;
}

void Engine::DeleteMaterialsManager() {
    delete materialsManager;
    materialsManager = nullptr;
}

void Engine::DeleteLightManager() {
    delete lightManager;
    lightManager = nullptr;
}

bool Engine::LogInitiated() {
    LogError("Engine Initiated Successfully.");
    LogError("------------------------------");
    return true;
}

bool Engine::CreateLevelManagers() {
    // A new level starts with empty counts and an empty list of refused model names.
    modelCount = textureCount = pawnCount = terrainCount = forestCount = 0;
    modelsRefused.clear();
    // A negative maximum is clamped to 0 so the size_t cast cannot wrap; a maximum of 0 yields an
    // empty array, and nothing is logged.
    const int textureSlots = maxTextures > 0 ? maxTextures : 0;
    textures = new (std::nothrow) Texture[static_cast<size_t>(textureSlots)];
    if (!textures) return FailLevelManager("Failed To Create Texture Manager.");
    // The capacity is set only after the allocation succeeded, so it never describes a missing
    // array.
    textureCapacity = textureSlots;
    const int modelSlots = maxModels > 0 ? maxModels : 0;
    models = new (std::nothrow) Model[static_cast<size_t>(modelSlots)];
    if (!models) return FailLevelManager("Failed To Create Model Manager.");
    modelCapacity = modelSlots;
    // Each failure logs, posts quit and returns false. The managers already made stay in members,
    // and the destructor's DeleteLevel retires them.
    if (!CreatePawnArray()) return FailLevelManager("Failed To Create Pawn Manager.");
    if (!CreateWorldManager()) return FailLevelManager("Failed To Create World Manager.");
    if (!CreateTriggerManager()) return FailLevelManager("Failed To Create Trigger Manager.");
    if (!CreateTerrains()) return FailLevelManager("Failed To Create Terrain Manager.");
    if (!CreateSkyBoxManager()) return FailLevelManager("Failed To Create SkyBox Manager.");
    if (!CreateWaterManager()) return FailLevelManager("Failed To Create Water Manager.");
    if (!CreatePhysicsManager()) return FailLevelManager("Failed To Create Physics Manager.");
    return true;
}

bool Engine::FailLevelManager(const char* message) {
    LogError(message);
    os::PostQuitMessage(0);
    return false;
}

// Each model releases its own meshes.
void Engine::DeleteModels(LevelObjects& level) {
    delete[] level.models;
    level.models = nullptr;
    level.modelCapacity = 0;
}

void Engine::DeleteTextures(LevelObjects& level) {
    // A retired level carries only the capacity, not the loaded count, so every slot is released,
    // used or not; the null test covers a level whose array was never made.
    for (int i = 0; level.textures && i < level.textureCapacity; ++i) level.textures[i].Release();
    delete[] level.textures;
    level.textures = nullptr;
    level.textureCapacity = 0;
}

void Engine::DeletePlayer(LevelObjects& level) {
    delete level.player;
    level.player = nullptr;
}

void Engine::RunGuarded(const ShutdownStep* steps, bool* anyFailed) {
    // The loop stops at the null-run sentinel that ends the table.
    for (const ShutdownStep* step = steps; step->run; ++step) {
        try {
            (this->*step->run)();
        } catch (...) {
            LogError(step->failure);
            *anyFailed = true;
        }
    }
}

// The level's objects may still be on the call stack (a script of the level loading another), so
// they are only set aside here; the names they filed are the new level's to use.
LevelObjects Engine::TakeLevelObjects() {
    // std::exchange leaves each engine member null, zero or empty, so a new level can be created
    // while the old objects are still alive in the returned struct.
    LevelObjects level;
    level.textures = std::exchange(textures, nullptr);
    level.textureCapacity = std::exchange(textureCapacity, 0);
    level.models = std::exchange(models, nullptr);
    level.modelCapacity = std::exchange(modelCapacity, 0);
    level.worldManager = std::exchange(worldManager, nullptr);
    level.terrains = std::exchange(terrains, {});
    level.skyBoxManager = std::exchange(skyBoxManager, nullptr);
    level.waterManager = std::exchange(waterManager, nullptr);
    level.physicsManager = std::exchange(physicsManager, nullptr);
    level.triggerManager = std::exchange(triggerManager, nullptr);
    level.player = std::exchange(player, nullptr);
    level.pawns = std::exchange(pawns, nullptr);
    level.pawnCapacity = std::exchange(pawnCapacity, 0);
    level.forests = std::exchange(forests, {});
    level.grassManager = std::exchange(grassManager, nullptr);
    level.floorGrassManager = std::exchange(floorGrassManager, nullptr);
    return level;
}

void Engine::DeleteLevel() {
    // Particles and the old level's shots end before its objects are set aside.
    if (particleSystemManager) particleSystemManager->Clear();
    EndLevelShots();
    retiredLevels.push_back(TakeLevelObjects());
    // With these inputs forgotten, nothing of the retired level is drawn, even though it has not
    // yet been freed.
    ForgetLevelVisibility();
    ForgetLevelFoliage();
    try {
        // A throw here is logged and posts quit, but the rest of DeleteLevel still runs.
        if (hashManager) hashManager->ClearLevelTables();
    } catch (...) {
        LogError("Error Clearing Hash Table.");
        os::PostQuitMessage(0);
    }
    // The point manager outlives the level: its points go now, not with the retired objects, which
    // may be freed after the next level has loaded its own.
    try {
        if (pointManager) pointManager->Clear();
    } catch (...) {
        LogError("Could Not Release Points.");
        os::PostQuitMessage(0);
    }
    // Per-level state is reset so the next level logs a missing player again, and the effects keep
    // no trace of the old player's radius or flashlight.
    noPlayerLogged = false;
    effectInputs.playerRadius = 0.0f;
    effectInputs.flashlightOn = false;
}

void Engine::ResetLevel() {
    // levelLoaded is cleared before the level goes; the counts are zeroed afterwards, since
    // DeleteLevel leaves them as they were.
    levelLoaded = false;
    DeleteLevel();
    modelCount = textureCount = pawnCount = terrainCount = forestCount = 0;
}

void Engine::FreeRetired() {
    bool anyFailed = false;
    for (LevelObjects& level : retiredLevels) {
        // Each step runs on each retired level in the order retired, even after earlier steps
        // threw.
        for (const LevelStep* step = kLevelSteps; step->run; ++step) {
            try {
                step->run(level);
            } catch (...) {
                LogError(step->failure);
                anyFailed = true;
            }
        }
    }
    // The list is emptied even when steps failed; quit is posted once for all failures, and
    // retired scripts are freed after the level objects.
    retiredLevels.clear();
    if (anyFailed) os::PostQuitMessage(0);
    ScriptObject::FreeRetired();
}
