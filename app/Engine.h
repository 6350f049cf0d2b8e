// The one engine object, the owner of everything: it is built on the services every component may
// use (EngineServices), the render resources (RenderResources) and the world's context
// (WorldContext), owns every manager, the level's arrays and the game script, and orders start-up,
// the level, the frame and shutdown. Its constructor joins the script command and variable tables
// and sets g_engine, which only the commands acting on the engine itself use (app/commands);
// components below never include it.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/LevelObjects.h"
#include "app/LevelShots.h"
#include "engine/core/FaultCount.h"
#include "engine/core/Services.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderResources.h"
#include "platform/gfx/math.h"
#include "platform/os/os.h"
#include "world/WorldContext.h"
#include "world/collision/CollisionLevel.h"
#include "world/models/ModelLoader.h"
#include "world/objects/VisibleObjects.h"
#include "world/terrain/GroundHeight.h"
#include "world/terrain/TerrainLevel.h"
#include "world/foliage/FoliageLevel.h"
#include "world/physics/PhysicsManager.h"
#include "world/textures/TextureLoader.h"

class Camera;
class CollisionManager;
class Engine;
class FloorGrassManager;
class Forest;
class GrassManager;
struct LevelSection;
struct LevelSectionFaults;
class LightManager;
class MaterialsManager;
class Model;
class Pawn;
class Player;
class ProjectileManager;
class TriggerManager;
class WeaponsManager;
class PointManager;
class OverlayManager;
class ParticleSystemManager;
class ScriptObject;
class SkyBoxManager;
class Terrain;
class WaterManager;
class WorldManager;
extern Engine* g_engine;

class Engine : public EngineServices,
               public RenderResources,
               public WorldContext,
               public TextureLoader,
               public ModelLoader,
               public GroundHeight,
               public TerrainLevel,
               public FoliageGround,
               public CollisionLevel {
public:
    Engine();
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Start-up, the main loop and the release of the device; the exit status: the quit message's
    // code, or EXIT_FAILURE after a failed start-up.
    int Run(os::HWND window, os::HINSTANCE instance, int width, int height, bool fullScreen);
    // Both return false after logging the failure and posting the quit message.
    bool Init(os::HWND window, os::HINSTANCE instance, int width, int height, bool fullScreen);
    bool CreateLevelManagers();
    // The live level goes: its objects are retired until FreeRetired, its name tables cleared.
    void DeleteLevel();
    // DeleteLevel, with levelLoaded cleared and the level's counts back to 0.
    void ResetLevel();
    // Frees the objects of the levels retired since the last call (each deletion step guarded,
    // logged, the quit message posted when one failed), then the retired scripts. Runs when a
    // frame ends, after the first game script step and at shutdown.
    void FreeRetired();

    // ---- the level (EngineLevel.cpp) -------------------------------------------------------------
    // Replaces the level with the one in data/name. False when the file cannot be opened (then
    // levelLoaded stays false), when its name is refused, when the level managers cannot be made,
    // when its sky box, player, water, terrain list, pawn list or world file failed, or when a
    // termination signal stopped it.
    bool LoadLevel(const char* name);
    bool LoadTerrainList(const char* name);
    bool LoadPawnList(const char* name);

    // ---- pawns and points (EnginePawns.cpp) -----------------------------------------------------
    // The pawn at the pawn count, loaded from models/ + model file with scripts/ + script file as
    // the interpreter global name, starting at order and placed by world: its index, or -1 (a full
    // array logs nothing, a failed pawn "Could Not Load Pawn:" and the name).
    int LoadPawn(const char* modelFile, const char* scriptFile, const char* name, const char* order,
                 gfx::Matrix world);
    // A loaded pawn; null for an index outside 0 to the pawn count - 1.
    Pawn* GetPawn(int index) const;
    // The level's points file into the point manager; the points stand on the first terrain.
    bool LoadPoints(const char* name);
    // Each loaded pawn in index order, as the current pawn.
    void UpdatePawns();

    // ---- the frame (EngineFrame.cpp) -------------------------------------------------------------
    // One frame of the main loop at the time now (milliseconds).
    void RunFrame(DWORD now);
    void UpdateGame();
    void PreRender();
    // Draws and shows the frame: the scene (with its full-screen passes) when withScene, that is when
    // the frame ran the game update, then the overlay, menu and text.
    void FinishFrame(bool withScene);
    void GameScriptStep();
    // The texture-adjust matrices of the two shadow targets, from their sizes (a start-up step).
    bool BuildTextureAdjustMatrices();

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

    // Level resources by name (a file in textures/ or models/), loaded once per level: the index
    // in the level's array, or -1 (logged with the name; a full texture array is silent, a full
    // model array logs the first few names it refuses in a level, each once, and the level's load
    // ends with the count of all when there were more). A file that cannot be loaded is tried
    // again at each request; while a level loads, the first few failures of each file the load
    // reads are logged and the file's end logs the count of all.
    int LoadTexture(const char* name) override;
    int LoadModel(const char* name) override;
    Texture* GetTextureEntry(int index) override;
    Model* GetModelEntry(int index) override;
    // The height of the level's first terrain at (x, z); 0 when the level has no terrain.
    float FirstTerrainHeight(float x, float z) override;
    // Terrain t's height at (x, z); 0 for a terrain outside the loaded ones.
    float LoadedTerrainHeight(int terrain, float x, float z) const;
    float GetTerrainScale() const override { return terrainScale; }
    float GetTerrainSpacing() const override { return terrainSpacing; }
    WaterManager* GetWaterManager() override { return waterManager; }

    // ---- culling and the scene (EngineVisibility.cpp, EngineScene.cpp) --------------------------
    // The frame's frustum from the camera's view-projection matrix.
    void BuildFrustumPlanes(gfx::Matrix viewProjection);
    bool BoxInFrustum(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) const;
    bool SphereInFrustum(float x, float y, float z, float radius) const;
    // The visible and near world objects and the visible terrains, after Camera::Update and
    // BuildFrustumPlanes; the player is effectInputs.playerPosition and playerRadius.
    void UpdateVisibility();
    // Sky, water (not indoors), the first terrain's visible nodes, the world objects, the pawns.
    void RenderScene();
    // With glow on, the whole screen into a glow target (the glow composite's sources).
    void CopyScreenToGlowTarget(RenderTarget* target);
    // The visible list in the main scene, the near list while the shadow passes draw (renderMode).
    void RenderWorldObjects();
    // Sounds: "sounds/" + name + ".wav" into the next index, its name filed in the sound name
    // table; a failure takes no index and is logged, or with failures given counted there and
    // logged while it is among their first few. The list in data/ holds a "SOUND#" record per
    // sound; it fails only when it cannot be opened. Records past a full table are left out,
    // logged once with their count, and so is the count of failed loads past the first few.
    bool LoadSound(const char* name, FaultCount* failures = nullptr);
    bool LoadSoundList(const char* listName);
    // RandomRange on each component.
    void RandomVector(gfx::Vector3* out, const gfx::Vector3* min, const gfx::Vector3* max);

    // ---- mode ----------------------------------------------------------------------------------
    int engineMode = 0;

    // ---- switches and values read by scripts and effects ------------------------------------
    bool renderWeapon = true;
    int shadowPass = 0;
    bool Indoors = false;
    bool levelLoaded = false;
    bool renderMode = false;
    bool quit = false;
    bool joystickFound = false;
    int cameraMode = 0;

    // ---- counts of the level's and the engine's arrays ---------------------------------------
    int modelCount = 0;
    int pawnCount = 0;
    int terrainCount = 0;
    int forestCount = 0;
    int floorGrassCount = 0;
    int grassCount = 0;
    bool foliageLoaded = false;

    // ---- the level's objects besides the textures, which are the WorldContext's (null between
    // levels; LevelObjects lists them all) -------------------------------------------------------
    Model* models = nullptr;
    int modelCapacity = 0;
    // The names the full model array has refused in this level: the first few are logged once each.
    std::set<std::string, std::less<>> modelsRefused;
    Player* player = nullptr;
    Pawn* pawns = nullptr;  // MAXPAWNS entries, the first pawnCount loaded
    int pawnCapacity = 0;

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
    Frustum frustum;

    // ---- scripts -----------------------------------------------------------------------------
    ScriptObject* gameScript = nullptr;

    // ---- engine-wide managers (null until created); sounds and menu are the EngineServices' ---
    MaterialsManager* materialsManager = nullptr;
    LightManager* lightManager = nullptr;
    OverlayManager* overlayManager = nullptr;
    Camera* camera = nullptr;
    PointManager* pointManager = nullptr;

    // ---- the level's world (null between levels; LevelObjects lists them too) -------------------
    WorldManager* worldManager = nullptr;
    std::vector<std::unique_ptr<Terrain>> terrains;  // maxTerrains entries; terrainCount loaded
    SkyBoxManager* skyBoxManager = nullptr;
    WaterManager* waterManager = nullptr;

    // ---- visibility lists, rebuilt each game frame -------------------------------------------
    VisibleObjectList visibleObjects;
    VisibleObjectList nearObjects;
    std::vector<int> visibleTerrains;  // ended by -1

    // ---- pawns in the scene (EnginePawnScene.cpp) ----------------------------------------------
    // The visible pawns (sphere doubled in the frustum) and the near ones (drawn into the shadow
    // maps), pawn indices ended by -1, rebuilt with the other visibility lists.
    void UpdatePawnVisibility();
    // Main scene: the visible pawns, each seen by the player when its occlusion query counted
    // samples; shadow passes (renderMode): the near pawns.
    void RenderPawnOcclusion();
    std::vector<int> visiblePawns;
    std::vector<int> nearPawns;

    // ---- content-tool renders (EngineContentRenders.cpp) ----------------------------------------
    // "TopView.bmp": the level's world objects and forests from eye towards at, an orthographic
    // view of width x height between the planes. "side01.bmp" to "side04.bmp": the model of that
    // name from four sides. Both set the camera mode to 0; false when refused or failed (logged)
    // or, for the side views, when the model is not loaded.
    bool RenderTopView(const gfx::Vector3& eye, const gfx::Vector3& at, float width, float height,
                       float nearPlane, float farPlane);
    bool RenderSideViews(float lookHeight, float distance, const char* modelName);

private:
    // True once a termination signal has come while a level loads ("Level Load Stopped On
    // Signal." logged once a load): the load leaves the rest of the level unread, between its
    // steps, terrains, pawns, models and textures and inside the loops of its readers and
    // builders (EngineLevelLoadStopped), so the program reaches its loop and shuts down as after
    // any signal instead of being forced to end.
    bool LevelLoadStopped() override;
    // "Model Names (MAXMODELS#) Past <capacity> Left Out:", the level and the count of the names
    // the full model array refused in this level, when there were more than it named.
    void LogModelsRefused(const char* level) const;
    // "Could Not Load Models:" / "Could Not Load Textures:", the file and the count of the failed
    // loads of the file the level load has just read, when there were more than were named; the
    // counts start again for the next file.
    void LogFileLoadFailures(const char* file);
    FaultCount modelFailures;
    FaultCount textureFailures;
    bool loadingLevel = false;
    bool loadStopLogged = false;

    // Start-up steps in their fixed order; each returns false on failure (the table holds the
    // message). Later subsystems add their steps to kStartupSteps in Engine.cpp.
    bool LogResolution();
    bool LoadConfigurationStep();
    bool CreateGraphicsDevice();
    bool CreateCamera();
    bool InitCamera();
    bool CreateMenuManager();
    bool LoadMenuStep();
    bool CreateInputController();
    bool CreateSoundManager();
    bool LoadSoundListStep();
    bool CreateSoundtrack();
    bool CreateMaterialsManager();
    bool CreateLightManager();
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

    void DeleteCamera();
    void DeleteMenuManager();
    bool CreateOverlayManager();
    bool InitOverlay();
    void DeleteOverlayManager();

    void DeleteInputController();
    void DeleteSoundManager();
    void DeleteSoundtrack();
    void DeleteMaterialsManager();
    void DeleteLightManager();
    void DeleteHashManager();
    void DeleteGameScript();
    bool FailLevelManager(const char* message);  // logs, posts quit, returns false
    // The level's objects in DeleteLevel's order, each step guarded.
    struct LevelStep {
        void (*run)(LevelObjects& level);
        const char* failure;
    };
    static const LevelStep kLevelSteps[];
    static void DeleteModels(LevelObjects& level);
    static void DeleteTextures(LevelObjects& level);
    static void DeleteWorldManager(LevelObjects& level);
    static void DeleteTerrains(LevelObjects& level);
    static void DeleteSkyBoxManager(LevelObjects& level);
    static void DeleteWaterManager(LevelObjects& level);
    static void DeletePlayer(LevelObjects& level);
    static void DeletePawns(LevelObjects& level);
    bool CreatePawnArray();
    bool CreatePointManager();
    void DeletePointManager();
    static void DeletePhysicsManager(LevelObjects& level);
    // The live level's objects, moved out; the engine's members are null after it.
    LevelObjects TakeLevelObjects();
    std::vector<LevelObjects> retiredLevels;

    // Level loading (EngineLevel.cpp).
    void ApplyLevelSection(const LevelSection& section, LevelSectionFaults& faults, bool& result);
    void CreatePlayer(const LevelSection& section, FaultCount& failures, bool& result);

    // The level's physical objects (EnginePhysics.cpp).
    bool CreatePhysicsManager();
    bool LoadPhysicalObjects(const char* name);
    // The level's gravity and the player's place and size, as the physical objects read them.
    PhysicsFrame GetPhysicsFrame() const;
    void UpdateParticles();
    void UpdatePhysics();
    // The last physics step's length, kept across levels.
    PhysicsStepClock physicsClock;
    bool noPlayerLogged = false;
    bool shadowPassMissingLogged[2] = {false, false};  // depth pass, projected pass

    // Game frame steps (EngineFrame.cpp), in UpdateGame's order; each skips what is null.
    struct GameStep {
        void (Engine::*run)();
    };
    static const GameStep kGameSteps[];
    void UpdatePlayer();
    void RunMenuScript();
    void UpdateCamera();

    // The world's managers and visibility lists (EngineWorld.cpp).
    bool CreateWorldManager();
    bool CreateTerrains();
    bool CreateSkyBoxManager();
    bool CreateWaterManager();
    bool CreateVisibilityArrays();
    void DeleteVisibilityArrays();
    void UpdateVisibilityStep();
    void ForgetLevelVisibility();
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
    static const ShutdownStep kShutdownSteps[];
    void RunGuarded(const ShutdownStep* steps, bool* anyFailed);

    std::vector<gfx::Vector4> pawnLights;

    // pawns in the scene (EnginePawnScene.cpp)
    bool CreatePawnVisibility();
    void DeletePawnVisibility();
    void ForgetPawnVisibility();
    // effectInputs.pawns from the loaded pawns.
    void FillPawnEffectInputs();
    std::vector<EffectPawnInput> pawnInputs;
    os::HWND window = nullptr;
    os::HINSTANCE instance = nullptr;
    bool fullScreenMode = false;

    // foliage (EngineFoliage.cpp), and the physical objects' draw (EnginePhysics.cpp)
public:
    // The level's foliage file: forests, grass and floor grass; true when the whole file was read.
    bool LoadFoliage(const char* name);
    // The forests whose box meets the frustum: in the scene with the tree effect, in the shadow
    // passes (renderMode) within the shadow-map pass already begun.
    void RenderForests();
    // The scene's foliage: forests, grass, floor grass.
    void RenderFoliage();
    // The physical objects in the scene, with the object-mapping effect.
    void RenderPhysicsObjects(bool scene);
    int GetLoadedTerrainCount() const override { return terrainCount; }
    float GetTerrainHeight(int terrain, float x, float z) override;
    // The first forest, in order, whose box holds the sphere (point, boxRadius) and one of whose
    // trunks holds (point, trunkRadius); only forests that stop the player when collidingOnly.
    // Null without loaded foliage.
    const Forest* ForestHit(const gfx::Vector3& point, float boxRadius, float trunkRadius, bool collidingOnly) const;
    std::vector<std::unique_ptr<Forest>> forests;  // forestCount entries
    GrassManager* grassManager = nullptr;
    FloorGrassManager* floorGrassManager = nullptr;

private:
    bool CreateForests(int count);
    // The foliage inputs of a level taken out: nothing of its foliage is drawn any more.
    void ForgetLevelFoliage();
    static void DeleteForests(LevelObjects& level);
    static void DeleteFloorGrassManager(LevelObjects& level);
    static void DeleteGrassManager(LevelObjects& level);

    // collision (EngineCollision.cpp)
public:
    // Empties the collision manager and registers the terrains and world objects whose boxes hold
    // the player's sphere anywhere along its move this frame.
    void CollectCollisionCandidates();
    // The live level, as the collision manager asks about it.
    int CollisionPawnCount() const override;
    bool CollisionPawnSphere(int pawn, CollisionSphere* sphere) const override;
    bool HitsTree(const CollisionRecord& record) const override;
    PhysicsManager* CollisionPhysics() const override;
    const WorldManager* CollisionWorld() const override;
    collision::CollisionModel3D* CollisionMesh(int model) override;
    float CollisionTerrainHeight(int terrain, float x, float z) const override;
    float CollisionFrameTime() const override;
    CollisionManager* collisionManager = nullptr;

private:
    bool CreateCollisionManager();
    void DeleteCollisionManager();

public:
    // ---- weapons, projectiles and triggers (EngineWeapons.cpp, EngineProjectiles.cpp,
    // EngineTriggers.cpp) ---------------------------------------------------------------------------
    WeaponsManager* weaponsManager = nullptr;
    ProjectileManager* projectileManager = nullptr;
    TriggerManager* triggerManager = nullptr;  // the level's; null between levels
    // What shots and triggers act on in the live level.
    LevelShots levelShots{*this};
    // The centre of the screen, as large as the current weapon's zoom, into the scope target.
    bool CopyScopeView();
    // The current weapon in the colour pass, or into the depth-shadow map (renderMode).
    void RenderWeapon();
    void RenderProjectiles();

private:
    bool CreateWeaponsManager();
    bool CreateProjectileManager();
    bool LoadProjectileData();
    bool LoadWeaponsData();
    void DeleteProjectileManager();
    void DeleteWeaponsManager();
    bool CreateTriggerManager();
    bool LoadTriggers(const char* name);
    static void DeleteTriggerManager(LevelObjects& level);
    // A level change: the shots of the old level end, the weapons forget their flash systems.
    void EndLevelShots();
    void UpdateTriggers();
    void UpdateWeaponsAndProjectiles();
    // The muzzle for this frame's view, and the flash as the effects read it.
    void PlaceMuzzle();
    gfx::Mesh* projectileSphere = nullptr;
};
