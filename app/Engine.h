// The one engine object: owns every manager, the configuration, the logs, the interpreter and the
// frame clock. Reached everywhere through g_engine, which its constructor sets.
#pragma once

#include "engine/render/EffectInputs.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/RenderStateNames.h"
#include "platform/gfx/math.h"
#include "platform/os/os.h"
#include "simscript/skInterpreter.h"

class Camera;
class Effect;
class Engine;
class Font;
class InputController;
class HashManager;
class LightManager;
class MaterialsManager;
class MenuManager;
class Model;
class OverlayManager;
class RenderTarget;
class ScriptObject;
class SoundManager;
struct QueuedText;
class Texture;
extern Engine* g_engine;

// Content folders below the program's folder.
namespace folder {
constexpr const char* kData = "data/";
constexpr const char* kScripts = "scripts/";
constexpr const char* kShaders = "shaders/";
constexpr const char* kModels = "models/";
constexpr const char* kTextures = "textures/";
constexpr const char* kSounds = "sounds/";
constexpr const char* kStream = "stream/";
}  // namespace folder

constexpr int kPathSize = 260;
constexpr int kFileNameSize = 32;
constexpr int kTextQueueSize = 100;

class Engine {
public:
    Engine();
    virtual ~Engine();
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

    // Configuration.
    void SetDefaults();
    bool LoadConfiguration(const char* name);

    // Paths: the program's folder with a trailing '/' in the shared path buffer.
    char* GetExePath();
    // Program folder + folder + name in the path buffer; null when the path does not fit the
    // buffer, never a cut path.
    char* ProgramPath(const char* folderName, const char* name);
    // ProgramPath, logged to the media log when LogMedia is on (nothing logged on failure).
    char* ContentPath(const char* folderName, const char* name);
    char* GetPathBuffer() { return pathBuffer; }

    // Error-log protocol: one line, or the message and then the name on a line of its own.
    void LogError(const char* message);
    void LogError(const char* message, const char* name);
    void LogMediaPath(const char* path);
    // Creates the error and media logs where Run has not.
    void OpenLogs();
    void WriteErrorLog();
    void WriteMediaLog();
    Log* GetErrorLog() { return errorLog; }
    Log* GetMediaLog() { return mediaLog; }

    // Inline accessors.
    int GetPawnCount() const { return pawnCount; }
    int GetTerrainCount() const { return terrainCount; }
    int GetForestCount() const { return forestCount; }
    int GetMaxTerrains() const { return maxTerrains; }
    void SetTerrainCount(int count) { terrainCount = count; }
    void SetGravity(float x, float y, float z) { gravity[0] = x; gravity[1] = y; gravity[2] = z; }
    const float* GetGravity() const { return gravity; }
    int GetCurrentPawn() const { return currentPawn; }
    os::HWND GetWindow() const { return window; }

    // ---- effects, render targets and the device's own surfaces -------------------------------
    // The next effect of the array from shaders/name; its index, or -1 (logged) when it fails.
    int LoadEffect(const char* name);
    // The fifteen effect files in their fixed order, each bound to its family.
    bool LoadEffects();
    // The loaded effect at an index, or null.
    Effect* GetEffect(int index);
    bool GetPrimarySurfaces();
    void RestorePrimarySurfaces();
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
    int LoadTexture(const char* name);
    int LoadModel(const char* name);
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

    // ---- mode and frame clock --------------------------------------------------------------
    int engineMode = 0;
    FrameClock clock;
    int screenWidth = 0;
    int screenHeight = 0;

    // ---- switches and values read by scripts and effects ------------------------------------
    bool renderWeapon = true;
    bool worldShadows = true;
    int shadowPass = 0;
    bool toonDepth = false;
    float exposure = 3.0f;
    bool LogMedia = true;
    bool pointList = false;
    bool Indoors = false;
    bool levelLoaded = false;
    bool renderMode = false;
    bool quit = false;
    bool joystickFound = false;
    int textQueueCount = 0;
    bool textQueueFullLogged = false;
    int cameraMode = 0;
    bool overlayFlag = false;
    int overlayImage = -1;
    int currentPawn = 0;

    // ---- configuration ----------------------------------------------------------------------
    int maxSounds = 0;
    int worldScale = 0;
    int maxPawns = 0;
    int maxTerrains = 0;
    int maxEffects = 0;
    int maxFonts = 0;
    int maxTextures = 0;
    int maxModels = 0;
    int maxSegments = 0;
    bool useGlow = false;
    bool depthShadow = false;
    bool projectedShadow = false;
    float farPlane = 0.0f;
    float nearPlane = 0.0f;
    float fieldOfView = 0.0f;
    float volume = 0.0f;
    int glowTargetFormat = 0;
    int glowTargetSize = 0;
    int shadowTargetFormat = 0;
    int shadowTargetSize = 0;
    int projectTargetFormat = 0;
    int projectTargetSize = 0;
    char menuFile[kFileNameSize] = {};
    char gameFile[kFileNameSize] = {};
    char weaponsFile[kFileNameSize] = {};
    char soundsFile[kFileNameSize] = {};
    char particleFile[kFileNameSize] = {};
    char projectileFile[kFileNameSize] = {};

    // ---- counts of the level's and the engine's arrays ---------------------------------------
    int fontCount = 0;
    int modelCount = 0;
    int textureCount = 0;
    int effectCount = 0;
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

    // ---- effects and render targets ----------------------------------------------------------
    Effect* effects = nullptr;  // maxEffects entries
    int terrainEffect = 0;
    int skyBoxEffect = 0;
    int waterEffect = 0;
    int particleEffect = 0;
    int bumpMappingEffect = 0;
    int objectMappingEffect = 0;
    int pawnEffect = 0;
    int grassEffect = 0;
    int treeEffect = 0;
    int floorGrassEffect = 0;
    int shadowMapEffect = 0;
    int glowEffect = 0;
    int menuEffect = 0;
    int weaponEffect = 0;
    int toonEffect = 0;
    RenderTarget* glowTargetOne = nullptr;
    RenderTarget* glowTargetTwo = nullptr;
    RenderTarget* glowTargetThree = nullptr;
    RenderTarget* shadowTargetOne = nullptr;  // depth pass
    RenderTarget* shadowTargetTwo = nullptr;  // projected pass
    OverlayManager* overlayManager = nullptr;
    gfx::Surface* primaryColourSurface = nullptr;
    gfx::Surface* primaryDepthSurface = nullptr;
    EffectInputs effectInputs;
    // ---- values of the graphics state names by index, one array per group -------------------
    DWORD* renderStateTypes = nullptr;
    DWORD* stateValues = nullptr;
    DWORD* textureStageTypes = nullptr;
    DWORD* samplerStateTypes = nullptr;

    // ---- scripts -----------------------------------------------------------------------------
    skInterpreter interpreter;
    ScriptObject* gameScript = nullptr;

    // ---- engine-wide managers (null until created) -------------------------------------------
    InputController* inputController = nullptr;
    HashManager* hashManager = nullptr;
    MaterialsManager* materialsManager = nullptr;
    SoundManager* soundManager = nullptr;
    LightManager* lightManager = nullptr;
    Font* fonts = nullptr;              // maxFonts entries
    QueuedText* textQueue = nullptr;    // kTextQueueSize entries
    Camera* camera = nullptr;
    MenuManager* menuManager = nullptr;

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

    void DeleteFonts();
    void DeleteTextQueue();
    void DeleteCamera();
    void DeleteMenuManager();
    bool CreateOverlayManager();
    bool CreateEffectArray();
    bool CreateRenderTargets();
    bool InitGlowTargets();
    bool InitShadowTargets();
    bool InitOverlay();
    void DeleteGlowTargets();
    void DeleteShadowTargets();
    void DeleteOverlayManager();
    void DeleteEffects();
    void ReleasePrimarySurfaces();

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

    char pathBuffer[kPathSize] = {};
    Log* errorLog = nullptr;
    Log* mediaLog = nullptr;
    os::HWND window = nullptr;
    os::HINSTANCE instance = nullptr;
    bool fullScreenMode = false;
};
