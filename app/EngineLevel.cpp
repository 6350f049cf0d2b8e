// Loading a level: the level file's sections acted on in file order, then its sub-files in a fixed
// order. Parts of the level that come later name their file and leave it unread.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "app/Engine.h"
#include "app/LevelFiles.h"
#include "engine/core/Paths.h"
#include "engine/core/Services.h"
#include "engine/core/KeywordReader.h"
#include "gameplay/player/Player.h"
#include "platform/os/os.h"
#include "world/objects/WorldManager.h"
#include "world/sky/SkyBoxManager.h"
#include "world/terrain/Terrain.h"
#include "world/water/WaterManager.h"

namespace {

// The sub-files a level names, empty while its section is missing (which cannot be opened).
struct SubFiles {
    DataName terrain{}, pawns{}, points{}, world{}, triggers{}, physics{}, foliage{};

    DataName* For(LevelKeyword keyword) {
        switch (keyword) {
        case LevelKeyword::Terrain: return &terrain;
        case LevelKeyword::Pawns: return &pawns;
        case LevelKeyword::Points: return &points;
        case LevelKeyword::World: return &world;
        case LevelKeyword::Trigger: return &triggers;
        case LevelKeyword::Physics: return &physics;
        case LevelKeyword::Foliage: return &foliage;
        default: return nullptr;
        }
    }
};

const char* NameOf(const LevelSection& section, size_t index) {
    return section.names[index].data();
}

}  // namespace

// What a level file can repeat without end, each kind logged in full for its first few sections
// and counted, the count logged once the sections are done: each keyword's "Found" line, and the
// failures of the sections that load at once.
struct LevelSectionFaults {
    std::array<FaultCount, kLevelKeywordCount> found;
    FaultCount skyBoxes, water, players;

    bool Found(LevelKeyword keyword) { return found[static_cast<size_t>(keyword)].Add(); }
    void Log(const char* level) const {
        for (int k = 0; k < kLevelKeywordCount; ++k) {
            char message[kLineSize];
            std::snprintf(message, sizeof message, "%s Sections Found:", KeywordOf(static_cast<LevelKeyword>(k)));
            found[static_cast<size_t>(k)].Log(message, level);
        }
        skyBoxes.Log("SKYBOX# Sections Failed:", level);
        water.Log("WATER# Sections Failed:", level);
        players.Log("PLAYER# Sections Failed:", level);
    }
};

bool Engine::LevelLoadStopped() {
    if (!loadingLevel || !os::QuitRequestedBySignal()) return false;
    if (!loadStopLogged) LogError("Level Load Stopped On Signal.");
    loadStopLogged = true;
    return true;
}

bool Engine::LoadLevel(const char* name) {
    // LevelLoadStopped answers for this load only.
    loadingLevel = true;
    loadStopLogged = false;
    struct EndOfLoad {
        Engine& engine;
        const char* level;
        // A load that was stopped logs no count (LogCount): it did not finish what it counted.
        ~EndOfLoad() {
            engine.LogModelsRefused(level);
            engine.modelFailures = engine.textureFailures = FaultCount{};
            engine.loadingLevel = false;
        }
    } endOfLoad{*this, name ? name : ""};
    ResetLevel();
    const bool managers = CreateLevelManagers();
    LogError("Loading Level:", name ? name : "");
    terrainScale = terrainSpacing = 0.0f;
    if (!managers) return false;

    const bool usable = name && std::strlen(name) < kFileNameSize && IsContentName(name);
    if (name && !usable) LogError("Data Name Refused:", name);
    std::vector<LevelSection> sections;
    if (!usable || !ReadLevelFile(ContentPath(folder::kData, name), name, sections)) return false;

    bool result = true;
    SubFiles files;
    LevelSectionFaults faults;
    for (const LevelSection& section : sections) {
        if (LevelLoadStopped()) return false;
        if (const char* found = FoundLine(section.keyword); found && faults.Found(section.keyword)) LogError(found);
        if (DataName* file = files.For(section.keyword)) *file = section.names[0];
        else ApplyLevelSection(section, faults, result);
    }
    faults.Log(name);
    LogFileLoadFailures(name);  // the level file's own names: the water's textures

    // The sub-files in their order; a failed terrain list, pawn list or world file fails the
    // level, the others are only logged.
    const struct {
        std::function<bool()> load;
        const char* file;
        const char* failure;
        bool failsLevel;
    } steps[] = {
        {[&] { return LoadTerrainList(files.terrain.data()); }, files.terrain.data(), "Could Not Load Terrain", true},
        {[&] { return LoadPawnList(files.pawns.data()); }, files.pawns.data(), "Could Not Load Pawns", true},
        {[&] { return LoadPoints(files.points.data()); }, files.points.data(), "Could Not Load Points", false},
        {[&] { return worldManager->Load(files.world.data()); }, files.world.data(), "Could Not Load World", true},
        {[&] { return LoadTriggers(files.triggers.data()); }, files.triggers.data(), "Could Not Load Triggers",
         false},
        {[&] { return LoadPhysicalObjects(files.physics.data()); }, files.physics.data(),
         "Could Not Load Physical Objects", false},
        {[&] { return foliageLoaded = LoadFoliage(files.foliage.data()); }, files.foliage.data(),
         "No Foliage Loaded.", false},
    };
    for (const auto& step : steps) {
        if (LevelLoadStopped()) return false;
        const bool loaded = step.load();
        // A step that was stopped has neither failed nor finished: nothing of it is counted.
        if (LevelLoadStopped()) return false;
        LogFileLoadFailures(step.file);
        if (loaded) continue;
        LogError(step.failure);
        if (step.failsLevel) result = false;
    }

    levelLoaded = true;
    return result;
}

// A section whose load was stopped by a signal has not failed: its failure goes unsaid.
void Engine::ApplyLevelSection(const LevelSection& section, LevelSectionFaults& faults, bool& result) {
    const auto& n = section.numbers;
    switch (section.keyword) {
    case LevelKeyword::Fog:
        fogStart = n[0];
        fogEnd = n[1];
        fogColour[0] = n[2];
        fogColour[1] = n[3];
        fogColour[2] = n[4];
        fogColour[3] = 1.0f;
        break;
    case LevelKeyword::Sun:
        for (int i = 0; i < 4; ++i) sun[i] = n[static_cast<size_t>(i)];
        break;
    case LevelKeyword::Gravity:
        SetGravity(n[0], n[1], n[2]);
        break;
    case LevelKeyword::Player:
        CreatePlayer(section, faults.players, result);
        break;
    case LevelKeyword::SkyBox:
        // The sky counts its failure, and logs its own lines of it while they are named.
        if (skyBoxManager->Load(NameOf(section, 0), NameOf(section, 1), NameOf(section, 2), NameOf(section, 3),
                                NameOf(section, 4), NameOf(section, 5), &faults.skyBoxes) < 0 &&
            !LevelLoadStopped()) {
            if (faults.skyBoxes.AllNamed()) LogError("Failed to Load SkyBox.");
            result = false;
        }
        break;
    case LevelKeyword::Water:
        if (!waterManager->Load(NameOf(section, 0), NameOf(section, 1), NameOf(section, 2), n[0],
                                ParticleIndexOf(NameOf(section, 3)), SoundIndexOf(NameOf(section, 4))) &&
            !LevelLoadStopped()) {
            if (faults.water.Add()) LogError("Could Not Load Water");
            result = false;
        }
        break;
    default:
        break;
    }
}

// A second PLAYER# replaces the first player.
void Engine::CreatePlayer(const LevelSection& section, FaultCount& failures, bool& result) {
    delete player;
    player = new (std::nothrow) Player();
    if (!player) {
        if (failures.Add()) LogError("Could Not Create Player");
        result = false;
        return;
    }
    const auto& n = section.numbers;
    const float size = n[4];
    player->SetPositionVector(gfx::Vector3(n[0], n[1], n[2]));
    player->SetRotation(0.0f, n[3] * kDegreesToRadians, 0.0f);
    player->bounds.radius = size;
    player->SetBoxSize(size / 2.0f, size, size / 2.0f);
    player->SetEyeHeight(n[5]);
    player->SetBobSpeed(n[6]);
    player->SetBobAmplitude(n[7]);
}

bool Engine::LoadTerrainList(const char* name) {
    TerrainList list;
    if (!ReadTerrainList(ContentPath(folder::kData, name), name, maxTerrains, list)) return false;
    terrainScale = list.scale;
    terrainSpacing = list.spacing;
    // A terrain that fails ends the list, and no terrain of it is used.
    int loaded = 0;
    for (const TerrainRecord& record : list.terrains) {
        if (loaded >= static_cast<int>(terrains.size()) || LevelLoadStopped()) break;
        Terrain& terrain = *terrains[static_cast<size_t>(loaded)];
        terrain.SetHitParticle(ParticleIndexOf(record.hitParticle.data()));
        terrain.SetHitSound(SoundIndexOf(record.hitSound.data()));
        if (!terrain.Load(record.heightMap.data(), record.layerA.data(), record.layerB.data(), record.layerC.data(),
                          record.layerD.data()))
            return false;
        ++loaded;
    }
    SetTerrainCount(loaded);
    return true;
}

