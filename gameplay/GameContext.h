// What the gameplay layer's script commands and variables act on: the owner's player slot (always
// the live level's player, null without one), its camera and its camera mode, the level's pawn
// array with its count of loaded pawns, the network points, the weapons, the projectiles and what
// a shot starts in the world. The owner fills it once, when it is made; nothing in it is owned
// here.
#pragma once

class Camera;
class CollisionLevel;
class Pawn;
class Player;
class PointManager;
class ProjectileManager;
class ShotEffects;
class WeaponsManager;

struct GameContext {
    Player* const* player = nullptr;
    Camera* const* camera = nullptr;
    int* cameraMode = nullptr;
    Pawn* const* pawns = nullptr;
    const int* pawnCount = nullptr;
    PointManager* const* points = nullptr;
    CollisionLevel* collision = nullptr;  // the level's solids: world objects, trees, physical objects
    WeaponsManager* const* weapons = nullptr;
    ProjectileManager* const* projectiles = nullptr;
    ShotEffects* shotEffects = nullptr;

    Player* GetPlayer() const { return player ? *player : nullptr; }
    Camera* GetCamera() const { return camera ? *camera : nullptr; }
    int GetPawnCount() const { return pawns && *pawns && pawnCount ? *pawnCount : 0; }
    // A loaded pawn of the level; null for an index outside 0 to the pawn count - 1.
    Pawn* GetPawn(int index) const;
    PointManager* GetPoints() const { return points ? *points : nullptr; }
    CollisionLevel* GetCollision() const { return collision; }
    WeaponsManager* GetWeapons() const { return weapons ? *weapons : nullptr; }
    ProjectileManager* GetProjectiles() const { return projectiles ? *projectiles : nullptr; }
};

// The owner's context; an empty one while no owner has set it (a part tested on its own).
GameContext& Game();
void SetGameContext(const GameContext& context);
