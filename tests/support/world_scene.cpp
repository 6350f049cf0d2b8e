/*
 * Builds a drawable world for rendering tests: an engine with its own hidden window and device,
 * then its camera, lights, effects, render targets, visibility lists and level managers. Last come
 * the terrain, fog and sun values of the level. A test loads content with the Load methods,
 * LoadDemo chaining the demo's terrain, sky, water and world. It aims with Look, draws with
 * DrawFrame and reads the result with ReadFrame or WritePng. A setup step that fails records its
 * name in error, but the later steps still run.
 */
#include "support/world_scene.h"

#include <png.h>

#include "app/LevelFiles.h"
#include "engine/core/HashManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Effect.h"
#include "engine/render/LightManager.h"
#include "support/program_files.h"
#include "world/objects/WorldManager.h"
#include "world/sky/SkyBoxManager.h"
#include "world/terrain/Terrain.h"
#include "world/water/WaterManager.h"

// Reads data/demo_level.txt next to the executable and returns the four numbers of its first Sun
// section. It returns nullopt when the file cannot be read or has no Sun section.
std::optional<std::array<float, 4>> DemoLevelSun() {
    const std::string path = (ProgramFiles::Program() / "data" / "demo_level.txt").string();
    std::vector<LevelSection> sections;
    if (!ReadLevelFile(path.c_str(), "demo_level.txt", sections)) return std::nullopt;
    for (const LevelSection& section : sections)
        if (section.keyword == LevelKeyword::Sun) {
            const auto& n = section.numbers;
            return std::array<float, 4>{n[0], n[1], n[2], n[3]};
        }
    return std::nullopt;
}

WorldScene::WorldScene(int frameWidth, int frameHeight, const WorldSceneLevel& level)
    : width(frameWidth), height(frameHeight) {
    // The engine's defaults and screen size are set before the window is made, because the device
    // takes its screen size from the engine.
    engine = new Engine();
    engine->SetDefaults();
    engine->screenWidth = width;
    engine->screenHeight = height;
    engine->OpenLogs();
    display.emplace("WorldSceneClass", width, height);
    if (!display->Ok()) {
        error = "no window or device";
        return;
    }
    engine->hashManager = new HashManager();
    engine->camera = new Camera();
    engine->camera->fieldOfView = engine->fieldOfView;
    engine->camera->farPlane = engine->farPlane;
    engine->camera->nearPlane = engine->nearPlane;
    engine->camera->SetProjection();
    engine->lightManager = new LightManager();
    // Only the first failing step is named in error; each step still runs, and && within a step
    // stops at its first failing call.
    const auto step = [this](bool done, const char* what) {
        if (!done && error.empty()) error = what;
    };
    step(engine->CreateEffectArray() && engine->LoadEffects(), "the effects");
    step(engine->CreateRenderTargets() && engine->InitShadowTargets() && engine->BuildTextureAdjustMatrices(),
         "the shadow targets");
    step(engine->GetPrimarySurfaces(), "the device's surfaces");
    step(SUCCEEDED(engine->lightManager->CreateVolumeTexture()), "the light volume");
    step(engine->visibleObjects.Create(engine->maxSegments) && engine->nearObjects.Create(engine->maxSegments),
         "the visibility lists");
    step(engine->CreateLevelManagers(), "the level managers");

    // The level's values are applied once the managers exist; fog alpha is always 1.
    engine->terrainScale = level.scale;
    engine->terrainSpacing = level.spacing;
    engine->fogStart = level.fogStart;
    engine->fogEnd = level.fogEnd;
    engine->fogColour[0] = level.fogColour[0];
    engine->fogColour[1] = level.fogColour[1];
    engine->fogColour[2] = level.fogColour[2];
    engine->fogColour[3] = 1.0f;
    for (int i = 0; i < 4; ++i) engine->sun[i] = level.sun[i];
    engine->engineMode = 1;
    engine->UpdateEffectInputs();
}

// The engine's shutdown releases the level and every resource while the device still lives.
WorldScene::~WorldScene() {
    delete engine;
    display.reset();
}

bool WorldScene::LoadTerrain(const char* heightMap, const char* layerA, const char* layerB, const char* layerC,
                             const char* layerD) {
    // The terrain comes from CreateLevelManagers, so this is false when there is none or the load
    // fails. The terrain count becomes 1 only on success.
    if (engine->terrains.empty() || !engine->terrains[0]->Load(heightMap, layerA, layerB, layerC, layerD))
        return false;
    engine->SetTerrainCount(1);
    return true;
}

bool WorldScene::LoadSky(const char* const (&faces)[6]) {
    return engine->skyBoxManager &&
           SUCCEEDED(engine->skyBoxManager->Load(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]));
}

bool WorldScene::LoadWater(const char* mesh, const char* texture, const char* caustic, float tileScale,
                           float waterHeight) {
    if (!engine->waterManager || !engine->waterManager->Load(mesh, texture, caustic, tileScale, -1, -1))
        return false;
    // The water height is set only after the water has loaded.
    engine->waterManager->SetLevel(waterHeight);
    return true;
}

bool WorldScene::LoadWorld(const char* name) {
    return engine->worldManager && engine->worldManager->Load(name);
}

bool WorldScene::LoadDemo() {
    const char* const* layers = DemoWorld::kLayers;
    // Stops at the first load that fails, in the order terrain, sky, water, world.
    return LoadTerrain(DemoWorld::kHeightMap, layers[0], layers[1], layers[2], layers[3]) &&
           LoadSky(DemoWorld::kSky) &&
           LoadWater(DemoWorld::kWaterMesh, DemoWorld::kWaterTexture, DemoWorld::kCaustic,
                     DemoWorld::kWaterTileScale, DemoWorld::kWaterHeight) &&
           LoadWorld(DemoWorld::kWorldFile);
}

void WorldScene::Look(const gfx::Vector3& eye, const gfx::Vector3& target) {
    CameraSubject subject;
    subject.lookAtEye = eye;
    subject.lookAtTarget = target;
    engine->cameraMode = 1;
    engine->camera->Update(engine->cameraMode, subject, 0.0);
    // The player's position is put at the eye, so effect inputs that use it follow the camera.
    engine->effectInputs.playerPosition = eye;
    engine->effectInputs.playerRadius = 8.0f;
}

void WorldScene::DrawFrame(double frameSeconds) {
    engine->clock.averageTick = frameSeconds;
    // The frustum comes from the camera's current view-projection, so Look must come before
    // DrawFrame.
    engine->BuildFrustumPlanes(engine->camera->viewProjection);
    engine->UpdateVisibility();
    engine->PreRender();
    engine->FinishFrame(true);
}

std::vector<uint32_t> WorldScene::ReadFrame() const {
    return display->ReadRenderTarget();
}

bool WorldScene::WritePng(const std::string& path) const {
    const std::vector<uint32_t> texels = ReadFrame();
    // An empty read-back (no device or a failed copy) or a size other than width times height
    // gives false.
    if (texels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in memory order
    // A row stride of 0 lets libpng derive rows from the width; a nonzero return means the file
    // was written.
    return png_image_write_to_file(&image, path.c_str(), 0, texels.data(), 0, nullptr) != 0;
}
