// Resolves the player's move against everything solid in the level: pawns, trees, physical objects
// and the world objects near the player. Each game frame the owner empties it, registers the
// terrains and the world objects whose boxes hold the player's sphere (at most 4 and 8: later ones
// that frame are dropped), and the player's update asks MoveAndCollide about the place it is
// about to take. The first contact stops the mover; a mover at rest inside a world object is
// walked back through its own position history until it is free.
//
// Engine-wide: made once at start-up, it reads the live level through CollisionLevel, so it keeps
// nothing of a level beyond the frame's registrations. Main thread only.
#pragma once

#include <array>
#include <cstddef>

#include "platform/gfx/math.h"
#include "world/collision/CollisionLevel.h"

class CollisionMover;
class WorldManager;
struct WorldObject;

class CollisionManager {
public:
    static constexpr int kMostTerrains = 4;
    static constexpr int kMostCells = 8;
    // The most history positions a walk back takes: one past these limits.
    static constexpr int kBoxWalkLimit = 200;
    static constexpr int kMeshWalkLimit = 100;

    explicit CollisionManager(CollisionLevel& level) : level(level) {}
    virtual ~CollisionManager() = default;
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;

    // No terrain and no cell registered.
    void Reset();
    void AddId(int terrain);
    // A world object as (group, object, model) indices.
    void AddCell(float group, float object, float model);
    // Registers, for each group whose box holds the sphere, each object whose own box holds it.
    // Objects without a loaded model have no box and are left out.
    void AddWorldObjects(const WorldManager& world, const gfx::Vector3& centre, float radius);

    // The mover's predicted place p, its velocity v and its radius r, tested in order against the
    // pawns (sphere r / 2), the trees, the physical objects (sphere r / 2; the first one touched is
    // pushed by v x push factor x frame time) and the registered world objects (sphere r). The
    // first contact stops the mover and ends the test. A mover at rest inside a world object is
    // moved back to the newest history place free of it (or the last one taken, when none within
    // the limit is). Returns p, or the place the mover was moved back to by a box.
    gfx::Vector3 MoveAndCollide(const gfx::Vector3& p, const gfx::Vector3& v, float r,
                                CollisionMover& mover);

    // The height of the first registered terrain under the position; 0 when none is registered.
    float GetGroundHeight(const gfx::Vector3& position) const;

    int GetIdCount() const { return idCount; }
    int GetCellCount() const { return cellCount; }
    const gfx::Vector3& GetCell(int i) const { return cells[static_cast<std::size_t>(i)]; }

private:
    // Whether the sphere touches one registered world object; walks a mover at rest back out of it.
    bool CollideCell(const gfx::Vector3& cell, const gfx::Vector3& p, const gfx::Vector3& v, float r,
                     CollisionMover& mover, gfx::Vector3* result);

    CollisionLevel& level;
    std::array<int, kMostTerrains> ids{};
    int idCount = 0;
    std::array<gfx::Vector3, kMostCells> cells{};
    int cellCount = 0;
};
