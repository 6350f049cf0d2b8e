// An engine on the real device with a level's world, for the tests and the benchmarks that draw
// it: a hidden window, the effects, render targets and name tables made as start-up makes them, the
// level's managers, and what a level file would set (terrain-list scale and spacing, fog, sun). It
// loads a terrain, sky, water and world file as the level lines load them, places the camera,
// draws game frames and reads them back. The program's folder is the one
// cmake/WorldScene.cmake lays out beside the executable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "support/graphics_window.h"

struct WorldSceneLevel {
    float scale = 0.5f;     // "SCALE#": the demo's height map then reaches 127.5
    float spacing = 8.0f;   // "SPACING#": 896 cells of 8 make the demo terrain 7168 wide
    float fogStart = 200.0f;
    float fogEnd = 560.0f;
    float fogColour[3] = {0.82f, 0.88f, 0.94f};  // the sky's horizon
    float sun[4] = {30.0f, 200.0f, 40.0f, 1.0f};
};

// The demo world's files, as a level names them.
struct DemoWorld {
    static constexpr const char* kHeightMap = "demo_height.png";
    static constexpr const char* kLayers[4] = {"ground_grass.bmp", "ground_dirt.bmp", "ground_snow.bmp",
                                                "ground_rock.bmp"};  // A, B, C, D
    static constexpr const char* kSky[6] = {"sky_top.bmp",  "sky_negx.bmp", "sky_posx.bmp",
                                            "sky_posz.bmp", "sky_negz.bmp", "sky_bottom.bmp"};
    static constexpr const char* kWaterMesh = "water.x";  // tiles 128 apart at tile scale 2
    static constexpr const char* kWaterTexture = "water.bmp";
    static constexpr const char* kCaustic = "caustic.bmp";
    static constexpr const char* kWorldFile = "demo.wld";
    static constexpr float kWaterTileScale = 2.0f;
    static constexpr float kWaterHeight = 20.0f;  // byte 40 of the height map at scale 0.5
};

// The demo level's "SUN#" numbers (the light's offset from the player, then w), read from the
// program folder's data/demo_level.txt as the level loader reads them; none without that line.
std::optional<std::array<float, 4>> DemoLevelSun();

class WorldScene {
public:
    WorldScene(int width, int height, const WorldSceneLevel& level = WorldSceneLevel());
    ~WorldScene();
    WorldScene(const WorldScene&) = delete;
    WorldScene& operator=(const WorldScene&) = delete;

    // False when the window, the device or a start-up step failed; error() says which.
    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }
    Engine& GetEngine() { return *engine; }

    // Each as the level lines do it: the terrain becomes terrain 0 and the count 1 on success.
    bool LoadTerrain(const char* heightMap, const char* layerA, const char* layerB, const char* layerC,
                     const char* layerD);
    bool LoadSky(const char* const (&faces)[6]);
    bool LoadWater(const char* mesh, const char* texture, const char* caustic, float tileScale, float height);
    bool LoadWorld(const char* name);
    // All of the demo world.
    bool LoadDemo();

    // The camera at eye looking at target (the look-at mode), the player standing at the eye.
    void Look(const gfx::Vector3& eye, const gfx::Vector3& target);
    // One game frame: frustum and visibility, the shadow maps (with a player), then the scene;
    // frameSeconds drives the water.
    void DrawFrame(double frameSeconds = 0.02);
    // The back buffer, 0xAARRGGBB, top row first; and as a PNG file.
    std::vector<uint32_t> ReadFrame() const;
    bool WritePng(const std::string& path) const;

    int Width() const { return width; }
    int Height() const { return height; }

private:
    int width;
    int height;
    Engine* engine = nullptr;
    std::optional<GraphicsWindow> display;
    std::string error;
};
