// The one engine object, the owner of everything: it is built on the services every component may
// use (EngineServices) and the render resources (RenderResources), owns every manager, the level's
// arrays and the game script, and orders start-up, the level, the frame and shutdown. Reached by
// the script command tables through g_engine, which its constructor sets; components below never
// include it.
#pragma once

#include <vector>

#include "engine/core/RenderStateNames.h"
#include "engine/core/Services.h"
#include "engine/render/RenderResources.h"
#include "platform/gfx/math.h"
#include "platform/os/os.h"
#include "world/models/ModelLoader.h"
#include "world/textures/TextureLoader.h"

class Camera;
class Engine;
class Font;
class LightManager;
class MaterialsManager;
class MenuManager;
class Model;
class OverlayManager;
class ParticleSystemManager;
class ScriptObject;
class SoundManager;
struct QueuedText;
class Texture;
extern Engine* g_engine;

constexpr int kTextQueueSize = 100;

class Engine : public EngineServices, public RenderResources, public TextureLoader, public ModelLoader {
public:
    Engine();
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void Run(os::HWND window, os::HINSTANCE instance, int width, int height, bool fullScreen);
    // Both return false after logging the failure and posting the quit message.
    bool Init(os::HWND window, os::HINSTANCE instance, int width, int height, bool fullScreen);
    bool CreateLevelManagers();
    void DeleteLevel();
    void ResetLevel();

    // One frame of the main loop at the time now (milliseconds).
    void RunFrame(DWORD now);
    void FinishFrame();
    void GameScriptStep();

    // "configure.osk" from data/ over the current settings; false when it cannot be opened.
    bool LoadConfiguration(const char* name);

    // Inline accessors.
    int GetPawnCount() const { return pawnCount; }
    int GetTerrainCount() const { return terrainCount; }
    int GetForestCount() const { return forestCount; }
    int GetMaxTerrains() const { return maxTerrains; }
    void SetTerrainCount(int count) { terrainCount = count; }
    void SetGravity(float x, float y, float z) { gravity[0] = x; gravity[1] = y; gravity[2] = z; }
    const float* GetGravity() const { return gravity; }
    os::HWND GetWindow() const { return window; }

    // The scene inputs of this frame from the camera, the level, the settings, the render targets
    // and the light volume, with the light each receiver gets (UpdateFlashLights).
    void UpdateEffectInputs();

    // min + (max - min) x a step of 0.0001 from rand(); min when min >= max.
    float RandomRange(float min, float max);
    // True when the spheres overlap or touch.
    bool SpheresTouch(float x1, float y1, float z1, float r1, float x2, float y2, float z2,
                      float r2);
    // The game script, registered as the interpreter global name with its first order; false,
    // logged and the quit message posted, when it cannot be read.
    bool LoadGameScript(const char* file, const char* name, const char* firstOrder);

    // Fonts and queued text: a font made for the engine's array (its index, or -1 when the array
    // is full or the font cannot be made); a text drawn once, by this frame's FlushTextQueue.
    int AddFont(int height, int width, int weight, int mipLevels, bool italic, const char* faceName);
    void QueueText(int font, const char* text, int x, int y, int red, int green, int blue, int alpha);
    int GetFontCount() const { return fontCount; }
    void FlushTextQueue();
    // Level resources by name (a file in textures/ or models/), loaded once per level: the index
    // in the level's array, or -1 (logged with the name unless the array is full).
    int LoadTexture(const char* name) override;
    int LoadModel(const char* name) override;
    // The loaded entries of the level's arrays; null for -1 or an index not loaded.
    Texture* GetTextureEntry(int index);
    Model* GetModelEntry(int index) override;
    // Sounds: "sounds/" + name + ".wav" into the next index, its name filed in the sound name
    // table; a failure is logged and takes no index. The list in data/ holds a "SOUND#" record
    // per sound; it fails only when it cannot be opened.
    bool LoadSound(const char* name);
    bool LoadSoundList(const char* listName);
    // Sounds by name; a name not in the sound list plays nothing, stops nothing, is not playing
    // and has the index -1.
    void PlaySoundByName(const char* name);
    void StopSoundByName(const char* name);
    int GetSoundIndex(const char* name);
    bool IsSoundPlaying(const char* name);
    // RandomRange on each component.
    void RandomVector(gfx::Vector3* out, const gfx::Vector3* min, const gfx::Vector3* max);

    // Name tables: the value arrays of the graphics state names, created zero-filled when absent.
    void BuildRenderStateValues();
    // Value of the name with that index in its group; 0 for an index outside the group's array.
    DWORD GetRenderStateValue(RenderStateGroup group, int index) const;

    // ---- mode ----------------------------------------------------------------------------------
    int engineMode = 0;

    // ---- switches and values read by scripts and effects ------------------------------------
    bool renderWeapon = true;
    int shadowPass = 0;
    float exposure = 3.0f;
    bool Indoors = false;
    bool levelLoaded = false;
    bool renderMode = false;
    bool quit = false;
    bool joystickFound = false;
    int textQueueCount = 0;
    bool textQueueFullLogged = false;
    int cameraMode = 0;

    // ---- counts of the level's and the engine's arrays ---------------------------------------
    int fontCount = 0;
    int modelCount = 0;
    int textureCount = 0;
    int pawnCount = 0;
    int terrainCount = 0;
    int forestCount = 0;
    int floorGrassCount = 0;
    int grassCount = 0;
    bool foliageLoaded = false;

    // ---- the level's arrays (null between levels) ----------------------------------------------
    Texture* textures = nullptr;
    int textureCapacity = 0;
    Model* models = nullptr;
    int modelCapacity = 0;

    // ---- level values -----------------------------------------------------------------------
    float terrainScale = 0.0f;
    float terrainSpacing = 0.0f;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    float fogColour[4] = {};
    float sun[4] = {};
    float gravity[3] = {};
    gfx::Matrix lightView{};
    gfx::Matrix textureAdjustOne{};
    gfx::Matrix textureAdjustTwo{};
    gfx::Plane frustumPlanes[5] = {};

    // ---- values of the graphics state names by index, one array per group -------------------
    DWORD* renderStateTypes = nullptr;
    DWORD* stateValues = nullptr;
    DWORD* textureStageTypes = nullptr;
    DWORD* samplerStateTypes = nullptr;

    // ---- scripts -----------------------------------------------------------------------------
    ScriptObject* gameScript = nullptr;

    // ---- engine-wide managers (null until created) -------------------------------------------
    MaterialsManager* materialsManager = nullptr;
    SoundManager* soundManager = nullptr;
    LightManager* lightManager = nullptr;
    OverlayManager* overlayManager = nullptr;
    Font* fonts = nullptr;              // maxFonts entries
    QueuedText* textQueue = nullptr;    // kTextQueueSize entries
    Camera* camera = nullptr;
    MenuManager* menuManager = nullptr;
    ParticleSystemManager* particleSystemManager = nullptr;

private:
    // Start-up steps in their fixed order; each returns false on failure (the table holds the
    // message). Later subsystems add their steps to kStartupSteps in Engine.cpp.
    bool LogResolution();
    bool LoadConfigurationStep();
    bool CreateGraphicsDevice();
    bool CreateFonts();
    bool CreateTextQueue();
    bool CreateCamera();
    bool InitCamera();
    bool CreateMenuManager();
    bool LoadMenuStep();
    bool CreateInputController();
    bool CreateSoundManager();
    bool LoadSoundListStep();
    bool CreateMaterialsManager();
    bool CreateLightManager();
    bool BuildTextureAdjustMatrices();
    bool InitInputController();
    bool InitJoystick();
    bool CreateVolumeTexture();
    bool LogInitiated();
    bool CreateHashManager();
    bool LoadScriptCommands();
    bool LoadRenderStates();
    bool LoadGameScriptStep();
    // Particle systems (EngineParticles.cpp).
    bool CreateParticleSystemManager();
    bool LoadParticleData();
    bool InitParticleSystem();
    void DeleteParticleSystemManager();

    void DeleteFonts();
    void DeleteTextQueue();
    void DeleteCamera();
    void DeleteMenuManager();
    bool CreateOverlayManager();
    bool InitOverlay();
    void DeleteOverlayManager();

    void DeleteInputController();
    void DeleteSoundManager();
    void DeleteMaterialsManager();
    void DeleteLightManager();
    void DeleteRenderStateValues();
    void DeleteHashManager();
    void DeleteGameScript();
    bool FailLevelManager(const char* message);  // logs, posts quit, returns false
    void DeleteModels();
    void DeleteTextures();
    // The muzzle flash's flicker and reach: the light of the lit objects and of each pawn.
    void UpdateFlashLights();

    struct StartupStep {
        bool (Engine::*run)();
        const char* failure;
    };
    static const StartupStep kStartupSteps[];

    struct ShutdownStep {
        void (Engine::*run)();
        const char* failure;
    };
    static const ShutdownStep kLevelSteps[];
    static const ShutdownStep kShutdownSteps[];
    void RunGuarded(const ShutdownStep* steps, bool* anyFailed);

    std::vector<gfx::Vector4> pawnLights;
    os::HWND window = nullptr;
    os::HINSTANCE instance = nullptr;
    bool fullScreenMode = false;
};
