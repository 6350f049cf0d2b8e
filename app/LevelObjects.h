// The objects a level owns, as taken out of the engine when the level goes. A level replaced while
// a frame runs (a script loaded another one) keeps them, retired, until the frame ends, because the
// script or loop that replaced it may still be running on them. Every level-owned member of the
// engine has its field here and its line in Engine::TakeLevelObjects.
#pragma once

#include <memory>
#include <vector>

class FloorGrassManager;
class Forest;
class GrassManager;
class Model;
class Pawn;
class PhysicsManager;
class Player;
class SkyBoxManager;
class Terrain;
class Texture;
class TriggerManager;
class WaterManager;
class WorldManager;

struct LevelObjects {
    Texture* textures = nullptr;
    int textureCapacity = 0;
    Model* models = nullptr;
    int modelCapacity = 0;
    WorldManager* worldManager = nullptr;
    std::vector<std::unique_ptr<Terrain>> terrains;
    SkyBoxManager* skyBoxManager = nullptr;
    WaterManager* waterManager = nullptr;
    PhysicsManager* physicsManager = nullptr;
    TriggerManager* triggerManager = nullptr;
    Player* player = nullptr;
    Pawn* pawns = nullptr;
    int pawnCapacity = 0;
    // foliage
    std::vector<std::unique_ptr<Forest>> forests;
    GrassManager* grassManager = nullptr;
    FloorGrassManager* floorGrassManager = nullptr;
};
